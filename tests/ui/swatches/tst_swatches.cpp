// Mouse events go through the window system, so a release is delivered the
// way a real one is: to the widget that took the press.
#define QTEST_QPA_MOUSE_HANDLING

#include "windowfixture.h"

#include "format/hexcolor.h"
#include "editing/showntheme.h"
#include "format/themeformat.h"
#include "ui/swatches/swatch.h"
#include "ui/swatches/swatchpanel.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "model/readablefix.h"

// Color and Role must be known to QVariant so they can sit in QTest data columns and so a
// QSignalSpy argument can be read back with value<Role>().
Q_DECLARE_METATYPE(Color)
Q_DECLARE_METATYPE(Role)

namespace {

// Magenta is unlikely in any theme, so every pixel a swatch leaves unpainted shows as this colour
// in a grab, and swatchPixelProblem can tell the band between frames from the frames themselves.
const QColor panelBackground(255, 0, 255);
// The three frame colours swatchPixelProblem and editedSwatchLooksUnlikeFocus expect: the light
// outer ring, the dark inner ring, and the lighter inner ring of a read-only swatch.
const QColor outerFrame(0xB3, 0xB3, 0xB3);
const QColor innerFrame(0x66, 0x66, 0x66);
const QColor readOnlyInnerFrame(0x99, 0x99, 0x99);
// The one file the library folder should ever hold; confirmedColourIsStoredShownAndWritten checks
// that no other entry is left in the folder after writes.
const QString sunsetFile = QStringLiteral("Sunset.xojo_theme");

// A library with the default theme and one editable theme, "Sunset", that
// owns its library file, and a panel over them with a distinct background.
// What the panel changes goes through the editor of themes, as in the
// main window; what goes wrong is shown as the window shows it.
struct Setup
{
    // Every colour of the written theme is rgb(1, 2, 3), and many tests compare untouched roles
    // against that value; the default size 9 is the "9" typedSize expects to find in the size box
    // before typing.
    explicit Setup(const QString &font = QStringLiteral("Menlo"), qint64 size = 9)
    {
        // The folder is set before open so the opened theme's library file lives inside the
        // temporary directory and is removed with it.
        library.setFolder(root.path());
        // The constructor cannot use QVERIFY, so the outcome is kept in opened and checked by
        // select, which then returns false.
        opened = bool(library.open(put(themeBytes(Color::rgb(1, 2, 3), font, size))));
        // With auto-fill on, the panel paints the magenta window colour behind its children, so
        // grabbed swatches show panelBackground wherever they draw nothing.
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Window, panelBackground);
        panel.setPalette(pal);
        panel.setAutoFillBackground(true);
        // Each themeChanged counts as one change unless quiet is set, so changes the test makes
        // itself through setStored or setStoredFont are left out of the count.
        QObject::connect(&library, &ThemeLibrary::themeChanged, [this] {
            if (!quiet)
                ++changes;
        });
        // A successful result returns early; a failed one counts as an attempted change and its
        // message is handed to the fake dialogs, where tests read it from dialogs.messages.
        QObject::connect(&editor, &ThemeEditor::reported, [this](const Result &r) {
            if (r)
                return;
            ++changes;
            dialogs.message(r.message);
        });
    }

    // Hidden before it goes, as in the window: a field losing the focus
    // commits what was typed.
    ~Setup() { panel.hide(); }

    // Shows the panel with a theme of the library, or with none (-1).
    bool select(int theme)
    {
        // Refuses to go on unless the file opened and the library holds exactly the default theme
        // plus Sunset with its file, so a broken setup fails at QVERIFY(s.select(...)) rather than
        // later.
        if (!opened || library.count() != 2 || !library.hasLibraryFile(1))
            return false;
        // The window has to be active before key clicks and focus changes reach the swatches and
        // fields; qWaitForWindowActive returns false on timeout.
        panel.show();
        panel.activateWindow();
        if (!QTest::qWaitForWindowActive(&panel))
            return false;
        // -1 is passed on as id 0, which the panel treats as no theme; index 0 gives the default
        // theme's id and index 1 Sunset's.
        shown.show(theme < 0 ? 0 : library.idAt(theme));
        // No swatch has the focus frame.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        return true;
    }

    // Overwrites the Sunset file with the given bytes and returns its path; qFatal stops the run
    // because no later check means anything without the file. sameColourStoresNothing also uses it
    // to change the file behind the library's back.
    QString put(const QByteArray &bytes) const
    {
        const QString path = root.filePath(sunsetFile);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QByteArray fileBytes() const
    {
        QFile file(root.filePath(sunsetFile));
        // An unreadable file gives an empty array, so comparisons fail instead of crashing.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file is parsed over the default theme, and only the parsed theme is kept.
    Theme fileTheme() const { return ThemeFormat::parse(fileBytes(), Theme::defaults()).theme; }
    // The size as written, digit for digit.
    QString fileSizeText() const
    {
        // Matches a line of the form "<prefName>" <attribute>="<value>" and captures the value as
        // written; for example, typing 0012 must leave the digits 12 in the file, which parsing to
        // a number could not show.
        const QRegularExpression line(
            QStringLiteral("\"%1\" %2=\"([^\"]*)\"").arg(SizeRole::prefName, SizeRole::attribute));
        // With no matching line the capture is empty, so the comparison in typedSize fails.
        return line.match(QString::fromUtf8(fileBytes())).captured(1);
    }
    QStringList files() const
    {
        // Hidden files and directories are listed too, so a leftover temporary or backup entry
        // would show up next to sunsetFile.
        return QDir(root.path()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
    }
    QLabel *labelWithText(const QString &text)
    {
        // Returns the first label whose whole text equals the argument, or null; tests use exact
        // texts such as "Font:   System", spaces included.
        for (QLabel *l : panel.findChildren<QLabel *>()) {
            if (l->text() == text)
                return l;
        }
        return nullptr;
    }
    Swatch *swatch(Role role) const { return panel.swatch(role); }
    // The font families are learned when the pop-up is first opened.
    void learnFonts()
    {
        // Opening and closing the pop-up is enough to fill the family rows; tests that count or
        // index installed families call this first.
        panel.fontBox()->showPopup();
        panel.fontBox()->hidePopup();
    }
    // quiet is set only around the store, so the library's themeChanged is not counted while the
    // panel still updates its controls to the new font.
    bool setStoredFont(const QString &font)
    {
        quiet = true;
        const bool stored = bool(setFont(library, 1, font));
        quiet = false;
        return stored;
    }
    // Like setStoredFont but for a colour of theme 1; the run is stopped if the colour cannot be
    // stored, since every later check would be meaningless.
    void setStored(Role role, Color color)
    {
        quiet = true;
        if (!setColor(library, 1, role, color))
            qFatal("cannot store a colour");
        quiet = false;
    }

    // Members are built in declaration order, so each one comes after what it is handed: editor
    // takes library, shown takes editor, and panel takes shown and dialogs; they are destroyed in
    // reverse, with root last.
    QTemporaryDir root;
    ThemeLibrary library;
    ThemeEditor editor{library};
    ShownTheme shown{editor};
    FakeDialogs dialogs;
    SwatchPanel panel{shown, dialogs};
    int changes = 0; // changes the panel made, or tried to
    bool opened = false;
    bool quiet = false; // a change made by the test itself
};

// Checks every pixel of a 44 x 20 swatch: a light frame on the edge, a band
// of background, the dark frame, then the colour. A read-only swatch has a
// dotted light frame and a lighter dark one.
QString swatchPixelProblem(const QImage &image, const QColor &fill, bool readOnly = false)
{
    // The size is checked first so the pixel loop below never reads outside the image.
    if (image.size() != QSize(44, 20))
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 44; ++x) {
            // Anything not on a frame or in the fill is the band of panel background between the
            // rings.
            QList<QColor> expected{panelBackground};
            // The outermost ring of pixels; for a read-only swatch the ring is dotted, so
            // background is accepted there as well as the frame colour.
            if (x == 0 || y == 0 || x == 43 || y == 19)
                expected = readOnly ? QList<QColor>{outerFrame, panelBackground} : QList<QColor>{outerFrame};
            else if (x >= 6 && x <= 37 && y >= 6 && y <= 13)
                expected = {fill};
            else if (x >= 5 && x <= 38 && y >= 5 && y <= 14)
                expected = {readOnly ? readOnlyInnerFrame : innerFrame};
            const QColor actual = image.pixelColor(x, y);
            // The first wrong pixel ends the scan, naming only the first accepted colour; an empty
            // string means every pixel matched.
            if (!expected.contains(actual))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(actual.name(), expected.first().name());
        }
    }
    return QString();
}

} // namespace

