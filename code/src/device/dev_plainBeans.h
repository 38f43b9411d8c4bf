#pragma once

// Small plain records that travel between the search, the add dialogs and the pages: one discovery
// answer, one device that could not be added, what the add and edit dialogs return, and what the
// device-password dialog returns.

#include <QMetaType>
#include <QString>

// One answer of the network search, filled on the SDK's discovery thread.
struct stDiscoveryBean
{
    QString strIP;
    qint32 nPort = 0;
    QString strModel;
    QString strSerialNum;
    QString strMac;
    QString strExtra;
    QString strVersion;
    QString strKey; // serial number, address, MAC and port, as in CUIDeviceBean::m_strDevKey
    quint64 lDevType = 0;
    QString strDevName;
};

// One device that was not added, with the reason shown in the failure report.
struct stAddFailInfo
{
    QString strIP;
    qint32 nPort = 80;
    QString strUser;
    QString strPassword;
    QString strFailInfo;
};

// What the add-device and edit-device dialogs return.
struct stDevLoginInfo
{
    qint64 lValue = 0;
    QString strText;
    QString strIP;
    quint32 nPort = 0;
    QString strUser;
    QString strPassword;
};

// The four texts of the device-password dialog.
struct stPswdManageInfo
{
    QString strText1;
    QString strText2;
    QString strText3;
    QString strText4;
};

Q_DECLARE_METATYPE(stDiscoveryBean)
Q_DECLARE_METATYPE(stAddFailInfo)
Q_DECLARE_METATYPE(stDevLoginInfo)
Q_DECLARE_METATYPE(stPswdManageInfo)
