/*
 * Translates between a Theme and the IDE's sixteen named text values, and moves them through an
 * IdeSettings. valueNames, valueTexts and readTheme share one order: the role-table colours, then
 * the font, then the size. writeValues opens the settings and writes in that order, stops at the
 * first refusal and counts what it wrote, so a caller can undo exactly that prefix. readTheme
 * starts from the default theme and overwrites each value the settings hold in a readable form.
 */
#include "settheme.h"

#include "idesettings.h"

namespace IdeBridge {

namespace {
// The font and size follow the roleCount colours, in the same order as valueNames().
constexpr int fontIndex = roleCount;
constexpr int sizeIndex = roleCount + 1;
constexpr int valueCount = roleCount + 2;
} // namespace

QString colorText(Color c)
{
    // Zero-padded to eight hex digits and then upper-cased: packed 0x00FF0000 gives "&h00FF0000".
    return QStringLiteral("&h") + QStringLiteral("%1").arg(c.packed(), 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<Color> colorFromText(QStringView text)
{
    text = text.trimmed();
    // A length of 3 to 10 allows "&h" plus one to eight digits, so packed can never overflow 32
    // bits.
    if (text.size() < 3 || text.size() > 10 || text[0] != u'&' || (text[1] != u'h' && text[1] != u'H'))
        return std::nullopt;
    quint32 packed = 0;
    // ASCII hex digits only: QString's own number reading would also take a
    // sign, a second "0x" or blanks within.
    for (const QChar c : text.sliced(2)) {
        const char16_t u = c.unicode();
        quint32 digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else
            return std::nullopt;
        // Each digit shifts in four bits: "&hFF0000" builds 0xF, 0xFF, … up to 0xFF0000.
        packed = packed << 4 | digit;
    }
    return Color::fromPacked(packed);
}

const QStringList &valueNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const RoleInfo &role : roleTable)
            n << role.prefName;
        n << FontRole::prefName << SizeRole::prefName;
        return n;
    }();
    return names;
}

QStringList valueTexts(const Theme &theme)
{
    QStringList texts;
    texts.reserve(valueCount);
    for (const RoleInfo &role : roleTable)
        texts << colorText(theme.color(role.role));
    texts << theme.font << QString::number(theme.size);
    return texts;
}

QString applyTheme(const Theme &theme)
{
    const std::unique_ptr<IdeSettings> settings = IdeSettings::system();
    return applyTheme(theme, *settings);
}

bool writeValues(IdeSettings &settings, const QStringList &texts, int *written, QString *error)
{
    // Fewer texts than values is allowed: an undo passes only the prefix that was written.
    Q_ASSERT(texts.size() <= valueCount);
    *written = 0;
    if (!settings.open(error))
        return false;
    const QStringList &names = valueNames();
    for (int i = 0; i < texts.size(); ++i) {
        const bool done =
            texts[i].isNull() ? settings.removeValue(names[i], error) : settings.setValue(names[i], texts[i], error);
        if (!done)
            return false;
        ++*written;
    }
    return true;
}

QString applyTheme(const Theme &theme, IdeSettings &settings, int *written)
{
    int count = 0;
    QString error;
    const bool done = writeValues(settings, valueTexts(theme), &count, &error);
    if (written)
        *written = count;
    return done ? QString() : couldNotApply + error;
}

Reading readTheme(IdeSettings &settings)
{
    Reading r;
    if (!settings.open(&r.error))
        return r;
    const Theme fallback = Theme::defaults();
    r.theme = fallback;
    // The fallback's name is cleared because a reading has no name.
    r.theme.name.clear();
    const QStringList &names = valueNames();
    for (int i = 0; i < valueCount; ++i) {
        QString text;
        if (!settings.value(names[i], &text, &r.error))
            return r;
        // Stored even when null, so that an undo can remove what was absent before.
        r.stored << text;
        if (text.isNull()) {
            r.missing << names[i];
            continue;
        }
        if (i == fontIndex) {
            r.theme.font = text;
        } else if (i == sizeIndex) {
            bool ok = false;
            // Blanks around the number are trimmed: " 12 " reads as 12, while "12pt" counts as
            // unusable and keeps the default size.
            const qint64 size = QStringView(text).trimmed().toLongLong(&ok);
            if (ok)
                r.theme.size = size;
            else
                r.unusable << names[i];
        } else if (const auto color = colorFromText(text)) {
            // The colour goes to position i of colors, its position in valueNames().
            r.theme.colors[size_t(i)] = *color;
        } else {
            r.unusable << names[i];
        }
    }
    return r;
}

} // namespace IdeBridge
