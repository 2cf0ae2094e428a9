// Fuzz target for the VS Code theme reader. Files a theme names come from
// memory: base.json (which names tokens.tmTheme) and tokens.tmTheme beside
// the theme; everything else is missing.
#include "foreigncheck.h"
#include "format/vscodetheme.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FileLoader load = [](const QString &path, QString *error) -> std::optional<QByteArray> {
        if (path == QLatin1String("/fuzz/base.json"))
            return QByteArray(
                R"({"name": "Base", "colors": {"editor.background": "#202020", "editor.foreground": "#d0d0d0c0"},
                                  "tokenColors": "tokens.tmTheme"})");
        if (path == QLatin1String("/fuzz/tokens.tmTheme"))
            return QByteArray(
                "<plist><dict><key>settings</key><array>"
                "<dict><key>settings</key><dict><key>foreground</key><string>#eeeeee</string></dict></dict>"
                "<dict><key>scope</key><string>keyword, string</string><key>settings</key><dict>"
                "<key>foreground</key><string>#5080ff</string></dict></dict></array></dict></plist>");
        *error = QStringLiteral("no such file");
        return std::nullopt;
    };
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ForeignCheck::check(convertVsCodeTheme(QStringLiteral("/fuzz/Fuzz.json"), bytes, load), "vscode", "VS Code theme");
    return 0;
}
