#include "app/app.h"
#include "app/mainmenubar.h"
#include "app/startup.h"
#include "fakedialogs.h"
#include "format/themeformat.h"
#include "library/library.h"
#include "libraryfixture.h"
#include "model/globalmodule.h"
#include "ui/main/mainwindow.h"

#include <QListWidget>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

// The whole start-up as the program runs it: menu bar, library, main window,
// and the theme files named on the command line.
class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void commandLineFilesShowUpInTheList()
    {
        const QString home = qEnvironmentVariable("XDG_DATA_HOME");
        FakeDialogs dialogs;
        Themes::clear();
        const QString shared = home + QStringLiteral("/Shared.xojo_theme");
        QFile f(shared);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(LibraryFixture::themeBytes(Color::rgb(9, 8, 7)));
        f.close();
        const QString broken = home + QStringLiteral("/Broken.xojo_theme");
        QFile b(broken);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("not a theme\n");
        b.close();

        auto &app = *static_cast<App *>(QCoreApplication::instance());
        Library::setResourcesFolder(resourcesFolder());
        QTest::ignoreMessage(QtDebugMsg, "Restoring original themes");
        const auto window = startUp(app, {shared, broken});
        QVERIFY(window->isVisible());
        QVERIFY(app.firstLaunch);
        QCOMPARE(Themes::count(), 1 + 7 + 1);
        QCOMPARE(Themes::names.last(), QStringLiteral("Shared"));
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("This is not a valid Xojo theme!")});

        // Shown and selected at once; not copied into the library.
        QListWidget *list = window->lstThemes;
        QCOMPARE(list->count(), 9);
        QCOMPARE(list->item(8)->text(), QStringLiteral("Shared"));
        QCOMPARE(list->currentRow(), 8);
        QCOMPARE(GlobalModule::currentTheme, qint64(8));
        QVERIFY(!QFile::exists(app.dataFolder + QStringLiteral("/Shared.xojo_theme")));

        // The menu bar is the window's, with the Close item hidden.
        auto *bar = qobject_cast<MainMenuBar *>(window->menuBar());
        QVERIFY(bar);
        QVERIFY(!bar->item(QStringLiteral("WindowClose"))->isVisible());
        bar->item(QStringLiteral("FileNew"))->trigger();
        QCOMPARE(Themes::names.last(), QStringLiteral("New Theme"));
        QVERIFY(QFile::exists(app.dataFolder + QStringLiteral("/New Theme.xojo_theme")));
    }
};

int main(int argc, char **argv)
{
    // The application finds its library folder when it is created: point the
    // user's data folder at a temporary one first.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    App app(argc, argv);
    TestStartUp test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup_gui.moc"
