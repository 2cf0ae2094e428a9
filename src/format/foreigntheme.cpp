/*
 * Dispatches another editor's theme file by extension through the themeFormats() table. Detection,
 * conversion and the dialog filter all consider only entries that have a read function.
 */
#include "foreigntheme.h"

#include "themeassembly.h"
#include "themeformats.h"

bool isForeignThemeFile(const QString &fileName)
{
    const ThemeFormatInfo *format = themeFormatOfFile(fileName);
    return format && format->read;
}

Conversion convertForeignTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load)
{
    const ThemeFormatInfo *format = themeFormatOfFile(filePath);
    if (format && format->read)
        return format->read(filePath, bytes, load);
    // With no reader, the error lists the dotted extensions of every readable format, and the
    // format key stays empty.
    QStringList extensions;
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (f.read)
            extensions += dottedExtensions(f);
    }
    return conversionError(
        QString(), QStringLiteral("not a theme of another editor (%1)").arg(extensions.join(QStringLiteral(", "))));
}

QString foreignFormatFilter()
{
    QStringList all, each;
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (!f.read)
            continue;
        all.append(filePatterns(f));
        each.append(QStringLiteral("%1 (%2)").arg(f.filterName, filePatterns(f)));
    }
    // The combined entry joins every pattern with spaces and comes first; each format follows as
    // its own ";;"-separated entry.
    return QStringLiteral("Themes of other editors (%1);;").arg(all.join(QLatin1Char(' ')))
           + each.join(QStringLiteral(";;"));
}
