/*
 * Tests the About window built from a Pictures store and FakeDialogs. The checks cover blank
 * canvases when the picture folder is empty, and pictures drawn and then reused from the store by
 * a second window. They also cover a fixed-size white window that deletes itself on close, each
 * control's place and text, and the grey footer band beneath the Email Me button. Return and Enter
 * must not send mail, while a click opens the mail link through the dialogs.
 */
#include "fakedialogs.h"

#include "ui/about/aboutwindow.h"
#include "ui/common/pictures.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// DIRAVIZI_SOURCE_RESOURCES comes from the build as a string literal.
QString resourcesFolder()
{
    return QStringLiteral(DIRAVIZI_SOURCE_RESOURCES);
}

// Whether every pixel of the widget's rendering is white.
bool allWhite(QWidget *w)
{
    // Stops at the first pixel that is not white; a widget of zero size yields an empty image and
    // so counts as all white.
    const QImage image = w->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                return false;
    return true;
}

PictureCanvas *canvas(AboutWindow &about, const char *name)
{
    // Null both when no child has that name and when the child is not a PictureCanvas, so the
    // callers' QVERIFY catches either case.
    return dynamic_cast<PictureCanvas *>(about.findChild<QWidget *>(QLatin1String(name)));
}

} // namespace

class TestAboutWindow : public QObject
{
    Q_OBJECT
private slots:
    void missingPicturesLeaveCanvasesBlank()
    {
        QTemporaryDir empty;
        // An empty folder gives Pictures no files to find.
        Pictures pictures(empty.path());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        // Waits until the window is on screen, so its layout is settled before it is rendered.
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (const char *name : {"icon", "logo"}) {
            PictureCanvas *shown = canvas(about, name);
            QVERIFY(shown);
            QVERIFY(shown->picture().isNull());
            QVERIFY(allWhite(shown));
        }
    }

    void picturesShown()
    {
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        for (const char *name : {"icon", "logo"}) {
            PictureCanvas *shown = canvas(about, name);
            QVERIFY(shown);
            QVERIFY(!shown->picture().isNull());
            QVERIFY(!allWhite(shown));
        }
        // A second window takes the pictures from the ones kept.
        const int opened = pictures.filesOpened();
        // Without a first read, the unchanged count below would prove nothing.
        QVERIFY(opened > 0);
        AboutWindow again(pictures, dialogs);
        QCOMPARE(pictures.filesOpened(), opened);
    }

    void window()
    {
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Diravizi"));
        QCOMPARE(about.size(), QSize(600, 296));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(about.minimumSize(), about.maximumSize());
        QVERIFY(about.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!(about.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(about.testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(about.findChild<QLabel *>(QStringLiteral("version"))->text(), QStringLiteral("Version 3.0.0"));
    }

    void controls_data()
    {
        // An empty text leaves a label's text unchecked; a button's text is always compared.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("icon") << "icon" << QRect(42, 35, 180, 180) << "";
        QTest::newRow("product name") << "productName" << QRect(266, 50, 163, 54) << "Diravizi";
        QTest::newRow("version") << "version" << QRect(266, 107, 100, 20) << "Version 3.0.0";
        QTest::newRow("developer") << "developer" << QRect(266, 130, 163, 20) << "Developed by: Zododade";
        QTest::newRow("thanks") << "thanks" << QRect(266, 153, 306, 63) << "";
        QTest::newRow("logo") << "logo" << QRect(480, 18, 100, 77) << "";
        QTest::newRow("footer") << "footer" << QRect(0, 243, 600, 53) << "";
        QTest::newRow("email button") << "emailButton" << QRect(500, 260, 80, 20) << "Email Me";
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QWidget *control = about.findChild<QWidget *>(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), geometry);
        QVERIFY(control->isVisible());
        // Controls that are neither labels nor buttons are checked for place and visibility only.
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
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QImage image = about.grab().toImage();
        // (10, 280) lies in the footer's rectangle (0, 243, 600, 53), left of the button. (540,
        // 270) lies in the button's rectangle (500, 260, 80, 20), so childAt returning the button
        // shows that the button sits above the footer.
        QCOMPARE(image.pixelColor(10, 280), QColor(0xCC, 0xCC, 0xCC));
        QCOMPARE(about.childAt(540, 270), about.findChild<QPushButton *>(QStringLiteral("emailButton")));
    }

    void enterAndEscapeDoNotSendMail()
    {
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        // Made on the heap and watched by a QPointer, which turns null once the window is deleted;
        // the window is made active so the button can hold focus.
        QPointer<AboutWindow> about = new AboutWindow(pictures, dialogs);
        about->show();
        about->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(about));
        auto *button = about->findChild<QPushButton *>(QStringLiteral("emailButton"));
        button->setFocus();
        QVERIFY(button->hasFocus());
        // A QPushButton clicks on Return or Enter only when it is default or auto-default, so with
        // both off these keys must leave the mail link unopened.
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
        Pictures pictures(resourcesFolder());
        FakeDialogs dialogs;
        AboutWindow about(pictures, dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QPushButton *>(QStringLiteral("emailButton")), Qt::LeftButton);
        // FakeDialogs records the URL, and with browserOpens left true no error message should
        // follow, which the last check confirms.
        QCOMPARE(dialogs.openedUrls, QList<QUrl>{QUrl(QStringLiteral("mailto:diravizi@zododade.com"))});
        QVERIFY(about.isVisible());
        QVERIFY(dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
