#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <optional>

// Reads an XML property list (TextMate and Xcode themes) from valid UTF-8
// into the JSON value of the same shape: dict as object (of repeated keys the
// last counts), array as array, string, date and data as string, integer and
// real as number, true and false as bool. The <plist> wrapper may be left
// out. On failure, *error says why, with line and column.
std::optional<QJsonValue> readPropertyList(const QByteArray &bytes, QString *error);
