// What the Diravizi benchmarks share besides the clocks: a generated theme
// library, the bare read it is measured against, and silent dialogs.
#pragma once

#include "benchclock.h"
#include "format/themeformat.h"
#include "model/dialogs.h"
#include "model/themes.h"

#include <QDir>
#include <QString>
#include <QStringList>

namespace Bench {

// Fills `folder` with n distinct themes. Plain writes, not the library's
// atomic ones: only the files' contents matter here, and n fsyncs would make
// preparing 10,000 themes take minutes.
inline void generateLibrary(const QString &folder, int n)
{
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        ThemeValues t = Themes::defaultTheme();
        for (size_t r = 0; r < t.colors.size(); ++r)
            t.colors[r] = Color::fromPacked(quint32(i * 2654435761u + r * 40503u) & 0x00FFFFFFu);
        t.font = QStringLiteral("Menlo");
        t.size = 10 + i % 8;
        QFile f(QStringLiteral("%1/Theme %2.xojo_theme").arg(folder).arg(i, 6, 10, QLatin1Char('0')));
        if (!f.open(QIODevice::WriteOnly) || f.write(ThemeFormat::write(t)) < 0)
            qFatal("cannot write %s: %s", qPrintable(f.fileName()), qPrintable(f.errorString()));
    }
}

// What loading cannot avoid: list the folder, open, read and close each file.
inline qint64 bareRead(const QString &folder)
{
    qint64 bytes = 0;
    const QDir dir(folder);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        QFile f(dir.filePath(entry));
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll().size();
    }
    return bytes;
}

// Answers nothing and shows nothing, so no modal dialog can stop a run; it
// only remembers that a message was meant for the user.
class SilentDialogs : public Dialogs
{
public:
    void message(const QString &text) override { lastMessage = text; ++messages; }
    bool confirm(const Confirmation &) override { return false; }
    QString openFile(const QString &) override { return {}; }
    QString saveFile(const QString &) override { return {}; }
    std::optional<Color> pickColor(Color, const QString &) override { return std::nullopt; }
    void beep() override {}
    bool openUrl(const QUrl &) override { return false; }

    QString lastMessage;
    int messages = 0;
};

} // namespace Bench
