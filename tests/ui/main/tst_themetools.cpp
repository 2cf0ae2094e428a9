/*
 * Drives the window's whole-theme tools (Make Readable, light and dark versions, Adjust Colours
 * and New from Colours) through their actions and dialogs on a WindowFixture. Each test puts a
 * built theme into a library row, selects it and triggers an action. It then checks what the
 * window shows, stores, writes to disk and puts on the undo stack against what the model functions
 * makeReadable, makeVariant, adjustColours and generateTheme return for the same input. Dialog
 * tests find the visible dialog among the window's children and move its controls with simulated
 * keys and clicks. They press a named button and flush deferred deletes before checking again.
 * Preview colours are read from the code preview's character formats at a role's position.
 */
#include "windowfixture.h"

#include "format/hexcolor.h"
#include "format/themeformat.h"
#include "model/readability.h"
#include "model/readablefix.h"
#include "model/themeadjust.h"
#include "model/themegenerator.h"
#include "ui/common/qtcolor.h"
#include "ui/swatches/swatch.h"
#include "ui/themetools/adjustcoloursdialog.h"
#include "ui/themetools/newfromcoloursdialog.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>

// Registering Theme and VariantKind as metatypes lets QTest data columns hold them and QFETCH read
// them back.
Q_DECLARE_METATYPE(Theme)
Q_DECLARE_METATYPE(VariantKind)

