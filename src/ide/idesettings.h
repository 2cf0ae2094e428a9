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
    // other values are left alone. Each value is written through at once. A
    // value that cannot be written is left as it was.
    virtual bool setValue(const QString &name, const QString &text, QString *error) = 0;

    // Puts the value `name` as text into *text; a value that is not there
    // gives a null text. Only a key that cannot be read is a failure.
    virtual bool value(const QString &name, QString *text, QString *error) = 0;

    // Removes the value `name` (nothing to remove is no failure), written
    // through at once. Taking back a value the IDE never had needs it.
    virtual bool removeValue(const QString &name, QString *error) = 0;

    // The IDE's settings on this system: the registry on Windows, the INI
    // stand-in elsewhere.
    static std::unique_ptr<IdeSettings> system();

    // Whether the IDE keeps its settings where system() reaches them, so that
    // commands writing into them make sense here: on Windows only. Elsewhere
    // system() is the stand-in, which the IDE never reads.
    static bool isAvailable();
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
    bool value(const QString &name, QString *text, QString *error) override;
    bool removeValue(const QString &name, QString *error) override;

    // <generic config folder>/Xojo/Xojo.ini, on Linux ~/.config/Xojo/Xojo.ini.
    static QString standardPath();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
