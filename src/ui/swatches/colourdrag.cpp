#include "colourdrag.h"

#include "format/hexcolor.h"

#include <QMimeData>

namespace ColourDrag {

QString mimeType()
{
    return QStringLiteral("application/x-diravizi-colour");
}

QMimeData *mimeData(Color c)
{
    auto *data = new QMimeData;
    // The file's notation: eight digits, so that the alpha byte travels too.
    data->setData(mimeType(), HexColor::toText(c).toLatin1());
    data->setText(UserColor::toText(c));
    return data;
}

std::optional<Color> colour(const QMimeData *data)
{
    if (!data || !data->hasFormat(mimeType()))
        return std::nullopt;
    const QByteArray bytes = data->data(mimeType());
    if (bytes.size() != 8)
        return std::nullopt;
    return HexColor::fromText(QString::fromLatin1(bytes));
}

} // namespace ColourDrag