namespace {

// Turns colour text such as "C678DD" into a Color by dereferencing what UserColor::fromText
// returns. Every caller here passes a six-digit hex literal.
Color hex(QStringView text)
{
    return *UserColor::fromText(text);
}

// A theme from "Role label=RRGGBB" pairs over a white one with black text.
Theme themeOf(const QString &name, const QString &pairs)
{
    // Starting from the defaults means any role the pairs do not name keeps its default colour.
    // The faint theme, for example, inherits the default Matched Block Braces.
    Theme t = Theme::defaults();
    t.name = name;
    // Pairs are split on a comma followed by one space, and empty pieces are dropped, so a
    // trailing separator adds nothing.
    for (const QString &pair : pairs.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
        // The label is the text before the first '='. The value, taken below with section(u'=',
        // 1), is everything after it. For example, "Strings=949494" gives the label Strings and
        // the value 949494.
        const QString label = pair.section(u'=', 0, 0);
        // Each pair is matched against every entry of roleTable by its display label. A label that
        // matches no entry is skipped without complaint.
        for (const RoleInfo &info : roleTable) {
            if (info.label == label)
                t.setColor(info.role, hex(pair.section(u'=', 1)));
        }
    }
    return t;
}

// Light grey strings (3:1), a faint caret and the default theme's faint brace
// marks on white.
Theme faintTheme()
{
    // Make Readable is expected to change exactly three colours of this theme: the two named here
    // and the default brace colour.
    return themeOf(QStringLiteral("Faint"), QStringLiteral("Strings=949494, Code Editor Cursor Color=D0D0D0"));
}

// A dark theme whose every check passes.
Theme darkTheme()
{
    // Used wherever a theme must start out passing every check: the no-change Make Readable row,
    // the variants and every Adjust Colours test.
    return themeOf(QStringLiteral("Night"),
                   QStringLiteral("Code Editor Background=1E1E1E, Source Code=D4D4D4, Keywords=569CD6, "
                                  "Strings=CE9178, Integer Numbers=B5CEA8, Floating Point Numbers=B5CEA8, "
                                  "Comments=6A9955, Autocomplete=8A8A8A, Code Editor Cursor Color=AEAFAD, "
                                  "Matched Block Braces=888888, Unmatched Block Braces=F44747, "
                                  "Debugger Highlight=3A3A20, URLs=4FC1FF, Block Highlights=264F78"));
}

// Only near-black text passes on this mid grey: grey keywords cannot be told
// from grey source code.
Theme greyTheme()
{
    // The two highlights are set to the background colour, so they cannot be seen. The tests
    // expect them to be the only colours Make Readable can change here.
    return themeOf(QStringLiteral("Grey"),
                   QStringLiteral("Code Editor Background=787878, Source Code=000000, Keywords=000000, "
                                  "Strings=000000, Comments=000000, Integer Numbers=000000, "
                                  "Floating Point Numbers=000000, URLs=000000, Debugger Highlight=787878, "
                                  "Block Highlights=787878, Code Editor Cursor Color=000000, Autocomplete=000000, "
                                  "Matched Block Braces=000000, Unmatched Block Braces=FFFFFF"));
}

// QTextCursor::charFormat gives the format of the character just before the cursor. Adding 1 to
// the role's position therefore reads the colour of the first character drawn for that role.
QColor colourAt(QTextEdit *text, Role role)
{
    QTextCursor cursor(text->document());
    cursor.setPosition(CodePreview::positionOf(role) + 1);
    return cursor.charFormat().foreground().color();
}

// The dialog of that kind the window has open.
template <class D>
D *openDialog(WindowFixture &env)
{
    // Only a visible dialog counts, so one that was closed but not yet deleted is passed over. The
    // nullptr result lets tests assert that a dialog has gone.
    for (D *dialog : env.window->findChildren<D *>()) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Closed dialogs go once the loop has had its turn.
void letClosedDialogsGo()
{
    // Runs pending deleteLater requests now, without an event loop turning. Dialogs closed by a
    // click or key are then destroyed before the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void click(QWidget *dialog, const char *button)
{
    // The button is found by object name. If it is missing, QVERIFY records the failure and
    // returns from this helper only, not from the calling test.
    QPushButton *b = dialog->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    letClosedDialogsGo();
}

// Looks a theme up by its id rather than by row, so the check still finds it if rows have moved
// since the id was read.
Theme stored(const WindowFixture &env, quint64 id)
{
    return env.library.at(env.library.indexOfId(id));
}

} // namespace

// Each private slot is one QTest case. A slot whose name ends in _data supplies the rows that
// QFETCH reads in the slot of the same name without the suffix.
class TestThemeTools : public QObject
{
    Q_OBJECT
private slots:
    // ---- Make Readable -----------------------------------------------------

    void makeReadable_data()
    {
        QTest::addColumn<Theme>("before");
        QTest::addColumn<bool>("changes");
        // When leftOver is set, the theme still fails after the fix, and the window says so in a
        // message box besides the status bar.
        QTest::addColumn<bool>("leftOver"); // something could not be fixed: said in a box
        QTest::addColumn<QString>("note");
        // The three named colours are the two set by faintTheme and the brace colour it keeps from
        // the defaults.
        QTest::newRow("faint") << faintTheme() << true << false
                               << "Made Alpha readable: 3 colours changed (Strings, Code Editor Cursor Color, "
                                  "Matched Block Braces)";
        // A theme that already passes must produce no change, no undo step and no box.
        QTest::newRow("readable already")
            << darkTheme() << false << false << "Alpha is readable already at WCAG AA: nothing was changed";
        // Only near-black reads on #787878: no room for the colours to stand
        // apart; the highlights, level with the background, can be made seen.
        QTest::newRow("grey on grey") << greyTheme() << true << true
                                      << "Alpha: 2 colours changed (Debugger Highlight, Block Highlights)";
    }
    // Makes the same comparison for each data row. The window's result must equal, field for
    // field, what ::makeReadable returns for the stored theme.
    void makeReadable()
    {
        QFETCH(Theme, before);
        QFETCH(bool, changes);
        QFETCH(bool, leftOver);
        QFETCH(QString, note);
        WindowFixture env;
        // The built theme goes into row 1. The messages show that row's name, Alpha, so setValues
        // keeps the row's name.
        QVERIFY(env.library.setValues(1, before));
        env.clickRow(1);
        const quint64 id = env.library.idAt(1);
        // Computed before the action runs, from the same stored theme, so it is the reference the
        // window's result is held to.
        const ReadableOutcome expected = ::makeReadable(env.library.at(1));
        // Guards the data row: if the model's answer disagrees with the changes column, the row
        // itself is wrong.
        QCOMPARE(!expected.changed.isEmpty(), changes);

        QAction *command = env.action("makeReadable");
        QVERIFY(command->isEnabled());
        command->trigger();

        // Read back by id, not by row.
        QCOMPARE(stored(env, id), expected.theme);
        // Readable exactly when nothing is left over: never said otherwise.
        QCOMPARE(checkReadability(stored(env, id)).passes(), !leftOver);
        QCOMPARE(env.statusBar()->currentMessage(), note);
        // With no change there must be nothing to undo.
        if (!changes) {
            QVERIFY(!env.editor.canUndo());
        } else {
            // One step, which takes it all back.
            QCOMPARE(env.editor.stack()->count(), 1);
            QCOMPARE(env.editor.undoText(), QStringLiteral("Make Readable"));
            env.action("undo")->trigger();
            // Only the colours are compared, because the stored name is the row's own name and not
            // the built theme's.
            QCOMPARE(stored(env, id).colors, before.colors);
        }
        // A box appears only when something is left over, and it repeats the model's summary of
        // what still fails.
        QCOMPARE(env.dialogs.messages.size(), leftOver ? 1 : 0);
        if (leftOver)
            QVERIFY2(env.dialogs.messages.first().contains(expected.summary), qPrintable(env.dialogs.messages.first()));
    }

    // A theme opened from outside is copied into the library at its first
    // change: Make Readable says both what it did and where the copy went.
    void makeReadableOfAThemeFromOutside()
    {
        WindowFixture env;
        // Writes the theme's file outside the library folder, so opening it brings in a theme from
        // outside.
        const QString file = env.outsideFile(QStringLiteral("Faint.xojo_theme"), ThemeFormat::write(faintTheme()));
        env.w().openFiles({file});
        // The opened theme is added as the last name in the library.
        QCOMPARE(env.library.names().last(), QStringLiteral("Faint"));
        env.action("makeReadable")->trigger();
        const QString told = env.statusBar()->currentMessage();
        // The status message both reports the change and names the file opened, in the platform's
        // native separators.
        QVERIFY2(told.contains(QLatin1String("Made Faint readable: 3 colours changed")), qPrintable(told));
        QVERIFY2(told.contains(QDir::toNativeSeparators(env.path(QStringLiteral("Faint.xojo_theme")))),
                 qPrintable(told));
        QVERIFY2(told.contains(QLatin1String("Saved Faint in the library")), qPrintable(told));
    }

    void readOnlyThemeCannotBeChangedWhole()
    {
        WindowFixture env;
        // Row 0 is the built-in theme, which cannot be edited, so the tools that change a theme in
        // place are off.
        env.clickRow(0); // Xojo Default
        QVERIFY(!env.action("makeReadable")->isEnabled());
        QVERIFY(!env.action("adjustColours")->isEnabled());
        // A version of it is a new theme, so it can be made.
        QVERIFY(env.action("makeDarkVersion")->isEnabled());
        // Row 1 is an ordinary library theme, so both tools come back on.
        env.clickRow(1);
        QVERIFY(env.action("makeReadable")->isEnabled());
        QVERIFY(env.action("adjustColours")->isEnabled());
    }

    void themeMenuHoldsTheTools()
    {
        WindowFixture env;
        const QList<QAction *> items = env.find<QMenu>("themeMenu")->actions();
        // The QVERIFY2 message is the action's name, so a failure shows which action is missing
        // from the menu.
        for (const char *name : {"makeReadable", "adjustColours", "makeLightVersion", "makeDarkVersion"})
            QVERIFY2(items.contains(env.action(name)), name);
        // New from Colours creates a theme from nothing selected, and it sits in the File menu
        // instead.
        QVERIFY(env.find<QMenu>("fileMenu")->actions().contains(env.action("newFromColours")));
    }

    // ---- Light and dark versions ------------------------------------------

    void variants_data()
    {
        QTest::addColumn<Theme>("base");
        // Row 0 is the built-in theme. The test writes base into the library only when row is not
        // 0.
        QTest::addColumn<int>("row"); // 0: the built-in theme as it is
        QTest::addColumn<VariantKind>("kind");
        QTest::addColumn<QString>("name");
        // A variant is named after its source, Alpha here, with " Light" or " Dark" appended.
        QTest::newRow("light from dark") << darkTheme() << 1 << VariantKind::Light << "Alpha Light";
        QTest::newRow("dark from dark") << darkTheme() << 1 << VariantKind::Dark << "Alpha Dark";
        QTest::newRow("dark from faint light") << faintTheme() << 1 << VariantKind::Dark << "Alpha Dark";
        // A variant can be made from the read-only built-in theme; it is named from that theme's
        // name.
        QTest::newRow("dark from built-in") << Theme() << 0 << VariantKind::Dark << "Xojo Default Dark";
    }
    void variants()
    {
        QFETCH(Theme, base);
        QFETCH(int, row);
        QFETCH(VariantKind, kind);
        QFETCH(QString, name);
        WindowFixture env;
        if (row != 0)
            QVERIFY(env.library.setValues(row, base));
        env.clickRow(row);
        // The count before the action shows that exactly one theme is added.
        const int count = env.library.count();
        // Only Light and Dark are used, so anything other than Light runs the dark command.
        const char *command = kind == VariantKind::Light ? "makeLightVersion" : "makeDarkVersion";

        env.action(command)->trigger();
        QCOMPARE(env.library.count(), count + 1);
        // The new theme is found by its expected name, and the window must select it.
        const int made = env.indexOf(name);
        QVERIFY(made >= 0);
        QCOMPARE(env.selectedRow(), made);
        const Theme variant = env.library.at(made);
        QVERIFY(checkReadability(variant).passes());
        // The variant's colours must equal makeVariant of the theme it was made from, read back
        // from the library.
        QCOMPARE(variant.colors, makeVariant(env.library.at(row), kind).colors);
        // Holds the generator to the kind asked for: a light variant has a light background and a
        // dark one does not.
        QCOMPARE(isLightBackground(variant.color(Role::Background)), kind == VariantKind::Light);
        QCOMPARE(env.statusBar()->currentMessage(), QStringLiteral("Made ") + name);
        // Making a variant also writes its file, named after the theme.
        QVERIFY(env.has(name + QStringLiteral(".xojo_theme")));

        // Made again, it gets a number; each is one step.
        env.clickRow(row);
        env.action(command)->trigger();
        // A second variant with the same name gets a number appended, for example "Alpha Light1".
        QCOMPARE(env.library.at(env.selectedRow()).name, name + QStringLiteral("1"));
        // Each variant made is its own undo step, so two commands leave two steps.
        QCOMPARE(env.editor.stack()->count(), 2);
        env.action("undo")->trigger();
        env.action("undo")->trigger();
        // Undoing both steps removes both themes and the first variant's file.
        QCOMPARE(env.library.count(), count);
        QVERIFY(!env.has(name + QStringLiteral(".xojo_theme")));
    }

    // ---- Adjust Colours ----------------------------------------------------

    void adjustPreviewsLiveAndAppliesAsOneStep()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, darkTheme()));
        env.clickRow(1);
        const quint64 id = env.library.idAt(1);
        // The theme as stored before the dialog opens is what Cancel, Undo and the unchanged
        // checks compare against.
        const Theme before = stored(env, id);
        // A record of the library's files, compared later to show that previewing writes nothing.
        const auto files = env.snapshot();

