/*
 * Holds XML, JSON and files to a size cap, and the two document kinds to a nesting cap as well,
 * before other code works on them. The size is compared first, so an oversized document is refused
 * without being scanned. Depth is counted in a flat loop, so deep input cannot exhaust the stack
 * here. A refusal goes through refuse(), which stores the reason when the caller wants one.
 */
#include "common/common_docLimits.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

// Answers false in every case, so a check can store its reason and fail in one return statement.
bool refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

// Walks the document's tokens once, without recursion, counting the open elements.
bool checkXmlReader(QXmlStreamReader &reader, QString *why)
{
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Exactly kMaxDepth open elements pass; one more is refused.
            if (++depth > CDocLimits::kMaxDepth)
                return refuse(
                    why, QStringLiteral("the document is nested deeper than %1 levels").arg(CDocLimits::kMaxDepth));
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // atEnd() is also true after an error, so the end of the loop alone does not prove a complete
    // document.
    if (reader.hasError())
        return refuse(why, QStringLiteral("the document is not well-formed: %1 (line %2)")
                               .arg(reader.errorString())
                               .arg(reader.lineNumber()));
    return true;
}

} // namespace

bool CDocLimits::checkXml(const QByteArray &xml, qint64 maxBytes, QString *why)
{
    if (xml.size() > maxBytes)
        return refuse(why, QStringLiteral("the document is larger than %1 bytes").arg(maxBytes));
    QXmlStreamReader reader(xml);
    return checkXmlReader(reader, why);
}

bool CDocLimits::checkXml(const QString &xml, qint64 maxBytes, QString *why)
{
    // size() counts UTF-16 units here, so the cap is in characters, not in encoded bytes.
    if (xml.size() > maxBytes)
        return refuse(why, QStringLiteral("the document is larger than %1 characters").arg(maxBytes));
    QXmlStreamReader reader(xml);
    return checkXmlReader(reader, why);
}

bool CDocLimits::checkJson(const QByteArray &json, qint64 maxBytes, QString *why)
{
    if (json.size() > maxBytes)
        return refuse(why, QStringLiteral("the document is larger than %1 bytes").arg(maxBytes));
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : json) {
        // Brackets within a string are text and must not count: {"a":"[["} has depth 1. The escape
        // flag keeps \" from ending the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth)
                return refuse(why, QStringLiteral("the document is nested deeper than %1 levels").arg(kMaxDepth));
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

bool CDocLimits::parseJson(const QByteArray &json, qint64 maxBytes, QJsonDocument *document, QString *why)
{
    // The depth check has to come before fromJson(). It only counts brackets; whether the JSON is
    // well-formed is left to the parser.
    if (!checkJson(json, maxBytes, why))
        return false;
    QJsonParseError error{};
    *document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return refuse(why, error.errorString());
    return true;
}

bool CDocLimits::readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, QString *why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(why, QStringLiteral("the file cannot be opened"));
    // Asking for the cap itself would allocate the whole cap for every small file; a file's own size
    // (plus one byte, to see one that grew past the cap meanwhile) is enough.
    const qint64 want = file.isSequential() ? maxBytes + 1 : qMin(maxBytes + 1, file.size() + 1);
    *bytes = file.read(want);
    // The extra byte shows the excess: with a cap of 100, a 250-byte file yields 101 bytes and is
    // refused, while one of exactly 100 passes. Clearing keeps a cut-off document from the caller.
    if (bytes->size() > maxBytes) {
        bytes->clear();
        return refuse(why, QStringLiteral("the file is larger than %1 bytes").arg(maxBytes));
    }
    return true;
}