class TestSwatches : public QObject
{
    Q_OBJECT
private slots:
    // Checks the layout against roleTable: one row per role, widgets in a fixed order, and the
    // label's buddy is the swatch, so its mnemonic gives the swatch the focus.
    void rowsFollowTheRoleTable()
    {
        Setup s;
        QVERIFY(s.select(1));
        QWidget *previous = nullptr;
        for (const RoleInfo &info : roleTable) {
            QLabel *label = s.labelWithText(info.label);
            Swatch *swatch = s.swatch(info.role);
            QLineEdit *value = s.panel.valueField(info.role);
            QLabel *badge = s.panel.badge(info.role);
            QVERIFY2(label && swatch && value && badge, info.label.data());
            QCOMPARE(label->buddy(), swatch);
            QCOMPARE(swatch->size(), QSize(44, 20));
            QCOMPARE(swatch->focusPolicy(), Qt::StrongFocus);
            // One row: label, swatch, value, badge, left to right.
            const auto across = [&](QWidget *w) { return QRect(w->mapTo(&s.panel, QPoint()), w->size()); };
            QVERIFY(across(label).right() < across(swatch).left());
            QVERIFY(across(swatch).right() < across(value).left());
            QVERIFY(across(value).right() < across(badge).left());
            // Row members count as aligned when their vertical centres are within 2 pixels of the
            // swatch's.
            QVERIFY(qAbs(across(value).center().y() - across(swatch).center().y()) <= 2);
            QVERIFY(qAbs(across(label).center().y() - across(swatch).center().y()) <= 2);
            // Rows in the role table's order, top to bottom.
            if (previous)
                QVERIFY(across(previous).bottom() < across(swatch).top());
            previous = swatch;
        }
        // The styled frame around the rows must fill the whole panel.
        auto *group = s.panel.findChild<QFrame *>(QStringLiteral("swatchFrame"));
        QVERIFY(group);
        QCOMPARE(group->frameShape(), QFrame::StyledPanel); // as the list's
        QCOMPARE(group->geometry(), s.panel.rect());

        QComboBox *size = s.panel.sizeBox();
        // No completer and no insert policy: typed digits are not completed from the list rows,
        // and a typed size is never added as a row (typedSize checks the count stays 17).
        QVERIFY(size->isEditable());
        QVERIFY(!size->completer());
        QCOMPARE(size->insertPolicy(), QComboBox::NoInsert);
        QStringList rows;
        for (int i = 0; i < size->count(); ++i)
            rows << size->itemText(i);
        // Seventeen rows, "Default" followed by sixteen sizes.
        QCOMPARE(rows, QStringList({"Default", "6", "7", "8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30",
                                    "36", "72"}));
        QVERIFY(size->geometry().top() > s.panel.fontBox()->geometry().bottom());
    }

    // Families once each, as the IDE names them (no foundry), monospaced first.
    void fontPopUpListsFamilies()
    {
        // Families are only listed once the pop-up has been opened, so learnFonts comes before any
        // row is read.
        Setup s;
        s.learnFonts();
        QComboBox *fonts = s.panel.fontBox();
        QVERIFY(!fonts->isEditable());
        QCOMPARE(fonts->itemText(0), QStringLiteral("System"));
        QCOMPARE(fonts->itemText(1), QStringLiteral("SmallSystem"));
        // Separator rows are told apart by lacking ItemIsEnabled.
        const auto isSeparator = [fonts](int row) {
            return !(fonts->model()->flags(fonts->model()->index(row, 0)) & Qt::ItemIsEnabled);
        };
        QVERIFY(isSeparator(2));
        QStringList listed;
        bool proportionalSeen = false;
        // Rows from 3 on are families; each must carry no bracketed foundry suffix and appear once
        // regardless of letter case.
        for (int row = 3; row < fonts->count(); ++row) {
            if (isSeparator(row))
                continue;
            const QString family = fonts->itemText(row);
            QVERIFY2(!QRegularExpression(QStringLiteral(" \\[.*\\]$")).match(family).hasMatch(), qPrintable(family));
            QVERIFY2(!listed.contains(family, Qt::CaseInsensitive), qPrintable(family));
            const bool fixed = QFontDatabase::isFixedPitch(family);
            // Once a proportional family has been seen, a fixed-pitch one after it fails, so all
            // monospaced families must come first.
            QVERIFY2(!(fixed && proportionalSeen), qPrintable(family + QStringLiteral(" after a proportional font")));
            proportionalSeen = proportionalSeen || !fixed;
            listed << family;
        }
        // Every installed family, with any foundry suffix removed, must be listed: the list is
        // complete as well as ordered.
        for (QString family : QFontDatabase::families()) {
            family.remove(QRegularExpression(QStringLiteral(" \\[.*\\]$")));
            QVERIFY2(listed.contains(family, Qt::CaseInsensitive), qPrintable(family));
        }
    }

