// What the window tells, and where: successes in the status bar, failures in
// a box; and the keys a desktop program is expected to take.
#include "windowfixture.h"

#include "editing/themelistmodel.h"
#include "format/themeformat.h"
#include "ui/common/links.h"
#include "ui/swatches/swatch.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QStatusBar>
#include <QtTest>

class TestFeedback : public QObject
{
    Q_OBJECT
private slots:
    // Ctrl+C and Ctrl+V on a focused swatch copy and paste its colour with
    // the menu bar present, whose Edit items hold those keys.
    void copyAndPasteOnAFocusedSwatchInTheWindow()
    {
        WindowFixture env;
        env.clickRow(2);
        Swatch *keywords = env.swatches()->swatch(Role::Keywords);
        Swatch *strings = env.swatches()->swatch(Role::Strings);
        QVERIFY(setColor(env.library, 2, Role::Keywords, Color::rgb(0x12, 0x34, 0x56)));
        keywords->setFocus();
        QTRY_VERIFY(keywords->hasFocus());
        QApplication::clipboard()->clear();
        QTest::keySequence(env.window.get(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#123456"));
        strings->setFocus();
        QTRY_VERIFY(strings->hasFocus());
        QTest::keySequence(env.window.get(), QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(env.library.at(2).color(Role::Strings), Color::rgb(0x12, 0x34, 0x56));
        QCOMPARE(env.editor.undoText(), QStringLiteral("Strings Colour"));
    }

    // Edit > Delete in the list deletes the selected theme, after asking.
    void editDeleteInTheList()
    {
        WindowFixture env;
        env.clickRow(2);
        env.list()->setFocus();
        QTRY_VERIFY(env.list()->hasFocus());
        env.dialogs.confirmAnswers.enqueue(true);
        env.action("clear")->trigger();
        QCOMPARE(env.dialogs.confirmations.size(), 1);
        QCOMPARE(env.library.names(), (QStringList{"Xojo Default", "Alpha", "Gamma"}));
    }

    void helpAndWebsite()
    {
        WindowFixture env;
        QTest::keyClick(env.window.get(), Qt::Key_F1);
        QCOMPARE(env.dialogs.openedUrls, QList<QUrl>{QUrl(QString(Links::help))});
        // A browser that cannot be opened is said so.
        env.dialogs.browserOpens = false;
        env.action("website")->trigger();
        QCOMPARE(env.dialogs.messages.size(), 1);
        QVERIFY2(env.dialogs.messages.first().contains(QLatin1String("No web browser")),
                 qPrintable(env.dialogs.messages.first()));
    }

    // A theme opened from outside the library says so, and its first change
    // says where its copy went.
    void themeFromOutsideIsMarkedAndItsCopyTold()
    {
        WindowFixture env;
        const QString file = env.outsideFile(QStringLiteral("Visitor.xojo_theme"), themeBytes());
        env.w().openFiles({file});
        const QModelIndex row = env.list()->viewIndexOf(env.library.idAt(4));
        QVERIFY2(row.data(Qt::ToolTipRole).toString().contains(QDir::toNativeSeparators(QFileInfo(file).path())),
                 qPrintable(row.data(Qt::ToolTipRole).toString()));
        QVERIFY(!row.data(ThemeListModel::OutsideRole).toString().isEmpty()); // drawn in italics

        env.dialogs.colorAnswers.enqueue(Color::rgb(9, 9, 9));
        env.swatches()->pickColor(Role::Comments);
        QCOMPARE(env.statusBar()->currentMessage(),
                 QStringLiteral("Saved Visitor in the library: %1")
                     .arg(QDir::toNativeSeparators(env.path(QStringLiteral("Visitor.xojo_theme")))));
        QVERIFY(env.list()->viewIndexOf(env.library.idAt(4)).data(ThemeListModel::OutsideRole).toString().isEmpty());
    }

    // Another editor's theme handed over is imported as Import does.
    void otherEditorsThemeHandedOverIsImported()
    {
        WindowFixture env;
        const QString file = env.outsideFile(
            QStringLiteral("harbour.json"),
            "{\"name\": \"Harbour\", \"colors\": {\"editor.background\": \"#102030\", "
            "\"editor.foreground\": \"#E0E0E0\"}}");
        env.w().openFiles({file});
        QVERIFY(env.dialogs.messages.isEmpty());
        QCOMPARE(env.library.names().last(), QStringLiteral("Harbour"));
        QVERIFY(env.has(QStringLiteral("Harbour.xojo_theme")));
        QCOMPARE(env.editor.undoText(), QStringLiteral("Import Harbour"));
    }

    // A theme whose file another program removed is said to have gone.
    void themeRemovedByAnotherIsTold()
    {
        WindowFixture env;
        QVERIFY(QFile::remove(env.path(QStringLiteral("Beta.xojo_theme"))));
        env.library.checkFolder();
        QCOMPARE(env.statusBar()->currentMessage(), QStringLiteral("Removed by another program: Beta."));
        QVERIFY(env.dialogs.messages.isEmpty());
    }

    // The settings file is written when a setting changes, not at every start.
    void settingsWrittenOnlyWhenChanged()
    {
        WindowFixture env;
        const QString file = env.settings->fileName();
        env.settings->sync();
        QVERIFY(env.settings->allKeys().isEmpty());
        env.reopen();
        env.settings->sync();
        const QByteArray once = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        QVERIFY(!once.isEmpty()); // the window's size and place, once closed
        const QDateTime written = QFileInfo(file).lastModified();
        QTest::qWait(20);
        env.reopen();
        env.settings->sync();
        QCOMPARE(QFileInfo(file).lastModified(), written);
    }
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
