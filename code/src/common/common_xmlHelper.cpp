#include "common/common_xmlHelper.h"

#include "common/common_docLimits.h"
#include "common/vx_logThread.h"

#include <QDomElement>
#include <QDomText>

void CXmlHelper::createXml(const QString &rootName)
{
    m_document.clear();
    m_document.appendChild(m_document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    m_document.appendChild(m_document.createElement(rootName));
}

void CXmlHelper::addElement(const QString &name, const QString &text)
{
    QDomElement element = m_document.createElement(name);
    element.appendChild(m_document.createTextNode(text));
    m_document.firstChildElement().appendChild(element);
}

bool CXmlHelper::loadFile(const QString &path)
{
    m_document.clear();
    m_values.clear();
    QByteArray bytes;
    QString why;
    if (!CDocLimits::readFile(path, kMaxBytes, &bytes, &why)) {
        LOG_WARN(QStringLiteral("xml file %1 not read: %2").arg(path, why));
        return true;
    }
    // The tree is built only from a document whose size and depth are known to be bounded.
    if (!CDocLimits::checkXml(bytes, kMaxBytes, &why)) {
        LOG_WARN(QStringLiteral("xml file %1 refused: %2").arg(path, why));
        return true;
    }
    if (!m_document.setContent(bytes)) {
        m_document.clear();
        return true;
    }
    parseNode(m_document.documentElement(), 1);
    return false;
}

int CXmlHelper::loadString(const QString &xml)
{
    m_document.clear();
    m_values.clear();
    QString why;
    if (xml.isEmpty() || !CDocLimits::checkXml(xml, kMaxBytes, &why)) {
        if (!why.isEmpty())
            LOG_WARN(QStringLiteral("xml reply refused: %1").arg(why));
        return 1;
    }
    if (!m_document.setContent(xml)) {
        m_document.clear();
        return 1;
    }
    parseNode(m_document.documentElement(), 1);
    return 0;
}

void CXmlHelper::parseNode(const QDomNode &node, int depth)
{
    if (depth > CDocLimits::kMaxDepth)
        return;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isElement())
            parseNode(child, depth + 1);
        else if (child.isText() && !child.isCDATASection())
            m_values.insert(node.nodeName(), child.nodeValue());
    }
}

int CXmlHelper::getValue(const QString &name, QString &value) const
{
    value.clear();
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd())
        return kNotFound;
    value = it.value();
    return kFound;
}

int CXmlHelper::getLongValue(const QString &name, qint64 defaultValue, qint64 *result) const
{
    QString text;
    const int found = getValue(name, text);
    if (result != nullptr)
        *result = found == kFound ? text.trimmed().toLongLong() : defaultValue;
    return found;
}

qint64 CXmlHelper::getIntValue(const QString &name, qint64 defaultValue) const
{
    qint64 value = defaultValue;
    getLongValue(name, defaultValue, &value);
    return value;
}
