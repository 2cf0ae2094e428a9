/*
 * Keeps one table row per theme format, holding its key, names, file extensions, reader and
 * writer. The other functions look formats up in that table by id, key, file suffix or dialog
 * filter text, and build dialog filters and summaries from it. Table order decides which format
 * claims a shared extension and the order in which filters are listed. writeTheme writes a theme
 * and reads the bytes back with the same format's reader to report what the file could not hold.
 * The Xojo row has no reader, so it is left out of the foreign summary and its writes are never
 * checked.
 */
#include "themeformats.h"

#include "base16theme.h"
#include "exportcolors.h"
#include "jetbrainstheme.h"
#include "kdetheme.h"
#include "sublimetheme.h"
#include "textmatetheme.h"
#include "themeassembly.h"
#include "themeexport.h"
#include "themeformat.h"
#include "vscodetheme.h"
#include "xcodetheme.h"

#include <QFileInfo>
#include <QXmlStreamReader>
#include <type_traits>

namespace {

// A .json file is a VS Code theme unless it has KDE's text styles.
Conversion readJsonTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load)
{
    // A file that is not a JSON object is reported as a VS Code error, since .json is that
    // format's extension.
    const ThemeJson json = readThemeJson(bytes);
    if (!json.error.isEmpty())
        return conversionError(FormatId::VsCode, json.error);
    // The "text-styles" key alone decides between KDE and VS Code. Only the VS Code reader is
    // passed the loader.
    if (json.object.contains(QLatin1String("text-styles")))
        return convertKdeObject(filePath, json.object);
    return convertVsCodeObject(filePath, json.object, load);
}

// An .xml file is a JetBrains colour scheme only when its root element is <scheme>.
Conversion readJetBrains(const QString &filePath, const QByteArray &bytes, const FileLoader &)
{
    // Only the .xml suffix, in any case, is checked, because other XML files share it; .icls files
    // go straight to the converter. The check reads no further than the first start element.
    if (QFileInfo(filePath).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        QXmlStreamReader xml(bytes);
        if (!xml.readNextStartElement() || xml.name() != QLatin1String("scheme"))
            return conversionError(QString(), QStringLiteral("not a theme of another editor (an .xml file is read "
                                                             "when it is a JetBrains colour scheme, with the root "
                                                             "element <scheme>)"));
    }
    return convertJetBrainsScheme(filePath, bytes);
}

QByteArray writeXojoTheme(const Theme &theme)
{
    return ThemeFormat::write(theme);
}

// With no author: the scheme says nothing it was not told.
QByteArray writeBase16Scheme(const Theme &theme)
{
    return exportBase16Scheme(theme);
}

// The formats whose files name no others.
template <auto convert>
Conversion readAlone(const QString &filePath, const QByteArray &bytes, const FileLoader &)
{
    // Readers whose third parameter is XmlReading are called with Fast. The others take the path
    // and bytes only, and the loader is never used.
    if constexpr (std::is_invocable_v<decltype(convert), const QString &, const QByteArray &, XmlReading>)
        return convert(filePath, bytes, XmlReading::Fast);
    else
        return convert(filePath, bytes);
}

} // namespace

