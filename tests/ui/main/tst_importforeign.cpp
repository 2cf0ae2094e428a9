// Importing other editors' themes through the window: converted, written as a
// theme file, selected, undoable, and told once.
#include "windowfixture.h"

#include <QStatusBar>
#include <QTimer>

#include "format/themeformat.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

// A small VS Code theme written for this test: no ghost text, stack frame or
// word highlight colours, so those are guessed.
const QByteArray harbour = "{\n"
                           "  // the colours of a harbour at night\n"
                           "  \"name\": \"Harbour Night\",\n"
                           "  \"colors\": {\"editor.background\": \"#102030\", \"editor.foreground\": \"#D0D8E0\",\n"
                           "             \"editorCursor.foreground\": \"#FFCC00\",},\n"
                           "  \"tokenColors\": [\n"
                           "    {\"scope\": \"keyword.control\", \"settings\": {\"foreground\": \"#FF8800\"}},\n"
                           "    {\"scope\": \"comment\", \"settings\": {\"foreground\": \"#8899AA80\"}}\n"
                           "  ]\n"
                           "}\n";

// A scheme of sixteen numbered base colours; the drop test expects base0E, c080e0, to become the
// Keywords colour.
const QByteArray base16 = "scheme: \"Reef\"\nauthor: \"tests\"\n"
                          "base00: \"101418\"\nbase01: \"1c2228\"\nbase02: \"2a323a\"\nbase03: \"6a7682\"\n"
                          "base04: \"8a96a2\"\nbase05: \"d8e0e8\"\nbase06: \"e8eef4\"\nbase07: \"f8fafc\"\n"
                          "base08: \"e06060\"\nbase09: \"e0a060\"\nbase0A: \"e0d060\"\nbase0B: \"80c080\"\n"
                          "base0C: \"60c0c0\"\nbase0D: \"6090e0\"\nbase0E: \"c080e0\"\nbase0F: \"a07050\"\n";

} // namespace

