#pragma once

// A small DOM helper: reads an XML document and flattens it into element name -> text (the last text
// under a name wins), or builds a flat request document under one root element. The product
// customization reads res/product.xml and res/language.xml with it; the update-service clients build
// their queries and read the replies with it. A short-lived local object of one thread.

#include <QDomDocument>
#include <QMap>
#include <QString>

class QDomNode;

class CXmlHelper
{
public:
    static constexpr int kFound = 0;
    static constexpr int kNotFound = 8;
    // Product files and service replies are a few kilobytes; anything past this is refused unread.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;

    CXmlHelper() = default;

    // Starts a new document: the "xml" processing instruction and an element named rootName.
    void createXml(const QString &rootName);

    // Appends <name>text</name> under the root element of the document createXml made.
    void addElement(const QString &name, const QString &text);

    // Reads and flattens a file. Returns false on success and true on failure (the file does not open,
    // is larger than kMaxBytes, nested deeper than 64 levels or not well-formed XML); the map is empty
    // after a failure, which is logged.
    bool loadFile(const QString &path);

    // Parses and flattens XML text: 0 on success, 1 when the text is empty, not well-formed, or over the
    // size or depth bounds.
    int loadString(const QString &xml);

    // kFound with the text of the element in value, or kNotFound with value set to "".
    int getValue(const QString &name, QString &value) const;

    // The element's text as a decimal 64-bit integer (text that is not a number gives 0), or
    // defaultValue when the element is missing; written through result. Returns getValue's result.
    int getLongValue(const QString &name, qint64 defaultValue, qint64 *result) const;

    // The same conversion, returned.
    qint64 getIntValue(const QString &name, qint64 defaultValue) const;

    QDomDocument &document() { return m_document; }
    const QDomDocument &document() const { return m_document; }
    const QMap<QString, QString> &values() const { return m_values; }

private:
    void parseNode(const QDomNode &node, int depth);

    QDomDocument m_document;
    QMap<QString, QString> m_values;
};