const QList<ThemeFormatInfo> &themeFormats()
{
    // Built once, on the first call. Each row must give every field in the struct's order. A row
    // with a null reader, like Xojo's, is write-only.
    static const QList<ThemeFormatInfo> table{
        {FormatId::Xojo,
         QLatin1String("xojo"),
         QLatin1String("Xojo theme"),
         QLatin1String("Xojo themes"),
         {QLatin1String("xojo_theme")},
         nullptr,
         writeXojoTheme,
         QLatin1String("xojo_theme"),
         QLatin1String("Xojo Theme"),
         QLatin1String("Xojo Theme")},
        {FormatId::VsCode,
         QLatin1String("vscode"),
         QLatin1String("VS Code theme"),
         QLatin1String("VS Code themes"),
         {QLatin1String("json")},
         readJsonTheme,
         exportVsCodeTheme,
         QLatin1String("json"),
         QLatin1String("VS Code"),
         QLatin1String("VS Code Theme")},
        {FormatId::TextMate,
         QLatin1String("textmate"),
         QLatin1String("TextMate theme"),
         QLatin1String("TextMate themes"),
         {QLatin1String("tmTheme")},
         readAlone<convertTextMateTheme>,
         exportTextMateTheme,
         QLatin1String("tmTheme"),
         QLatin1String("TextMate"),
         QLatin1String("TextMate Theme")},
        {FormatId::Base16,
         QLatin1String("base16"),
         QLatin1String("base16 scheme"),
         QLatin1String("base16 schemes"),
         {QLatin1String("yaml"), QLatin1String("yml")},
         readAlone<convertBase16Scheme>,
         writeBase16Scheme,
         QLatin1String("yaml"),
         QLatin1String("base16"),
         QLatin1String("base16 Scheme")},
        {FormatId::Kde,
         QLatin1String("kde"),
         QLatin1String("KDE theme"),
         QLatin1String("KDE themes"),
         {QLatin1String("theme")},
         readAlone<convertKdeTheme>,
         exportKdeTheme,
         QLatin1String("theme"),
         QLatin1String("KDE"),
         QLatin1String("KDE Theme")},
        {FormatId::JetBrains,
         QLatin1String("jetbrains"),
         QLatin1String("JetBrains colour scheme"),
         QLatin1String("JetBrains colour schemes"),
         {QLatin1String("icls"), QLatin1String("xml")},
         readJetBrains,
         exportJetBrainsScheme,
         QLatin1String("icls"),
         QLatin1String("JetBrains"),
         QLatin1String("JetBrains Colour Scheme")},
        {FormatId::Sublime,
         QLatin1String("sublime"),
         QLatin1String("Sublime Text colour scheme"),
         QLatin1String("Sublime Text colour schemes"),
         {QLatin1String("sublime-color-scheme")},
         readAlone<convertSublimeScheme>,
         exportSublimeScheme,
         QLatin1String("sublime-color-scheme"),
         QLatin1String("Sublime Text"),
         QLatin1String("Sublime Text Colour Scheme")},
        {FormatId::Xcode,
         QLatin1String("xcode"),
         QLatin1String("Xcode colour theme"),
         QLatin1String("Xcode colour themes"),
         {QLatin1String("xccolortheme")},
         readAlone<convertXcodeTheme>,
         exportXcodeTheme,
         QLatin1String("xccolortheme"),
         QLatin1String("Xcode"),
         QLatin1String("Xcode Colour Theme")},
    };
    return table;
}

const ThemeFormatInfo &themeFormat(FormatId id)
{
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (f.id == id)
            return f;
    }
    // Every FormatId must have a row here; a missing one reaches Q_UNREACHABLE, which is undefined
    // behaviour in release builds.
    Q_UNREACHABLE();
}

const ThemeFormatInfo *themeFormatByKey(const QString &key)
{
    for (const ThemeFormatInfo &f : themeFormats()) {
        if (f.key == key)
            return &f;
    }
    return nullptr;
}

const ThemeFormatInfo *themeFormatOfFile(const QString &fileName)
{
    // The suffix is the text after the last dot, so "dark.sublime-color-scheme" gives
    // "sublime-color-scheme" and "theme.yml" gives "yml".
    const QString suffix = QFileInfo(fileName).suffix();
    if (suffix.isEmpty())
        return nullptr;
    for (const ThemeFormatInfo &f : themeFormats()) {
        // The first row in table order whose extension matches wins.
        for (QLatin1String e : f.extensions) {
            if (suffix.compare(e, Qt::CaseInsensitive) == 0)
                return &f;
        }
    }
    return nullptr;
}

QList<const ThemeFormatInfo *> writableThemeFormats()
{
    QList<const ThemeFormatInfo *> list;
    for (const ThemeFormatInfo &f : themeFormats()) {
        // Rows without a writer are left out. Every row shown has one, so the list currently holds
        // all formats in table order.
        if (f.write)
            list.append(&f);
    }
    return list;
}

