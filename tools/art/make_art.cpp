// Generator for the Diravizi artwork: toolbar icons, the product icon in all
// sizes and the Zododade studio logo.  Everything is drawn with QPainter from
// simple geometry so that the pictures can be re-made at any time.
//
// Usage: diravizi-art <resources-dir>
// (run with QT_QPA_PLATFORM=offscreen when there is no display)

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// ---------------------------------------------------------------- palette --

// Syntax colours shared by the product icon and the "new" toolbar icon.
const QColor kTeal(0x2E, 0xB8, 0xAC);
const QColor kRose(0xE8, 0x5A, 0x86);
const QColor kAmber(0xF2, 0xA2, 0x3C);
const QColor kGold(0xF4, 0xD0, 0x5E);
const QColor kViolet(0x8F, 0x7F, 0xF2);
const QColor kIvory(0xFB, 0xF7, 0xF0);

// Toolbar family: light neutral bodies, one accent hue per action, and a
// darker outline of the same hue so that each shape reads on light and dark
// toolbars alike.
const QColor kPaperTop(0xF6, 0xF7, 0xFA);
const QColor kPaperBottom(0xDC, 0xE1, 0xE9);
const QColor kPaperLine(0x4A, 0x53, 0x63);
const QColor kTrayTop(0xA7, 0xB1, 0xC2);
const QColor kTrayBottom(0x7E, 0x8A, 0x9E);
const QColor kTrayLine(0x3F, 0x48, 0x58);
const QColor kGreen(0x3F, 0xAE, 0x5E);
const QColor kGreenLine(0x1F, 0x6B, 0x37);
const QColor kRed(0xE0, 0x5A, 0x4E);
const QColor kRedDark(0xC0, 0x3F, 0x35);
const QColor kRedLine(0x7A, 0x25, 0x1E);
const QColor kBlue(0x4A, 0x95, 0xE6);
const QColor kBlueDark(0x2F, 0x76, 0xC8);
const QColor kBlueLine(0x1B, 0x4C, 0x8A);
const QColor kOrange(0xF3, 0x95, 0x3E);
const QColor kOrangeDark(0xD9, 0x73, 0x20);
const QColor kOrangeLine(0x8A, 0x45, 0x0E);

// ---------------------------------------------------------------- helpers --

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

bool save(const QImage &img, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG");
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << " (" << img.width() << "x"
                        << img.height() << ")\n";
    return ok;
}

QLinearGradient vertical(qreal y0, qreal y1, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(0, y0, 0, y1);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QPen outline(const QColor &c, qreal width = 1.0)
{
    QPen pen(c, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A separable box blur on a premultiplied image, run three times for an
// approximately Gaussian result.  Used only for soft shadows.
QImage blurred(const QImage &src, int radius)
{
    if (radius < 1)
        return src;
    QImage a = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = a.width();
    const int h = a.height();
    auto pass = [&](bool horizontal) {
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        const int lines = horizontal ? h : w;
        const int length = horizontal ? w : h;
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0};
                int count = 0;
                for (int k = i - radius; k <= i + radius; ++k) {
                    if (k < 0 || k >= length) {
                        ++count;
                        continue;
                    }
                    const QRgb p = horizontal ? a.pixel(k, line) : a.pixel(line, k);
                    sum[0] += qAlpha(p);
                    sum[1] += qRed(p);
                    sum[2] += qGreen(p);
                    sum[3] += qBlue(p);
                    ++count;
                }
                const QRgb q = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                if (horizontal)
                    out.setPixel(i, line, q);
                else
                    out.setPixel(line, i, q);
            }
        }
        a = out;
    };
    for (int n = 0; n < 3; ++n) {
        pass(true);
        pass(false);
    }
    return a;
}

// ---------------------------------------------------------- product icon --

