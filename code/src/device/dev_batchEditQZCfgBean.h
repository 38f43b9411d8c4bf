#pragma once

// One row of the display-and-control configuration dialog: a decoder or display controller as the
// device configuration page hands it over, with the display-control state the configuration engine
// last read (management and mode flags, network port speed) and the status of the last operation.
// A plain value; the dialog's row list holds it by value and shares it with the page.

#include <QMetaType>
#include <QString>

#include <cstdint>

class CBatchEditQZCfgBean
{
public:
    CBatchEditQZCfgBean() = default;
    CBatchEditQZCfgBean(const CBatchEditQZCfgBean &) = default;
    CBatchEditQZCfgBean &operator=(const CBatchEditQZCfgBean &) = default;
    virtual ~CBatchEditQZCfgBean();

    qint64 m_lLeading = 0; // not set by the page
    qint64 m_lDevId = -1;  // identity of the device: selections and results are matched by it
    qint32 m_nLoginState = -1;
    QString m_strName;      // model, "_", address
    qint64 m_lDevType = -1; // 201, 202 or 301
    // U+00FF until a device fills the row.
    QString m_strModel = QString(QChar(0x00FF));
    QString m_strIP;
    qint32 m_nPort = -1;
    QString m_strUser;
    QString m_strPassword;
    QString m_strLoginPassword; // the password the device was logged in with
    void *m_lpUserID = nullptr;
    uint8_t m_byKvmCfgSupport = 0;    // the device offers the KVM/splicing mode setting
    uint8_t m_byManageCfgSupport = 0; // the device offers the management setting
    uint8_t m_byManageEnabled = 0;    // 1: managed
    uint8_t m_byKvmMode = 0;          // 1: KVM mode, 0: splicing mode
    qint64 m_lNetMode = -1;           // network port speed code, -1 when not read
    qint64 m_lStatus = -1;            // status of the last operation (0, 1, 4 or 5)
};

Q_DECLARE_METATYPE(CBatchEditQZCfgBean)
