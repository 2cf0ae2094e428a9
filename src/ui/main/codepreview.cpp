#include "codepreview.h"

#include "codesample.h"

#include "editing/showntheme.h"
#include "model/colourscience.h"
#include "ui/common/qtcolor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QToolTip>

namespace {

// Sizes the preview will draw; a theme file may ask for anything, and a size
// beyond these is still stored as it is, but the sample stays readable.
constexpr qint64 smallestPointSize = 1;
constexpr qint64 largestPointSize = 72;

// The role of every character: foreground runs, then backgrounds over them
// (what a pointer at a highlighted word most likely means).
const std::array<qint8, CodeSample::fullLength> &roleMap()
{
    static const auto map = [] {
        std::array<qint8, CodeSample::fullLength> m;
        m.fill(-1);
        const auto mark = [&m](const CodeSample::ColorRun &run) {
            for (int i = run.start; i < run.start + run.length; ++i)
                m[size_t(i)] = qint8(run.role);
        };
        for (const auto &run : CodeSample::colorRuns)
            mark(run);
        for (const auto &run : CodeSample::extraRuns)
            mark(run);
        for (const auto &run : CodeSample::backgroundRuns)
            mark(run);
        return m;
    }();
    return map;
}

} // namespace

CodePreview::CodePreview(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Every refresh restyles the text; an undo history would only grow.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // Lines never wrap, as in the IDE's editor: long ones scroll sideways.
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(true);
    setMouseTracking(true);
    viewport()->setCursor(Qt::ArrowCursor);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    setPalette(p);
    setPlainText(CodeSample::text.toString() + CodeSample::extraText.toString());
}

QFont CodePreview::codeFont(const QString &name, qint64 size)
{
    const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    QFont font;
    if (FontRole::isSystemFont(name)) {
        font = general;
    } else if (FontRole::isSmallSystemFont(name)) {
        font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    } else {
        font = QFont(name);
        // Themes name code fonts of other systems (Menlo, Consolas); where one
        // is missing, the stand-in should still be a monospaced font.
        font.setStyleHint(QFont::TypeWriter);
        if (general.pointSizeF() > 0)
            font.setPointSizeF(general.pointSizeF());
    }
    // 0 keeps the platform's size for that font.
    if (size != 0)
        font.setPointSizeF(qreal(qBound(smallestPointSize, size, largestPointSize)));
    return font;
}

void CodePreview::follow(ShownTheme &shown)
{
    connect(&shown, &ShownTheme::changed, this, [this, &shown] {
        if (!shown.isEmpty())
            showTheme(shown.theme());
    });
    if (!shown.isEmpty())
        showTheme(shown.theme());
}

Color CodePreview::drawn(Role role) const
{
    const Color c = shown.color(role);
    return view ? view(c) : c;
}

void CodePreview::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    if (showsAnything)
        restyle([](Role) { return true; }, false);
}

void CodePreview::showTheme(const Theme &theme)
{
    const bool fontChanged = !showsAnything || theme.font != shown.font || theme.size != shown.size;
    std::array<bool, roleCount> changed{};
    for (const RoleInfo &info : roleTable)
        changed[size_t(info.role)] = !showsAnything || theme.color(info.role) != shown.color(info.role);
    // Highlights are mixed with the background, so they follow it.
    if (changed[size_t(Role::Background)])
        changed[size_t(Role::Debugger)] = changed[size_t(Role::Blocks)] = true;
    shown = theme;
    showsAnything = true;
    restyle([&changed](Role r) { return changed[size_t(r)]; }, fontChanged);
}

