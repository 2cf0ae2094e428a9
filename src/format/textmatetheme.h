#pragma once

#include "foreigntheme.h"
#include "scopes.h"
#include "xmltext.h"

#include <QJsonObject>

// What the conversion reads of a TextMate theme (.tmTheme, an XML property list).
struct TextMateTheme
{
    QString name;
    QJsonObject globals; // the first settings entry without a scope: background, foreground, caret, …
    ScopeRules rules;    // the other entries' scopes with their foreground
};

// Reads a TextMate theme from valid UTF-8 bytes. `origin` goes into the
// rules, for reports. On failure, *error says why, with line and column
// where there are some.
std::optional<TextMateTheme> readTextMateTheme(const QByteArray &bytes, const QString &origin, QStringList *warnings,
                                               QString *error, XmlReading how = XmlReading::Fast);

Conversion convertTextMateTheme(const QString &filePath, const QByteArray &bytes, XmlReading how = XmlReading::Fast);
