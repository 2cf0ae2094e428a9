#include "app/app.h"
#include "editing/showntheme.h"
#include "format/themeformat.h"
#include "library/themelibrary.h"
#include "ui/main/mainmenubar.h"
#include "ui/main/mainwindow.h"
#include "ui/main/themelist.h"
#include "ui/swatches/swatchpanel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray themeBytes(Color color)
{
    Theme t;
    t.colors.fill(color);
    t.font = QStringLiteral("Menlo");
    t.size = 12;
    return ThemeFormat::write(t);
}

} // namespace

// The whole start-up as the program runs it: menu bar, library, main window,
// and the theme files named on the command line.
class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void commandLineFilesShowUpInTheList()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString shared = home.filePath(QStringLiteral("Shared.xojo_theme"));
        write(shared, themeBytes(Color::rgb(9, 8, 7)));
        const QString broken = home.filePath(QStringLiteral("Broken.xojo_theme"));
        write(broken, "not a theme\n");
        const QString appSupport = home.filePath(QStringLiteral("support"));
        QVERIFY(QDir().mkpath(appSupport));

        // The program's real dialogs: what they say is read off the screen.
        QStringList messages;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, this, [&messages] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages << box->text();
                box->accept();
            }
        });
        answerer.start(20);

        auto &app = *static_cast<App *>(QCoreApplication::instance());
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        app.start({shared, broken}, appSupport);
        answerer.stop();
        MainWindow *window = app.window();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        const QString dataFolder = appSupport + QStringLiteral("/Diravizi");
        // A first start: the built-in themes were copied into a new library.
        QCOMPARE(QDir(dataFolder).entryList({QStringLiteral("*.xojo_theme")}, QDir::Files).size(), 7);
        QCOMPARE(app.library().count(), 1 + 7 + 1);
        QCOMPARE(app.library().names().last(), QStringLiteral("Shared"));
        QCOMPARE(messages, QStringList{QStringLiteral("This is not a valid Xojo theme!")});

        // Shown and selected at once; not copied into the library.
        auto *list = window->findChild<ThemeList *>(QStringLiteral("themeList"));
        QVERIFY(list);
        QCOMPARE(list->model()->rowCount(), 9);
        QCOMPARE(list->model()->index(8, 0).data().toString(), QStringLiteral("Shared"));
        QCOMPARE(list->selectedId(), app.library().idAt(8));
        QCOMPARE(window->findChild<ShownTheme *>()->id(), app.library().idAt(8));
        QVERIFY(!QFile::exists(dataFolder + QStringLiteral("/Shared.xojo_theme")));

        // The menu bar is the window's, with the Close item hidden.
        auto *bar = qobject_cast<MainMenuBar *>(window->menuBar());
        QVERIFY(bar);
        QVERIFY(!window->findChild<QAction *>(QStringLiteral("closeWindow"))->isVisible());
        window->findChild<QAction *>(QStringLiteral("newTheme"))->trigger();
        QCOMPARE(app.library().names().last(), QStringLiteral("New Theme"));
        QVERIFY(QFile::exists(dataFolder + QStringLiteral("/New Theme.xojo_theme")));
    }
};

int main(int argc, char **argv)
{
    // The application opens its settings when it is created: point the
    // user's folders at temporary ones first.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    App app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_gui.moc"
