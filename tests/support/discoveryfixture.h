#pragma once

// Discovery answers as the SDK's discovery hands them to the device list page, and the device the page
// lists for one, for the tests of the page's intake and of its store.

#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"

#include <QString>

inline stDiscoveryBean makeDiscoveryAnswer(const QString &ip, const QString &serial, const QString &mac, int port = 80,
                                           quint64 type = 1)
{
    stDiscoveryBean bean;
    bean.strIP = ip;
    bean.nPort = port;
    bean.strSerialNum = serial;
    bean.strMac = mac;
    bean.strModel = QStringLiteral("VX-IPC@R2");
    bean.strVersion = QStringLiteral("V1.0");
    bean.lDevType = type;
    bean.strDevName = QStringLiteral("cam");
    bean.strKey = serial + ip + mac + QString::number(port);
    return bean;
}

// The device listed under id for the answer: same address, serial number, MAC, key and type.
inline CUIDeviceBean makeListedFromAnswer(qint64 id, const stDiscoveryBean &from)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = from.strIP;
    bean.m_nPort = from.nPort;
    bean.m_strSerialNum = from.strSerialNum;
    bean.m_strMac = from.strMac;
    bean.m_strDevKey = from.strKey;
    bean.m_lDevType = qint64(from.lDevType);
    return bean;
}
