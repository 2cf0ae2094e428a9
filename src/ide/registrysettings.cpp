#include "registrysettings.h"

#ifdef Q_OS_WIN

#include <QSettings>

namespace {
const QString keyPath = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Xojo\\Xojo");

QString reason(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("access to %1 was denied").arg(keyPath)
                                            : QStringLiteral("%1 cannot be read").arg(keyPath);
}
} // namespace

RegistryIdeSettings::RegistryIdeSettings() = default;
RegistryIdeSettings::~RegistryIdeSettings() = default;

bool RegistryIdeSettings::open(QString *error)
{
    // The key itself is created by the first write.
    settings = std::make_unique<QSettings>(keyPath, QSettings::NativeFormat);
    if (settings->status() != QSettings::NoError) {
        *error = reason(settings->status());
        settings.reset();
        return false;
    }
    return true;
}

bool RegistryIdeSettings::setValue(const QString &name, const QString &text, QString *error)
{
    Q_ASSERT(settings);
    settings->setValue(name, text);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *error = reason(settings->status());
        return false;
    }
    return true;
}

#endif
