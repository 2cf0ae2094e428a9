// Fuzz target for the preferences file: whatever it holds, start-up goes on
// with the default theme and leaves the file exactly as it was.
#include "library/appcore.h"
#include "model/dialogs.h"
#include "model/themes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
class Quiet : public Dialogs
{
public:
    void message(const QString &) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Quiet quiet;
    static QTemporaryDir root;
    Dialogs::install(&quiet);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const QString folder = root.filePath(QStringLiteral("Diravizi"));
    QDir().mkpath(folder);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString prefs = folder + QStringLiteral("/Diravizi Preferences");
    {
        QFile f(prefs);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            std::abort();
    }
    Themes::clear();
    AppCore app(root.path());
    app.openLibrary();
    if (Themes::count() != 1 || app.firstLaunch)
        std::abort();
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
