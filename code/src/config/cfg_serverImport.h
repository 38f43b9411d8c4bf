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
#define VX_RELATION_FIELD(name, member)                                                                                \
    inline auto &name(CUIDeviceBean &b)                                                                                \
    {                                                                                                                  \
        return b.member;                                                                                               \
    }                                                                                                                  \
    inline const auto &name(const CUIDeviceBean &b)                                                                    \
    {                                                                                                                  \
        return b.member;                                                                                               \
    }
VX_RELATION_FIELD(type, m_nAux2)
VX_RELATION_FIELD(address, m_strRelation1)
VX_RELATION_FIELD(compound, m_strRelation2)
VX_RELATION_FIELD(phase, m_nRelation1)
VX_RELATION_FIELD(building, m_nRelation2)
VX_RELATION_FIELD(unit, m_nRelation3)
VX_RELATION_FIELD(room, m_nRelation4)
VX_RELATION_FIELD(extension, m_nRelation5)
VX_RELATION_FIELD(button, m_nRelation6)
#undef VX_RELATION_FIELD
} // namespace relfields
