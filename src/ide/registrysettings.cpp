/*
 * Implements IdeSettings over QSettings in NativeFormat on the user's Xojo registry key, with the
 * same write-through and take-back pattern as IniIdeSettings and the shared textOf helper; it is
 * built only on Windows.
 */
#include "registrysettings.h"
#include "settingstext.h"

#ifdef Q_OS_WIN

#include <QSettings>

namespace {
const QString keyPath = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Xojo\\Xojo");

// Only AccessError gets its own wording; any other status is reported as the key being unreadable.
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
    // The earlier value is kept so that takeBack can undo a refused write in memory.
    const QVariant before = settings->value(name);
    settings->setValue(name, text);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *error = reason(settings->status());
        IdeSettingsText::takeBack(*settings, name, before);
        return false;
    }
    return true;
}

bool RegistryIdeSettings::value(const QString &name, QString *text, QString *error)
{
    Q_ASSERT(settings);
    // A value the IDE stored as a number (REG_DWORD) reads as its decimal
    // digits, which the colour reader does not take: it counts as unreadable.
    *text = settings->contains(name) ? IdeSettingsText::textOf(settings->value(name)) : QString();
    // Unlike the INI version, the status is checked after the read, so a key that cannot be read
    // is a failure rather than a missing value.
    if (settings->status() != QSettings::NoError) {
        *error = reason(settings->status());
        return false;
    }
    return true;
}

bool RegistryIdeSettings::removeValue(const QString &name, QString *error)
{
    Q_ASSERT(settings);
    // An absent name is success at once, without a sync.
    if (!settings->contains(name))
        return true;
    const QVariant before = settings->value(name);
    settings->remove(name);
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        *error = reason(settings->status());
        IdeSettingsText::takeBack(*settings, name, before);
        return false;
    }
    return true;
}

#endif
