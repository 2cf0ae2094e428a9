#pragma once

#include "xmltext.h"

#include <QByteArray>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <optional>

// Reads an XML property list (TextMate and Xcode themes) from valid UTF-8
// into the JSON value of the same shape: dict as object (of repeated keys the
// last counts), array as array, string, date and data as string, integer and
// real as number, true and false as bool. The <plist> wrapper may be left
// out. On failure, *error says why, with line and column. Of the top-level
// dictionary only `keys` are kept (all when empty); the other values are read
// through and refused when broken, but not built.
std::optional<QJsonValue> readPropertyList(const QByteArray &bytes, QString *error, XmlReading how = XmlReading::Fast,
                                           const QList<QLatin1String> &keys = {});