// The product icon: a dark rounded tile (a code editor at night) holding an
// ivory curly brace and rows of coloured "tokens" that double as swatches.
// Geometry is designed on a 1024 grid.  Small renderings use fewer, fatter
// rows so that the picture stays legible at 16 and 32 pixels.
void paintProductIcon(QPainter &p, int size, bool withShadow)
{
    const qreal s = size / 1024.0;
    const bool small = size <= 48;
    const bool tiny = size <= 16;

    // Tile rectangle on the 1024 grid; small sizes use nearly all the room.
    const QRectF tile = tiny ? QRectF(24, 24, 976, 976)
                      : small ? QRectF(40, 40, 944, 944)
                      : withShadow ? QRectF(84, 70, 856, 856)   // room for the shadow
                                   : QRectF(84, 84, 856, 856);
    const qreal radius = tile.width() * 0.225;

    if (withShadow && !small) {
        QImage shadow = blank(size, size);
        {
            QPainter sp(&shadow);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.scale(s, s);
            sp.setPen(Qt::NoPen);
            sp.setBrush(QColor(0, 0, 0, 120));
            sp.drawRoundedRect(tile.translated(0, 22), radius, radius);
        }
        p.drawImage(0, 0, blurred(shadow, std::max(1, size / 60)));
    }

    p.save();
    p.scale(s, s);
    p.setRenderHint(QPainter::Antialiasing);

    // Tile body: deep slate-indigo, slightly lighter at the top.
    QPainterPath tilePath;
    tilePath.addRoundedRect(tile, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(tile.top(), tile.bottom(), QColor(0x2E, 0x36, 0x52), QColor(0x16, 0x1B, 0x2C)));
    p.drawPath(tilePath);

    // A faint teal glow in the upper left, the signature theme's accent.
    p.save();
    p.setClipPath(tilePath);
    QRadialGradient glow(tile.left() + tile.width() * 0.2, tile.top() + tile.height() * 0.1,
                         tile.width() * 0.9);
    glow.setColorAt(0, QColor(0x2E, 0xB8, 0xAC, 70));
    glow.setColorAt(1, QColor(0x2E, 0xB8, 0xAC, 0));
    p.setBrush(glow);
    p.drawRect(tile);
    p.restore();

    // Rim: light inner edge for dark backgrounds, dark outer edge for light.
    const qreal rim = small ? 1024.0 / size : 6;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x0C, 0x0F, 0x1A, 200), rim));
    p.drawRoundedRect(tile.adjusted(rim / 2, rim / 2, -rim / 2, -rim / 2), radius, radius);
    p.setPen(QPen(QColor(255, 255, 255, 40), rim));
    p.drawRoundedRect(tile.adjusted(rim * 1.5, rim * 1.5, -rim * 1.5, -rim * 1.5), radius - rim,
                      radius - rim);

    // Map a 0..1000 "content" coordinate system onto the tile.
    p.translate(tile.left(), tile.top());
    p.scale(tile.width() / 1000.0, tile.height() / 1000.0);

    // Curly brace.
    {
        QPainterPath brace;
        const qreal x = small ? 250 : 235;     // spine
        const qreal tip = small ? 150 : 150;   // point
        const qreal end = small ? 330 : 305;   // ends of the arms
        const qreal top = small ? 190 : 205;
        const qreal bottom = 1000 - top;
        brace.moveTo(end, top);
        brace.cubicTo(x + 15, top, x, top + 25, x, top + 80);
        brace.lineTo(x, 420);
        brace.cubicTo(x, 470, x - 35, 495, tip, 500);
        brace.cubicTo(x - 35, 505, x, 530, x, 580);
        brace.lineTo(x, bottom - 80);
        brace.cubicTo(x, bottom - 25, x + 15, bottom, end, bottom);
        QPen pen(kIvory, tiny ? 110 : small ? 90 : 62);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(brace);
    }

    // Token rows.
    struct Token {
        qreal x0, x1;
        QColor colour;
    };
    struct Row {
        qreal y;
        std::vector<Token> tokens;
    };
    std::vector<Row> rows;
    qreal thickness;
    if (tiny) {
        thickness = 130;
        rows = {{290, {{420, 830, kTeal}}},
                {500, {{420, 760, kRose}}},
                {710, {{420, 830, kAmber}}}};
    } else if (small) {
        thickness = 105;
        rows = {{280, {{410, 620, kTeal}, {680, 840, kRose}}},
                {500, {{480, 800, kAmber}}},
                {720, {{410, 560, kViolet}, {620, 840, kGold}}}};
    } else {
        thickness = 74;
        rows = {{265, {{395, 600, kTeal}, {648, 830, kRose}}},
                {400, {{470, 790, kAmber}}},
                {535, {{470, 590, kViolet}, {638, 745, kGold}}},
                {670, {{470, 700, kRose}}},
                {805, {{395, 530, kTeal}, {578, 672, kAmber}}}};
    }
    p.setPen(Qt::NoPen);
    for (const Row &row : rows) {
        for (const Token &t : row.tokens) {
            const QRectF r(t.x0, row.y - thickness / 2, t.x1 - t.x0, thickness);
            p.setBrush(vertical(r.top(), r.bottom(), t.colour.lighter(112), t.colour));
            p.drawRoundedRect(r, thickness / 2, thickness / 2);
        }
    }

    // A caret after the last token on the large renderings.
    if (!small) {
        p.setBrush(kIvory);
        p.drawRoundedRect(QRectF(712, 805 - 58, 26, 116), 13, 13);
    }

    p.restore();
}

