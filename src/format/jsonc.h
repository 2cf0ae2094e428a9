#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QString>

// JSON as VS Code reads its themes: with // and /* */ comments and trailing
// commas.
struct JsoncResult
{
    QJsonDocument document;
    QString error; // "line L, column C: what" when the text cannot be read
};

// `utf8` must be valid UTF-8. Arrays and objects nested deeper than
// `maxNesting`, and more than `maxValues` values in all (a parsed value costs
// far more time and memory than its text), are refused before the JSON parser
// sees them.
JsoncResult parseJsonc(const QByteArray &utf8, int maxNesting, qsizetype maxValues);

// "line L, column C" of a byte offset in UTF-8 text, both counted from 1,
// columns in characters.
QString textPosition(QByteArrayView utf8, qsizetype offset);
