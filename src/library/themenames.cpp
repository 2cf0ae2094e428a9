/*
 * Checks and repairs theme names so that each can be a file name on every system. unsafeProblem
 * covers only what would let a name reach outside the folder, and problem adds Windows' rules on
 * top of it. portable rewrites a foreign name until problem accepts it. fitted cuts a name to the
 * file-name byte limit, and quoted shortens a name for messages.
 */
#include "themenames.h"

#include "files.h"

#include <QStringList>

namespace {

// Characters no theme name may hold: the path separators, and what Windows
// cannot store in a file name (":" would even reach an NTFS stream).
constexpr QStringView separators = u"/\\";
constexpr QStringView notOnWindows = u":*?\"<>|";

bool isControl(QChar ch)
{
    return ch.unicode() < 0x20 || ch.unicode() == 0x7F;
}

bool isForbidden(QChar ch)
{
    return separators.contains(ch) || notOnWindows.contains(ch) || isControl(ch);
}

// Names Windows reserves for devices, with or without an extension.
bool isReservedOnWindows(const QString &name)
{
    // Only the part before the first dot counts, trimmed and upper-cased, so "nul .txt" gives
    // "NUL" and is reserved.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList plain = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    if (plain.contains(stem))
        return true;
    // Exactly one digit from 1 to 9 must follow: "COM3" is reserved, while "COM0" and "COM10" are
    // not.
    return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT")))
           && stem.at(3) >= u'1' && stem.at(3) <= u'9';
}

} // namespace

namespace ThemeNames {

QString unsafeProblem(const QString &name)
{
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("\"%1\" cannot be used as a theme name.").arg(name);
    for (const QChar ch : name) {
        if (separators.contains(ch))
            return QStringLiteral("A theme name cannot contain \"%1\".").arg(ch);
        if (isControl(ch))
            return QStringLiteral("A theme name cannot contain control characters.");
    }
    return {};
}

QString problem(const QString &name)
{
    const QString unsafe = unsafeProblem(name);
    if (!unsafe.isEmpty())
        return unsafe;
    for (const QChar ch : name) {
        if (notOnWindows.contains(ch))
            return QStringLiteral("A theme name cannot contain \"%1\".").arg(ch);
    }
    if (name.endsWith(u'.') || name.endsWith(u' '))
        return QStringLiteral("A theme name cannot end with a dot or a space.");
    if (isReservedOnWindows(name))
        return QStringLiteral("\"%1\" cannot be used as a theme name.").arg(name);
    return {};
}

QString portable(const QString &name, const QString &fallback)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar ch : name)
        safe += isForbidden(ch) ? QChar(u'-') : ch;
    safe = safe.trimmed();
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    // A device name stays recognisable: "CON" becomes "CON-".
    if (isReservedOnWindows(safe)) {
        const qsizetype dot = safe.indexOf(u'.');
        // The dash goes before the first dot, so "con.txt" becomes "con-.txt" and the extension is
        // kept.
        safe.insert(dot < 0 ? safe.size() : dot, u'-');
    }
    // Dots alone, such as "...", end empty and fall back. The recursive call passes an empty
    // fallback, so it recurses at most once and ends at "Imported Theme".
    if (safe.isEmpty() || !problem(safe).isEmpty())
        return fallback.isEmpty() || fallback == name ? QStringLiteral("Imported Theme")
                                                      : portable(fallback, QString());
    return safe;
}

QString fitted(const QString &name, const QString &extension, qint64 number)
{
    const QString suffix = number == 0 ? QString() : QString::number(number);
    // Room is counted in file-system bytes; the suffix is ASCII digits, so its length is its byte
    // count. With an extension of 10 bytes and number 2, room is 255 - 10 - 1 = 244.
    const qsizetype room = longestFileName - Files::encodePath(extension).size() - suffix.size();
    QString head = Files::headWithin(name, room);
    // Cut short, it must not end as no name may.
    if (head.size() < name.size()) {
        // At least one character is kept, even if it is a dot or a space.
        while (head.size() > 1 && (head.endsWith(u' ') || head.endsWith(u'.')))
            head.chop(1);
    }
    return head + suffix;
}

QString quoted(const QString &name)
{
    constexpr qsizetype longest = 60;
    if (name.size() <= longest)
        return name;
    qsizetype head = longest;
    // Cutting after a high surrogate would split a pair, so the cut moves one unit back before the
    // ellipsis is appended.
    if (name[head - 1].isHighSurrogate())
        --head;
    return name.left(head) + QChar(0x2026);
}

} // namespace ThemeNames
