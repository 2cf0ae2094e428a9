/*
 * Shows a second theme beside the shown one: a bold heading that names it, a close button, its own
 * code preview, and a sentence on how the shown theme differs from it. compareWithTheme and
 * compareWithFile both end in start. start stores the theme and its library id (0 for a file),
 * then refresh fills the heading, preview, swatches and summary. While the id is non-zero, library
 * signals either keep the stored copy current or end the comparison. stop clears everything and
 * tells the swatches to drop their marks, and comparingChanged reports each start and each ended
 * comparison.
 */
#include "comparepane.h"

#include "codepreview.h"

#include "editing/showntheme.h"
#include "library/themefiles.h"
#include "library/themelibrary.h"
#include "model/themediff.h"
#include "ui/swatches/swatchpanel.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// "Sunset and Midnight differ in 3 colours and the font."
QString differences(const Theme &shown, const Theme &other)
{
    // Colour differences are counted and told as one number, while a font or size difference adds
    // its own phrase. For three colours and the font, the parts become "3 colours", "the font",
    // and the result reads "A and B differ in 3 colours and the font."
    int colours = 0;
    QStringList parts;
    for (const ThemeDifference &d : compareThemes(shown, other)) {
        switch (d.kind) {
        case ThemeDifference::Kind::Colour:
            ++colours;
            break;
        case ThemeDifference::Kind::Font:
            parts << QStringLiteral("the font");
            break;
        case ThemeDifference::Kind::Size:
            parts << QStringLiteral("the size");
            break;
        }
    }
    if (colours == 0 && parts.isEmpty())
        return QStringLiteral("%1 and %2 have the same colours, font and size.").arg(shown.name, other.name);
    // Prepended so that the count comes first; a count of one gives the singular "1 colour".
    if (colours > 0)
        parts.prepend(colours == 1 ? QStringLiteral("1 colour") : QStringLiteral("%1 colours").arg(colours));
    // The last part is joined with "and" and the others with commas, so three parts give "1
    // colour, the font and the size". A single part stands alone.
    const QString last = parts.takeLast();
    const QString what = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("%1 and %2 differ in %3.").arg(shown.name, other.name, what);
}

} // namespace

ComparePane::ComparePane(ThemeLibrary &library, ShownTheme &shown, SwatchPanel &swatches, QWidget *parent)
    : QWidget(parent)
    , library(library)
    , shown(shown)
    , swatches(swatches)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    // Plain text keeps a theme or file name that contains markup characters from being read as
    // rich text.
    heading = new QLabel(this);
    heading->setObjectName(QStringLiteral("compareHeading"));
    QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    bold.setBold(true);
    heading->setFont(bold);
    heading->setTextFormat(Qt::PlainText);
    closer = new QToolButton(this);
    closer->setObjectName(QStringLiteral("compareClose"));
    closer->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    closer->setAutoRaise(true);
    // No taller than the heading, so that this preview starts level with the other.
    const int line = QFontMetrics(bold).height();
    // The icon is 4 px smaller than the line and the button 2 px wider than the line. For example,
    // a 17 px line gives a 13 px icon in a 19 by 17 button.
    closer->setIconSize(QSize(line - 4, line - 4));
    closer->setFixedSize(line + 2, line);
    closer->setToolTip(QStringLiteral("Stop comparing"));
    closer->setAccessibleName(QStringLiteral("Stop comparing"));
    // The pane can end the comparison itself; stop then emits comparingChanged(false), which the
    // owner uses to hide the pane.
    connect(closer, &QToolButton::clicked, this, &ComparePane::stop);
    top->addWidget(heading, 1);
    top->addWidget(closer);
    column->addLayout(top);

    otherPreview = new CodePreview(this);
    otherPreview->setObjectName(QStringLiteral("comparePreview"));
    otherPreview->setMinimumWidth(200);
    column->addWidget(otherPreview, 1);
    summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("compareSummary"));
    summary->setWordWrap(true);
    summary->setTextFormat(Qt::PlainText);
    column->addWidget(summary);

    followLibrary();
    // The swatches follow the shown theme themselves.
    connect(&shown, &ShownTheme::changed, this, &ComparePane::refreshSummary);
}

