// Small hand-made themes and the built-in ones, for the tests of the colour
// algorithms.
#pragma once

#include "format/themeformat.h"
#include "model/readability.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTest>

namespace Fixtures {

// RRGGBB or RRGGBBAA, as in theme files.
inline Color hex(QStringView digits)
{
    const uint value = digits.toUInt(nullptr, 16);
    return digits.size() == 8 ? Color::rgb(quint8(value >> 24), quint8(value >> 16), quint8(value >> 8), quint8(value))
                              : Color::rgb(quint8(value >> 16), quint8(value >> 8), quint8(value));
}

inline QString hexText(Color c)
{
    return QStringLiteral("%1").arg(c.packed() << 8 | c.alpha, 8, 16, QLatin1Char('0')).toUpper();
}

inline Role roleNamed(QStringView label)
{
    for (const RoleInfo &info : roleTable) {
        if (info.label == label)
            return info.role;
    }
    qFatal("no role labelled %s", qPrintable(label.toString()));
}

// Fourteen colours in role-table order.
inline Theme themeOf(const QString &name, const QStringList &colours)
{
    Q_ASSERT(colours.size() == roleCount);
    Theme t;
    t.name = name;
    t.font = QStringLiteral("Menlo");
    t.size = 13;
    for (const RoleInfo &info : roleTable)
        t.setColor(info.role, hex(colours.at(qsizetype(info.role))));
    return t;
}

// Dark text on white that passes every check with no look-alikes under any
// vision.
inline Theme lightTheme()
{
    return themeOf(QStringLiteral("Light"), {"0000C0", "A0301A", "206020", "206020", "000000", "5A5A5A", "8A8A8A",
                                             "FFFFFF", "000000", "3070C0", "E02000", "FFF0A0", "0050A0", "D8E8FF"});
}

// Light text on near-black that passes every check, no look-alikes with
// normal vision.
inline Theme darkTheme()
{
    return themeOf(QStringLiteral("Dark"), {"7AA2F7", "9ECE6A", "FF9E64", "FF9E64", "E0E0E8", "8A8FA8", "70758C",
                                            "1A1B26", "FFFFFF", "5A7AB0", "FF5050", "3A3520", "7DCFFF", "283048"});
}

// A theme with some colours changed: "Comments=B5B5B5, URLs=C0C0C0", by label.
inline Theme with(Theme t, const QString &changes)
{
    for (const QString &change : changes.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype eq = change.lastIndexOf(u'=');
        t.setColor(roleNamed(QStringView(change).left(eq).trimmed()), hex(QStringView(change).mid(eq + 1).trimmed()));
    }
    return t;
}

// The themes the program ships, read with the program's own reader.
inline QList<Theme> builtInThemes()
{
    QList<Theme> themes;
    const QDir folder(QStringLiteral(DIRAVIZI_SOURCE_RESOURCES "/themes"));
    for (const QString &file : folder.entryList({QStringLiteral("*.xojo_theme")}, QDir::Files, QDir::Name)) {
        QFile f(folder.filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file));
        ThemeFormat::ParseResult parsed = ThemeFormat::parse(f.readAll(), Theme::defaults());
        if (parsed.outcome != ThemeFormat::ParseResult::Ok)
            qFatal("%s: %s", qPrintable(file), qPrintable(parsed.message()));
        parsed.theme.name = ThemeFormat::themeNameFromFileName(file);
        themes.append(parsed.theme);
    }
    return themes;
}

// "Comments/Code Editor Background 2.05" for every failing check.
inline QStringList failing(const ReadabilityReport &report)
{
    QStringList out;
    for (const ContrastCheck &c : report.contrast) {
        if (!c.passes)
            out << QStringLiteral("%1/%2 %3")
                       .arg(roleInfo(c.role).label, roleInfo(c.against).label, QString::number(c.ratio, 'f', 2));
    }
    return out;
}

inline QStringList lookAlikeTexts(const ReadabilityReport &report, ColourScience::Vision vision)
{
    QStringList out;
    for (const LookAlike &l : report.lookAlikes) {
        if (l.vision == vision)
            out << lookAlikeText(l);
    }
    return out;
}

} // namespace Fixtures

inline char *toString(const Color &c)
{
    return QTest::toString(QLatin1Char('#') + Fixtures::hexText(c));
}
