#pragma once

// Which optional columns the device tables show; read from group [ListItems] of res/config.ini by
// the column chooser.

#include <QMetaType>

class CUICustomMadeBean
{
public:
    CUICustomMadeBean() = default;
    CUICustomMadeBean(const CUICustomMadeBean &) = default;
    CUICustomMadeBean &operator=(const CUICustomMadeBean &) = default;
    virtual ~CUICustomMadeBean();

    bool m_bShowVersion = true;       // ShowVersion
    bool m_bShowMac = true;           // ShowMAC
    bool m_bShowSerialNo = true;      // ShowSerialNo
    bool m_bShowGateway = false;      // ShowGateway
    bool m_bShowSubnetMask = false;   // ShowSubnetMask
    bool m_bShowDeviceStatus = false; // ShowDeviceStatus
    bool m_bShowPort = false;         // ShowPort
};

Q_DECLARE_METATYPE(CUICustomMadeBean)