QImage productIcon(int size, bool withShadow)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    paintProductIcon(p, size, withShadow);
    return img;
}

// --------------------------------------------------------- toolbar icons --

using Painter32 = std::function<void(QPainter &)>;

// Draws a toolbar icon designed on a 32x32 grid at the requested size.
QImage toolbarIcon(int size, const Painter32 &draw)
{
    QImage img = blank(size, size);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return img;
}

// Round badge with a white glyph, used for the "+" on the new icon.
void badge(QPainter &p, QPointF c, qreal r, const QColor &fill, const QColor &line)
{
    p.setPen(outline(line));
    p.setBrush(vertical(c.y() - r, c.y() + r, fill.lighter(115), fill.darker(108)));
    p.drawEllipse(c, r, r);
}

void drawNew(QPainter &p)
{
    // Page with a folded corner.
    QPainterPath page;
    page.moveTo(5.5, 2.5);
    page.lineTo(18.5, 2.5);
    page.lineTo(24.5, 8.5);
    page.lineTo(24.5, 28.5);
    page.lineTo(5.5, 28.5);
    page.closeSubpath();
    p.setPen(outline(kPaperLine));
    p.setBrush(vertical(2.5, 28.5, kPaperTop, kPaperBottom));
    p.drawPath(page);

    QPainterPath fold;
    fold.moveTo(18.5, 2.5);
    fold.lineTo(18.5, 8.5);
    fold.lineTo(24.5, 8.5);
    fold.closeSubpath();
    p.setBrush(QColor(0xC3, 0xCA, 0xD6));
    p.drawPath(fold);

    // Swatch rows, like highlighted code.
    p.setPen(Qt::NoPen);
    const struct {
        qreal x0, x1, y;
        QColor c;
    } bars[] = {{8.5, 15.5, 11, kTeal}, {8.5, 20.5, 15, kRose}, {8.5, 13.5, 19, kAmber},
                {8.5, 12.0, 23, kViolet}};
    for (const auto &b : bars) {
        p.setBrush(b.c);
        p.drawRoundedRect(QRectF(b.x0, b.y - 1.25, b.x1 - b.x0, 2.5), 1.25, 1.25);
    }

    // Plus badge.
    const QPointF c(23.5, 23.5);
    badge(p, c, 7, kGreen, kGreenLine);
    QPen plus(Qt::white, 2.4);
    plus.setCapStyle(Qt::RoundCap);
    p.setPen(plus);
    p.drawLine(QPointF(c.x() - 3.6, c.y()), QPointF(c.x() + 3.6, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - 3.6), QPointF(c.x(), c.y() + 3.6));
}

void drawDelete(QPainter &p)
{
    // Handle.
    p.setPen(outline(kRedLine));
    p.setBrush(kRedDark);
    p.drawRoundedRect(QRectF(12.5, 3.5, 7, 4), 1.5, 1.5);

    // Body: a slightly tapered can.
    QPainterPath body;
    body.moveTo(7.5, 9.5);
    body.lineTo(24.5, 9.5);
    body.lineTo(23.0, 27.0);
    body.quadTo(22.9, 28.5, 21.5, 28.5);
    body.lineTo(10.5, 28.5);
    body.quadTo(9.1, 28.5, 9.0, 27.0);
    body.closeSubpath();
    p.setBrush(vertical(9.5, 28.5, kRed, kRedDark));
    p.drawPath(body);

    // Ribs.
    QPen rib(QColor(255, 255, 255, 150), 1.6);
    rib.setCapStyle(Qt::RoundCap);
    p.setPen(rib);
    p.drawLine(QPointF(12.5, 13.5), QPointF(12.9, 25.0));
    p.drawLine(QPointF(16.0, 13.5), QPointF(16.0, 25.0));
    p.drawLine(QPointF(19.5, 13.5), QPointF(19.1, 25.0));

    // Lid.
    p.setPen(outline(kRedLine));
    p.setBrush(vertical(6.5, 10.5, kRed.lighter(110), kRedDark));
    p.drawRoundedRect(QRectF(4.5, 6.5, 23, 4), 1.5, 1.5);
}

