#pragma once

// A property file: an XML document flattened into a map from element path ("a/b/c", below the root
// element) to text, written back under a "root" element. The search settings keep their address ranges
// in res/IPRangeConfig.xml with it. One object per owner and thread; nothing here is shared.

#include <QByteArray>
#include <QString>

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

class CProperties
{
public:
    // Results of getProperty, setProperty and save.
    static constexpr int kFound = 0;
    static constexpr int kNotFound = 8;
    static constexpr int kSet = 0;
    static constexpr int kInvalidKey = 22;
    static constexpr int kSaved = 1;
    static constexpr int kSaveFailed = 0;
    // Property files hold a few search ranges; a larger file is refused unread.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    CProperties() = default;
    virtual ~CProperties() = default;

    // Reads the file at path (remembered for save). False, with an empty map, when it is missing, not
    // well-formed XML, larger than kMaxBytes or nested deeper than 64 levels (the reason is logged).
    bool load(const QString &path);

    // The same for a document already read (source names it in the log); the path is not changed.
    bool loadBytes(const QByteArray &bytes, const QString &source);

    // Looks the key up; with lastElementOnly set, compares only the part of each stored key after its last
    // "/". kFound with the value in value, or kNotFound with value unchanged.
    int getProperty(const std::string &key, std::string &value, bool lastElementOnly);

    // Inserts or replaces a pair in memory. A key whose "/"-separated parts are not all XML element names
    // is refused with kInvalidKey: it could not be written as well-formed XML. The empty key (text
    // directly inside the root) is accepted.
    int setProperty(const std::string &key, const std::string &value);

    void clear();

    // Writes the map to the path of the last load, replacing the file atomically: kSaved, or kSaveFailed
    // when there is no path or the file cannot be written. A key "a/b" is written as nested elements, so
    // what load read comes back unchanged.
    int save();

    const std::map<std::string, std::string> &properties() const { return m_properties; }
    QString filePath() const { return m_filePath; }

    static bool isValidElementName(const std::string &name);
    static bool isValidKey(const std::string &key);

private:
    int parseNode(const TiXmlElement *element);

    QString m_filePath;
    std::map<std::string, std::string> m_properties;
    std::vector<std::string> m_elementPath;
};
