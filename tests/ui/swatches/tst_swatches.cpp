// Mouse events go through the window system, so a release is delivered the
// way a real one is: to the widget that took the press.
#define QTEST_QPA_MOUSE_HANDLING

#include "fakedialogs.h"
#include "format/themeformat.h"
#include "libraryfixture.h"
#include "model/globalmodule.h"
#include "model/roles.h"
#include "model/themes.h"
#include "ui/swatches/swatchescontainer.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace {

const QColor panelBackground(255, 0, 255);
const QColor outerFrame(0xB3, 0xB3, 0xB3);
const QColor innerFrame(0x66, 0x66, 0x66);
const QString sunsetFile = QStringLiteral("Sunset.xojo_theme");

// Also remembers the colour each picker started from.
class RecordingDialogs : public FakeDialogs
{
public:
    QList<Color> initialColors;
    std::optional<Color> pickColor(Color initial, const QString &prompt) override
    {
        initialColors.append(initial);
        return FakeDialogs::pickColor(initial, prompt);
    }
};

// A library with the default theme and one editable theme, "Sunset", that owns
// its library file, and a panel over them with a distinct background.
struct Setup
{
    explicit Setup(const QString &font = QStringLiteral("Menlo"), qint64 size = 9)
    {
        imported = Themes::import(lib.put(sunsetFile, LibraryFixture::themeBytes(Color::rgb(1, 2, 3), font, size)));
        QPalette pal = panel.palette();
        pal.setColor(QPalette::Window, panelBackground);
        panel.setPalette(pal);
        panel.setAutoFillBackground(true);
    }

    // Shows the panel and selects a theme as the main window does.
    bool select(qint64 theme)
    {
        if (!imported || Themes::count() != 2 || !Themes::hasLibraryFile(1))
            return false;
        panel.show();
        if (!QTest::qWaitForWindowExposed(&panel))
            return false;
        GlobalModule::currentTheme = theme;
        panel.update();
        return true;
    }

    QWidget *swatch(const ColorRole &role) { return panel.findChild<QWidget *>(QLatin1String(role.swatchControl)); }
    QComboBox *combo(const char *name) { return panel.findChild<QComboBox *>(QLatin1String(name)); }
    QLabel *label(const char *name) { return panel.findChild<QLabel *>(QLatin1String(name)); }
    QByteArray fileBytes() const { return lib.read(sunsetFile); }
    ThemeValues fileTheme() const
    {
        return ThemeFormat::parse(fileBytes(), Themes::defaultTheme()).theme;
    }
    // The size as written, digit for digit.
    QString fileSizeText() const
    {
        const QRegularExpression line(
            QStringLiteral("\"%1\" %2=\"([^\"]*)\"").arg(SizeRole::prefName, SizeRole::attribute));
        return line.match(QString::fromUtf8(fileBytes())).captured(1);
    }

    LibraryFixture lib;
    RecordingDialogs dialogs;
    int examples = 0;
    SwatchesContainer panel{[this] { ++examples; }};
    bool imported = false;
};

QRgb rgbOf(const QColor &c)
{
    return c.rgb();
}

// Checks every pixel of a 50 × 20 swatch: light frame on the edge, a
// four-pixel band of background, the dark frame, then the colour.
QString swatchPixelProblem(const QImage &image, const QColor &fill)
{
    if (image.size() != QSize(50, 20))
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 50; ++x) {
            QColor expected = panelBackground;
            if (x == 0 || y == 0 || x == 49 || y == 19)
                expected = outerFrame;
            else if (x >= 6 && x <= 43 && y >= 6 && y <= 13)
                expected = fill;
            else if (x >= 5 && x <= 44 && y >= 5 && y <= 14)
                expected = innerFrame;
            if (image.pixel(x, y) != rgbOf(expected))
                return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(image.pixel(x, y)).name(), expected.name());
        }
    }
    return QString();
}

} // namespace