void ComparePane::followLibrary()
{
    connect(&library, &ThemeLibrary::themeChanged, this, [this](int index) {
        // Only a library theme is followed; a file's comparison has id 0, so every library change
        // passes it by. The row index is turned into an id because rows can move while ids stay.
        if (otherId != 0 && library.idAt(index) == otherId) {
            other = library.at(index);
            refresh();
        }
    });
    // Serves both a removal and a reset of the whole library. The compared theme is looked up
    // again by id, and if it is still there, even at another row, its copy is refreshed.
    const auto checkGone = [this] {
        if (otherId == 0)
            return;
        const int index = library.indexOfId(otherId);
        if (index >= 0) {
            other = library.at(index);
            refresh();
            return;
        }
        // Read before stop, which empties other, so that the note can still name the theme.
        const QString name = other->name;
        stop();
        emit comparedGone(QStringLiteral("%1 is no longer in the library, so the comparison ended.").arg(name));
    };
    connect(&library, &ThemeLibrary::themeRemoved, this, checkGone);
    connect(&library, &ThemeLibrary::themesReset, this, checkGone);
}

void ComparePane::compareWithTheme(quint64 id)
{
    const int index = library.indexOfId(id);
    // An id that is not in the library leaves the current comparison as it is.
    if (index < 0)
        return;
    // Cleared before start because refresh reads fileName for the heading; otherwise a library
    // theme would carry the last file's name.
    fileName.clear();
    start(library.at(index), id);
}

Result ComparePane::compareWithFile(const QString &path)
{
    const ThemeFiles::Read read = ThemeFiles::readAny(path);
    if (!read.theme)
        return Result::failed(read.message.isEmpty()
                                  ? QStringLiteral("%1 could not be read.").arg(QFileInfo(path).fileName())
                                  : read.message);
    fileName = QFileInfo(path).fileName();
    // Id 0 marks a theme from a file, which the library's signals leave alone.
    start(*read.theme, 0);
    return Result::done();
}

void ComparePane::start(const Theme &theme, quint64 id)
{
    // Also moves from one compared theme to another without a stop in between;
    // comparingChanged(true) is then emitted again.
    other = theme;
    otherId = id;
    refresh();
    emit comparingChanged(true);
}

void ComparePane::stop()
{
    // Without a comparison nothing is emitted, so comparingChanged(false) comes once per ended
    // comparison, even when both the close button and the menu ask.
    if (!other)
        return;
    other.reset();
    otherId = 0;
    fileName.clear();
    // The swatches drop their differences here; refresh sets them again through compareWith on the
    // next start.
    swatches.compareWith(std::nullopt);
    emit comparingChanged(false);
}

void ComparePane::refresh()
{
    if (!other)
        return;
    heading->setText(fileName.isEmpty() ? QStringLiteral("Compared with %1").arg(other->name)
                                        : QStringLiteral("Compared with %1 (%2)").arg(other->name, fileName));
    // The tooltip repeats the heading for a name too long to show in full.
    heading->setToolTip(heading->text());
    otherPreview->showTheme(*other);
    swatches.compareWith(other, other->name);
    refreshSummary();
}

void ComparePane::refreshSummary()
{
    // Runs on every change of the shown theme as well as from refresh; with no theme shown, the
    // summary is left empty.
    if (other)
        summary->setText(shown.isEmpty() ? QString() : differences(shown.theme(), *other));
}

void ComparePane::setColorView(std::function<Color(Color)> view)
{
    // Only this pane's preview gets the view; the swatches and the main preview are set by their
    // owner.
    otherPreview->setColorView(std::move(view));
}
