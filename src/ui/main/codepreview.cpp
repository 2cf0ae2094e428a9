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
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextFrame>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <vector>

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

QChar characterAt(int position)
{
    return position < CodeSample::extraStart ? CodeSample::text[position]
                                             : CodeSample::extraText[position - CodeSample::extraStart];
}

// Stretches of text on one line in one colour over one thing: the text's role
// and what it is drawn on (the background, or a highlight), so that a
// translucent colour is blended over what is behind it, as the checks blend it.
struct Stretch
{
    int start;
    int length;
    Role role;
    Role over;
};

const std::vector<Stretch> &textStretches()
{
    static const auto stretches = [] {
        std::array<qint8, CodeSample::fullLength> text;
        std::array<qint8, CodeSample::fullLength> under;
        text.fill(-1);
        under.fill(qint8(Role::Background));
        for (const auto &run : CodeSample::colorRuns)
            std::fill_n(text.begin() + run.start, run.length, qint8(run.role));
        for (const auto &run : CodeSample::extraRuns)
            std::fill_n(text.begin() + run.start, run.length, qint8(run.role));
        for (const auto &run : CodeSample::backgroundRuns)
            std::fill_n(under.begin() + run.start, run.length, qint8(run.role));
        std::vector<Stretch> out;
        for (int i = 0; i < CodeSample::fullLength; ++i) {
            if (text[size_t(i)] < 0 || characterAt(i) == u'\n')
                continue;
            if (!out.empty() && out.back().start + out.back().length == i && out.back().role == Role(text[size_t(i)])
                && out.back().over == Role(under[size_t(i)]))
                ++out.back().length;
            else
                out.push_back({i, 1, Role(text[size_t(i)]), Role(under[size_t(i)])});
        }
        return out;
    }();
    return stretches;
}

// Where a role shows, as stretches of one line each: its text, or for a
// highlight the stretch it is behind.
QList<std::pair<int, int>> placesOf(Role role)
{
    QList<std::pair<int, int>> places;
    for (const auto &run : CodeSample::backgroundRuns) {
        if (run.role == role)
            places.append({run.start, run.length});
    }
    for (const Stretch &s : textStretches()) {
        if (s.role != role)
            continue;
        if (!places.isEmpty() && places.back().first + places.back().second == s.start)
            places.back().second += s.length;
        else
            places.append({s.start, s.length});
    }
    return places;
}

// How long the places of a selected role stay marked.
constexpr int markMs = 900;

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
    // The text comes with the first theme, in its font: laid out once.
    paintedText.resize(textStretches().size());
    paintedBehind.resize(CodeSample::backgroundRuns.size());
    markTimer.setSingleShot(true);
    markTimer.setInterval(markMs);
    connect(&markTimer, &QTimer::timeout, this, [this] {
        marked.reset();
        viewport()->update();
    });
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

Color CodePreview::paintedBackground() const
{
    const Color background = shown.color(Role::Background);
    return ColourScience::blendOver(background, background);
}

Color CodePreview::painted(Role role, Role over) const
{
    const Color background = paintedBackground();
    const Color under = over == Role::Background ? background : ColourScience::blendOver(shown.color(over), background);
    const Color c = role == Role::Background ? background : ColourScience::blendOver(shown.color(role), under);
    return view ? view(c) : c;
}

void CodePreview::setColorView(std::function<Color(Color)> colorView)
{
    view = std::move(colorView);
    if (showsAnything)
        restyle(false);
}

void CodePreview::showTheme(const Theme &theme)
{
    const bool fontChanged = !showsAnything || theme.font != shown.font || theme.size != shown.size;
    shown = theme;
    showsAnything = true;
    restyle(fontChanged);
}

