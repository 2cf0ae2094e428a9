/*
 * Drives each kind of theme change through the window and checks the undo history around it. Undo
 * and redo must restore files, list and selection; a typed font size must make one step or none;
 * an undone delete must take a free name; and a step whose write fails must stay where it was. It
 * also checks that changes that change nothing add no step, that the editor works over a bare
 * library, that Ctrl+Z in a text field takes back typing first, and that a picked colour lands on
 * the theme the picker was opened for. The helper perform makes one change to the theme in row 2
 * and returns the caption the history should show; addsATheme tells which changes append a new
 * row.
 */
#include "windowfixture.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"
#include "library/messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

namespace {

// The kinds of change perform can make; the data-driven tests pass them as a column, which is why
// the metatype is declared below.
enum class Change { Colour, Font, Size, Rename, New, Duplicate, Delete, Import };

// Makes a change to Beta (row 2) the way the user does; returns its caption.
QString perform(WindowFixture &env, Change change)
{
    // Every change starts with Beta selected, so the swatches and the window's commands act on it.
    env.clickRow(2);
    switch (change) {
    case Change::Colour:
        env.dialogs.colorAnswers.enqueue(Color::rgb(200, 10, 10));
        env.swatches()->pickColor(Role::Keywords);
        return QStringLiteral("Keywords Colour");
    case Change::Font:
        // The families are learned when the pop-up is first opened.
        env.swatches()->fontBox()->showPopup();
        env.swatches()->fontBox()->hidePopup();
        env.swatches()->fontBox()->setCurrentIndex(3); // the first installed family
        return QStringLiteral("Font");
    case Change::Size: {
        QComboBox *size = env.swatches()->sizeBox();
        size->setFocus();
        // Selecting the whole text first makes the typed keys replace the size rather than add to
        // it: "12" selected, then "14" typed, leaves "14".
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("14"));
        return QStringLiteral("Font Size");
    }
    case Change::Rename:
        env.rename(2, QStringLiteral("Night"));
        return QStringLiteral("Rename to Night");
    case Change::New:
        // The name of the new row is committed so that the step is finished before the caller
        // reads the history.
        env.w().createTheme();
        env.list()->commitName();
        return QStringLiteral("New Theme");
    case Change::Duplicate:
        env.w().duplicateTheme();
        env.list()->commitName();
        return QStringLiteral("Duplicate Beta");
    case Change::Delete:
        // The yes is queued before the command because deleteTheme asks for confirmation through
        // the test dialogs.
        env.dialogs.confirmAnswers.enqueue(true);
        env.w().deleteTheme();
        return QStringLiteral("Delete Beta");
    case Change::Import:
        env.dialogs.openAnswers.enqueue(
            {env.outsideFile(QStringLiteral("Harbour.xojo_theme"), themeBytes(Color::rgb(9, 8, 7)))});
        env.w().importTheme();
        env.list()->commitName();
        return QStringLiteral("Import Harbour");
    }
    // Reached only for a value outside the enum; the empty caption would then fail any comparison
    // with undoText.
    return {};
}

// True for the changes that add a theme, whose row the tests then look for at the last index
// rather than at Beta's.
bool addsATheme(Change change)
{
    return change == Change::New || change == Change::Duplicate || change == Change::Import;
}

} // namespace