// Open tray shared by the import and export icons.
void drawTray(QPainter &p)
{
    QPainterPath tray;
    tray.moveTo(3.5, 18.5);
    tray.lineTo(10.0, 18.5);
    tray.lineTo(11.5, 22.5);
    tray.lineTo(20.5, 22.5);
    tray.lineTo(22.0, 18.5);
    tray.lineTo(28.5, 18.5);
    tray.lineTo(28.5, 26.5);
    tray.quadTo(28.5, 28.5, 26.5, 28.5);
    tray.lineTo(5.5, 28.5);
    tray.quadTo(3.5, 28.5, 3.5, 26.5);
    tray.closeSubpath();
    p.setPen(outline(kTrayLine));
    p.setBrush(vertical(18.5, 28.5, kTrayTop, kTrayBottom));
    p.drawPath(tray);
}

// A fat arrow pointing down (down == true) or up, centred on x = 16.
void drawArrow(QPainter &p, qreal tailY, qreal tipY, const QColor &fill, const QColor &dark,
               const QColor &line)
{
    const bool down = tipY > tailY;
    const qreal dir = down ? 1 : -1;
    const qreal headLength = 7.5;
    const qreal headHalf = 7.0;
    const qreal shaftHalf = 2.75;
    const qreal neck = tipY - dir * headLength;

    QPainterPath arrow;
    arrow.moveTo(16 - shaftHalf, tailY);
    arrow.lineTo(16 + shaftHalf, tailY);
    arrow.lineTo(16 + shaftHalf, neck);
    arrow.lineTo(16 + headHalf, neck);
    arrow.lineTo(16, tipY);
    arrow.lineTo(16 - headHalf, neck);
    arrow.lineTo(16 - shaftHalf, neck);
    arrow.closeSubpath();
    p.setPen(outline(line));
    p.setBrush(vertical(std::min(tailY, tipY), std::max(tailY, tipY), fill.lighter(110), dark));
    p.drawPath(arrow);
}

void drawImport(QPainter &p)
{
    drawTray(p);
    drawArrow(p, 2.5, 20.5, kBlue, kBlueDark, kBlueLine);
}

void drawExport(QPainter &p)
{
    drawTray(p);
    drawArrow(p, 20.5, 2.5, kOrange, kOrangeDark, kOrangeLine);
}

// ------------------------------------------------------------ studio logo --

// The Zododade mark: a diamond-shaped tile in a coral-to-plum gradient with a
// white Z, above the name set in DejaVu Sans Bold.  Designed on a 100x77 grid.
QImage studioLogo(int scale)
{
    const int w = 100 * scale;
    const int h = 77 * scale;
    QImage img = blank(w, h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);

    const QColor coral(0xF2, 0x6B, 0x4F);
    const QColor plum(0x7A, 0x3B, 0x8F);

    // Emblem: rounded diamond.
    const QPointF c(50, 24);
    const qreal r = 21;
    QPainterPath diamond;
    diamond.addRoundedRect(QRectF(-r / std::sqrt(2.0), -r / std::sqrt(2.0), r * std::sqrt(2.0),
                                  r * std::sqrt(2.0)),
                           5, 5);
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(45);
    diamond = t.map(diamond);
    QLinearGradient g(c.x() - r, c.y() - r, c.x() + r, c.y() + r);
    g.setColorAt(0, coral);
    g.setColorAt(1, plum);
    p.setPen(QPen(QColor(0x4A, 0x22, 0x5C, 200), 0.8));
    p.setBrush(g);
    p.drawPath(diamond);

    // The Z.
    QPainterPath z;
    z.moveTo(c.x() - 7.5, c.y() - 8);
    z.lineTo(c.x() + 7.5, c.y() - 8);
    z.lineTo(c.x() - 7.5, c.y() + 8);
    z.lineTo(c.x() + 7.5, c.y() + 8);
    QPen zp(Qt::white, 3.6);
    zp.setJoinStyle(Qt::RoundJoin);
    zp.setCapStyle(Qt::RoundCap);
    p.setPen(zp);
    p.setBrush(Qt::NoBrush);
    p.drawPath(z);

    // Three small dots under the emblem: the "o"s of the name.
    p.setPen(Qt::NoPen);
    const QColor dots[] = {coral, QColor(0xB5, 0x52, 0x86), plum};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(QPointF(44 + i * 6, 51), 1.6, 1.6);
    }

    // Wordmark, fitted to the width.
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    const QString name = QStringLiteral("ZODODADE");
    QFontMetricsF fm(font);
    qreal width = fm.horizontalAdvance(name);
    while (width > 94 && font.pixelSize() > 8) {
        font.setPixelSize(font.pixelSize() - 1);
        fm = QFontMetricsF(font);
        width = fm.horizontalAdvance(name);
    }
    p.setFont(font);
    // Mid-tone coral-to-magenta ink so that the name reads on light and dark
    // window backgrounds alike.
    QLinearGradient inkGradient(3, 0, 97, 0);
    inkGradient.setColorAt(0, QColor(0xE2, 0x60, 0x3F));
    inkGradient.setColorAt(1, QColor(0xA6, 0x47, 0x9C));
    p.setPen(QPen(QBrush(inkGradient), 1));
    const qreal baseline = 72;
    // Letter spacing adds trailing space after the last glyph; centre without it.
    const qreal visible = width - font.letterSpacing();
    p.drawText(QPointF((100 - visible) / 2, baseline), name);
    return img;
}

