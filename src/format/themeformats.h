#pragma once

#include "foreigntheme.h"

#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>

// The theme formats the program knows, Xojo's own first. Everything that
// lists formats or extensions (import dispatch, file dialogs, reports) reads
// this table.
enum class FormatId {
    Xojo,
    VsCode,
    TextMate,
    Base16,
    Kde,
    JetBrains,
    Sublime,
    Xcode,
};

// Turns a file of the format into a Xojo theme: the file's path gives the
// fallback name and the folder that paths inside it start from; the files it
// names are read through `load` only.
using ForeignReader = Conversion (*)(const QString &filePath, const QByteArray &bytes, const FileLoader &load);

// Writes a theme as a whole file of the format, UTF-8 (see themeexport.h).
using ThemeWriter = QByteArray (*)(const Theme &theme);

struct ThemeFormatInfo
{
    FormatId id;
    QLatin1String key;        // how reports and JSON output name it: "vscode"
    QLatin1String label;      // how messages name one file of it: "VS Code theme"
    QLatin1String filterName; // how the file dialog names its files: "VS Code themes"
    // As the file dialog shows them, without the dot; a file name matches in
    // any case. An extension two formats share belongs to the first of them,
    // whose reader looks inside and may hand the file on (a .json file with
    // KDE's text styles is a KDE theme).
    QList<QLatin1String> extensions;
    // Null for Xojo themes, which ThemeFormat::parse reads: they are the
    // library's own files, not conversions.
    ForeignReader read;
    // Null for the formats the program only reads. What it writes, its own
    // reader reads back to the same colours for every role the format holds.
    ThemeWriter write = nullptr;
    // The extension a written file gets, without the dot: one of `extensions`.
    QLatin1String exportExtension{};
    // How the Export As menu names it: "VS Code".
    QLatin1String exportMenuName{};
    // How the export dialog names the kind of file it saves: "VS Code Theme".
    QLatin1String exportFilterName{};
};

// Every format, in the order file dialogs list them.
const QList<ThemeFormatInfo> &themeFormats();

const ThemeFormatInfo &themeFormat(FormatId id);

// The format a report's key names, or null.
const ThemeFormatInfo *themeFormatByKey(const QString &key);

// The format a file's extension stands for, or null.
const ThemeFormatInfo *themeFormatOfFile(const QString &fileName);

// The whole filter of the Import dialog, ";;"-separated: every theme file,
// Xojo themes, then the other editors' formats together and one by one.
QString themeImportFilter();

// "VS Code themes (.json), TextMate themes (.tmTheme), …": the other editors'
// formats as help texts list them.
QString foreignFormatSummary();

// The formats a theme can be written in, in table order, Xojo's own first.
QList<const ThemeFormatInfo *> writableThemeFormats();

// A theme written in a format, and what the format's own reader does not
// bring back of it: the roles that read back as another colour than the
// theme shows (a translucent one as it shows over the background), the font,
// the size. A role the format has no place for is not lost when its
// reader's guess brings back the same colour.
struct WrittenTheme
{
    QByteArray bytes;
    QList<Role> lostRoles; // in role order
    bool fontLost = false;
    bool sizeLost = false;

    bool lost() const { return !lostRoles.isEmpty() || fontLost || sizeLost; }
    // "Autocomplete, font, size": what is lost, as messages name it.
    QString lostText() const;
    // The same as reports name it: preference names, "font", "size".
    QStringList lostKeys() const;
};
// `format` must be writable.
WrittenTheme writeTheme(const ThemeFormatInfo &format, const Theme &theme);

// "base16 Scheme (*.yaml)": a writable format as an export dialog's filter.
QString exportFilter(const ThemeFormatInfo &format);

// The whole filter of an Export As dialog, ";;"-separated: each writable format.
QString themeExportFilter();

// The writable format an export dialog's chosen filter stands for, or null.
const ThemeFormatInfo *themeFormatOfExportFilter(const QString &filter);

// "*.yaml *.yml": a format's extensions as a file dialog's patterns.
QString filePatterns(const ThemeFormatInfo &format);

// ".yaml", ".yml": a format's extensions as messages list them.
QStringList dottedExtensions(const ThemeFormatInfo &format);