    void swatchShowsItsColourInsideTwoFrames()
    {
        Setup s;
        // Role r gets rgb(10r, 200 - r, 30) with the alpha byte at 255, so each role has its own
        // fill; role 3, for example, must draw (30, 197, 30).
        Theme t = s.library.at(1);
        for (int r = 0; r < roleCount; ++r)
            t.setColor(Role(r), Color::rgb(quint8(10 * r), quint8(200 - r), 30, 255));
        // The colours are put into the library before select, so the panel draws them when it
        // first shows the theme.
        QVERIFY(s.library.setValues(1, t));
        QVERIFY(s.select(1));
        for (const RoleInfo &info : roleTable) {
            const int r = int(info.role);
            // Shown opaque, whatever the stored transparency.
            const QString problem =
                swatchPixelProblem(s.swatch(info.role)->grab().toImage(), QColor(10 * r, 200 - r, 30));
            QVERIFY2(problem.isEmpty(), qPrintable(QString(info.label) + QLatin1String(": ") + problem));
        }

        // The default theme's swatches are drawn too, marked read-only.
        QVERIFY(s.select(0));
        const QString problem =
            swatchPixelProblem(s.swatch(Role::Background)->grab().toImage(), QColor(255, 255, 255), true);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void noThemeOffersNothingToEdit()
    {
        Setup s;
        QVERIFY(s.select(-1));
        for (const RoleInfo &info : roleTable) {
            // With no theme every swatch is read-only, every value field disabled and every badge
            // blank.
            QVERIFY(s.swatch(info.role)->isReadOnly());
            QVERIFY(!s.panel.valueField(info.role)->isEnabled());
            QVERIFY(s.panel.badge(info.role)->text().isEmpty());
        }
        QVERIFY(s.panel.summaryLabel()->text().isEmpty());
    }

    void readOnlyThemesOpenNoPicker_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("default theme") << 0;
        QTest::newRow("no theme") << -1;
    }