// ------------------------------------------------------------------ SVG --

QString scalableIconSvg()
{
    // A hand-written vector version of the large product icon.
    return QStringLiteral(R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="1024" height="1024" viewBox="0 0 1024 1024">
  <defs>
    <linearGradient id="tile" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#2E3652"/>
      <stop offset="1" stop-color="#161B2C"/>
    </linearGradient>
    <radialGradient id="glow" cx="0.2" cy="0.1" r="0.9">
      <stop offset="0" stop-color="#2EB8AC" stop-opacity="0.27"/>
      <stop offset="1" stop-color="#2EB8AC" stop-opacity="0"/>
    </radialGradient>
  </defs>
  <rect x="84" y="84" width="856" height="856" rx="193" fill="url(#tile)"/>
  <rect x="84" y="84" width="856" height="856" rx="193" fill="url(#glow)"/>
  <rect x="87" y="87" width="850" height="850" rx="190" fill="none" stroke="#0C0F1A" stroke-opacity="0.78" stroke-width="6"/>
  <rect x="93" y="93" width="838" height="838" rx="187" fill="none" stroke="#FFFFFF" stroke-opacity="0.16" stroke-width="6"/>
  <g transform="translate(84 84) scale(0.856)">
    <path d="M305 205C250 205 235 230 235 285L235 420C235 470 200 495 150 500C200 505 235 530 235 580L235 715C235 770 250 795 305 795"
          fill="none" stroke="#FBF7F0" stroke-width="62" stroke-linecap="round" stroke-linejoin="round"/>
    <g>
      <rect x="395" y="228" width="205" height="74" rx="37" fill="#2EB8AC"/>
      <rect x="648" y="228" width="182" height="74" rx="37" fill="#E85A86"/>
      <rect x="470" y="363" width="320" height="74" rx="37" fill="#F2A23C"/>
      <rect x="470" y="498" width="120" height="74" rx="37" fill="#8F7FF2"/>
      <rect x="638" y="498" width="107" height="74" rx="37" fill="#F4D05E"/>
      <rect x="470" y="633" width="230" height="74" rx="37" fill="#E85A86"/>
      <rect x="395" y="768" width="135" height="74" rx="37" fill="#2EB8AC"/>
      <rect x="578" y="768" width="94" height="74" rx="37" fill="#F2A23C"/>
      <rect x="712" y="747" width="26" height="116" rx="13" fill="#FBF7F0"/>
    </g>
  </g>
</svg>
)svg");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: diravizi-art <resources-dir>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString images = root + "/images/";
    bool ok = true;

    const struct {
        const char *name;
        void (*draw)(QPainter &);
    } toolbar[] = {{"new", drawNew}, {"delete", drawDelete}, {"import", drawImport},
                   {"export", drawExport}};
    for (const auto &icon : toolbar) {
        const QString base = images + "MainWindow_" + icon.name;
        ok &= save(toolbarIcon(32, icon.draw), base + ".png");
        ok &= save(toolbarIcon(64, icon.draw), base + "@2x.png");
    }

    ok &= save(productIcon(180, true), images + "AboutWindow_icon.png");
    ok &= save(productIcon(360, true), images + "AboutWindow_icon@2x.png");

    ok &= save(studioLogo(1), images + "AboutWindow_Zododade.png");
    ok &= save(studioLogo(2), images + "AboutWindow_Zododade@2x.png");

    for (int size : {16, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/icons/hicolor/%2x%2/apps/").arg(root).arg(size);
        ok &= save(productIcon(size, false), dir + "diravizi.png");
    }

    const QString svgDir = root + "/icons/hicolor/scalable/apps/";
    QDir().mkpath(svgDir);
    QFile svg(svgDir + "diravizi.svg");
    if (svg.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        svg.write(scalableIconSvg().toUtf8());
        QTextStream(stdout) << "wrote " << svg.fileName() << "\n";
    } else {
        ok = false;
    }

    return ok ? 0 : 1;
}