        env.action("adjustColours")->trigger();
        auto *dialog = openDialog<AdjustColoursDialog>(env);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        // The dialog is tied to the selected theme by its id.
        QCOMPARE(dialog->themeId(), id);

        // Keys on the sliders, as a user moves them.
        auto *hue = dialog->findChild<QSlider *>(QStringLiteral("hueSlider"));
        hue->setFocus();
        // Two presses of PageUp at 10 steps each give the hueRotation of 20 expected below.
        QTest::keyClick(hue, Qt::Key_PageUp); // a page is 10 steps
        QTest::keyClick(hue, Qt::Key_PageUp);
        auto *contrast = dialog->findChild<QSpinBox *>(QStringLiteral("contrastValue"));
        // All the text is selected first, so typing replaces the value instead of adding to it.
        contrast->selectAll();
        QTest::keyClicks(contrast, QStringLiteral("40"));
        // Typing 40 in the spin box gives a contrast of 0.4 in the adjustment, that is the shown
        // value divided by 100. Fields not set keep their defaults.
        ColourAdjustment expected;
        expected.hueRotation = 20;
        expected.contrast = 0.4;
        QCOMPARE(dialog->adjustment(), expected);

        // Shown in the real preview and badges, written nowhere.
        Theme adjusted = adjustColours(before, expected);
        QCOMPARE(env.shownTheme(), adjusted);
        QCOMPARE(colourAt(env.preview(), Role::Keywords), toQColor(adjusted.color(Role::Keywords)));
        // The Comments badge shows the ratio of the worst check for Comments on the adjusted
        // theme, to one decimal place.
        const auto check = worstCheckFor(checkReadability(adjusted), Role::Comments);
        QCOMPARE(env.swatches()->badge(Role::Comments)->text(), QString::number(check->ratio, 'f', 1));
        // Until Apply, the stored theme, the files on disk and the undo stack all stay as they
        // were.
        QCOMPARE(stored(env, id), before);
        QCOMPARE(env.snapshot(), files);
        QVERIFY(!env.editor.canUndo());

