// What the Diravizi benchmarks share besides the clocks: a generated theme
// library and the bare read it is measured against.
#pragma once

#include "benchclock.h"
#include "format/themeformat.h"
#include "model/theme.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace Bench {

// The file name of generated theme i, sorted as the library sorts.
inline QString themeFileName(int i)
{
    return QStringLiteral("Theme %1.xojo_theme").arg(i, 6, 10, QLatin1Char('0'));
}

// Fills `folder` with n distinct themes. Plain writes, not the library's
// atomic ones: only the files' contents matter here, and n fsyncs would make
// preparing 10,000 themes take minutes.
inline void generateLibrary(const QString &folder, int n)
{
    QDir().mkpath(folder);
    for (int i = 0; i < n; ++i) {
        Theme t = Theme::defaults();
        for (size_t r = 0; r < t.colors.size(); ++r)
            t.colors[r] = Color::fromPacked(quint32(i * 2654435761u + r * 40503u) & 0x00FFFFFFu);
        t.font = QStringLiteral("Menlo");
        t.size = 10 + i % 8;
        QFile f(folder + QLatin1Char('/') + themeFileName(i));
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

} // namespace Bench