// Lets QTest store Change values in data columns and QFETCH read them back.
Q_DECLARE_METATYPE(Change)

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    // Each change through the window, undone and redone with the Edit items:
    // files on disk, the list and the selection follow.
    void undoAndRedo_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("colour") << Change::Colour;
        QTest::newRow("font") << Change::Font;
        QTest::newRow("size") << Change::Size;
        QTest::newRow("rename") << Change::Rename;
        QTest::newRow("new") << Change::New;
        QTest::newRow("duplicate") << Change::Duplicate;
        QTest::newRow("delete") << Change::Delete;
        QTest::newRow("import") << Change::Import;
    }
    void undoAndRedo()
    {
        QFETCH(Change, change);
        WindowFixture env;
        // Taken before the change so that undo can be compared byte for byte with the untouched
        // folder.
        const auto before = env.snapshot();
        const QStringList namesBefore = env.library.names();
        const quint64 beta = env.library.idAt(2);

        const QString caption = perform(env, change);
        QVERIFY(env.dialogs.messages.isEmpty());
        const auto after = env.snapshot();
        const QStringList namesAfter = env.library.names();
        QVERIFY(after != before);
        // The theme the test expects to see selected after redo: the added row for New, Duplicate
        // and Import, Beta for the rest.
        const quint64 changed = addsATheme(change) ? env.library.idAt(env.library.count() - 1) : beta;
        QCOMPARE(env.editor.undoText(), caption);
        env.list()->setFocus(); // no text field with typing of its own
        // The menu text is "&Undo " followed by the caption, so the Edit item names the step it
        // will take back.
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo ") + caption);
        QVERIFY(env.action("undo")->isEnabled());
        QVERIFY(!env.action("redo")->isEnabled());

        // A different row is selected before undo, so the checks below show that undo brings the
        // changed theme back into view and not merely keeps the old selection.
        env.clickRow(0);
        env.list()->setFocus();
        env.action("undo")->trigger();
        QVERIFY(env.dialogs.messages.isEmpty());
        QCOMPARE(env.snapshot(), before);
        QCOMPARE(env.library.names(), namesBefore);
        QCOMPARE(env.rowTexts(), namesBefore);
        // An undone add removes the row, so no changed theme is left to select.
        if (!addsATheme(change)) {
            // The theme it changed is shown.
            QCOMPARE(env.selectedRow(), 2);
            QCOMPARE(env.shownTheme(), env.library.at(2));
        }
        QVERIFY(!env.editor.canUndo());
        QCOMPARE(env.action("redo")->text(), QStringLiteral("&Redo ") + caption);
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo"));
        QVERIFY(!env.action("undo")->isEnabled());

        // Row 1 is selected before redo for the same reason; after a Delete the theme is gone
        // again, so there is nothing to check as selected.
        env.clickRow(1);
        env.action("redo")->trigger();
        QVERIFY(env.dialogs.messages.isEmpty());
        QCOMPARE(env.snapshot(), after);
        QCOMPARE(env.library.names(), namesAfter);
        QCOMPARE(env.rowTexts(), namesAfter);
        if (change != Change::Delete) {
            QCOMPARE(env.selectedRow(), env.library.indexOfId(changed));
            QCOMPARE(env.shownId(), changed);
        }
        QCOMPARE(env.editor.undoText(), caption);
    }

    // Typing 14 key by key must give a single step, and undoing it must write Beta's file back to
    // its first bytes.
    void typedSizeIsOneStep()
    {
        WindowFixture env;
        perform(env, Change::Size);
        QCOMPARE(env.library.at(2).size, qint64(14));
        QCOMPARE(env.editor.stack()->count(), 1);
        env.list()->setFocus();
        env.w().undo();
        QCOMPARE(env.library.at(2).size, qint64(12));
        QVERIFY(!env.editor.canUndo());
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), themeBytes(Color::rgb(2, 4, 6)));

        // Typed back to the size it had: no step is left.
        QComboBox *size = env.swatches()->sizeBox();
        size->setFocus();
        size->lineEdit()->selectAll();
        // After "1" the size is briefly 1 and one step exists; after "2" it is 12 again and the
        // step is gone, so the keystrokes merge into one step that vanishes when it ends where it
        // began.
        QTest::keyClicks(size->lineEdit(), QStringLiteral("1"));
        QCOMPARE(env.editor.stack()->count(), 1);
        QTest::keyClicks(size->lineEdit(), QStringLiteral("2"));
        QCOMPARE(env.library.at(2).size, qint64(12));
        QVERIFY(!env.editor.canUndo());

        // The same when the typing is taken back in the box.
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("14"));
        QCOMPARE(env.library.at(2).size, qint64(14));
        // Ctrl+Z inside the box takes back the typed 14; the box shows 12 again, the library
        // follows, and no step is left.
        QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(size->currentText(), QStringLiteral("12"));
        QCOMPARE(env.library.at(2).size, qint64(12));
        QVERIFY(!env.editor.canUndo());
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), themeBytes(Color::rgb(2, 4, 6)));
    }

    // After Beta is deleted, another file takes the name Beta.xojo_theme; undo must not overwrite
    // it, so the restored theme becomes Beta1 and keeps its first bytes, while the other file
    // stays.
    void undoDeleteTakesAFreeName()
    {
        WindowFixture env;
        const QByteArray beta = env.read(QStringLiteral("Beta.xojo_theme"));
        perform(env, Change::Delete);
        QVERIFY(!env.has(QStringLiteral("Beta.xojo_theme")));
        // Another program puts a file of that name into the folder meanwhile.
        const QByteArray theirs = themeBytes(Color::rgb(50, 50, 50));
        env.put(QStringLiteral("Beta.xojo_theme"), theirs);

        env.w().undo();
        QCOMPARE(env.library.at(2).name, QStringLiteral("Beta1"));
        QCOMPARE(env.read(QStringLiteral("Beta1.xojo_theme")), beta);
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), theirs);
        QCOMPARE(env.selectedRow(), 2);
        QCOMPARE(env.rowTexts().at(2), QStringLiteral("Beta1"));
    }

    // A step whose undo (or redo) cannot be written stays where it was, and
    // says why.
    void failedStepLeavesTheHistory_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<bool>("redo");
        QTest::newRow("undo colour") << Change::Colour << false;
        QTest::newRow("undo rename") << Change::Rename << false;
        QTest::newRow("undo delete") << Change::Delete << false;
        QTest::newRow("redo new") << Change::New << true;
        QTest::newRow("redo import") << Change::Import << true;
    }
    // For redo rows, the change is undone first so that the failing action is a redo; stays is the
    // state just before the failing action.
    void failedStepLeavesTheHistory()
    {
        QFETCH(Change, change);
        QFETCH(bool, redo);
        WindowFixture env;
        const auto before = env.snapshot();
        const QString caption = perform(env, change);
        const auto after = env.snapshot();
        if (redo)
            env.action("undo")->trigger();
        const auto stays = env.snapshot();
        const QStringList names = env.library.names();
        QAction *step = redo ? env.action("redo") : env.action("undo");
        // From here on every AtomicFile write fails with the reason "disk full", which the message
        // must carry after Messages::couldNotSave.
        AtomicFile::setFailureHookForTesting([](const QString &) { return QStringLiteral("disk full"); });

        step->trigger();

        QCOMPARE(env.dialogs.messages, QStringList{Messages::couldNotSave + QStringLiteral("disk full")});
        // The step stays on its side of the history: still undoable after a failed undo, still
        // redoable after a failed redo.
        QCOMPARE(env.editor.canUndo(), !redo);
        QCOMPARE(env.editor.canRedo(), redo);
        QCOMPARE(redo ? env.editor.redoText() : env.editor.undoText(), caption);
        QCOMPARE(step->text(), (redo ? QStringLiteral("&Redo ") : QStringLiteral("&Undo ")) + caption);
        QCOMPARE(env.snapshot(), stays);
        QCOMPARE(env.library.names(), names);
        QCOMPARE(env.rowTexts(), names);

        // Once it can be written, the same step goes through.
        AtomicFile::setFailureHookForTesting({});
        step->trigger();
        QCOMPARE(env.dialogs.messages.size(), 1);
        QCOMPARE(env.snapshot(), redo ? after : before);
    }

    // Each input sets a value the test expects Beta already has: the same Keywords colour, #020406
    // for Strings, size 12, the name Beta and the font Menlo; none may leave a step or change a
    // file.
    void changeThatChangesNothingAddsNoStep()
    {
        WindowFixture env;
        env.clickRow(2);
        const auto before = env.snapshot();
        env.dialogs.colorAnswers.enqueue(env.library.at(2).color(Role::Keywords));
        env.swatches()->pickColor(Role::Keywords);
        QLineEdit *value = env.swatches()->valueField(Role::Strings);
        value->setFocus();
        value->selectAll();
        QTest::keyClicks(value, QStringLiteral("#020406"));
        QTest::keyClick(value, Qt::Key_Return);
        QComboBox *size = env.swatches()->sizeBox();
        size->setFocus();
        size->lineEdit()->selectAll();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("12"));
        QVERIFY(env.rename(2, QStringLiteral("Beta")));
        // The font goes through the editor directly, not through the box, and must still be seen
        // as no change.
        QVERIFY(env.editor.setFont(env.library.idAt(2), QStringLiteral("Menlo")));

        QVERIFY(env.dialogs.messages.isEmpty());
        QCOMPARE(env.snapshot(), before);
        QVERIFY(!env.editor.canUndo());
        env.list()->setFocus();
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo"));
        QVERIFY(!env.action("undo")->isEnabled());
    }

    // The editor of themes on its own, over a library without a window.
    void historyOverALibrary()
    {
        // ThemeEditor needs only a ThemeLibrary; the spies count themeTouched and historyChanged.
        QTemporaryDir dir;
        ThemeLibrary library(dir.path());
        int index = -1;
        QVERIFY(library.add(Theme::defaults(), &index));
        const quint64 id = library.idAt(index);
        ThemeEditor history(library);
        QSignalSpy touched(&history, &ThemeEditor::themeTouched);
        QSignalSpy changed(&history, &ThemeEditor::historyChanged);

        QVERIFY(history.setColor(id, Role::Comments, Color::rgb(1, 2, 3)));
        // Size 1 and then 13 give two steps in all, the colour and one Font Size, so back-to-back
        // size changes to one theme merge into a single step.
        QVERIFY(history.setSize(id, 1));
        QVERIFY(history.setSize(id, 13));
        QCOMPARE(history.stack()->count(), 2);
        QCOMPARE(history.undoText(), QStringLiteral("Font Size"));
        QVERIFY(changed.count() >= 2);
        // themeTouched is not emitted for direct changes; it fires on each of the two undos below
        // and carries the theme's id.
        QCOMPARE(touched.count(), 0);

        QVERIFY(history.undo());
        QCOMPARE(library.at(index).size, Theme::defaults().size);
        QVERIFY(history.undo());
        QCOMPARE(library.at(index).color(Role::Comments), Theme::defaults().color(Role::Comments));
        QCOMPARE(touched.count(), 2);
        QCOMPARE(touched.last().first().value<quint64>(), id);
        QVERIFY(!history.canUndo());
        QVERIFY(history.undo()); // nothing to undo is no failure

        QVERIFY(history.redo());
        QCOMPARE(library.at(index).color(Role::Comments), Color::rgb(1, 2, 3));
        QCOMPARE(history.redoText(), QStringLiteral("Font Size"));

        // A theme that is gone cannot be changed.
        QVERIFY(library.remove(index));
        // Once removed, the id no longer finds a theme, so setColor fails with a message and the
        // stack keeps its two steps.
        const Result gone = history.setColor(id, Role::Comments, Color::rgb(4, 5, 6));
        QVERIFY(!gone);
        QCOMPARE(gone.message, QStringLiteral("The theme is no longer in the library."));
        QCOMPARE(history.stack()->count(), 2);
    }

    // Ctrl+Z in a text field takes back its typing first; with nothing of its
    // own to take back, it reaches the history. Real key events throughout.
    void undoKeyInTextFields_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("filter") << "filter";
        QTest::newRow("colour value") << "value";
        QTest::newRow("size") << "size";
    }
    void undoKeyInTextFields()
    {
        QFETCH(QString, field);
        WindowFixture env;
        perform(env, Change::Colour);
        const Color changed = env.library.at(2).color(Role::Keywords);
        // line is the field whose text is checked; focus is the widget that gets the keys, which
        // for the size is the combo box itself and not its line edit.
        QLineEdit *line = field == QLatin1String("filter") ? env.filterField()
                          : field == QLatin1String("value") ? env.swatches()->valueField(Role::Strings)
                                                             : env.swatches()->sizeBox()->lineEdit();
        QWidget *focus = field == QLatin1String("size") ? static_cast<QWidget *>(env.swatches()->sizeBox()) : line;
        focus->setFocus();
        QTRY_VERIFY(focus->hasFocus());
        const QString stored = line->text();

        // Typing of its own: taken back, the history stays.
        if (field != QLatin1String("size")) {
            QTest::keyClick(line, Qt::Key_End);
            QTest::keyClicks(line, QStringLiteral("B"));
            QCOMPARE(line->text(), stored + QStringLiteral("B"));
            QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(line->text(), stored);
            QCOMPARE(env.library.at(2).color(Role::Keywords), changed);
            QVERIFY(env.editor.canUndo());
        }

        // Nothing of its own: the history.
        QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(env.library.at(2).color(Role::Keywords), Color::rgb(2, 4, 6));
        QVERIFY(!env.editor.canUndo());
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), themeBytes(Color::rgb(2, 4, 6)));
        QVERIFY(env.dialogs.messages.isEmpty());
    }

    // Fault 7: a colour picked while the shown theme changes goes to the
    // theme the picker was opened for.
    void pickedColourGoesToItsTheme_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("another theme selected") << "select";
        QTest::newRow("a file handed over") << "open";
    }
    // whilePicking runs while the colour dialog is open, so the shown theme changes under the
    // picker; the picked colour must still land on Beta and leave Gamma and its file untouched.
    void pickedColourGoesToItsTheme()
    {
        QFETCH(QString, meanwhile);
        WindowFixture env;
        env.clickRow(2);
        const quint64 beta = env.library.idAt(2);
        const QByteArray gamma = env.read(QStringLiteral("Gamma.xojo_theme"));
        const QString opened = env.outsideFile(QStringLiteral("Opened.xojo_theme"), themeBytes(Color::rgb(7, 7, 7)));
        env.dialogs.whilePicking = [&] {
            if (meanwhile == QLatin1String("select"))
                env.clickRow(3);
            else
                env.w().openFiles({opened});
        };
        env.dialogs.colorAnswers.enqueue(Color::rgb(250, 0, 0));
        env.swatches()->pickColor(Role::Comments);

        // Beta is found again by id rather than by row number.
        const int index = env.library.indexOfId(beta);
        QCOMPARE(env.library.at(index).color(Role::Comments), Color::rgb(250, 0, 0));
        QCOMPARE(ThemeFormat::parse(env.read(QStringLiteral("Beta.xojo_theme")), Theme::defaults())
                     .theme.color(Role::Comments),
                 Color::rgb(250, 0, 0));
        QCOMPARE(env.read(QStringLiteral("Gamma.xojo_theme")), gamma);
        QCOMPARE(env.library.at(3).color(Role::Comments), Color::rgb(3, 6, 9));
        // What is shown stays what was selected meanwhile, with its own values.
        const int shown = meanwhile == QLatin1String("select") ? 3 : env.library.count() - 1;
        QCOMPARE(env.selectedRow(), shown);
        QCOMPARE(env.shownTheme(), env.library.at(shown));
        QCOMPARE(env.editor.undoText(), QStringLiteral("Comments Colour"));
        QVERIFY(env.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
