#pragma once

// The value carried by one node of a check-box tree: its identity (the value, compared as text by the
// tree's lookups), the text it shows and a few fields its owner keeps with it. A null value marks a
// placeholder node that is neither painted nor walked.

#include <QString>
#include <QStringList>
#include <QVariant>

class CTreeItemBean
{
public:
    CTreeItemBean() = default;
    CTreeItemBean(const QVariant &value, const QString &text, int kind = -1);
    virtual ~CTreeItemBean() = default;
    CTreeItemBean(const CTreeItemBean &) = default;
    CTreeItemBean &operator=(const CTreeItemBean &) = default;

    bool operator==(const CTreeItemBean &other) const;
    bool operator!=(const CTreeItemBean &other) const { return !(*this == other); }

    const QVariant &value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    // The value as text: what lookups and the checked-node queries compare.
    QString valueText() const { return m_value.toString(); }
    bool isPlaceholder() const { return m_value.isNull(); }

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    int extraId() const { return m_nExtraId; }
    void setExtraId(int id) { m_nExtraId = id; }
    int extraFlag() const { return m_nExtraFlag; }
    void setExtraFlag(int flag) { m_nExtraFlag = flag; }
    const QStringList &extraList() const { return m_extraList; }
    void setExtraList(const QStringList &list) { m_extraList = list; }

    // 0 marks a recorder node, 1 a channel node (drawn with its overlay icons).
    int kind() const { return m_nKind; }
    void setKind(int kind) { m_nKind = kind; }

    int extraTag() const { return m_nExtraTag; }
    void setExtraTag(int tag) { m_nExtraTag = tag; }

private:
    QVariant m_value = QVariant(-1);
    QString m_text;
    int m_nExtraId = -1;
    int m_nExtraFlag = 0;
    QStringList m_extraList;
    int m_nKind = -1;
    int m_nExtraTag = -1;
};