WrittenTheme writeTheme(const ThemeFormatInfo &format, const Theme &theme)
{
    // Callers must pass a format with a writer.
    Q_ASSERT(format.write);
    WrittenTheme written;
    written.bytes = format.write(theme);
    // With no reader there is nothing to compare, so the returned lists stay empty.
    if (!format.read)
        return written; // the library's own files hold everything
    // The read-back uses a made-up name with the export extension, so suffix-based checks such as
    // readJetBrains's .xml test see the same file type the export gets.
    const Conversion back =
        format.read(QStringLiteral("exported.") + format.exportExtension, written.bytes, FileLoader());
    // Each role is compared with the colour as shown over the background, not the raw one, so a
    // translucent colour that comes back blended is not counted as lost.
    const ExportColors shown(theme);
    for (const RoleInfo &info : roleTable) {
        // A failed read-back marks every role, the font and the size as lost.
        if (!back.ok || back.theme.color(info.role) != shown.shown(info.role))
            written.lostRoles.append(info.role);
    }
    written.fontLost = !back.ok || back.theme.font != theme.font;
    written.sizeLost = !back.ok || back.theme.size != theme.size;
    return written;
}

QString WrittenTheme::lostText() const
{
    QStringList parts;
    // These are the role labels, for people; lostKeys gives the preference names for the same
    // roles.
    for (Role role : lostRoles)
        parts.append(roleInfo(role).label);
    if (fontLost)
        parts.append(QStringLiteral("font"));
    if (sizeLost)
        parts.append(QStringLiteral("size"));
    return parts.join(QStringLiteral(", "));
}

QStringList WrittenTheme::lostKeys() const
{
    QStringList keys;
    for (Role role : lostRoles)
        keys.append(roleInfo(role).prefName);
    if (fontLost)
        keys.append(QStringLiteral("font"));
    if (sizeLost)
        keys.append(QStringLiteral("size"));
    return keys;
}

QString exportFilter(const ThemeFormatInfo &format)
{
    // The filter text is "<export filter name> (*.<export extension>)". themeFormatOfExportFilter
    // matches on exactly this string.
    return QStringLiteral("%1 (*.%2)").arg(format.exportFilterName, format.exportExtension);
}

QString themeExportFilter()
{
    QStringList filters;
    for (const ThemeFormatInfo *f : writableThemeFormats())
        filters.append(exportFilter(*f));
    return filters.join(QStringLiteral(";;"));
}

const ThemeFormatInfo *themeFormatOfExportFilter(const QString &filter)
{
    // The filter must come back from the dialog unchanged; any other text gives nullptr.
    for (const ThemeFormatInfo *f : writableThemeFormats()) {
        if (filter == exportFilter(*f))
            return f;
    }
    return nullptr;
}

QStringList dottedExtensions(const ThemeFormatInfo &format)
{
    QStringList list;
    // The extensions are returned with a leading dot and in table order, e.g. ".yaml" then ".yml"
    // for base16.
    for (QLatin1String e : format.extensions)
        list.append(QLatin1Char('.') + e);
    return list;
}

QString filePatterns(const ThemeFormatInfo &format)
{
    QStringList list;
    for (QLatin1String e : format.extensions)
        list.append(QStringLiteral("*.") + e);
    return list.join(QLatin1Char(' '));
}

// The filter gives one entry covering every format's patterns, then Xojo's own entry, then the
// text foreignFormatFilter returns, joined with ";;".
QString themeImportFilter()
{
    QStringList all;
    for (const ThemeFormatInfo &f : themeFormats())
        all.append(filePatterns(f));
    const ThemeFormatInfo &xojo = themeFormat(FormatId::Xojo);
    return QStringLiteral("All theme files (%1);;%2 (%3);;")
               .arg(all.join(QLatin1Char(' ')), xojo.filterName, filePatterns(xojo))
           + foreignFormatFilter();
}

QString foreignFormatSummary()
{
    QStringList parts;
    for (const ThemeFormatInfo &f : themeFormats()) {
        // Only formats with a reader are listed, each as its filter name and dotted extensions,
        // e.g. "(.icls, .xml)" for JetBrains.
        if (f.read)
            parts.append(f.filterName + QStringLiteral(" (") + dottedExtensions(f).join(QStringLiteral(", "))
                         + QLatin1Char(')'));
    }
    return parts.join(QStringLiteral(", "));
}