    // Every route to the picker is tried on every role: click, double-click, Space, and pickColor
    // called directly.
    void readOnlyThemesOpenNoPicker()
    {
        QFETCH(int, theme);
        Setup s;
        QVERIFY(s.select(theme));
        const Theme before0 = s.library.at(0);
        const Theme before1 = s.library.at(1);
        const QByteArray bytes = s.fileBytes();
        for (const RoleInfo &info : roleTable) {
            // An answer is queued so that a picker opened by mistake would return a colour and
            // change something; it is cleared each round so no answer carries over to the next
            // role.
            s.dialogs.colorAnswers.enqueue(Color::rgb(9, 9, 9));
            QTest::mouseClick(s.swatch(info.role), Qt::LeftButton);
            QTest::mouseDClick(s.swatch(info.role), Qt::LeftButton);
            QTest::keyClick(s.swatch(info.role), Qt::Key_Space);
            s.panel.pickColor(info.role);
            s.dialogs.colorAnswers.clear();
        }
        // No prompt at all, and both themes, the file and the change count are as before.
        QVERIFY(s.dialogs.colorPrompts.isEmpty());
        QCOMPARE(s.library.at(0), before0);
        QCOMPARE(s.library.at(1), before1);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.changes, 0);
    }

    void defaultThemeValuesAreReadOnly()
    {
        Setup s;
        QVERIFY(s.select(0));
        // A valid colour is on the clipboard, so a paste onto the swatch would succeed if the
        // default theme allowed it.
        QApplication::clipboard()->setText(QStringLiteral("#123456"));
        for (const RoleInfo &info : roleTable) {
            QLineEdit *value = s.panel.valueField(info.role);
            QVERIFY(value->isReadOnly());
            QCOMPARE(value->text(), UserColor::toText(info.defaultColor));
            value->setFocus();
            // Select all, type a new value and press Return: the read-only field must keep showing
            // the default colour.
            QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(value, QStringLiteral("#00FF00"));
            QTest::keyClick(value, Qt::Key_Return);
            QCOMPARE(value->text(), UserColor::toText(info.defaultColor));
            QTest::keyClick(s.swatch(info.role), Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(s.changes, 0);
        // Refusal here is silent: no beep, unlike a bad paste on an editable theme.
        QCOMPARE(s.dialogs.beeps, 0);
        QCOMPARE(s.library.at(0), Theme::defaults());
    }

    void confirmedColourIsStoredShownAndWritten()
    {
        Setup s;
        QVERIFY(s.select(1));
        for (const RoleInfo &info : roleTable) {
            const int r = int(info.role);
            const Color before = s.library.at(1).color(info.role);
            // Picked as rgb(100 + r, 50, r), which never equals the stored rgb(1, 2, 3), so each
            // pick is a real change.
            const Color picked = Color::rgb(quint8(100 + r), 50, quint8(r));
            s.dialogs.colorAnswers.enqueue(picked);
            // A click selects the colour for the editor; a double-click opens the picker.
            QTest::mouseDClick(s.swatch(info.role), Qt::LeftButton);

            // Prompts and changes both grow by one per role, so after role r there are r + 1 of
            // each.
            QCOMPARE(s.dialogs.colorPrompts.size(), r + 1);
            // The picker says which colour it is for.
            QCOMPARE(s.dialogs.colorPrompts.last(), QStringLiteral("Select a color for ") + info.label);
            // The picker opens on the colour stored before the pick.
            QCOMPARE(s.dialogs.initialColors.last(), before);
            QCOMPARE(s.library.at(1).color(info.role), picked);
            QCOMPARE(s.swatch(info.role)->color(), picked);
            QCOMPARE(s.panel.valueField(info.role)->text(), UserColor::toText(picked));
            QCOMPARE(s.changes, r + 1);
            // Only this role changed, and the file holds the whole theme as it is now.
            Theme onDisk = s.fileTheme();
            // The name is taken from the library so that only what the file stores otherwise is
            // compared.
            onDisk.name = s.library.at(1).name;
            QCOMPARE(onDisk, s.library.at(1));
            QCOMPARE(onDisk.color(info.role), picked);
            // The next role still holds rgb(1, 2, 3), so a pick changes only its own role, not the
            // roles after it.
            if (r + 1 < roleCount)
                QCOMPARE(onDisk.color(Role(r + 1)), Color::rgb(1, 2, 3));
        }
        QVERIFY(s.dialogs.messages.isEmpty());
        // Writing leaves the folder with only the Sunset file.
        QCOMPARE(s.files(), QStringList{sunsetFile});
    }

    void blockHighlightsEditsBlocks()
    {
        Setup s;
        QVERIFY(s.select(1));
        // Found by what the user reads, not by the role table.
        QLabel *label = s.labelWithText(QStringLiteral("Block Highlights"));
        QVERIFY(label);
        // The swatch is reached through the label's buddy, so the caption the user reads must lead
        // to the Blocks role.
        QWidget *swatch = label->buddy();
        QVERIFY(swatch);

        s.dialogs.colorAnswers.enqueue(Color::rgb(7, 8, 9));
        QTest::mouseDClick(swatch, Qt::LeftButton);
        QCOMPARE(s.library.at(1).color(Role::Blocks), Color::rgb(7, 8, 9));
        // Urls is untouched, so the caption edits Blocks and no neighbouring role.
        QCOMPARE(s.library.at(1).color(Role::Urls), Color::rgb(1, 2, 3));
        QCOMPARE(s.fileTheme().color(Role::Blocks), Color::rgb(7, 8, 9));

        s.dialogs.colorAnswers.enqueue(Color::rgb(4, 5, 6));
        // Calling pickColor directly on Blocks goes the same way as the double-click.
        s.panel.pickColor(Role::Blocks);
        QCOMPARE(s.library.at(1).color(Role::Blocks), Color::rgb(4, 5, 6));
    }

    void sameColourStoresNothing()
    {
        Setup s;
        QVERIFY(s.select(1));
        // A file changed by another program shows whether it was written again.
        s.put(themeBytes(Color::rgb(1, 2, 3), QStringLiteral("Menlo"), 77));
        // The answer is the colour already stored, so the picker opens but nothing differs.
        s.dialogs.colorAnswers.enqueue(s.library.at(1).color(Role::Comments));
        QTest::mouseDClick(s.swatch(Role::Comments), Qt::LeftButton);
        QCOMPARE(s.dialogs.colorPrompts.size(), 1);
        QCOMPARE(s.changes, 0);
        QCOMPARE(s.fileTheme().size, qint64(77));
        QVERIFY(s.dialogs.messages.isEmpty());
    }

    void cancelChangesNothing()
    {
        Setup s;
        QVERIFY(s.select(1));
        const QByteArray bytes = s.fileBytes();
        const Theme before = s.library.at(1);
        QTest::mouseDClick(s.swatch(Role::Keywords), Qt::LeftButton); // no answer queued: cancel
        // Cancel still counts as one prompt, while theme, file and change count stay as they were.
        QCOMPARE(s.dialogs.colorPrompts.size(), 1);
        QCOMPARE(s.library.at(1), before);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.changes, 0);
    }

    // A click selects the swatch's colour for the editor: marked, nothing
    // asked, nothing stored. The release counts wherever it happens.
    void releaseAnywhereClicksThePressedSwatch()
    {
        Setup s;
        QVERIFY(s.select(1));
        QWidget *keywords = s.swatch(Role::Keywords);
        QWidget *strings = s.swatch(Role::Strings);
        // roleSelected reports the clicked swatch's role; its count shows a press-release pair is
        // taken as exactly one click.
        QSignalSpy selected(&s.panel, &SwatchPanel::roleSelected);

        // Press on Keywords, release on Strings: the release goes to the widget that took the
        // press, so the click belongs to Keywords.
        QTest::mousePress(keywords, Qt::LeftButton);
        QTest::mouseRelease(strings, Qt::LeftButton);
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.last().at(0).value<Role>(), Role::Keywords);
        QVERIFY(s.swatch(Role::Keywords)->isHighlighted());
        QVERIFY(!s.swatch(Role::Strings)->isHighlighted());

        // Off the swatches altogether, onto the panel's bottom edge.
        QTest::mousePress(strings, Qt::LeftButton);
        // The release is 4 pixels above the panel's bottom edge, outside every swatch, and still
        // completes the click on Strings.
        QTest::mouseRelease(&s.panel, Qt::LeftButton, {}, QPoint(5, s.panel.height() - 4));
        QCOMPARE(selected.size(), 2);
        QCOMPARE(selected.last().at(0).value<Role>(), Role::Strings);
        // The highlight moves to Strings, so only one swatch is marked at a time.
        QVERIFY(!s.swatch(Role::Keywords)->isHighlighted());
        QVERIFY(s.swatch(Role::Strings)->isHighlighted());

        // A single click neither opens the picker nor changes the theme.
        QVERIFY(s.dialogs.colorPrompts.isEmpty());
        QCOMPARE(s.changes, 0);
    }

    // The swatch being edited has a thick frame in the highlight colour; the
    // one with the keyboard focus a dotted ring inside its frame instead.
    void editedSwatchLooksUnlikeFocus()
    {
        Setup s;
        QVERIFY(s.select(1));
        // Keywords is marked as edited while Strings takes the keyboard focus, so the two looks
        // can be compared side by side.
        s.panel.markEditedRole(Role::Keywords);
        s.swatch(Role::Strings)->setFocus();
        // Focus arrives through the event loop, so QTRY_VERIFY waits for it.
        QTRY_VERIFY(s.swatch(Role::Strings)->hasFocus());
        const QImage edited = s.swatch(Role::Keywords)->grab().toImage();
        const QImage focused = s.swatch(Role::Strings)->grab().toImage();
        const QColor highlight = s.panel.palette().color(QPalette::Highlight);
        // (0, 10) and (1, 10) are on the left edge, (20, 1) just inside the top: the edited frame
        // is at least two pixels thick in the highlight colour, and the focused one never is.
        for (const QPoint &frame : {QPoint(0, 10), QPoint(1, 10), QPoint(20, 1)}) {
            QCOMPARE(edited.pixelColor(frame), highlight);
            QVERIFY(focused.pixelColor(frame) != highlight);
        }
        QCOMPARE(focused.pixelColor(0, 10), outerFrame);
        // The ring: along the left side, every other pixel differs from the panel.
        int ring = 0;
        // Column 3 lies in the band of background inside the outer frame; a dotted ring there
        // changes every other pixel, about 7 of these 14, so at least 5 is required, while the
        // edited swatch keeps plain background there.
        for (int y = 3; y <= 16; ++y) {
            ring += focused.pixelColor(3, y) != panelBackground;
            QCOMPARE(edited.pixelColor(3, y), panelBackground);
        }
        QVERIFY(ring >= 5);
    }

    // ---- Fix and look-alikes ------------------------------------------------

    // The Fix of a failing badge: the colour moves until the badge passes,
    // written once, as one step of the history.
    void fixFromAFailingBadge_data()
    {
        // Three roles with a failing badge in the all-rgb(1, 2, 3) theme; Cursor is named for its
        // 3:1 need.
        QTest::addColumn<Role>("role");
        QTest::newRow("keywords") << Role::Keywords;
        QTest::newRow("cursor, 3:1") << Role::Cursor;
        QTest::newRow("source code") << Role::Source;
    }
    void fixFromAFailingBadge()
    {
        QFETCH(Role, role);
        Setup s; // every colour #010203: nothing can be read
        QVERIFY(s.select(1));
        QAbstractButton *fix = s.panel.fixButton(role);
        QVERIFY(fix->isVisible());
        // The badge's level property reads "fails" before the Fix button is clicked.
        QCOMPARE(s.panel.badge(role)->property("level").toString(), QStringLiteral("fails"));
        // Background has no badge, so it never shows a Fix button.
        QVERIFY(s.panel.fixButton(Role::Background)->isHidden()); // no badge, no Fix
        const Theme before = s.library.at(1);

        QTest::mouseClick(fix, Qt::LeftButton);
        // The expected theme comes from fixRole on the theme as it was, so the panel must give
        // exactly what the model function computes.
        const FixOutcome expected = fixRole(before, role);
        QCOMPARE(s.library.at(1), expected.theme);
        QVERIFY(s.library.at(1).color(role) != before.color(role));
        QCOMPARE(s.fileTheme().colors, expected.theme.colors);
        QCOMPARE(s.changes, 1);
        // The whole Fix is one entry on the undo stack, named "Fix " plus the role's caption.
        QCOMPARE(s.editor.stack()->count(), 1);
        QCOMPARE(s.editor.undoText(), QStringLiteral("Fix ") + ThemeEditor::colorCaption(role));
        QVERIFY(s.panel.badge(role)->property("level").toString() != QStringLiteral("fails"));
        // Once the badge no longer fails, its Fix button is hidden.
        QVERIFY(fix->isHidden());
        QVERIFY(s.dialogs.messages.isEmpty());

        // One undo restores both the library's theme and the written file.
        QVERIFY(s.editor.undo());
        QCOMPARE(s.library.at(1), before);
        QCOMPARE(s.fileTheme().colors, before.colors);
    }

    // Where no lightness reaches the need, the Fix says so and changes nothing.
    void impossibleFixSaysSo()
    {
        Setup s;
        // A pale green background, half covered by translucent source code:
        // readable there, but on no lightness of either highlight.
        s.setStored(Role::Background, Color::rgb(0x58, 0xFB, 0xB9));
        s.setStored(Role::Source, Color::rgb(0x85, 0x0A, 0x59, 0x55));
        s.setStored(Role::Debugger, Color::rgb(255, 255, 255));
        s.setStored(Role::Blocks, Color::rgb(255, 255, 255));
        QVERIFY(s.select(1));
        const QByteArray bytes = s.fileBytes();
        QVERIFY(s.panel.fixButton(Role::Source)->isVisible());
        // The Fix button gives one message naming Debugger Highlight; the file is unchanged,
        // nothing is counted and there is nothing to undo.
        QTest::mouseClick(s.panel.fixButton(Role::Source), Qt::LeftButton);
        QCOMPARE(s.dialogs.messages.size(), 1);
        QVERIFY2(s.dialogs.messages.first().startsWith(QStringLiteral("No lightness of Debugger Highlight")),
                 qPrintable(s.dialogs.messages.first()));
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.changes, 0);
        QVERIFY(!s.editor.canUndo());
    }

    void noFixOnTheDefaultTheme()
    {
        Setup s;
        // Even with a white background stored in Sunset, the default theme shows no Fix buttons.
        s.setStored(Role::Background, Color::rgb(255, 255, 255));
        QVERIFY(s.select(0));
        // The default theme's cursor is fine, but nothing there is fixable anyway.
        for (const RoleInfo &info : roleTable)
            QVERIFY(s.panel.fixButton(info.role)->isHidden());
    }

    // Both rows of a look-alike pair are marked, each naming the other.
    void lookAlikePairMarkedOnBothRows()
    {
        Setup s;
        s.setStored(Role::Background, Color::rgb(255, 255, 255));
        s.setStored(Role::Source, Color::rgb(0, 0, 0));
        s.setStored(Role::Strings, Color::rgb(0, 0, 192));
        s.setStored(Role::Integers, Color::rgb(150, 0, 150));
        s.setStored(Role::Comments, Color::rgb(0, 120, 0));
        // (0, 122, 2) is close to the comments' (0, 120, 0), which makes the pair this test
        // expects.
        s.setStored(Role::Keywords, Color::rgb(0, 122, 2)); // like the comments
        QVERIFY(s.select(1));
        // The expected pairs come from checkReadability on the stored theme rather than from a
        // fixed list, so each label is checked against whatever pairs the model finds.
        const ReadabilityReport report = checkReadability(s.library.at(1));
        for (const RoleInfo &info : roleTable) {
            QLabel *label = s.panel.label(info.role);
            QStringList pairs;
            for (const LookAlike &l : report.lookAlikes) {
                if (l.first == info.role || l.second == info.role)
                    pairs << lookAlikeText(l);
            }
            // A label is marked only when some pair names its role, and its tooltip lists those
            // pairs one per line.
            QCOMPARE(label->property("lookAlike").toBool(), !pairs.isEmpty());
            QCOMPARE(label->toolTip(), pairs.join(QLatin1Char('\n')));
            if (info.role == Role::Keywords || info.role == Role::Comments)
                QVERIFY2(pairs.contains(QStringLiteral("Keywords and Comments look alike")), qPrintable(label->toolTip()));
        }
        // Drawn: the caption looks different from an unmarked one.
        const QImage marked = s.panel.label(Role::Keywords)->grab().toImage();
        // The new grey is stored while the panel is shown: mark and tooltip go away at once
        // without a new select, and the drawn label changes.
        s.setStored(Role::Keywords, Color::rgb(160, 160, 160));
        QVERIFY(!s.panel.label(Role::Keywords)->property("lookAlike").toBool());
        QVERIFY(s.panel.label(Role::Keywords)->toolTip().isEmpty());
        QVERIFY(s.panel.label(Role::Keywords)->grab().toImage() != marked);
    }

    void typedSize_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("changes");

        // Eighteen nines, the longest run of nines that fits in a qint64.
        const QString nines18(18, QLatin1Char('9'));
        // The field is emptied before typing. 1 stores 1 and 2 stores 12, two changes; a is
        // refused with one beep and the field stays 12.
        QTest::newRow("1 2 a") << "12a" << 1 << "12" << qint64(12) << 2;
        QTest::newRow("1 full stop") << "1." << 1 << "1" << qint64(1) << 1;
        // The refused space leaves the stored 9 in the field, so in the next row the 5 is typed
        // after it, giving 95 and one change.
        QTest::newRow("space first") << " " << 1 << "9" << qint64(9) << 0;
        QTest::newRow("space then digit") << " 5" << 1 << "95" << qint64(95) << 1;
        // "00" is still 0: no change.
        QTest::newRow("leading zeros") << "0012" << 0 << "0012" << qint64(12) << 3;
        QTest::newRow("no upper bound") << "500" << 0 << "500" << qint64(500) << 3;
        // The first 9 is the size stored already.
        QTest::newRow("largest 64-bit") << "9223372036854775807" << 0 << "9223372036854775807"
                                        << std::numeric_limits<qint64>::max() << 18;
        // The last digit would overflow qint64, so it beeps and the 18-digit value stays, after 17
        // changes.
        QTest::newRow("one past 64-bit") << "9223372036854775808" << 1 << "922337203685477580"
                                         << qint64(922337203685477580) << 17;
        // The first 9 changes nothing, the next 17 store larger values, and the 19th and 20th
        // nines would overflow: two beeps.
        QTest::newRow("twenty nines") << "99999999999999999999" << 2 << nines18 << nines18.toLongLong() << 17;
        // An emptied field stores nothing, and the file keeps its size 9.
        QTest::newRow("cleared") << "" << 0 << "" << qint64(9) << 0;
    }

    void typedSize()
    {
        QFETCH(QString, keys);
        QFETCH(int, beeps);
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        QFETCH(int, changes);

        Setup s;
        QVERIFY(s.select(1));
        QComboBox *size = s.panel.sizeBox();
        QCOMPARE(size->currentText(), QStringLiteral("9"));
        const QByteArray bytes = s.fileBytes();

        size->setFocus();
        // Select all, then Backspace, so every row types into an empty field.
        QTest::keyClick(size->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(size->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(size->lineEdit(), keys);
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);

        QCOMPARE(s.dialogs.beeps, beeps);
        QCOMPARE(size->currentText(), text);
        QCOMPARE(s.library.at(1).size, stored);
        QCOMPARE(s.changes, changes);
        // With no change the file must be byte for byte the same; otherwise its size attribute
        // must read exactly the stored number, so 0012 is written as 12.
        if (changes == 0)
            QCOMPARE(s.fileBytes(), bytes);
        else
            QCOMPARE(s.fileSizeText(), QString::number(stored));
        QCOMPARE(size->count(), 17); // a typed size never becomes a row
    }

    void typingInsideTheSizeKeepsTheCaret()
    {
        Setup s(QStringLiteral("Menlo"), 12);
        QVERIFY(s.select(1));
        QLineEdit *field = s.panel.sizeBox()->lineEdit();
        s.panel.sizeBox()->setFocus();
        // The caret is put at the start, before the 12.
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("34"));
        // 3 stores 312 and 4 stores 3412, two changes, and the caret stays after the typed digits
        // rather than jumping to the end.
        QCOMPARE(field->text(), QStringLiteral("3412"));
        QCOMPARE(field->cursorPosition(), 2);
        QCOMPARE(s.library.at(1).size, qint64(3412));
        QCOMPARE(s.changes, 2);
    }

    void sizeChosenFromTheList()
    {
        Setup s;
        QVERIFY(s.select(1));
        QComboBox *size = s.panel.sizeBox();
        // The pop-up is opened and the test waits until its window is exposed, so the click lands
        // on a drawn row.
        size->showPopup();
        QAbstractItemView *view = size->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex row72 = size->model()->index(size->findText(QStringLiteral("72")), 0);
        QCOMPARE(row72.data().toString(), QStringLiteral("72"));
        view->scrollTo(row72);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row72).center());

        QCOMPARE(size->currentText(), QStringLiteral("72"));
        QCOMPARE(s.library.at(1).size, qint64(72));
        // Choosing a row stores and writes the size once.
        QCOMPARE(s.changes, 1);
        QCOMPARE(s.fileTheme().size, qint64(72));
    }

    void defaultThemeShowsFontAndSizeAsText()
    {
        Setup s;
        QVERIFY(s.select(1));
        // Switching from the editable theme shows that the controls are hidden on change, not only
        // at first show.
        QVERIFY(s.select(0));
        QVERIFY(s.panel.fontBox()->isHidden());
        QVERIFY(s.panel.sizeBox()->isHidden());
        // For the default theme the labels carry the value as text instead of the controls.
        QVERIFY(s.labelWithText(QStringLiteral("Font:   System")));
        // Size 0 is the IDE's default size, and says so.
        QVERIFY(s.labelWithText(QStringLiteral("Size:   Default")));
    }

    void editableThemeShowsTheControls()
    {
        Setup s(QStringLiteral("SmallSystem"), 14);
        // The opposite switch: from the default theme to the editable one, the controls come back
        // and the labels lose their values.
        QVERIFY(s.select(0));
        QVERIFY(s.select(1));
        QVERIFY(!s.panel.fontBox()->isHidden());
        QVERIFY(!s.panel.sizeBox()->isHidden());
        QVERIFY(s.labelWithText(QStringLiteral("Font:   ")));
        QVERIFY(s.labelWithText(QStringLiteral("Size:   ")));
        QCOMPARE(s.panel.fontBox()->currentText(), QStringLiteral("SmallSystem"));
        s.learnFonts();
        // SmallSystem is row 1 once the families are learned.
        QCOMPARE(s.panel.fontBox()->currentIndex(), 1);
        QCOMPARE(s.panel.sizeBox()->currentText(), QStringLiteral("14"));
    }

    void noThemeHidesTheControls()
    {
        Setup s;
        QVERIFY(s.select(1));
        QVERIFY(s.select(-1));
        QVERIFY(s.panel.fontBox()->isHidden());
        QVERIFY(s.panel.sizeBox()->isHidden());
        // With no theme the captions are bare, with no trailing spaces.
        QVERIFY(s.labelWithText(QStringLiteral("Font:")));
        QVERIFY(s.labelWithText(QStringLiteral("Size:")));
    }

    void fontRowOfTheme_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("row");

        // The font list is read from a real panel here so the rows can be expected from the
        // installed families.
        Setup s;
        s.learnFonts();
        QComboBox *fonts = s.panel.fontBox();
        // Five rows are two fixed rows, the separator and two families.
        if (fonts->count() < 5)
            QSKIP("needs two installed fonts");
        QTest::newRow("System") << "System" << 0;
        QTest::newRow("system in lower case") << "system" << 0;
        QTest::newRow("SmallSystem") << "SmallSystem" << 1;
        // The last family whose name changes with letter case.
        int k = fonts->count() - 1;
        // Walks up from the last row to the last family whose upper and lower case differ,
        // stopping at row 3.
        while (k > 3 && fonts->itemText(k).toUpper() == fonts->itemText(k).toLower())
            --k;
        QString otherCase = fonts->itemText(k).toUpper();
        // An all-upper-case family is written in lower case instead, so the spelling always
        // differs from the row's.
        if (otherCase == fonts->itemText(k))
            otherCase = fonts->itemText(k).toLower();
        QTest::newRow("installed, other case") << otherCase << k;
        // No row is chosen; the pop-up names the missing font instead.
        QTest::newRow("not installed") << "No Such Font 123" << -1;
    }

    void fontRowOfTheme()
    {
        QFETCH(QString, font);
        QFETCH(int, row);

        Setup s;
        s.learnFonts();
        QComboBox *fonts = s.panel.fontBox();
        // The test first stores and shows the family at row 3, so the panel has a known row to
        // move away from.
        QVERIFY(s.setStoredFont(fonts->itemText(3)));
        QVERIFY(s.select(1));
        QCOMPARE(fonts->currentIndex(), 3);

        QVERIFY(s.setStoredFont(font));
        // Bytes are taken after the quiet store, so the later comparison shows the panel's
        // reaction wrote nothing.
        const QByteArray bytes = s.fileBytes();
        QCOMPARE(fonts->currentIndex(), row);
        if (row < 0) {
            // A font not installed selects no row; the pop-up's placeholder names it instead.
            QCOMPARE(fonts->currentText(), QString());
            QCOMPARE(fonts->placeholderText(), font + QStringLiteral(" \u2014 not installed"));
        }
        // Moving the control is not an edit: the theme keeps its spelling.
        QCOMPARE(s.library.at(1).font, font);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.changes, 0);
    }

    void chosenFontIsStoredAndSeparatorSkipped()
    {
        Setup s(QStringLiteral("SmallSystem"));
        QVERIFY(s.select(1));
        s.learnFonts();
        QComboBox *fonts = s.panel.fontBox();
        if (fonts->count() < 4)
            QSKIP("needs an installed font");
        QCOMPARE(fonts->currentIndex(), 1);
        // The separator at row 2 cannot be selected.
        QVERIFY(!(fonts->model()->flags(fonts->model()->index(2, 0)) & Qt::ItemIsSelectable));

        const QString first = fonts->itemText(3);
        // Down from row 1 skips the separator to row 3, storing and writing that family: one
        // change.
        QTest::keyClick(fonts, Qt::Key_Down);
        QCOMPARE(fonts->currentIndex(), 3);
        QCOMPARE(s.library.at(1).font, first);
        QCOMPARE(s.fileTheme().font, first);
        QCOMPARE(s.changes, 1);

        // Up skips the separator back to row 1, a second change.
        QTest::keyClick(fonts, Qt::Key_Up);
        QCOMPARE(fonts->currentIndex(), 1);
        QCOMPARE(s.library.at(1).font, QStringLiteral("SmallSystem"));
        QCOMPARE(s.fileTheme().font, QStringLiteral("SmallSystem"));
        QCOMPARE(s.changes, 2);
    }

    void guardedChangesStoreNothing_data()
    {
        QTest::addColumn<int>("theme");
        QTest::newRow("default theme") << 0;
        QTest::newRow("no theme") << -1;
    }

    void guardedChangesStoreNothing()
    {
        QFETCH(int, theme);
        Setup s(QStringLiteral("SmallSystem"), 9);
        QVERIFY(s.select(1));
        s.learnFonts();
        if (s.panel.fontBox()->count() < 4)
            QSKIP("needs an installed font");
        const Theme before = s.library.at(1);
        const QByteArray bytes = s.fileBytes();
        // Fonts are learned while the editable theme is shown, so the hidden combo has rows a Down
        // key could move to.
        QVERIFY(s.select(theme));

        // Hidden, but keys could still reach them.
        QComboBox *fonts = s.panel.fontBox();
        // Key events are sent to the hidden controls directly; nothing is stored, and the a makes
        // no beep.
        QTest::keyClick(fonts, Qt::Key_Down);
        QTest::keyClicks(s.panel.sizeBox()->lineEdit(), QStringLiteral("5a"));

        QCOMPARE(s.library.at(1), before);
        QCOMPARE(s.library.at(0), Theme::defaults());
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.changes, 0);
        QCOMPARE(s.dialogs.beeps, 0);
    }

    // ---- Typing and pasting colours -----------------------------------------

    void valueField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<Color>("stored");
        QTest::addColumn<QString>("shown");
        // The stored colour is #11223380: its alpha stays when only RGB is typed.
        QTest::newRow("#rgb") << "#abc" << true << Color::rgb(0xAA, 0xBB, 0xCC, 0x80) << "#AABBCC80";
        QTest::newRow("rgb") << "ABC" << true << Color::rgb(0xAA, 0xBB, 0xCC, 0x80) << "#AABBCC80";
        QTest::newRow("#rrggbb") << "#A1b2C3" << true << Color::rgb(0xA1, 0xB2, 0xC3, 0x80) << "#A1B2C380";
        QTest::newRow("rrggbb") << "a1b2c3" << true << Color::rgb(0xA1, 0xB2, 0xC3, 0x80) << "#A1B2C380";
        QTest::newRow("#rrggbbaa") << "#a1b2c3d4" << true << Color::rgb(0xA1, 0xB2, 0xC3, 0xD4) << "#A1B2C3D4";
        QTest::newRow("rrggbbaa") << "A1B2C3D4" << true << Color::rgb(0xA1, 0xB2, 0xC3, 0xD4) << "#A1B2C3D4";
        // Alpha 00 is shown without an alpha pair.
        QTest::newRow("opaque") << "#a1b2c300" << true << Color::rgb(0xA1, 0xB2, 0xC3, 0) << "#A1B2C3";
        QTest::newRow("blanks around") << "  #102030 " << true << Color::rgb(0x10, 0x20, 0x30, 0x80) << "#10203080";
        const Color kept = Color::rgb(0x11, 0x22, 0x33, 0x80);
        // Accepted inputs have 3, 6 or 8 hex digits after an optional #; these fail on length,
        // non-hex letters, a blank inside, a 0x prefix or a minus sign.
        for (const char *bad : {"", "#", "#12", "#1234", "#12345", "#1234567", "#123456789", "ggg", "#12 456",
                                "0x112233", "#-12345"})
            QTest::addRow("refused \"%s\"", bad) << bad << false << kept << "#11223380";
    }

    void valueField()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(Color, stored);
        QFETCH(QString, shown);
        Setup s;
        s.setStored(Role::Strings, Color::rgb(0x11, 0x22, 0x33, 0x80));
        QVERIFY(s.select(1));
        QLineEdit *field = s.panel.valueField(Role::Strings);
        // The field starts with the alpha pair, since 80 is not 00.
        QCOMPARE(field->text(), QStringLiteral("#11223380"));
        const QByteArray bytes = s.fileBytes();

        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);

        // A refused value beeps once on Return; an accepted one never beeps.
        QCOMPARE(s.dialogs.beeps, accepted ? 0 : 1);
        if (!accepted) {
            // A wrong value stays to be mended, marked as wrong, saying
            // what is taken; Escape puts the colour back.
            QCOMPARE(field->text(), typed);
            QVERIFY(field->property("invalid").toBool());
            QVERIFY(field->toolTip().contains(QLatin1String("#RRGGBB")));
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY(!field->property("invalid").toBool());
        }
        QCOMPARE(field->text(), shown);
        QCOMPARE(s.library.at(1).color(Role::Strings), stored);
        QCOMPARE(s.changes, accepted ? 1 : 0);
        QCOMPARE(s.swatch(Role::Strings)->color(), stored);
        if (accepted)
            QCOMPARE(s.fileTheme().color(Role::Strings), stored);
        else
            QCOMPARE(s.fileBytes(), bytes);
        // Keywords still holds rgb(1, 2, 3), so the field edits only its own role.
        QCOMPARE(s.library.at(1).color(Role::Keywords), Color::rgb(1, 2, 3));
    }

    void sameValueTypedIsTidiedNotStored()
    {
        Setup s;
        QVERIFY(s.select(1));
        QLineEdit *field = s.panel.valueField(Role::Comments);
        field->setFocus();
        field->selectAll();
        // 010203 is the colour already stored, so Return only rewrites the text as #010203 and
        // stores nothing.
        QTest::keyClicks(field, QStringLiteral("010203"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("#010203"));
        QCOMPARE(s.changes, 0);
        QCOMPARE(s.dialogs.beeps, 0);
    }

    void copyAndPasteThroughTheClipboard()
    {
        Setup s;
        s.setStored(Role::Strings, Color::rgb(0xC0, 0xFF, 0xEE));
        QVERIFY(s.select(1));
        QApplication::clipboard()->clear();
        // Ctrl+C on a swatch puts its value on the clipboard as text.
        QTest::keyClick(s.swatch(Role::Strings), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#C0FFEE"));

        // Ctrl+V onto another swatch stores the clipboard colour, writes it to the file and counts
        // one change.
        QTest::keyClick(s.swatch(Role::Urls), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.library.at(1).color(Role::Urls), Color::rgb(0xC0, 0xFF, 0xEE));
        QCOMPARE(s.fileTheme().color(Role::Urls), Color::rgb(0xC0, 0xFF, 0xEE));
        QCOMPARE(s.changes, 1);

        // Not a colour: a beep, nothing stored.
        QApplication::clipboard()->setText(QStringLiteral("hello"));
        const QByteArray bytes = s.fileBytes();
        QTest::keyClick(s.swatch(Role::Keywords), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.dialogs.beeps, 1);
        QCOMPARE(s.changes, 1);
        QCOMPARE(s.fileBytes(), bytes);

        // The default theme can be copied from.
        QVERIFY(s.select(0));
        // Copying works on the read-only default theme.
        QTest::keyClick(s.swatch(Role::Keywords), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#0000FF"));
    }

    void keysOpenThePicker_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("return") << int(Qt::Key_Return);
        QTest::newRow("enter") << int(Qt::Key_Enter);
    }

    void keysOpenThePicker()
    {
        QFETCH(int, key);
        Setup s;
        QVERIFY(s.select(1));
        // The swatch is given the focus first, so the key reaches it.
        s.swatch(Role::Comments)->setFocus();
        s.dialogs.colorAnswers.enqueue(Color::rgb(40, 50, 60));
        QTest::keyClick(s.swatch(Role::Comments), Qt::Key(key));
        QCOMPARE(s.dialogs.colorPrompts.size(), 1);
        // The picker opens on the stored rgb(1, 2, 3), and the answer is stored for Comments.
        QCOMPARE(s.dialogs.initialColors, QList<Color>{Color::rgb(1, 2, 3)});
        QCOMPARE(s.library.at(1).color(Role::Comments), Color::rgb(40, 50, 60));
    }

    void tooltipNamesRoleAndValue()
    {
        Setup s;
        s.setStored(Role::Cursor, Color::rgb(0xAB, 0xCD, 0xEF, 0x10));
        QVERIFY(s.select(1));
        // The tooltip is the role's label and its value, with the alpha pair added when it is not
        // 00.
        QCOMPARE(s.swatch(Role::Cursor)->toolTip(), QStringLiteral("Code Editor Cursor Color: #ABCDEF10"));
        QCOMPARE(s.swatch(Role::Keywords)->toolTip(), QStringLiteral("Keywords: #010203"));
        QVERIFY(s.select(0));
        QCOMPARE(s.swatch(Role::Background)->toolTip(), QStringLiteral("Code Editor Background: #FFFFFF"));
    }
};

// QTEST_MAIN creates the application and runs every private slot, each data function before its
// test.
QTEST_MAIN(TestSwatches)
#include "tst_swatches.moc"