class TestSwatches : public QObject
{
    Q_OBJECT
private slots:
    void rowsFollowTheRoleTable()
    {
        Setup s;
        const int tops[] = {8, 34, 60, 86, 112, 137, 162, 187, 212, 237, 262, 287, 312, 337};
        const int widths[] = {61, 46, 107, 148, 82, 69, 88, 160, 160, 140, 160, 123, 38, 120};
        for (size_t r = 0; r < colorRoles.size(); ++r) {
            const ColorRole &role = colorRoles[r];
            QLabel *label = s.label(role.labelControl);
            QWidget *swatch = s.swatch(role);
            QVERIFY2(label && swatch, role.labelControl);
            QCOMPARE(label->text(), QString(role.label));
            QCOMPARE(QRect(label->mapTo(&s.panel, QPoint()), label->size()), QRect(10, tops[r], widths[r], 20));
            QCOMPARE(QRect(swatch->mapTo(&s.panel, QPoint()), swatch->size()), QRect(171, tops[r], 50, 20));
            QCOMPARE(swatch->focusPolicy(), Qt::NoFocus);
        }
        auto *group = s.panel.findChild<QGroupBox *>(QStringLiteral("grpPreview"));
        QVERIFY(group);
        QCOMPARE(group->geometry(), QRect(0, 0, 230, 434));
        QVERIFY(group->title().isEmpty());
        QCOMPARE(s.panel.size(), QSize(230, 434));

        QComboBox *size = s.combo("comSize");
        QVERIFY(size);
        QCOMPARE(size->geometry(), QRect(53, 398, 75, 20));
        QVERIFY(size->isEditable());
        QVERIFY(!size->completer());
        QStringList rows;
        for (int i = 0; i < size->count(); ++i)
            rows << size->itemText(i);
        QCOMPARE(rows, QStringList({"6", "7", "8", "9", "10", "11", "12", "13", "14", "16", "18", "20", "24", "30",
                                    "36", "72"}));

        QComboBox *fonts = s.combo("popFonts");
        QVERIFY(fonts);
        QCOMPARE(fonts->geometry(), QRect(53, 372, 168, 20));
        QVERIFY(!fonts->isEditable());
        const QStringList families = QFontDatabase::families();
        QCOMPARE(fonts->count(), families.size() + 3);
        QCOMPARE(fonts->itemText(0), QStringLiteral("System"));
        QCOMPARE(fonts->itemText(1), QStringLiteral("SmallSystem"));
        for (int i = 0; i < families.size(); ++i)
            QCOMPARE(fonts->itemText(i + 3), families.at(i));
    }

    void swatchShowsItsColourInsideTwoFrames()
    {
        Setup s;
        QVERIFY(s.select(1));
        for (size_t r = 0; r < colorRoles.size(); ++r)
            (*colorRoles[r].array)[1] = Color::rgb(quint8(10 * r), quint8(200 - r), 30, 255);
        for (size_t r = 0; r < colorRoles.size(); ++r) {
            // Shown opaque, whatever the stored transparency.
            const QString problem =
                swatchPixelProblem(s.swatch(colorRoles[r])->grab().toImage(), QColor(int(10 * r), int(200 - r), 30));
            QVERIFY2(problem.isEmpty(), qPrintable(QString(colorRoles[r].label) + QLatin1String(": ") + problem));
        }

        // The default theme's swatches are drawn too.
        QVERIFY(s.select(0));
        const QString problem = swatchPixelProblem(s.swatch(colorRoles[7])->grab().toImage(), QColor(255, 255, 255));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void noThemeLeavesSwatchesBlank()
    {
        Setup s;
        QVERIFY(s.select(-1));
        for (const ColorRole &role : colorRoles) {
            const QImage image = s.swatch(role)->grab().toImage();
            QCOMPARE(image.size(), QSize(50, 20));
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    QCOMPARE(image.pixel(x, y), rgbOf(panelBackground));
        }
    }

    void readOnlyThemesOpenNoPicker_data()
    {
        QTest::addColumn<qint64>("theme");
        QTest::newRow("default theme") << qint64(0);
        QTest::newRow("no theme") << qint64(-1);
    }

    void readOnlyThemesOpenNoPicker()
    {
        QFETCH(qint64, theme);
        Setup s;
        QVERIFY(s.select(theme));
        const ThemeValues before0 = Themes::at(0);
        const ThemeValues before1 = Themes::at(1);
        const QByteArray bytes = s.fileBytes();
        for (const ColorRole &role : colorRoles) {
            s.dialogs.colorAnswers.enqueue(Color::rgb(9, 9, 9));
            QTest::mouseClick(s.swatch(role), Qt::LeftButton);
            s.dialogs.colorAnswers.clear();
        }
        QVERIFY(s.dialogs.colorPrompts.isEmpty());
        QCOMPARE(Themes::at(0), before0);
        QCOMPARE(Themes::at(1), before1);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.examples, 0);
    }

