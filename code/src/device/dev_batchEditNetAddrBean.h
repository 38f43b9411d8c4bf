#pragma once

// One device of a batch network-address change: its current and new address settings and
// credentials as the batch address dialog fills them, and the result the configuration engine sets.

#include <QMetaType>
#include <QString>

class CBatchEditNetAddrBean
{
public:
    CBatchEditNetAddrBean() = default;
    CBatchEditNetAddrBean(const CBatchEditNetAddrBean &) = default;
    CBatchEditNetAddrBean &operator=(const CBatchEditNetAddrBean &) = default;
    virtual ~CBatchEditNetAddrBean();

    qint64 m_lValue1 = 0;
    qint64 m_lIndex = -1;
    qint64 m_lStatus = -1; // OPERATE_STATUS_E result of the change
    QString m_strText1;
    qint64 m_lValue2 = 0;
    QString m_strText2;
    QString m_strText3;
    QString m_strText4;
    QString m_strText5;
    QString m_strText6;
    QString m_strText7;
    QString m_strText8;
    QString m_strText9;
    QString m_strText10;
    qint32 m_nValue = -1;
    qint64 m_lValue3 = -1;
    qint64 m_lValue4 = 0;
    QString m_strText11;
    QString m_strText12;
};

Q_DECLARE_METATYPE(CBatchEditNetAddrBean)
