#include "app/pictures.h"
#include "fakedialogs.h"
#include "library/library.h"
#include "libraryfixture.h"
#include "ui/about/aboutwindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether every pixel of the widget's rendering is white.
bool allWhite(QWidget *w)
{
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { Library::setResourcesFolder(resourcesFolder()); }

    // Runs first: pictures are cached for the run once they could be loaded.
    void missingPicturesLeaveCanvasesBlank()
    {
        QTemporaryDir empty;
        Library::setResourcesFolder(empty.path());
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (const char *name : {"canIcon", "canZododade"}) {
            auto *canvas = about.findChild<PictureCanvas *>(QLatin1String(name));
            QVERIFY(canvas);
            QVERIFY(canvas->picture().isNull());
            QVERIFY(allWhite(canvas));
        }
    }

    void picturesShown()
    {
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (const char *name : {"canIcon", "canZododade"}) {
            auto *canvas = about.findChild<PictureCanvas *>(QLatin1String(name));
            QVERIFY(canvas);
            QVERIFY(!canvas->picture().isNull());
            QVERIFY(!allWhite(canvas));
        }
        // A second window takes the pictures from the cache.
        const int opened = Pictures::filesOpened();
        AboutWindow again;
        QCOMPARE(Pictures::filesOpened(), opened);
    }

    void window()
    {
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Diravizi"));
        QCOMPARE(about.size(), QSize(600, 296));
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(about.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 3.0.0"));
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("canIcon") << "canIcon" << QRect(42, 35, 180, 180) << "";
        QTest::newRow("lblTimer") << "lblTimer" << QRect(266, 50, 163, 54) << "Diravizi";
        QTest::newRow("lblVersion") << "lblVersion" << QRect(266, 107, 100, 20) << "Version 3.0.0";
        QTest::newRow("Label2") << "Label2" << QRect(266, 130, 163, 20) << "Developed by: Zododade";
        QTest::newRow("Label7") << "Label7" << QRect(266, 153, 306, 63) << "";
        QTest::newRow("canZododade") << "canZododade" << QRect(480, 18, 100, 77) << "";
        QTest::newRow("Rectangle1") << "Rectangle1" << QRect(0, 243, 600, 53) << "";
        QTest::newRow("btnEmail") << "btnEmail" << QRect(500, 260, 80, 20) << "Email Me";
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QWidget *control = about.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(control->isVisible());
        if (auto *label = qobject_cast<QLabel *>(control)) {
            if (!text.isEmpty())
                QCOMPARE(label->text(), text);
            QCOMPARE(label->textInteractionFlags(), Qt::NoTextInteraction);
            QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::black));
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            QCOMPARE(button->text(), text);
        }
    }

    void bandIsGreyAndButtonOnTop()
    {
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage image = about.grab().toImage();
        QCOMPARE(image.pixelColor(10, 280), QColor(0xCC, 0xCC, 0xCC));
        QCOMPARE(about.childAt(540, 270), about.findChild<QPushButton *>(QStringLiteral("btnEmail")));
    }

    void enterAndEscapeDoNotSendMail()
    {
        FakeDialogs dialogs;
        QPointer<AboutWindow> about = new AboutWindow;
        about->show();
        QVERIFY(QTest::qWaitForWindowActive(about));
        auto *button = about->findChild<QPushButton *>(QStringLiteral("btnEmail"));
        button->setFocus();
        QVERIFY(button->hasFocus());
        QVERIFY(!button->isDefault() && !button->autoDefault());

        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter);
        QVERIFY(dialogs.openedUrls.isEmpty());
        QVERIFY(about->isVisible());

        QTest::keyClick(button, Qt::Key_Escape);
        QVERIFY(dialogs.openedUrls.isEmpty());
        // Escape closes the window, which deletes itself.
        QTRY_VERIFY(about.isNull());
    }

    void emailMeOpensMailLink()
    {
        FakeDialogs dialogs;
        AboutWindow about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("btnEmail")), Qt::LeftButton);
        QCOMPARE(dialogs.openedUrls, QList<QUrl>{QUrl(QStringLiteral("mailto:diravizi@zododade.com"))});
        QVERIFY(about.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
