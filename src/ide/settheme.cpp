#include "settheme.h"

#include "idesettings.h"
#include "model/dialogs.h"
#include "model/themes.h"

namespace IdeBridge {

QString colorText(Color c)
{
    return QStringLiteral("&h") + QStringLiteral("%1").arg(c.packed(), 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace IdeBridge

namespace Themes {

bool setTheme(qint64 index)
{
    const std::unique_ptr<IdeSettings> settings = IdeSettings::system();
    return setTheme(index, *settings);
}

bool setTheme(qint64 index, IdeSettings &settings)
{
    Q_ASSERT(isValidIndex(index));
    const auto failed = [](const QString &reason) {
        Dialogs::instance().message(IdeBridge::couldNotApply + reason);
        return false;
    };

    QString error;
    if (!settings.open(&error))
        return failed(error);
    for (const ColorRole &role : colorRoles) {
        if (!settings.setValue(role.prefName, IdeBridge::colorText(role.array->at(index)), &error))
            return failed(error);
    }
    if (!settings.setValue(FontRole::prefName, fonts.at(index), &error))
        return failed(error);
    if (!settings.setValue(SizeRole::prefName, QString::number(fontsizes.at(index)), &error))
        return failed(error);
    return true;
}

} // namespace Themes