    void confirmedColourIsStoredShownAndWritten()
    {
        Setup s;
        QVERIFY(s.select(1));
        for (size_t r = 0; r < colorRoles.size(); ++r) {
            const Color before = colorRoles[r].array->at(1);
            const Color picked = Color::rgb(quint8(100 + r), 50, quint8(r));
            s.dialogs.colorAnswers.enqueue(picked);
            QTest::mouseClick(s.swatch(colorRoles[r]), Qt::LeftButton);

            QCOMPARE(s.dialogs.colorPrompts.size(), int(r) + 1);
            QCOMPARE(s.dialogs.colorPrompts.last(), QStringLiteral("Select a color"));
            QCOMPARE(s.dialogs.initialColors.last(), before);
            QCOMPARE(colorRoles[r].array->at(1), picked);
            QCOMPARE(s.examples, int(r) + 1);
            // Only this role changed, and the file holds the whole theme as it is now.
            ThemeValues onDisk = s.fileTheme();
            onDisk.name = Themes::names.at(1);
            QCOMPARE(onDisk, Themes::at(1));
            QCOMPARE(onDisk.colors[r], picked);
            if (r + 1 < colorRoles.size())
                QCOMPARE(onDisk.colors[r + 1], Color::rgb(1, 2, 3));
        }
        QVERIFY(s.dialogs.messages.isEmpty());
        QCOMPARE(s.lib.files(), QStringList{sunsetFile});
    }

    void blockHighlightsEditsBlocks()
    {
        Setup s;
        QVERIFY(s.select(1));
        // Found by what the user reads, not by the role table.
        QLabel *label = nullptr;
        for (QLabel *l : s.panel.findChildren<QLabel *>())
            if (l->text() == QLatin1String("Block Highlights"))
                label = l;
        QVERIFY(label);
        QWidget *swatch = s.panel.childAt(label->mapTo(&s.panel, QPoint()) + QPoint(171 - 10, 10));
        QVERIFY(swatch);

        s.dialogs.colorAnswers.enqueue(Color::rgb(7, 8, 9));
        QTest::mouseClick(swatch, Qt::LeftButton);
        QCOMPARE(Themes::blocks.at(1), Color::rgb(7, 8, 9));
        QCOMPARE(Themes::urls.at(1), Color::rgb(1, 2, 3));
        QCOMPARE(s.fileTheme().colors[13], Color::rgb(7, 8, 9));

        s.dialogs.colorAnswers.enqueue(Color::rgb(4, 5, 6));
        s.panel.swatchClicked(QStringLiteral("Blocks"));
        QCOMPARE(Themes::blocks.at(1), Color::rgb(4, 5, 6));
    }

