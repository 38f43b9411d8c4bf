/*
 * Sets a node value's main fields, leaving the extra ones at their defaults, and compares two
 * values field by field, extras and kind included.
 */
#include "widgets/treeitembean.h"

CTreeItemBean::CTreeItemBean(const QVariant &value, const QString &text, int kind)
    : m_value(value)
    , m_text(text)
    , m_nKind(kind)
{}

bool CTreeItemBean::operator==(const CTreeItemBean &other) const
{
    return m_value == other.m_value && m_text == other.m_text && m_nExtraId == other.m_nExtraId &&
           m_nExtraFlag == other.m_nExtraFlag && m_extraList == other.m_extraList && m_nKind == other.m_nKind &&
           m_nExtraTag == other.m_nExtraTag;
}
