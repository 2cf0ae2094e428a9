#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN

#include "idesettings.h"

class QSettings;

// The IDE's own settings: the registry key
// HKEY_CURRENT_USER\SOFTWARE\Xojo\Xojo, values written as strings (REG_SZ).
class RegistryIdeSettings : public IdeSettings
{
public:
    RegistryIdeSettings();
    ~RegistryIdeSettings() override;

    bool open(QString *error) override;
    bool setValue(const QString &name, const QString &text, QString *error) override;
    bool value(const QString &name, QString *text, QString *error) override;
    bool removeValue(const QString &name, QString *error) override;

private:
    std::unique_ptr<QSettings> settings;
};

#endif
