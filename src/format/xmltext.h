#pragma once

#include <QByteArrayView>
#include <QString>

class QXmlStreamReader;

// What the XML readers of themes refuse before the parser sees the text, or
// empty: more bytes than ForeignLimits::maxXmlBytes, and as "line L, column
// C: what" a character XML forbids (the parser calls it "Unexpected ''" one
// column after it) or more than ForeignLimits::maxValues elements. `utf8`
// must be valid UTF-8.
QString refuseXml(QByteArrayView utf8);

// "line L, column C: what" where the reader stands, columns from 1.
QString xmlFailure(const QXmlStreamReader &xml, const QString &what);