// Each test starts from a library of four themes, so imported themes begin at index 4.
class TestImportForeign : public QObject
{
    Q_OBJECT
private slots:
    void importConvertsSelectsAndTellsOnce()
    {
        WindowFixture env;
        env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("harbour.json"), harbour)});
        env.action("importTheme")->trigger();

        const int added = env.indexOf(QStringLiteral("Harbour Night"));
        // Four themes come before it, so the first import lands at index 4 and is selected.
        QCOMPARE(added, 4);
        QCOMPARE(env.selectedRow(), added);
        const Theme &theme = env.library.at(added);
        QCOMPARE(theme.color(Role::Background), Color::rgb(0x10, 0x20, 0x30));
        // Keywords take the keyword.control token colour; on the next line the comment colour
        // 8899AA with alpha 0x80 is blended over 102030, for red 0x88*128/255 + 0x10*127/255 ≈ 76
        // = 0x4C.
        QCOMPARE(theme.color(Role::Keywords), Color::rgb(0xFF, 0x88, 0x00));
        // Half-transparent comments are blended over the background.
        QCOMPARE(theme.color(Role::Comments), Color::rgb(0x4C, 0x5D, 0x6D));
        // The file on disk equals what ThemeFormat writes for the converted theme, so the import
        // saved it in the library's own format.
        QCOMPARE(env.read(QStringLiteral("Harbour Night.xojo_theme")), ThemeFormat::write(theme));

        // Told once, in the status bar: a successful import needs no box.
        QVERIFY(env.dialogs.messages.isEmpty());
        const QString told = env.statusBar()->currentMessage();
        QVERIFY2(told.startsWith(QLatin1String("Imported Harbour Night: ")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("colours were guessed: ")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("Debugger Highlight")), qPrintable(told));
        // The cursor colour was given in the file, so it must not appear among the guessed
        // colours; the debugger highlight was absent, so it must.
        QVERIFY2(!told.contains(QLatin1String("Code Editor Cursor Color")), qPrintable(told));

        // Undone like any import: the row and its file go, and come back.
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo Import Harbour Night"));
        // Undo removes both the row and its file; redo brings back the same bytes at the same
        // index.
        env.action("undo")->trigger();
        QCOMPARE(env.indexOf(QStringLiteral("Harbour Night")), -1);
        QVERIFY(!env.has(QStringLiteral("Harbour Night.xojo_theme")));
        env.action("redo")->trigger();
        QCOMPARE(env.indexOf(QStringLiteral("Harbour Night")), 4);
        QCOMPARE(env.read(QStringLiteral("Harbour Night.xojo_theme")), ThemeFormat::write(theme));
    }

    void brokenFileNamesFileFormatAndPlace()
    {
        WindowFixture env;
        const auto before = env.snapshot();
        QByteArray broken = harbour;
        // A stray string after the key breaks the JSON on its fourth line, which the message must
        // name along with the file and the format.
        broken.replace("\"colors\"", "\"colors\" \"oops\"");
        env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("broken.json"), broken)});
        env.action("importTheme")->trigger();

        QCOMPARE(env.dialogs.messages.size(), 1);
        const QString told = env.dialogs.messages.first();
        QVERIFY2(told.contains(QLatin1String("broken.json")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("VS Code theme")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("line 4, column")), qPrintable(told));
        QCOMPARE(env.library.count(), 4);
        QCOMPARE(env.snapshot(), before);
        QVERIFY(!env.editor.canUndo());
    }

    void severalFilesGiveOneMessage()
    {
        WindowFixture env;
        // Four files of four kinds: the JSON and YAML themes convert, the tmTheme holding only
        // <plist> fails, and the native file imports as it is; Plain, the last one imported, ends
        // at row 6 and is selected.
        env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("harbour.json"), harbour),
                                         env.outsideFile(QStringLiteral("reef.yaml"), base16),
                                         env.outsideFile(QStringLiteral("empty.tmTheme"), "<plist>"),
                                         env.outsideFile(QStringLiteral("Plain.xojo_theme"), themeBytes())});
        env.action("importTheme")->trigger();

        QCOMPARE(env.library.names().mid(4), QStringList({"Harbour Night", "Reef", "Plain"}));
        QCOMPARE(env.selectedRow(), 6);
        // One box for what failed; what was imported, in the status bar.
        QCOMPARE(env.dialogs.messages.size(), 1);
        const QString failed = env.dialogs.messages.first();
        QVERIFY2(failed.contains(QLatin1String("empty.tmTheme")), qPrintable(failed));
        QVERIFY2(!failed.contains(QLatin1String("Plain")), qPrintable(failed));
        const QString told = env.statusBar()->currentMessage();
        QVERIFY2(told.contains(QLatin1String("Imported Harbour Night: ")), qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("Imported Plain")), qPrintable(told));
    }

    // Converting is done on other threads: the window goes on meanwhile (a
    // large theme takes a while), and the themes arrive in order after.
    void importDoesNotStopTheWindow()
    {
        WindowFixture env;
        env.dialogs.openAnswers.enqueue({env.outsideFile(QStringLiteral("harbour.json"), harbour),
                                         env.outsideFile(QStringLiteral("reef.yaml"), base16)});
        int countWhileImporting = -1;
        // A zero-delay timer fires only when the event loop runs; reading four themes there shows
        // the loop ran while conversion was still pending.
        QTimer::singleShot(0, &env.w(), [&] { countWhileImporting = env.library.count(); });
        env.action("importTheme")->trigger();
        QCOMPARE(countWhileImporting, 4); // the window's events ran before the themes were added
        QCOMPARE(env.library.names().mid(4), QStringList({"Harbour Night", "Reef"}));
    }

    void dropsTakeOtherEditorsThemes()
    {
        WindowFixture env;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(env.outsideFile(QStringLiteral("reef.yml"), base16)),
                      QUrl::fromLocalFile(env.outsideFile(QStringLiteral("notes.txt"), "hello"))});
        QWidget *viewport = env.list()->viewport();
        const QPoint at = env.rowCenter(1);
        // Drag-enter and drop events are sent straight to the list's viewport; of the two dropped
        // files only the .yml theme is imported, and the .txt file is ignored.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(env.library.names().mid(4), QStringList({"Reef"}));
        QCOMPARE(env.library.at(4).color(Role::Keywords), Color::rgb(0xC0, 0x80, 0xE0));
        QVERIFY(env.has(QStringLiteral("Reef.xojo_theme")));
    }
};

QTEST_MAIN(TestImportForeign)
#include "tst_importforeign.moc"
