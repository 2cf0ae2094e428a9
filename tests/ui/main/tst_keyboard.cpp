// Mouse events go through the window system here, so that a right press
// brings its context menu the way a real one does.
#define QTEST_QPA_MOUSE_HANDLING

#include "windowfixture.h"

#include "editing/themelistmodel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

// The window by keyboard (and the mouse where a key has a mouse twin):
// everything through real key events to the focused control.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    // F2 opens the name editor on the selected row with the whole name selected, so typed letters
    // replace it. Return commits the rename, which moves the file with its bytes unchanged and
    // gives focus back to the list, where the undo keys must then work.
    void renameUndoRedoByKeys()
    {
        // The fixture's library has the default theme on row 0, then Alpha, Beta and Gamma. Only
        // the last three have files.
        WindowFixture env;
        // Read before the rename so the renamed file can be shown to hold the same bytes.
        const QByteArray beta = env.read(QStringLiteral("Beta.xojo_theme"));
        env.clickRow(2);
        // Key events go to the focused widget, so the list has to hold focus for F2 to reach it.
        env.list()->setFocus();
        QTest::keyClick(env.list(), Qt::Key_F2);
        QLineEdit *editor = env.nameEditor(2);
        QVERIFY(editor);
        // Focus moves to the editor through the event loop, so the check waits for it.
        QTRY_VERIFY(editor->hasFocus());
        QCOMPARE(editor->selectedText(), QStringLiteral("Beta"));
        QTest::keyClicks(editor, QStringLiteral("Night"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor closes after the commit, later than the key press returns.
        QTRY_VERIFY(!env.nameEditor(2));
        QCOMPARE(env.read(QStringLiteral("Night.xojo_theme")), beta);
        QVERIFY(!env.has(QStringLiteral("Beta.xojo_theme")));
        QTRY_VERIFY(env.list()->hasFocus());
        // The action's text is the undo command's name behind "&Undo", with "&" marking the
        // mnemonic.
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo Rename to Night"));

        // All five views must agree: the file, the library entry, the row text, exactly three
        // theme files with no leftover under the other name, and the selection still on row 2.
        const auto named = [&](const QString &name) {
            return env.has(name + QStringLiteral(".xojo_theme")) && env.library.at(2).name == name
                   && env.rowTexts().at(2) == name && env.files().size() == 3 && env.selectedRow() == 2;
        };
        // Ctrl+Z undoes the rename and moves the file back under its old name.
        QTest::keyClick(env.list(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(named(QStringLiteral("Beta")));
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), beta);
        // Ctrl+Shift+Z redoes it; Ctrl+Y below is a second redo binding, checked from a fresh
        // undo.
        QTest::keyClick(env.list(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(named(QStringLiteral("Night")));
        QTest::keyClick(env.list(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(named(QStringLiteral("Beta")));
        QTest::keyClick(env.list(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(named(QStringLiteral("Night")));

        // Return renames too; Escape leaves the name.
        QTest::keyClick(env.list(), Qt::Key_Return);
        QVERIFY(env.nameEditor(2));
        QTest::keyClicks(env.nameEditor(2), QStringLiteral("Other"));
        // Escape drops the typed "Other"; the later check shows the name is still Night.
        QTest::keyClick(env.nameEditor(2), Qt::Key_Escape);
        QTRY_VERIFY(!env.nameEditor(2));
        QVERIFY(named(QStringLiteral("Night")));
        // No message box appears anywhere in the sequence.
        QVERIFY(env.dialogs.messages.isEmpty());
    }

    // Delete on the list asks before deleting, Ctrl+Z brings the theme back to its old row and
    // file, and the default theme ignores the key.
    void deleteByKeyAndUndo()
    {
        WindowFixture env;
        // Kept to show that undo restores the file's exact bytes.
        const QByteArray gamma = env.read(QStringLiteral("Gamma.xojo_theme"));
        env.clickRow(3);
        env.list()->setFocus();

        QTest::keyClick(env.list(), Qt::Key_Delete); // no answer: cancelled
        // The refused question is still recorded, which is why the count below starts from 2.
        QCOMPARE(env.dialogs.confirmations.size(), 1);
        QVERIFY(env.has(QStringLiteral("Gamma.xojo_theme")));

        // A yes is queued, so this second Delete accepts.
        env.dialogs.confirmAnswers.enqueue(true);
        QTest::keyClick(env.list(), Qt::Key_Delete);
        QCOMPARE(env.dialogs.confirmations.size(), 2);
        QCOMPARE(env.dialogs.confirmations.last().message, QStringLiteral("Are you sure you want to delete Gamma?"));
        QVERIFY(!env.has(QStringLiteral("Gamma.xojo_theme")));
        QCOMPARE(env.library.count(), 3);
        // Gamma was on the last row, so the row above it, Beta on row 2, takes the selection.
        QCOMPARE(env.selectedRow(), 2);
        QCOMPARE(env.action("undo")->text(), QStringLiteral("&Undo Delete Gamma"));

        // Ctrl+Z only reaches the list while it holds focus, which may come back after the
        // question.
        QTRY_VERIFY(env.list()->hasFocus());
        QTest::keyClick(env.list(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(env.read(QStringLiteral("Gamma.xojo_theme")), gamma);
        QCOMPARE(env.rowTexts(), env.library.names());
        QCOMPARE(env.library.at(3).name, QStringLiteral("Gamma"));
        // Undo puts Gamma back on row 3 and selects it again, not merely re-adding it.
        QCOMPARE(env.selectedRow(), 3);
        QCOMPARE(env.shownTheme().name, QStringLiteral("Gamma"));

        // The default theme cannot be deleted, by key neither.
        env.clickRow(0);
        env.list()->setFocus();
        env.dialogs.confirmAnswers.enqueue(true);
        QTest::keyClick(env.list(), Qt::Key_Delete);
        // Still 2: no question was asked for the default row, and the queued yes stays unused.
        QCOMPARE(env.dialogs.confirmations.size(), 2);
        // Four themes, counting Gamma restored by the undo.
        QCOMPARE(env.library.count(), 4);
    }

    // Ctrl+D duplicates the selected theme: the copy goes to row 4 as "New Theme" with the same
    // colours and its own file. The copy is selected with its name editor open, and the undo names
    // the source.
    void duplicateByKey()
    {
        WindowFixture env;
        env.clickRow(2);
        env.list()->setFocus();
        // The key event goes to the list, which has focus, as a real key press would.
        QTest::keyClick(env.list(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(env.library.count(), 5);
        QCOMPARE(env.library.at(4).name, QStringLiteral("New Theme"));
        QCOMPARE(env.library.at(4).colors, env.library.at(2).colors);
        QVERIFY(env.has(QStringLiteral("New Theme.xojo_theme")));
        QCOMPARE(env.selectedRow(), 4);
        QVERIFY(env.nameEditor(4));
        QCOMPARE(env.editor.undoText(), QStringLiteral("Duplicate Beta"));
    }

    // Ctrl+F from the list moves focus to the filter and selects its text, so typing replaces it;
    // Down goes back to the list.
    void findFocusesTheFilter()
    {
        WindowFixture env;
        // Text already in the filter makes the selection of that text checkable.
        env.filterField()->setText(QStringLiteral("ga"));
        env.clickRow(3);
        env.list()->setFocus();
        // Waits for focus, so the shortcut is known to start from the list.
        QTRY_VERIFY(env.list()->hasFocus());
        QTest::keyClick(env.list(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(env.filterField()->hasFocus());
        // All of "ga" is selected, not just the cursor placed in it.
        QCOMPARE(env.filterField()->selectedText(), QStringLiteral("ga"));
        // Down goes back to the list.
        QTest::keyClick(env.filterField(), Qt::Key_Down);
        QTRY_VERIFY(env.list()->hasFocus());
    }

    // Typing narrows the rows by name, ignoring case, keeping the default row and moving the
    // selection onto a shown row. Escape clears the filter and brings back the earlier selection.
    void filterNarrowsTheList()
    {
        WindowFixture env;
        env.clickRow(3);
        // Maps each shown row back to its library index through the id role, since the filtered
        // view renumbers rows.
        const auto shownRows = [&] {
            QList<int> rows;
            const QAbstractItemModel *shown = env.list()->model();
            for (int i = 0; i < shown->rowCount(); ++i)
                rows << env.library.indexOfId(shown->index(i, 0).data(ThemeListModel::IdRole).value<quint64>());
            return rows;
        };
        QLineEdit *filter = env.filterField();
        filter->setFocus();
        // "PH" matches only "Alpha", ignoring case. Gamma, the selected theme, is hidden, so the
        // selection moves to Alpha.
        QTest::keyClicks(filter, QStringLiteral("PH"));
        // The default theme stays first; the selection moves to what is shown.
        QCOMPARE(shownRows(), (QList<int>{0, 1}));
        QCOMPARE(env.selectedRow(), 1);
        QCOMPARE(env.shownTheme().name, QStringLiteral("Alpha"));
        // "PHz" matches no name, so only the default row stays, and it is selected.
        QTest::keyClicks(filter, QStringLiteral("z"));
        QCOMPARE(shownRows(), (QList<int>{0}));
        QCOMPARE(env.selectedRow(), 0);

        // Cleared: the whole list and the theme selected before.
        QTest::keyClick(filter, Qt::Key_Escape);
        QCOMPARE(filter->text(), QString());
        QCOMPARE(shownRows(), (QList<int>{0, 1, 2, 3}));
        // Row 3 was selected before filtering, and clearing restores it, not the last row selected
        // while filtered.
        QCOMPARE(env.selectedRow(), 3);
        QCOMPARE(env.shownTheme().name, QStringLiteral("Gamma"));
        // Filtering only hides rows; the library keeps all four.
        QCOMPARE(env.library.names().size(), 4);
    }

    void rightClickSelectsTheRowBeforeItsMenu_data()
    {
        QTest::addColumn<int>("row");
        // Separators come through as empty strings, since their actions have no text.
        QTest::addColumn<QStringList>("items"); // empty: no menu
        QTest::newRow("theme") << 3 << QStringList{"Duplicate",
                                                   "Rename",
                                                   "",
                                                   "Make Readable",
                                                   "Adjust Colours\u2026",
                                                   "Make Light Version",
                                                   "Make Dark Version",
                                                   "",
                                                   "Export",
                                                   "",
                                                   "Delete"};
        QTest::newRow("default theme") << 0 << QStringList();
    }
    // The right-click travels through the window system, so the context menu opens as it would for
    // a real click, and the row must be selected while the menu shows.
    void rightClickSelectsTheRowBeforeItsMenu()
    {
        QFETCH(int, row);
        QFETCH(QStringList, items);
        WindowFixture env;
        // Row 1 is selected first, so the right-click has to move the selection.
        env.clickRow(1);
        int selectedWhileOpen = -1;
        QStringList seen;
        // The zero timer runs at the first pass of an event loop after the click. If a popup is
        // active then, it records the selection and item texts and closes the menu so the click
        // returns.
        QTimer::singleShot(0, env.list(), [&] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                selectedWhileOpen = env.selectedRow();
                for (QAction *item : menu->actions())
                    seen << item->text();
                menu->close();
            }
        });
        QTest::mouseClick(env.list()->viewport(), Qt::RightButton, {}, env.rowCenter(row));
        // For the default row the menu never opens, so `seen` stays empty and matches the empty
        // list straight away.
        QTRY_COMPARE(seen, items);
        // The selection seen while open is checked only when a menu was expected.
        if (!items.isEmpty())
            QCOMPARE(selectedWhileOpen, row);
        // The row is selected after the click even on the default theme, where no menu follows.
        QCOMPARE(env.selectedRow(), row);
        QCOMPARE(env.shownId(), env.library.idAt(row));
    }

    // A wheel turned while passing over the font pop-up or the size box must
    // not rewrite the theme; with the focus in the box it is the user's choice.
    void wheelOverPopUpsWithoutFocus()
    {
        WindowFixture env;
        env.clickRow(2);
        env.list()->setFocus();
        QTRY_VERIFY(env.list()->hasFocus());
        // Takes the font pop-up and the size box from the swatch panel, the two controls the wheel
        // must not change without focus.
        QComboBox *fonts = env.swatches()->fontBox();
        QComboBox *sizes = env.swatches()->sizeBox();
        // Kept so that any write to Beta's file shows up as a byte difference.
        const QByteArray bytes = env.read(QStringLiteral("Beta.xojo_theme"));
        const int fontRow = fonts->currentIndex();
        // Each step sends one wheel event of -120, one notch down, at the box's centre and
        // straight to it, whether or not it has focus.
        const auto turn = [](QComboBox *box, int steps) {
            for (int i = 0; i < steps; ++i) {
                const QPointF at = box->rect().center();
                QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &wheel);
            }
        };
        // Three notches on each box while the list holds focus.
        turn(fonts, 3);
        turn(sizes, 3);
        QCOMPARE(fonts->currentIndex(), fontRow);
        QCOMPARE(sizes->currentText(), QStringLiteral("12"));
        QCOMPARE(env.read(QStringLiteral("Beta.xojo_theme")), bytes);
        // No undo entry shows that no theme edit was even attempted.
        QVERIFY(!env.editor.canUndo());

        // With focus in the size box, the wheel is taken as the user's choice.
        sizes->setFocus();
        QTRY_VERIFY(sizes->hasFocus());
        turn(sizes, 1);
        QVERIFY(sizes->currentText() != QStringLiteral("12"));
        // The box shows the size now stored in the theme, with "Default" standing for a size of 0.
        QCOMPARE(env.library.at(2).size == 0 ? QStringLiteral("Default") : QString::number(env.library.at(2).size),
                 sizes->currentText());
        // The new size has been written to Beta's file.
        QVERIFY(env.read(QStringLiteral("Beta.xojo_theme")) != bytes);
    }
};

// Creates the application and runs every private slot, once per data row where a table exists.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
