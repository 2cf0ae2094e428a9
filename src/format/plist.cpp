/*
 * Turns an XML property list into the QJsonValue of the same shape by walking its elements
 * recursively with a pull reader. PlistReader is a template over the reader type. readPropertyList
 * first tries it with FastXml and, if that read fails, reads again with QtXml, and only the QtXml
 * reader's error is returned. Entries of the top-level dictionary outside the wanted keys are
 * still parsed and checked but never turned into JSON values. Every level of recursion counts
 * against ForeignLimits::maxNesting.
 */
#include "plist.h"

#include "themeassembly.h"
#include "xmltext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Reads one property list through the pull reader `Xml`; after read() returns nothing, `error`
// holds the text of the first failure.
template <class Xml>
class PlistReader
{
public:
    PlistReader(const QByteArray &bytes, const QList<QLatin1String> &keys)
        : xml(bytes)
        , keys(keys)
    {}

    // Moves to the first element and, when it is <plist>, steps once more into it, so value()
    // always starts on the element that holds the root value, at depth 1 with keeping on.
    std::optional<QJsonValue> read()
    {
        if (!xml.readNextStartElement())
            return fail(xml.hasError() ? xml.errorString() : QStringLiteral("no property list"));
        // The <plist> wrapper is optional to the readers TextMate themes meet.
        if (xml.name() == QLatin1String("plist") && !xml.readNextStartElement())
            return fail(xml.hasError() ? xml.errorString() : QStringLiteral("empty property list"));
        return value(1, true);
    }

    QString error;

private:
    Xml xml;
    QList<QLatin1String> keys; // of the top-level dictionary to keep; empty: all

    // Stores the reader's failure text for `what` and returns nullopt, so any optional-returning
    // step can end with `return fail(...)`.
    std::nullopt_t fail(const QString &what)
    {
        error = xml.failure(what);
        return std::nullopt;
    }

    // A QJsonObject keeps its keys sorted and inserts in the middle by
    // moving the rest: filled in key order, each insert is an append.
    static QJsonObject toObject(std::vector<std::pair<QString, QJsonValue>> &members)
    {
        // Sorting is stable, so repeated keys stay in document order and the later one is inserted
        // last and overwrites the earlier. For example, keys b, a, b become a, b, b, and the
        // second b's value is the one kept.
        std::stable_sort(members.begin(), members.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QJsonObject object;
        for (auto &m : members)
            object.insert(m.first, std::move(m.second));
        return object;
    }

    // Called on a start element; leaves the reader on its end element.
    // Without `keep`, the value is read through and checked but not built.
    std::optional<QJsonValue> value(int depth, bool keep)
    {
        // Each nested dict or array adds one level, so a deeply nested file fails here before the
        // recursion can grow the stack.
        if (depth > ForeignLimits::maxNesting)
            return fail(QStringLiteral("nested deeper than %1 levels").arg(ForeignLimits::maxNesting));
        const auto name = xml.name();
        if (name == QLatin1String("dict")) {
            std::vector<std::pair<QString, QJsonValue>> members;
            // Each turn reads a <key> and then the element after it as its value;
            // readNextStartElement returns false both at </dict> and on a reader error, which the
            // hasError check after the loop tells apart.
            while (xml.readNextStartElement()) {
                if (xml.name() != QLatin1String("key"))
                    return fail(QStringLiteral("<%1> where a <key> should be").arg(xml.name()));
                QString key = xml.readElementText();
                if (xml.hasError())
                    return fail(xml.errorString());
                if (!xml.readNextStartElement())
                    return fail(xml.hasError() ? xml.errorString()
                                               : QStringLiteral("<key>%1</key> has no value").arg(key.left(60)));
                // The key filter applies only at depth 1, the top-level dictionary; under a kept
                // entry everything is kept. With keys {"settings"}, a top-level "name" is read
                // through but dropped, while "settings" is built with all of its nested content.
                const bool keepValue = keep && (depth > 1 || keys.isEmpty() || keys.contains(key));
                // The value is recursed into even when it is not kept, so a broken value anywhere
                // fails the whole read.
                auto v = value(depth + 1, keepValue);
                if (!v)
                    return std::nullopt;
                if (keepValue)
                    members.emplace_back(std::move(key), std::move(*v));
            }
            if (xml.hasError())
                return fail(xml.errorString());
            return toObject(members);
        }
        if (name == QLatin1String("array")) {
            QJsonArray array;
            while (xml.readNextStartElement()) {
                const auto v = value(depth + 1, keep);
                if (!v)
                    return std::nullopt;
                if (keep)
                    array.append(*v);
            }
            if (xml.hasError())
                return fail(xml.errorString());
            return array;
        }
        if (name == QLatin1String("true") || name == QLatin1String("false")) {
            const bool b = name == QLatin1String("true");
            // true and false are empty elements; skipping to their end element keeps the promise
            // that value() leaves the reader on the end element.
            xml.skipCurrentElement();
            if (xml.hasError())
                return fail(xml.errorString());
            return b;
        }
        const bool isNumber = name == QLatin1String("integer") || name == QLatin1String("real");
        if (!isNumber && name != QLatin1String("string") && name != QLatin1String("date")
            && name != QLatin1String("data"))
            return fail(QStringLiteral("unknown element <%1>").arg(name));
        const QString text = xml.readElementText();
        if (xml.hasError())
            return fail(xml.errorString());
        // A value that is not kept returns a null placeholder without conversion, and the caller
        // discards it.
        if (!keep)
            return QJsonValue();
        if (isNumber)
            return text.trimmed().toDouble();
        return text;
    }
};

} // namespace

std::optional<QJsonValue> readPropertyList(const QByteArray &bytes, QString *error, XmlReading how,
                                           const QList<QLatin1String> &keys)
{
    // A non-empty refusal from refuseXml stops the read before either XML reader runs, and the
    // refusal becomes the error.
    if (const QString refusal = refuseXml(bytes); !refusal.isEmpty()) {
        *error = refusal;
        return std::nullopt;
    }
    // When the fast reader fails, its error is dropped and the slower QtXml reader parses the same
    // bytes again; the result and the error both come from that second read.
    if (how == XmlReading::Fast) {
        if (auto root = PlistReader<FastXml>(bytes, keys).read())
            return root;
    }
    PlistReader<QtXml> reader(bytes, keys);
    auto root = reader.read();
    if (!root)
        *error = reader.error;
    return root;
}
