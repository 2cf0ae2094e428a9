// Fuzz target for the preferences file: whatever it holds, start-up goes on
// with the default theme and leaves the file exactly as it was.
#include "library/startup.h"
#include "library/themelibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir root;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const QString folder = StartUp::libraryFolderIn(root.path());
    QDir().mkpath(folder);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString prefs = folder + QStringLiteral("/Diravizi Preferences");
    {
        QFile f(prefs);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    ThemeLibrary library;
    StartUp app(root.path());
    const QString message = app.openLibrary(library);
    if (!message.isEmpty() || library.count() != 1 || app.firstLaunch || library.folder() != folder) {
        std::fprintf(stderr, "start-up did not go on with the default theme: %s\n", qPrintable(message));
        std::abort();
    }
    QFile f(prefs);
    if (!f.open(QIODevice::ReadOnly))
        std::abort();
    const QByteArray after = f.readAll();
    // A valid object is read as it is; nothing is ever rewritten.
    if (after != bytes) {
        std::fprintf(stderr, "preferences file changed\n");
        std::abort();
    }
    return 0;
}
