#include "foreigntheme.h"

#include "base16theme.h"
#include "jsonc.h"
#include "kdetheme.h"
#include "textmatetheme.h"
#include "themeassembly.h"
#include "vscodetheme.h"

#include <QFileInfo>

namespace {

QString formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return QStringLiteral("vscode");
    if (suffix == QLatin1String("tmtheme"))
        return QStringLiteral("textmate");
    if (suffix == QLatin1String("yaml") || suffix == QLatin1String("yml"))
        return QStringLiteral("base16");
    if (suffix == QLatin1String("theme"))
        return QStringLiteral("kde");
    return {};
}

} // namespace

bool isForeignThemeFile(const QString &fileName)
{
    return !formatOf(fileName).isEmpty();
}

Conversion convertForeignTheme(const QString &filePath, const QByteArray &bytes, const FileLoader &load)
{
    const QString format = formatOf(filePath);
    if (format == QLatin1String("textmate"))
        return convertTextMateTheme(filePath, bytes);
    if (format == QLatin1String("base16"))
        return convertBase16Scheme(filePath, bytes);
    if (format == QLatin1String("kde"))
        return convertKdeTheme(filePath, bytes);
    if (format.isEmpty())
        return conversionError(format,
                               QStringLiteral("not a theme of another editor (.json, .tmTheme, .yaml, .yml, .theme)"));

    // A .json file is a VS Code theme unless it has KDE's text styles.
    const ThemeJson json = readThemeJson(bytes);
    if (!json.error.isEmpty())
        return conversionError(format, json.error);
    const QJsonObject &root = json.object;
    if (root.contains(QLatin1String("text-styles")))
        return convertKdeObject(filePath, root);
    return convertVsCodeObject(filePath, root, load);
}

QString foreignFormatFilter()
{
    return QStringLiteral("Themes of other editors (*.json *.tmTheme *.yaml *.yml *.theme);;"
                          "VS Code themes (*.json);;"
                          "TextMate themes (*.tmTheme);;"
                          "base16 schemes (*.yaml *.yml);;"
                          "KDE themes (*.theme)");
}
