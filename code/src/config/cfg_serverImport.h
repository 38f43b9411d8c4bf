#pragma once

// The server-access import record that the device configuration page builds per device from a row of
// the platform-access file, and the roles of the device bean's spare fields that the display-control
// and video-intercom jobs carry.

#include "device/dev_deviceBean.h"
#include "orvexsdk.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

// Both access records of one device and the address and serial number of the row it came from. A
// plain value: a copy copies both records and both texts.
struct tagServerCfgImport
{
    uint8_t abyManageServer[ORVEX_MANAGE_SERVER_SIZE] = {};
    uint8_t abyIntelligentServer[ORVEX_INTELLIGENT_SERVER_SIZE] = {};
    QString strSerialNum;
    QString strIP;
};
// Travels by value through queued connections (the server import slot of the configuration engine).
Q_DECLARE_METATYPE(tagServerCfgImport)

// Display control: the action (0 query, 1 enable management, 2 disable it, 3 KVM mode, 4 splicing
// mode) in m_nKvm1, the network work mode in m_lKvm2 and the four flags as bits of m_nKvm3.
namespace qzfields {
enum Flag
{
    KvmCfgSupport = 1,
    ManageServiceSupport = 2,
    ManageServiceEnabled = 4,
    KvmMode = 8,
};
inline bool flag(const CUIDeviceBean &bean, Flag f)
{
    return (bean.m_nKvm3 & f) != 0;
}
inline void setFlag(CUIDeviceBean &bean, Flag f, bool on)
{
    bean.m_nKvm3 = on ? (bean.m_nKvm3 | f) : (bean.m_nKvm3 & ~int(f));
}
inline int action(const CUIDeviceBean &bean)
{
    return bean.m_nKvm1;
}
inline qint64 workMode(const CUIDeviceBean &bean)
{
    return bean.m_lKvm2;
}
} // namespace qzfields

// Video intercom: the relation type (0 door, 1 indoor, 2 zone, 3 management station, 4 not recognised)
// in m_nAux2, the relation address and the residential compound in m_strRelation1 and m_strRelation2,
// phase, building, unit, room, extension number and linked door-station button in m_nRelation1 to
// m_nRelation6, and the related devices in m_vecChildDevs. Each has a writable and a read-only form.
namespace relfields {
inline int &type(CUIDeviceBean &b)
{
    return b.m_nAux2;
}
inline int type(const CUIDeviceBean &b)
{
    return b.m_nAux2;
}
inline QString &address(CUIDeviceBean &b)
{
    return b.m_strRelation1;
}
inline const QString &address(const CUIDeviceBean &b)
{
    return b.m_strRelation1;
}
inline QString &compound(CUIDeviceBean &b)
{
    return b.m_strRelation2;
}
inline const QString &compound(const CUIDeviceBean &b)
{
    return b.m_strRelation2;
}
inline int &phase(CUIDeviceBean &b)
{
    return b.m_nRelation1;
}
inline int phase(const CUIDeviceBean &b)
{
    return b.m_nRelation1;
}
inline int &building(CUIDeviceBean &b)
{
    return b.m_nRelation2;
}
inline int building(const CUIDeviceBean &b)
{
    return b.m_nRelation2;
}
inline int &unit(CUIDeviceBean &b)
{
    return b.m_nRelation3;
}
inline int unit(const CUIDeviceBean &b)
{
    return b.m_nRelation3;
}
inline int &room(CUIDeviceBean &b)
{
    return b.m_nRelation4;
}
inline int room(const CUIDeviceBean &b)
{
    return b.m_nRelation4;
}
inline int &extension(CUIDeviceBean &b)
{
    return b.m_nRelation5;
}
inline int extension(const CUIDeviceBean &b)
{
    return b.m_nRelation5;
}
inline int &button(CUIDeviceBean &b)
{
    return b.m_nRelation6;
}
inline int button(const CUIDeviceBean &b)
{
    return b.m_nRelation6;
}
} // namespace relfields