    void sameColourStillRewritesTheFile()
    {
        Setup s;
        QVERIFY(s.select(1));
        // A stale file shows whether it was written again.
        s.lib.put(sunsetFile, LibraryFixture::themeBytes(Color::rgb(1, 2, 3), QStringLiteral("Menlo"), 77));
        s.dialogs.colorAnswers.enqueue(Themes::comments.at(1));
        QTest::mouseClick(s.swatch(colorRoles[5]), Qt::LeftButton);
        QCOMPARE(s.examples, 1);
        QCOMPARE(s.fileTheme().size, qint64(9));
    }

    void cancelChangesNothing()
    {
        Setup s;
        QVERIFY(s.select(1));
        const QByteArray bytes = s.fileBytes();
        const ThemeValues before = Themes::at(1);
        QTest::mouseClick(s.swatch(colorRoles[0]), Qt::LeftButton); // no answer queued: cancel
        QCOMPARE(s.dialogs.colorPrompts.size(), 1);
        QCOMPARE(Themes::at(1), before);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.examples, 0);
    }

    void releaseAnywhereClicksThePressedSwatch()
    {
        Setup s;
        QVERIFY(s.select(1));
        QWidget *keywords = s.swatch(colorRoles[0]);
        QWidget *strings = s.swatch(colorRoles[1]);

        s.dialogs.colorAnswers.enqueue(Color::rgb(20, 21, 22));
        QTest::mousePress(keywords, Qt::LeftButton);
        QTest::mouseRelease(strings, Qt::LeftButton);
        QCOMPARE(s.dialogs.colorPrompts.size(), 1);
        QCOMPARE(Themes::keywords.at(1), Color::rgb(20, 21, 22));
        QCOMPARE(Themes::strings.at(1), Color::rgb(1, 2, 3));

        // Off the swatches altogether, onto the panel's bottom edge.
        s.dialogs.colorAnswers.enqueue(Color::rgb(30, 31, 32));
        QTest::mousePress(strings, Qt::LeftButton);
        QTest::mouseRelease(&s.panel, Qt::LeftButton, {}, QPoint(5, 430));
        QCOMPARE(s.dialogs.colorPrompts.size(), 2);
        QCOMPARE(Themes::strings.at(1), Color::rgb(30, 31, 32));
        QCOMPARE(Themes::keywords.at(1), Color::rgb(20, 21, 22));
    }

    void typedSize_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<int>("examples");

        const QString nines18(18, QLatin1Char('9'));
        QTest::newRow("1 2 a") << "12a" << 1 << "12" << qint64(12) << 2;
        QTest::newRow("1 full stop") << "1." << 1 << "1" << qint64(1) << 1;
        QTest::newRow("space first") << " " << 1 << "9" << qint64(9) << 0;
        QTest::newRow("space then digit") << " 5" << 1 << "95" << qint64(95) << 1;
        QTest::newRow("leading zeros") << "0012" << 0 << "0012" << qint64(12) << 4;
        QTest::newRow("no upper bound") << "500" << 0 << "500" << qint64(500) << 3;
        QTest::newRow("largest 64-bit") << "9223372036854775807" << 0 << "9223372036854775807"
                                        << std::numeric_limits<qint64>::max() << 19;
        QTest::newRow("one past 64-bit") << "9223372036854775808" << 1 << "922337203685477580"
                                         << qint64(922337203685477580) << 18;
        QTest::newRow("twenty nines") << "99999999999999999999" << 2 << nines18 << nines18.toLongLong() << 18;
        QTest::newRow("cleared") << "" << 0 << "" << qint64(9) << 0;
    }

    void typedSize()
    {
        QFETCH(QString, keys);
        QFETCH(int, beeps);
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        QFETCH(int, examples);

        Setup s;
        QVERIFY(s.select(1));
        QComboBox *size = s.combo("comSize");
        QCOMPARE(size->currentText(), QStringLiteral("9"));
        const QByteArray bytes = s.fileBytes();

        QTest::keyClick(size->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(size->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(size->lineEdit(), keys);
        QTest::keyClick(size->lineEdit(), Qt::Key_Return);

        QCOMPARE(s.dialogs.beeps, beeps);
        QCOMPARE(size->currentText(), text);
        QCOMPARE(Themes::fontsizes.at(1), stored);
        QCOMPARE(s.examples, examples);
        if (examples == 0)
            QCOMPARE(s.fileBytes(), bytes);
        else
            QCOMPARE(s.fileSizeText(), QString::number(stored));
        QCOMPARE(size->count(), 16); // a typed size never becomes a row
    }

    void sizeChosenFromTheList()
    {
        Setup s;
        QVERIFY(s.select(1));
        QComboBox *size = s.combo("comSize");
        size->showPopup();
        QAbstractItemView *view = size->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        const QModelIndex row72 = size->model()->index(15, 0);
        QCOMPARE(row72.data().toString(), QStringLiteral("72"));
        view->scrollTo(row72);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row72).center());

        QCOMPARE(size->currentText(), QStringLiteral("72"));
        QCOMPARE(Themes::fontsizes.at(1), qint64(72));
        QCOMPARE(s.examples, 1);
        QCOMPARE(s.fileTheme().size, qint64(72));
    }

    void defaultThemeShowsFontAndSizeAsText()
    {
        Setup s;
        QVERIFY(s.select(1));
        QVERIFY(s.select(0));
        QVERIFY(s.combo("popFonts")->isHidden());
        QVERIFY(s.combo("comSize")->isHidden());
        QCOMPARE(s.label("lblFont")->text(), QStringLiteral("Font:   System"));
        QCOMPARE(s.label("lblSize")->text(), QStringLiteral("Size:   0"));
    }

    void editableThemeShowsTheControls()
    {
        Setup s(QStringLiteral("SmallSystem"), 14);
        QVERIFY(s.select(0));
        QVERIFY(s.select(1));
        QVERIFY(!s.combo("popFonts")->isHidden());
        QVERIFY(!s.combo("comSize")->isHidden());
        QCOMPARE(s.label("lblFont")->text(), QStringLiteral("Font:   "));
        QCOMPARE(s.label("lblSize")->text(), QStringLiteral("Size:   "));
        QCOMPARE(s.combo("popFonts")->currentIndex(), 1);
        QCOMPARE(s.combo("comSize")->currentText(), QStringLiteral("14"));
    }

    void noThemeHidesTheControls()
    {
        Setup s;
        QVERIFY(s.select(1));
        QVERIFY(s.select(-1));
        QVERIFY(s.combo("popFonts")->isHidden());
        QVERIFY(s.combo("comSize")->isHidden());
        QCOMPARE(s.label("lblFont")->text(), QStringLiteral("Font:"));
        QCOMPARE(s.label("lblSize")->text(), QStringLiteral("Size:"));
    }

    void fontRowOfTheme_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("row");

        const QStringList families = QFontDatabase::families();
        if (families.size() < 2)
            QSKIP("needs two installed fonts");
        QTest::newRow("System") << "System" << 0;
        QTest::newRow("system in lower case") << "system" << 0;
        QTest::newRow("SmallSystem") << "SmallSystem" << 1;
        // The last family whose name changes with letter case.
        qsizetype k = families.size() - 1;
        while (k > 0 && families.at(k).toUpper() == families.at(k).toLower())
            --k;
        QString otherCase = families.at(k).toUpper();
        if (otherCase == families.at(k))
            otherCase = families.at(k).toLower();
        QTest::newRow("installed, other case") << otherCase << int(k) + 3;
        // No row is chosen; the pop-up names the missing font instead.
        QTest::newRow("not installed") << "No Such Font 123" << -1;
    }

    void fontRowOfTheme()
    {
        QFETCH(QString, font);
        QFETCH(int, row);

        Setup s(QFontDatabase::families().first());
        QVERIFY(s.select(1));
        QComboBox *fonts = s.combo("popFonts");
        QCOMPARE(fonts->currentIndex(), 3);

        Themes::fonts[1] = font;
        const QByteArray bytes = s.fileBytes();
        s.panel.update();
        QCOMPARE(fonts->currentIndex(), row);
        if (row < 0)
            QCOMPARE(fonts->currentText(), QString());
        if (row < 0)
            QCOMPARE(fonts->placeholderText(), font + QStringLiteral(" (not installed)"));
        // Moving the control is not an edit: the theme keeps its spelling.
        QCOMPARE(Themes::fonts.at(1), font);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.examples, 0);
        QVERIFY(!GlobalModule::appIsUpdatingUI);
    }

    void chosenFontIsStoredAndSeparatorSkipped()
    {
        const QStringList families = QFontDatabase::families();
        if (families.isEmpty())
            QSKIP("needs an installed font");
        Setup s(QStringLiteral("SmallSystem"));
        QVERIFY(s.select(1));
        QComboBox *fonts = s.combo("popFonts");
        QCOMPARE(fonts->currentIndex(), 1);
        QVERIFY(!(fonts->model()->flags(fonts->model()->index(2, 0)) & Qt::ItemIsSelectable));

        QTest::keyClick(fonts, Qt::Key_Down);
        QCOMPARE(fonts->currentIndex(), 3);
        QCOMPARE(Themes::fonts.at(1), families.first());
        QCOMPARE(s.fileTheme().font, families.first());
        QCOMPARE(s.examples, 1);

        QTest::keyClick(fonts, Qt::Key_Up);
        QCOMPARE(fonts->currentIndex(), 1);
        QCOMPARE(Themes::fonts.at(1), QStringLiteral("SmallSystem"));
        QCOMPARE(s.fileTheme().font, QStringLiteral("SmallSystem"));
        QCOMPARE(s.examples, 2);
    }

    void guardedChangesStoreNothing_data()
    {
        QTest::addColumn<bool>("updatingUI");
        QTest::addColumn<qint64>("theme");
        QTest::newRow("program updating the controls") << true << qint64(1);
        QTest::newRow("no theme") << false << qint64(-1);
    }

    void guardedChangesStoreNothing()
    {
        QFETCH(bool, updatingUI);
        QFETCH(qint64, theme);

        if (QFontDatabase::families().isEmpty())
            QSKIP("needs an installed font");
        Setup s(QStringLiteral("SmallSystem"), 9);
        QVERIFY(s.select(1));
        const ThemeValues before = Themes::at(1);
        const QByteArray bytes = s.fileBytes();
        GlobalModule::appIsUpdatingUI = updatingUI;
        GlobalModule::currentTheme = theme;

        QComboBox *fonts = s.combo("popFonts");
        QTest::keyClick(fonts, Qt::Key_Down);
        QCOMPARE(fonts->currentIndex(), 3);
        QTest::keyClicks(s.combo("comSize")->lineEdit(), QStringLiteral("5a"));

        QCOMPARE(Themes::at(1), before);
        QCOMPARE(s.fileBytes(), bytes);
        QCOMPARE(s.examples, 0);
        QCOMPARE(s.dialogs.beeps, 0);
        GlobalModule::appIsUpdatingUI = false;
    }

    void refreshClearsTheUpdatingFlag_data()
    {
        QTest::addColumn<qint64>("theme");
        QTest::newRow("default theme") << qint64(0);
        QTest::newRow("editable theme") << qint64(1);
    }

    void refreshClearsTheUpdatingFlag()
    {
        QFETCH(qint64, theme);
        Setup s;
        GlobalModule::appIsUpdatingUI = true;
        QVERIFY(s.select(theme));
        QVERIFY(!GlobalModule::appIsUpdatingUI);
    }
};

QTEST_MAIN(TestSwatches)
#include "tst_swatches.moc"