void CodePreview::restyle(const std::function<bool(Role)> &which, bool wholeText)
{
    QTextCursor cursor(document());
    // A new font changes the whole text: it is laid out once, at the end.
    // Otherwise each line's runs change together, so that only the lines a
    // colour is on are laid out and painted again, not every line from the
    // first change to the last.
    int lineInEdit = -1;
    if (wholeText) {
        cursor.beginEditBlock();
        QTextCharFormat whole;
        whole.setFont(codeFont(shown.font, shown.size), QTextCharFormat::FontPropertiesAll);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(whole);
    }
    const auto apply = [&](const CodeSample::ColorRun &run, const QTextCharFormat &format) {
        if (!wholeText) {
            const int line = document()->findBlock(run.start).blockNumber();
            if (line != lineInEdit) {
                if (lineInEdit >= 0)
                    cursor.endEditBlock();
                cursor.beginEditBlock();
                lineInEdit = line;
            }
        }
        cursor.setPosition(run.start);
        cursor.setPosition(run.start + run.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    };
    const auto paintRuns = [&](const auto &runs) {
        for (const CodeSample::ColorRun &run : runs) {
            if (!wholeText && !which(run.role))
                continue;
            QTextCharFormat color;
            color.setForeground(toQColor(drawn(run.role)));
            apply(run, color);
        }
    };
    paintRuns(CodeSample::colorRuns);
    paintRuns(CodeSample::extraRuns);
    const Color background = drawn(Role::Background);
    for (const auto &run : CodeSample::backgroundRuns) {
        if (!wholeText && !which(run.role))
            continue;
        QTextCharFormat behind;
        behind.setBackground(toQColor(ColourScience::blendOver(drawn(run.role), background)));
        apply(run, behind);
    }
    if (wholeText || lineInEdit >= 0)
        cursor.endEditBlock();

    if (wholeText || which(Role::Background)) {
        QPalette p = palette();
        p.setColor(QPalette::Base, toQColor(background));
        setPalette(p);
        // The scroll bar sits in the editor, so it takes the editor's colours.
        QPalette bar = verticalScrollBar()->palette();
        const QColor base = toQColor(background);
        const QColor handle = toQColor(ColourScience::blendOver(Color::rgb(128, 128, 128, 140), background));
        bar.setColor(QPalette::Window, base);
        bar.setColor(QPalette::Base, base);
        bar.setColor(QPalette::Button, handle);
        bar.setColor(QPalette::Light, handle.lighter(110));
        bar.setColor(QPalette::Dark, handle.darker(110));
        verticalScrollBar()->setPalette(bar);
        horizontalScrollBar()->setPalette(bar);
    }
    if (wholeText || which(Role::Cursor))
        viewport()->update(caretRect().adjusted(-2, -2, 2, 2));
}

QRect CodePreview::caretRect() const
{
    QTextCursor at(document());
    at.setPosition(CodeSample::caretPosition);
    QRect r = cursorRect(at);
    r.setWidth(2);
    return r;
}

int CodePreview::positionOf(Role role)
{
    if (role == Role::Cursor)
        return CodeSample::caretPosition;
    const auto &map = roleMap();
    for (size_t i = 0; i < map.size(); ++i) {
        if (map[i] == qint8(role))
            return int(i);
    }
    return -1; // the background: anywhere nothing else is
}

std::optional<Role> CodePreview::roleAt(const QPoint &viewportPos) const
{
    if (!showsAnything)
        return std::nullopt;
    if (caretRect().adjusted(-3, 0, 3, 0).contains(viewportPos))
        return Role::Cursor;
    const QPointF inDocument = viewportPos + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    if (position >= 0 && position < CodeSample::fullLength && roleMap()[size_t(position)] >= 0) {
        const QChar ch = document()->characterAt(position);
        const Role role = Role(roleMap()[size_t(position)]);
        // Blanks inside a foreground run show the background; highlights
        // are drawn behind blanks too.
        if (!ch.isSpace() || role == Role::Debugger || role == Role::Blocks)
            return role;
    }
    return Role::Background;
}

void CodePreview::paintEvent(QPaintEvent *event)
{
    // QTextEdit draws every line across the bounding rectangle of what is to
    // be painted; after a colour change that is a few lines far apart, so each
    // is drawn on its own.
    const QRegion region = event->region();
    if (region.rectCount() > 1 && region.rectCount() <= 8) {
        for (const QRect &part : region) {
            QPaintEvent partEvent(part);
            QTextEdit::paintEvent(&partEvent);
        }
    } else {
        QTextEdit::paintEvent(event);
    }
    if (!showsAnything)
        return;
    QPainter painter(viewport());
    painter.fillRect(caretRect(), toQColor(drawn(Role::Cursor)));
}

bool CodePreview::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (const auto role = roleAt(help->pos()))
            QToolTip::showText(help->globalPos(), roleInfo(*role).label, viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

void CodePreview::mousePressEvent(QMouseEvent *event)
{
    QTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (const auto role = roleAt(event->position().toPoint()))
            emit roleClicked(*role);
    }
}

void CodePreview::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) {
        if (const auto role = roleAt(event->position().toPoint()))
            emit roleActivated(*role);
    }
}

void CodePreview::focusOutEvent(QFocusEvent *event)
{
    // The selection shows only while the preview has the focus, and comes
    // back with it.
    if (textCursor().hasSelection()) {
        hiddenSelection = textCursor();
        QTextCursor plain = hiddenSelection;
        plain.clearSelection();
        setTextCursor(plain);
    }
    QTextEdit::focusOutEvent(event);
}

void CodePreview::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (!hiddenSelection.isNull()) {
        setTextCursor(hiddenSelection);
        hiddenSelection = QTextCursor();
    }
}
