#pragma once

// One channel of a device as the advanced dialog, the motion-link page and the configuration page
// list it: built from the SDK's channel list, one bean per online channel.

#include <QMetaType>
#include <QString>

class CChannelBean
{
public:
    CChannelBean() = default;
    CChannelBean(const CChannelBean &) = default;
    CChannelBean &operator=(const CChannelBean &) = default;
    virtual ~CChannelBean();

    void *m_lpUserID = nullptr; // the device's login handle
    QString m_strKind;          // "Channel" once built
    QString m_strDevIP;
    QString m_strText;
    qint32 m_nState = 2; // 1 once built
    qint64 m_lDevId = -1;
    qint64 m_lChannelId = -1;
    QString m_strLabel; // "Channel 001", ...
    QString m_strChnName;
    qint32 m_nChnStatus = 0; // 1 for an online channel
    qint64 m_lValue = -1;
    QString m_strText2;
    QString m_strText3;
    qint64 m_lChnValue = -1;
    qint64 m_lChnQoap = 0; // low byte 1: the channel answers the device HTTP API
};

Q_DECLARE_METATYPE(CChannelBean)
