#include "idesettings.h"
#include "settingstext.h"

#ifdef Q_OS_WIN
#include "registrysettings.h"
#endif

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Called only after a status other than NoError; NoError gives a null text.
QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not an INI file");
    case QSettings::NoError:
        break;
    }
    return QString();
}
} // namespace

namespace IdeSettingsText {

QString textOf(const QVariant &stored)
{
    // A hand-edited INI value with a comma reads as a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", "));
    QString text = stored.toString();
    // value() uses a null text to mean absent, so a stored empty value must become a non-null
    // empty text.
    if (text.isNull())
        text = QLatin1String(""); // there, but empty: not the same as missing
    return text;
}

// An invalid before means the name was not there, so it is removed rather than set to an empty
// value.
void takeBack(QSettings &settings, const QString &name, const QVariant &before)
{
    if (before.isValid())
        settings.setValue(name, before);
    else
        settings.remove(name);
}

} // namespace IdeSettingsText

bool IdeSettings::isAvailable()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

std::unique_ptr<IdeSettings> IdeSettings::system()
{
#ifdef Q_OS_WIN
    return std::make_unique<RegistryIdeSettings>();
#else
    return std::make_unique<IniIdeSettings>(IniIdeSettings::standardPath());
#endif
}

struct IniIdeSettings::Private
{
    QString path;
    std::unique_ptr<QSettings> settings;
};

IniIdeSettings::IniIdeSettings(const QString &path)
    : d(std::make_unique<Private>())
{
    d->path = path;
}

IniIdeSettings::~IniIdeSettings() = default;

bool IniIdeSettings::open(QString *error)
{
    // QSettings would fail silently on a missing folder; make it ourselves so
    // the reason can be told.
    const QString folder = QFileInfo(d->path).absolutePath();
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("the folder %1 cannot be created").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // The status right after construction reports a file that exists but cannot be parsed as INI.
    d->settings = std::make_unique<QSettings>(d->path, QSettings::IniFormat);
    if (d->settings->status() != QSettings::NoError) {
        *error = QDir::toNativeSeparators(d->path) + QStringLiteral(": ") + statusText(d->settings->status());
        // A failed open leaves no QSettings, so later calls would hit the asserts.
        d->settings.reset();
        return false;
    }
    return true;
}

bool IniIdeSettings::setValue(const QString &name, const QString &text, QString *error)
{
    Q_ASSERT(d->settings);
    // Kept so that a refused write can be taken back.
    const QVariant before = d->settings->value(name);
    d->settings->setValue(name, text);
    // sync writes through at once, so the status checked below reflects this one write.
    d->settings->sync();
    if (d->settings->status() != QSettings::NoError) {
        *error = QDir::toNativeSeparators(d->path) + QStringLiteral(": ") + statusText(d->settings->status());
        // The file kept the old value; so must the copy in memory, or the next
        // write would carry the refused one along.
        IdeSettingsText::takeBack(*d->settings, name, before);
        return false;
    }
    return true;
}

bool IniIdeSettings::value(const QString &name, QString *text, QString *error)
{
    Q_ASSERT(d->settings);
    Q_UNUSED(error); // open() read the whole file already
    *text = d->settings->contains(name) ? IdeSettingsText::textOf(d->settings->value(name)) : QString();
    return true;
}

bool IniIdeSettings::removeValue(const QString &name, QString *error)
{
    Q_ASSERT(d->settings);
    // Nothing to remove counts as success and skips the sync.
    if (!d->settings->contains(name))
        return true;
    const QVariant before = d->settings->value(name);
    d->settings->remove(name);
    d->settings->sync();
    if (d->settings->status() != QSettings::NoError) {
        *error = QDir::toNativeSeparators(d->path) + QStringLiteral(": ") + statusText(d->settings->status());
        IdeSettingsText::takeBack(*d->settings, name, before);
        return false;
    }
    return true;
}

QString IniIdeSettings::standardPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Xojo/Xojo.ini");
}
