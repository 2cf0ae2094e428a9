#include "settheme.h"

#include "idesettings.h"

namespace IdeBridge {

QString colorText(Color c)
{
    return QStringLiteral("&h") + QStringLiteral("%1").arg(c.packed(), 8, 16, QLatin1Char('0')).toUpper();
}

QString applyTheme(const Theme &theme)
{
    const std::unique_ptr<IdeSettings> settings = IdeSettings::system();
    return applyTheme(theme, *settings);
}

QString applyTheme(const Theme &theme, IdeSettings &settings)
{
    QString error;
    if (!settings.open(&error))
        return couldNotApply + error;
    for (const RoleInfo &role : roleTable) {
        if (!settings.setValue(role.prefName, colorText(theme.color(role.role)), &error))
            return couldNotApply + error;
    }
    if (!settings.setValue(FontRole::prefName, theme.font, &error))
        return couldNotApply + error;
    if (!settings.setValue(SizeRole::prefName, QString::number(theme.size), &error))
        return couldNotApply + error;
    return {};
}

} // namespace IdeBridge