void CodePreview::restyle(bool wholeText)
{
    QTextCursor cursor(document());
    // A new font changes the whole text: it is laid out once, at the end.
    // Otherwise each line's stretches change together, so that only the lines
    // a colour is on are laid out and painted again, not every line from the
    // first change to the last. Only what is painted differently is touched.
    int lineInEdit = -1;
    bool inserted = false;
    if (wholeText) {
        cursor.beginEditBlock();
        QTextCharFormat whole;
        whole.setFont(codeFont(shown.font, shown.size), QTextCharFormat::FontPropertiesAll);
        if (document()->isEmpty()) {
            inserted = true;
            cursor.insertText(CodeSample::text.toString() + CodeSample::extraText.toString(), whole);
        } else {
            cursor.select(QTextCursor::Document);
            cursor.mergeCharFormat(whole);
        }
    }
    const auto apply = [&](int start, int length, const QTextCharFormat &format) {
        if (!wholeText) {
            const int line = document()->findBlock(start).blockNumber();
            if (line != lineInEdit) {
                if (lineInEdit >= 0)
                    cursor.endEditBlock();
                cursor.beginEditBlock();
                lineInEdit = line;
            }
        }
        cursor.setPosition(start);
        cursor.setPosition(start + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    };
    const std::vector<Stretch> &stretches = textStretches();
    for (size_t i = 0; i < stretches.size(); ++i) {
        const QColor c = toQColor(painted(stretches[i].role, stretches[i].over));
        if (!wholeText && c == paintedText[i])
            continue;
        paintedText[i] = c;
        QTextCharFormat color;
        color.setForeground(c);
        apply(stretches[i].start, stretches[i].length, color);
    }
    for (size_t i = 0; i < CodeSample::backgroundRuns.size(); ++i) {
        const CodeSample::ColorRun &run = CodeSample::backgroundRuns[i];
        const QColor c = toQColor(painted(run.role, Role::Background));
        if (!wholeText && c == paintedBehind[i])
            continue;
        paintedBehind[i] = c;
        QTextCharFormat behind;
        behind.setBackground(c);
        apply(run.start, run.length, behind);
    }
    if (wholeText || lineInEdit >= 0)
        cursor.endEditBlock();
    // The text cursor was pushed past the text inserted before it; the view
    // starts at the beginning.
    if (inserted)
        setTextCursor(QTextCursor(document()));
    if (wholeText)
        centreText();

    const QColor base = toQColor(painted(Role::Background, Role::Background));
    if (wholeText || base != paintedBase) {
        paintedBase = base;
        QPalette p = palette();
        p.setColor(QPalette::Base, base);
        setPalette(p);
        // The scroll bar sits in the editor, so it takes the editor's colours.
        QPalette bar = verticalScrollBar()->palette();
        Color handleColour = ColourScience::blendOver(Color::rgb(128, 128, 128, 140), paintedBackground());
        const QColor handle = toQColor(view ? view(handleColour) : handleColour);
        bar.setColor(QPalette::Window, base);
        bar.setColor(QPalette::Base, base);
        bar.setColor(QPalette::Button, handle);
        bar.setColor(QPalette::Light, handle.lighter(110));
        bar.setColor(QPalette::Dark, handle.darker(110));
        verticalScrollBar()->setPalette(bar);
        horizontalScrollBar()->setPalette(bar);
    }
    const QColor caret = toQColor(painted(Role::Cursor, Role::Background));
    if (wholeText || caret != paintedCaret) {
        paintedCaret = caret;
        viewport()->update(caretRect().adjusted(-2, -2, 2, 2));
    }
}

void CodePreview::centreText()
{
    // Each new margin lays the text out again; a hidden preview is centred
    // once it is shown, at the size it is shown at.
    if (!isVisible())
        return;
    QTextDocument *doc = document();
    QTextFrame *root = doc->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    const qreal margin = doc->documentMargin();
    // The text's own size, without the room given to it before.
    const qreal textWidth = doc->idealWidth() - format.leftMargin() + margin;
    const qreal textHeight = doc->size().height() - format.topMargin() + margin;
    const qreal left = margin + std::max(0.0, std::floor((viewport()->width() - textWidth) / 2));
    const qreal top = margin + std::max(0.0, std::floor((viewport()->height() - textHeight) / 2));
    if (left == format.leftMargin() && top == format.topMargin())
        return;
    format.setLeftMargin(left);
    format.setTopMargin(top);
    root->setFrameFormat(format);
}

QSize CodePreview::wholeTextSize() const
{
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const qreal margin = document()->documentMargin();
    // Without the room centring gave it; a pixel more for rounding.
    const int width = int(std::ceil(document()->idealWidth() - format.leftMargin() + margin)) + 1;
    const int height = int(std::ceil(document()->size().height() - format.topMargin() + margin)) + 1;
    return QSize(width, height) + QSize(2 * frameWidth(), 2 * frameWidth());
}

void CodePreview::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    centreText();
}

void CodePreview::showEvent(QShowEvent *event)
{
    QTextEdit::showEvent(event);
    centreText();
}

void CodePreview::markRole(Role role)
{
    marked = role;
    markTimer.start();
    viewport()->update();
}

QList<QRect> CodePreview::markedRects() const
{
    QList<QRect> rects;
    if (!marked || !showsAnything)
        return rects;
    if (*marked == Role::Background) {
        rects.append(viewport()->rect().adjusted(1, 1, -2, -2));
        return rects;
    }
    if (*marked == Role::Cursor) {
        rects.append(caretRect().adjusted(-3, -1, 3, 1));
        return rects;
    }
    for (const auto &[start, length] : placesOf(*marked)) {
        QTextCursor at(document());
        at.setPosition(start);
        const QRect left = cursorRect(at);
        at.setPosition(start + length);
        const QRect right = cursorRect(at);
        rects.append(QRect(QPoint(left.left(), left.top()), QPoint(right.left(), left.bottom())).adjusted(-2, 0, 2, 0));
    }
    return rects;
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
    painter.fillRect(caretRect(), paintedCaret);
    // The places of a role just selected, outlined in what stands out most
    // from the background.
    const QList<QRect> places = markedRects();
    if (!places.isEmpty()) {
        const bool dark = ColourScience::relativeLuminance(paintedBackground()) < 0.18;
        const QColor ink = dark ? QColor(255, 214, 0) : QColor(213, 0, 120);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ink, 2));
        QColor wash = ink;
        wash.setAlpha(40);
        painter.setBrush(wash);
        for (const QRect &r : places)
            painter.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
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
