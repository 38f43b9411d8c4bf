#include "common/common_properties.h"

#include "common/common_docLimits.h"
#include "common/vx_logThread.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <tinyxml.h>

namespace {

std::string joinPath(const std::vector<std::string> &parts)
{
    std::string key;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            key += '/';
        key += parts[i];
    }
    return key;
}

std::vector<std::string> splitKey(const std::string &key)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t slash = key.find('/', start);
        parts.push_back(key.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool isNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

} // namespace

bool CProperties::isValidElementName(const std::string &name)
{
    if (name.empty() || !isNameStart(static_cast<unsigned char>(name.front())))
        return false;
    for (const char c : name) {
        if (!isNameChar(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool CProperties::isValidKey(const std::string &key)
{
    if (key.empty())
        return true;
    for (const std::string &part : splitKey(key)) {
        if (!isValidElementName(part))
            return false;
    }
    return true;
}

bool CProperties::load(const QString &path)
{
    m_filePath = path;
    m_properties.clear();
    m_elementPath.clear();

    // The XML parser recurses per level: the file's size and depth are checked before it runs, and the
    // owner goes on with its defaults when the file is refused.
    QByteArray bytes;
    QString why;
    if (!CDocLimits::readFile(path, kMaxBytes, &bytes, &why)) {
        LOG_ERROR(QStringLiteral("Load xml file [%1] failed: %2").arg(path, why));
        return false;
    }
    return loadBytes(bytes, path);
}

bool CProperties::loadBytes(const QByteArray &bytes, const QString &source)
{
    m_properties.clear();
    m_elementPath.clear();
    QString why;
    if (!CDocLimits::checkXml(bytes, kMaxBytes, &why)) {
        LOG_ERROR(QStringLiteral("Load xml file [%1] failed: %2").arg(source, why));
        return false;
    }
    TiXmlDocument document;
    document.Parse(bytes.constData(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        LOG_ERROR(QStringLiteral("Load xml file [%1] failed").arg(source));
        return false;
    }
    parseNode(document.RootElement());
    return true;
}

int CProperties::parseNode(const TiXmlElement *element)
{
    if (element == nullptr) {
        LOG_ERROR(QStringLiteral("Param is null"));
        return 0;
    }
    if (m_elementPath.size() >= size_t(CDocLimits::kMaxDepth))
        return 0;
    for (const TiXmlNode *child = element->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlElement *childElement = child->ToElement()) {
            m_elementPath.push_back(childElement->ValueStr());
            parseNode(childElement);
            m_elementPath.pop_back();
        } else if (const TiXmlText *text = child->ToText()) {
            const QString value = QDir::toNativeSeparators(QString::fromUtf8(text->Value()));
            // The first occurrence of a key wins.
            m_properties.emplace(joinPath(m_elementPath), value.toUtf8().toStdString());
        }
    }
    return 1;
}

int CProperties::getProperty(const std::string &key, std::string &value, bool lastElementOnly)
{
    for (const auto &entry : m_properties) {
        std::string candidate = entry.first;
        if (lastElementOnly) {
            const size_t slash = candidate.rfind('/');
            if (slash != std::string::npos)
                candidate = candidate.substr(slash + 1);
        }
        if (candidate == key) {
            value = entry.second;
            return kFound;
        }
    }
    LOG_ERROR(QStringLiteral("Value of property [%1] not found").arg(QString::fromStdString(key)));
    return kNotFound;
}

int CProperties::setProperty(const std::string &key, const std::string &value)
{
    if (!isValidKey(key)) {
        LOG_ERROR(QStringLiteral("Property key [%1] is not an element name").arg(QString::fromStdString(key)));
        return kInvalidKey;
    }
    m_properties[key] = value;
    return kSet;
}

void CProperties::clear()
{
    m_properties.clear();
}

int CProperties::save()
{
    if (m_filePath.isEmpty())
        return kSaveFailed;

    TiXmlDocument document;
    document.LinkEndChild(new TiXmlDeclaration("1.0", "utf-8", ""));
    TiXmlElement *root = new TiXmlElement("root");
    document.LinkEndChild(root);
    for (const auto &entry : m_properties) {
        if (!isValidKey(entry.first))
            continue;
        TiXmlElement *parent = root;
        if (!entry.first.empty()) {
            for (const std::string &part : splitKey(entry.first)) {
                TiXmlElement *existing = parent->FirstChildElement(part);
                if (existing == nullptr) {
                    existing = new TiXmlElement(part);
                    parent->LinkEndChild(existing);
                }
                parent = existing;
            }
        }
        parent->LinkEndChild(new TiXmlText(entry.second));
    }

    TiXmlPrinter printer;
    document.Accept(&printer);
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return kSaveFailed;
    if (file.write(printer.CStr(), static_cast<qint64>(printer.Size())) != static_cast<qint64>(printer.Size())) {
        file.cancelWriting();
        return kSaveFailed;
    }
    return file.commit() ? kSaved : kSaveFailed;
}
