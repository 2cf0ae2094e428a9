#pragma once

#include <QString>
#include <memory>

// Where the Xojo IDE keeps its per-user settings: one key holding named text
// values. On Windows that is the registry key
// HKEY_CURRENT_USER\SOFTWARE\Xojo\Xojo. Elsewhere there is no registry, so an
// INI file stands in for the key (see IniIdeSettings).
class IdeSettings
{
public:
    virtual ~IdeSettings() = default;

    // Opens the key, creating it when it does not exist yet. On failure returns
    // false and puts the reason into *error.
    virtual bool open(QString *error) = 0;

    // Sets the value `name` to `text`, replacing an earlier value of that name;
    // other values are left alone. Each value is written through at once.
    virtual bool setValue(const QString &name, const QString &text, QString *error) = 0;

    // The IDE's settings on this system: the registry on Windows, the INI
    // stand-in elsewhere.
    static std::unique_ptr<IdeSettings> system();
};

// The stand-in for the registry key on systems without one: an INI file whose
// keys carry the IDE's value names, outside any section. QSettings stores
// such keys under [General] and escapes blanks in them
// ("Code%20Font=Menlo"); reading the file back through QSettings gives the
// names unchanged.
class IniIdeSettings : public IdeSettings
{
public:
    explicit IniIdeSettings(const QString &path);
    ~IniIdeSettings() override;

    bool open(QString *error) override;
    bool setValue(const QString &name, const QString &text, QString *error) override;

    // <generic config folder>/Xojo/Xojo.ini, on Linux ~/.config/Xojo/Xojo.ini.
    static QString standardPath();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
