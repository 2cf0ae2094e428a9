#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// What the XML readers of themes refuse before the parser sees the text, or
// empty: more bytes than ForeignLimits::maxXmlBytes, and as "line L, column
// C: what" a character XML forbids (the parser calls it "Unexpected ''" one
// column after it) or more than ForeignLimits::maxValues elements. `utf8`
// must be valid UTF-8.
QString refuseXml(QByteArrayView utf8);

// "line L, column C: what" where the reader stands, columns from 1.
QString xmlFailure(const QXmlStreamReader &xml, const QString &what);

// The calls of QXmlStreamReader the theme readers make, over two readers:
// QtXml is QXmlStreamReader itself; FastXml is a scanner of the XML theme
// files hold, several times faster. FastXml gives up (hasError()) on anything
// it does not read exactly as QXmlStreamReader does: namespaces, a DTD's own
// declarations, entities other than the five predefined and character
// references, line breaks or tabs in attribute values, carriage returns,
// encodings other than UTF-8, and everything that is not well formed. A
// reader that fails with FastXml reads the file again with QtXml, which also
// words every error.
// Which reader reads a file: FastXml, and QtXml when FastXml fails; or QtXml
// alone (to compare the two).
enum class XmlReading { Fast, QtOnly };

class QtXml
{
public:
    explicit QtXml(const QByteArray &utf8)
        : xml(utf8)
    {}
    bool readNextStartElement() { return xml.readNextStartElement(); }
    void skipCurrentElement() { xml.skipCurrentElement(); }
    QString readElementText() { return xml.readElementText(); }
    QStringView name() const { return xml.name(); }
    QString attribute(QLatin1String name) const { return xml.attributes().value(name).toString(); }
    bool hasError() const { return xml.hasError(); }
    QString errorString() const { return xml.errorString(); }
    // "line L, column C: what" where the reader stands, columns from 1.
    QString failure(const QString &what) const { return xmlFailure(xml, what); }

private:
    QXmlStreamReader xml;
};

class FastXml
{
public:
    // The bytes are not copied: they must outlive the reader.
    explicit FastXml(QByteArrayView utf8);
    bool readNextStartElement();
    void skipCurrentElement();
    QString readElementText();
    QLatin1String name() const { return current; }
    QString attribute(QLatin1String name) const;
    bool hasError() const { return failed; }
    QString errorString() const { return {}; }
    QString failure(const QString &what) const { return what; }

private:
    enum Token { StartElement, EndElement, Characters, EndOfDocument, Invalid };
    QByteArrayView text;
    qsizetype at = 0;
    bool failed = false;
    bool selfClosing = false; // the start element just read ends in "/>"
    bool inProlog = true;     // before the root element
    bool seenDoctype = false;
    QList<QLatin1String> open; // the elements open, outermost first
    QLatin1String current;     // the element just started or ended
    struct Attribute
    {
        QLatin1String name;
        QByteArrayView value; // as written, between the quotes
    };
    QList<Attribute> attributes;
    QByteArrayView characters; // of a Characters token, as written
    bool charactersAreCData = false;

    Token next();
    Token fail();
    bool startTag();
    bool endTag();
    bool skipMarkup(); // a comment, processing instruction or DOCTYPE
    bool declaration();
    // Appends text as written, references resolved and line ends read as
    // "\n"; false for a reference this reader does not know, or "]]>" in
    // character data (`content`). Without `out`, only checks.
    bool appendText(QByteArrayView raw, QString *out, bool content) const;
    QLatin1String readName();
    void skipSpace();
};
