#pragma once

// Bounds for XML and JSON read from files and replies, checked before any tree is built: a document
// deeper than kMaxDepth or larger than its reader's cap is refused, so neither a hand-edited file nor
// a hostile service can exhaust the stack or the memory of a recursive parser. The checks themselves
// walk the text without recursion.

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

class CDocLimits
{
public:
    // Nesting levels of elements (XML) or of objects and arrays (JSON) any reader accepts.
    static constexpr int kMaxDepth = 64;

    // True when the XML text is at most maxBytes long, well-formed and at most kMaxDepth elements
    // deep. Otherwise false with the reason for the log in *why.
    static bool checkXml(const QByteArray &xml, qint64 maxBytes, QString *why);
    // The same for text already decoded (its encoding declaration is then not used).
    static bool checkXml(const QString &xml, qint64 maxBytes, QString *why);

    // The same for JSON: size and depth only; the parser itself judges the syntax afterwards.
    static bool checkJson(const QByteArray &json, qint64 maxBytes, QString *why);

    // checkJson() and then Qt's parser: false, with the reason, when the text is over a bound or is not
    // JSON.
    static bool parseJson(const QByteArray &json, qint64 maxBytes, QJsonDocument *document, QString *why);

    // Reads a whole file of at most maxBytes; false, with the reason, when it cannot be read or is
    // larger.
    static bool readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *why);
};