        // Apply closes the dialog and commits the adjusted theme.
        click(dialog, "applyButton");
        QVERIFY(!openDialog<AdjustColoursDialog>(env));
        QCOMPARE(stored(env, id), adjusted);
        // The live preview values are dropped once the change is stored.
        QVERIFY(!env.editor.liveValues(id));
        // The whole adjustment, however many controls moved, becomes a single undo step named
        // Adjust Colours.
        QCOMPARE(env.editor.stack()->count(), 1);
        QCOMPARE(env.editor.undoText(), QStringLiteral("Adjust Colours"));
        QVERIFY(env.snapshot() != files);
        env.action("undo")->trigger();
        // One Undo restores the stored theme entirely.
        QCOMPARE(stored(env, id), before);
    }

    // Before Apply the dialog says whether the result would be readable,
    // by the one verdict, and the swatches say they show a candidate.
    void adjustSaysWhetherTheResultIsReadable()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, darkTheme()));
        env.clickRow(1);
        env.action("adjustColours")->trigger();
        auto *dialog = openDialog<AdjustColoursDialog>(env);
        QVERIFY(dialog);
        auto *verdict = dialog->findChild<QLabel *>(QStringLiteral("verdictLabel"));
        // At the neutral start, the dark theme passes, so the verdict says the result is readable.
        QCOMPARE(verdict->text(), QStringLiteral("The result is readable at WCAG AA."));
        // The note that the swatches show a candidate stays hidden while the adjustment changes
        // nothing. isVisibleTo checks visibility relative to the window.
        QVERIFY(!env.swatches()->liveNoteLabel()->isVisibleTo(env.window.get()));
        // Half way to white, the dark theme's background is a grey no text reads on.
        dialog->findChild<QSlider *>(QStringLiteral("lightnessSlider"))->setValue(50);
        QVERIFY(!checkReadability(env.shownTheme()).passes());
        // When the check fails, the verdict gives the same summary the readability module produces
        // for the shown theme.
        QCOMPARE(verdict->text(), QStringLiteral("The result would not be readable at WCAG AA: %1.")
                                      .arg(readabilitySummary(checkReadability(env.shownTheme()))));
        // Once the shown theme differs from the stored one, the note appears.
        QVERIFY(env.swatches()->liveNoteLabel()->isVisibleTo(env.window.get()));
        // At either end of the contrast slider it stays readable.
        dialog->findChild<QSlider *>(QStringLiteral("lightnessSlider"))->setValue(0);
        for (int contrast : {-100, 100}) {
            dialog->findChild<QSlider *>(QStringLiteral("contrastSlider"))->setValue(contrast);
            // The label's "readable" property must agree with the check on what is shown.
            QCOMPARE(verdict->property("readable").toBool(), checkReadability(env.shownTheme()).passes());
            // On failure, the message gives the contrast value and the verdict text.
            QVERIFY2(verdict->property("readable").toBool(), qPrintable(QString::number(contrast) + verdict->text()));
        }
        click(dialog, "cancelButton");
        // Cancel hides the note again.
        QVERIFY(!env.swatches()->liveNoteLabel()->isVisibleTo(env.window.get()));
    }

    void adjustCancelledLeavesNoTrace_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    // Both ways of closing without applying must restore everything the preview touched.
    void adjustCancelledLeavesNoTrace()
    {
        QFETCH(bool, escape);
        WindowFixture env;
        QVERIFY(env.library.setValues(1, darkTheme()));
        env.clickRow(1);
        const quint64 id = env.library.idAt(1);
        const Theme before = stored(env, id);
        const auto files = env.snapshot();
        env.action("adjustColours")->trigger();
        auto *dialog = openDialog<AdjustColoursDialog>(env);
        QVERIFY(dialog);
        dialog->findChild<QSlider *>(QStringLiteral("lightnessSlider"))->setValue(30);
        dialog->findChild<QSlider *>(QStringLiteral("chromaSlider"))->setValue(20);
        // Ensures that the adjustment really changed the shown theme, so restoring it is tested.
        QVERIFY(env.shownTheme() != before);

        if (escape) {
            // Escape closes the dialog without the click helper, so deferred deletes are flushed
            // here.
            QTest::keyClick(dialog, Qt::Key_Escape);
            letClosedDialogsGo();
        } else {
            click(dialog, "cancelButton");
        }
        QVERIFY(!openDialog<AdjustColoursDialog>(env));
        // After closing, the window shows the stored theme again and no live values remain for it.
        QCOMPARE(env.shownTheme(), before);
        QVERIFY(!env.editor.liveValues(id));
        QCOMPARE(colourAt(env.preview(), Role::Keywords), toQColor(before.color(Role::Keywords)));
        QCOMPARE(env.snapshot(), files);
        QVERIFY(!env.editor.canUndo());
        // Cancelling raises no message box.
        QVERIFY(env.dialogs.messages.isEmpty());
    }

    void adjustResetShowsTheStoredTheme()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, darkTheme()));
        env.clickRow(1);
        const quint64 id = env.library.idAt(1);
        // Built directly on the stack and never shown. Moving its slider still sets live values
        // for the theme, as the next check shows.
        AdjustColoursDialog dialog(env.editor, id);
        dialog.findChild<QSlider *>(QStringLiteral("contrastSlider"))->setValue(-50);
        QVERIFY(env.editor.liveValues(id));
        // Reset sets the adjustment back to the default ColourAdjustment, drops the live values
        // and shows the stored theme.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("resetButton")), Qt::LeftButton);
        QCOMPARE(dialog.adjustment(), ColourAdjustment());
        QVERIFY(!env.editor.liveValues(id));
        QCOMPARE(env.shownTheme(), stored(env, id));
    }

    void adjustedThemeGoneMeanwhile()
    {
        WindowFixture env;
        // Row 2 is the theme named Beta, as the message below shows.
        env.clickRow(2);
        const quint64 id = env.library.idAt(2);
        env.action("adjustColours")->trigger();
        auto *dialog = openDialog<AdjustColoursDialog>(env);
        QVERIFY(dialog);
        dialog->findChild<QSlider *>(QStringLiteral("lightnessSlider"))->setValue(20);
        // Another program takes its file away while the dialog is open.
        QVERIFY(env.library.remove(2));
        // The snapshot is taken after the removal, so the comparison shows that Apply wrote
        // nothing.
        const auto files = env.snapshot();
        click(dialog, "applyButton");
        // Apply finds no theme with that id and only says so, once.
        QCOMPARE(env.dialogs.messages,
                 QStringList{QStringLiteral("\"Beta\" is no longer in the library, so nothing was done.")});
        QVERIFY(!env.editor.canUndo());
        QVERIFY(!env.editor.liveValues(id));
        QCOMPARE(env.snapshot(), files);
    }

    // ---- New from Colours --------------------------------------------------

    void newFromColoursPreviewsAndCreates()
    {
        WindowFixture env;
        QVERIFY(env.library.setValues(1, darkTheme()));
        env.clickRow(1);
        // The id of the selected theme, which the dialog previews over and must leave as it was.
        const quint64 shownId = env.library.idAt(1);
        const Theme shownBefore = stored(env, shownId);
        const auto files = env.snapshot();
        const int count = env.library.count();

        env.action("newFromColours")->trigger();
        auto *dialog = openDialog<NewFromColoursDialog>(env);
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        // It starts from the shown theme.
        QCOMPARE(dialog->background(), shownBefore.color(Role::Background));
        QCOMPARE(dialog->accents(),
                 (QList<Color>{shownBefore.color(Role::Keywords), shownBefore.color(Role::Strings)}));

        // A value typed, a colour picked, a third accent taken in.
        auto *background = dialog->findChild<QLineEdit *>(QStringLiteral("backgroundValue"));
        background->selectAll();
        QTest::keyClicks(background, QStringLiteral("#282c34"));
        // Return only takes the typed value; the dialog stays open instead of creating the theme.
        QTest::keyClick(background, Qt::Key_Return);
        QVERIFY(dialog->isVisible()); // Return took the value, it did not create
        // The fixture's colour prompt returns queued answers in order, so clicking the swatch gets
        // this colour.
        env.dialogs.colorAnswers.enqueue(hex(u"C678DD"));
        QTest::mouseClick(dialog->findChild<Swatch *>(QStringLiteral("accent1Swatch")), Qt::LeftButton);
        // The prompt is titled after the accent being picked.
        QCOMPARE(env.dialogs.colorPrompts.last(), QStringLiteral("Accent 1"));
        // Turning on the third accent brings in the shown theme's Integers colour.
        dialog->findChild<QCheckBox *>(QStringLiteral("accent3Used"))->setChecked(true);
        const QList<Color> accents{hex(u"C678DD"), shownBefore.color(Role::Strings), shownBefore.color(Role::Integers)};
        QCOMPARE(dialog->accents(), accents);
        // The reference is generateTheme given the typed background and the three accents, under
        // the default name New Theme.
        const GeneratedTheme expected = generateTheme(hex(u"282C34"), accents, QStringLiteral("New Theme"));
        QCOMPARE(dialog->result().theme, expected.theme);

        // The real preview shows it, on the shown theme's name; nothing is written.
        QCOMPARE(env.shownTheme().colors, expected.theme.colors);
        QCOMPARE(env.shownTheme().name, shownBefore.name);
        QCOMPARE(colourAt(env.preview(), Role::Strings), toQColor(expected.theme.color(Role::Strings)));
        QCOMPARE(env.snapshot(), files);
        // Describes the result as a dark theme that passes AA and has no look-alike colours for
        // any vision.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("themeKind"))->text(),
                 QStringLiteral("A dark theme: light text on a dark background. Readable at WCAG AA, and no colours "
                                "look alike with any colour vision."));
        // The swatches say they show the candidate, not the selected theme.
        QLabel *note = env.swatches()->liveNoteLabel();
        QVERIFY(note->isVisibleTo(env.window.get()));
        // The note names the selected theme, which stays unchanged.
        QCOMPARE(note->text(), QStringLiteral("The new theme from New from Colours is shown here; %1 is unchanged.")
                                   .arg(shownBefore.name));

        click(dialog, "createButton");
        QVERIFY(!openDialog<NewFromColoursDialog>(env));
        // Create adds exactly one theme, named New Theme, and selects it.
        QCOMPARE(env.library.count(), count + 1);
        const int made = env.indexOf(QStringLiteral("New Theme"));
        QVERIFY(made >= 0);
        QCOMPARE(env.selectedRow(), made);
        QCOMPARE(env.library.at(made).colors, expected.theme.colors);
        // The live preview ends, and the theme that was shown is left as it was.
        QVERIFY(!env.editor.liveValues(shownId));
        QVERIFY(!note->isVisibleTo(env.window.get()));
        QCOMPARE(stored(env, shownId), shownBefore);
        QCOMPARE(env.editor.undoText(), QStringLiteral("New from Colours"));
        // Its name can be typed at once, as after New.
        QVERIFY(env.list()->isEditingName());
        // The name edit is ended before Undo. One Undo then removes the new theme and leaves the
        // files as they were.
        env.list()->commitName();
        env.action("undo")->trigger();
        QCOMPARE(env.library.count(), count);
        QCOMPARE(env.snapshot(), files);
    }

    void newFromColoursCancelled()
    {
        WindowFixture env;
        env.clickRow(1);
        const quint64 shownId = env.library.idAt(1);
        const Theme shownBefore = stored(env, shownId);
        const auto files = env.snapshot();
        env.action("newFromColours")->trigger();
        auto *dialog = openDialog<NewFromColoursDialog>(env);
        QVERIFY(dialog);
        // Setting the background through the dialog's own method changes the preview at once.
        dialog->setBackground(hex(u"FDF6E3"));
        QVERIFY(env.shownTheme().colors != shownBefore.colors);
        click(dialog, "cancelButton");
        // Cancel restores the shown theme and writes nothing.
        QCOMPARE(env.shownTheme(), shownBefore);
        QVERIFY(!env.editor.liveValues(shownId));
        QCOMPARE(env.snapshot(), files);
        QVERIFY(!env.editor.canUndo());
    }

    void newFromColoursRefusesAWrongValue()
    {
        WindowFixture env;
        env.clickRow(1);
        // Built on the window's ShownTheme and the fixture's dialogs, and not shown. Beeps and
        // prompts are counted by the fixture.
        NewFromColoursDialog dialog(*env.window->findChild<ShownTheme *>(), env.dialogs);
        const GeneratedTheme before = dialog.result();
        auto *value = dialog.findChild<QLineEdit *>(QStringLiteral("accent2Value"));
        value->selectAll();
        // "#12345" has only five hex digits, so it is not a colour.
        QTest::keyClicks(value, QStringLiteral("#12345"));
        QTest::keyClick(value, Qt::Key_Return);
        // Return on a bad value beeps once.
        QCOMPARE(env.dialogs.beeps, 1);
        // The field goes back to accent index 1, the second accent, which accent2Value edits.
        QCOMPARE(value->text(), UserColor::toText(dialog.accent(1)));
        // A refused value leaves the generated theme unchanged.
        QCOMPARE(dialog.result().theme, before.theme);
    }

    // What it says of the result: dark or light, and any promise not kept.
    void newFromColoursNotes_data()
    {
        QTest::addColumn<QString>("background");
        QTest::addColumn<QStringList>("accents");
        QTest::addColumn<bool>("light");
        // promised means every promise of the generator holds for that seed.
        QTest::addColumn<bool>("promised");   // every promise holds
        QTest::addColumn<bool>("tritanopia"); // kept apart with tritanopia too
        // Each row gives a background and one to three accents.
        QTest::newRow("dark seed") << "1E1E1E" << QStringList{"569CD6"} << false << true << true;
        // Three accents on a cream background give a light theme that keeps every promise.
        QTest::newRow("light seed") << "FDF6E3" << QStringList{"859900", "2AA198", "D33682"} << true << true << true;
        // Only near-black text passes on it: red and green cannot be kept apart.
        QTest::newRow("mid grey, red and green")
            << "777777" << QStringList{"FF0000", "00AA00"} << true << false << false;
        // Only near-white reads on it: the numbers' own hue finds no room
        // beside the comments for red-green colour blindness.
        QTest::newRow("dark grey, blue and yellow")
            << "606060" << QStringList{"0000FF", "FFCC00"} << false << false << false;
    }
    void newFromColoursNotes()
    {
        QFETCH(QString, background);
        QFETCH(QStringList, accents);
        QFETCH(bool, light);
        QFETCH(bool, promised);
        QFETCH(bool, tritanopia);
        WindowFixture env;
        env.clickRow(1);
        NewFromColoursDialog dialog(*env.window->findChild<ShownTheme *>(), env.dialogs);
        dialog.setBackground(hex(background));
        // The accents given are switched on and set. The rest are switched off, so the result is
        // built from the given ones only.
        for (int i = 0; i < NewFromColoursDialog::accentCount; ++i) {
            dialog.setAccentUsed(i, i < accents.size());
            if (i < accents.size())
                dialog.setAccent(i, hex(accents.at(i)));
        }
        QList<Color> given;
        for (const QString &a : accents)
            given << hex(a);
        // The reference result is generateTheme for the same background and accents.
        const GeneratedTheme g = generateTheme(hex(background), given, QStringLiteral("New Theme"));
        QCOMPARE(dialog.result().theme, g.theme);
        // These two checks hold the data row to the model, so the label checks below are tested
        // against a known outcome.
        QCOMPARE(g.promisesHold, promised);
        QCOMPARE(g.tritanopiaSeparated, tritanopia);
        // Even a dialog that is never shown drives the window's preview.
        QCOMPARE(env.shownTheme().colors, g.theme.colors);

        // The kind label begins with whether the theme is light or dark.
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("themeKind"))
                    ->text()
                    .startsWith(light ? QStringLiteral("A light theme") : QStringLiteral("A dark theme")));
        const QLabel *notes = dialog.findChild<QLabel *>(QStringLiteral("generatorNotes"));
        // The notes label shows only when a promise fails, tritanopia cannot be told apart, or
        // some accent was changed.
        QCOMPARE(notes->isVisibleTo(&dialog), !g.promisesHold || !g.tritanopiaSeparated || !g.changedAccents.isEmpty());
        // Every unmet promise and every changed accent appears in the notes.
        for (const QString &unmet : g.unmet)
            QVERIFY2(notes->text().contains(unmet), qPrintable(unmet));
        // Every accent that was changed is named, with why.
        for (const QString &changed : g.changedAccents)
            QVERIFY2(notes->text().contains(changed), qPrintable(changed));
        // Tritanopia is mentioned exactly when colours cannot be kept apart with it.
        QCOMPARE(notes->text().contains(QStringLiteral("tritanopia")), !g.tritanopiaSeparated);
        // Each look-alike pair under tritanopia is named as "first and second", using the roles'
        // labels.
        for (const LookAlike &pair : checkReadability(g.theme).lookAlikes) {
            if (pair.vision == ColourScience::Vision::Tritanopia)
                QVERIFY(notes->text().contains(
                    QStringLiteral("%1 and %2").arg(roleInfo(pair.first).label, roleInfo(pair.second).label)));
        }
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestThemeTools)
#include "tst_themetools.moc"
