#pragma once

// One device as the whole program sees it: identity, address, credentials, the SDK login handle,
// login and operation states, upgrade data, channel children and project membership. Beans are
// copied everywhere (signals, stores, pages); a recorder's channels are beans of kind "Channel".

#include "device/dev_beanExtra.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// Solution-upgrade match of a device; the solution pages fill it.
struct stSolutionCaseInfo
{
    qint32 m_nMatchState = -1;
    QString m_strSolution1;
    QString m_strSolution2;
    qint16 m_sFlag = 0;
};

class CUIDeviceBean
{
public:
    static constexpr int kExtraSize = CBeanExtraBlock::kSize;
    // Bytes of m_abyExtra that a new bean starts with cleared; the rest is cleared too so that no
    // reader ever sees indeterminate bytes.
    static constexpr int kExtraClearedSize = 528;

    CUIDeviceBean();
    CUIDeviceBean(const CUIDeviceBean &other);
    CUIDeviceBean &operator=(const CUIDeviceBean &other);
    virtual ~CUIDeviceBean();

    // Compares the identity, credential, status and upgrade members (see the .cpp for the list);
    // login state, event type, project ids, channels, child devices and the HTTP API flag are left out.
    bool operator==(const CUIDeviceBean &other) const;
    bool operator!=(const CUIDeviceBean &other) const { return !(*this == other); }

    qint64 m_lDevId = -1;
    qint64 m_lOperateStatus = -1;
    qint64 m_lUserData = -1;
    qint32 m_nLoginState = 0;
    QString m_strDevKey;

    // Plain-data block: copied as one block by the implicit copy of the anonymous struct.
    struct
    {
        qint32 m_nUpgradeResult = 69;
        qint32 m_nAddState = 2;
        qint64 m_lUpgradeStatus = -1;
        qint32 m_nEventType = 0;
        qint64 m_lChannelId = -1;
        qint64 m_lChannelNum = -1;
        void *m_lpUserID = nullptr;
        qint64 m_lAux3 = 11;
        qint64 m_lParentId = -1;
        qint32 m_nAux = 0;
        qint64 m_lAux = -1;
    };
    // The opaque block: shared between copies until one of them writes to it.
    CBeanExtraBlock m_abyExtra;

    QStringList m_lstUpgradeFiles;
    QList<int> m_lstUpgradeChannels;
    qint64 m_lProgress = 0;
    qint64 m_lUpgradeChannel = 0;
    bool m_bChecked = false;
    QStringList m_lstParentKeys;
    QString m_strParentIP;
    qint32 m_nKvm1 = 0;
    qint64 m_lKvm2 = -1;
    qint32 m_nKvm3 = 0;
    QString m_strDevName;
    QString m_strDevKind;
    QString m_strDownloadName;
    QString m_strIP;
    qint32 m_nPort = 0;
    QString m_strModel;
    QString m_strModelSub;
    QString m_strModelFull;
    qint64 m_lDevType = 0;
    qint32 m_nAux2 = 0;
    QString m_strDevCode;
    QString m_strSerialNum;
    QString m_strVersion;
    QString m_strMac;
    QString m_strUser;
    QString m_strPassword;
    QString m_strMask;
    QString m_strGateway;
    QString m_strAux1;
    QString m_strAux2;
    QString m_strUv;
    QString m_strHv;
    QString m_strAux3;
    QString m_strProtoName;
    qint32 m_nWebPort = 80;
    bool m_bAux = false;
    bool m_bHasNewVersion = false;
    QString m_strAux4;
    QString m_strNewVersion;
    QString m_strReleaseDate;
    QString m_strPackageUrl;
    QStringList m_lstDownloads;
    QString m_strDownloadFile;
    QString m_strVersionDesc;
    QString m_strPackageSize;
    QString m_strAux5;
    QString m_strUpgradePath;
    qint64 m_lAppData1 = 0;
    qint64 m_lAppData2 = 0;
    qint64 m_lAppData3 = -1;
    bool m_bFlagAux = false;
    bool m_bSupportQoap = false;
    QList<CUIDeviceBean> m_lstChannels;
    // Storage state of the storage pages: m_nStorage1 the disk state (0 none, 3 normal, ...; -1 unknown),
    // m_nStorage2 the remaining and m_nStorage3 the total capacity in whole GB; m_bStorageFlag the
    // SD-card plan (scheduled recording). m_nStorage4 and m_nStorage5 are kept for other pages.
    qint32 m_nStorage1 = -1;
    qint32 m_nStorage2 = -1;
    qint32 m_nStorage3 = -1;
    qint32 m_nStorage4 = 3;
    qint32 m_nStorage5 = -1;
    bool m_bStorageFlag = false;
    stSolutionCaseInfo m_oSolutionCase;
    QSet<qint64> m_setProjectIds;
    QString m_strRelation1;
    QString m_strRelation2;
    qint32 m_nRelation1 = -1;
    qint32 m_nRelation2 = -1;
    qint32 m_nRelation3 = -1;
    qint32 m_nRelation4 = -1;
    qint32 m_nRelation5 = -1;
    qint32 m_nRelation6 = 0;
    QVector<CUIDeviceBean> m_vecChildDevs;
};

// "%1%2%3%4" of serial number, address, MAC and port: the identity key of beans and discovery answers.
QString makeDevKey(const QString &serialNum, const QString &ip, const QString &mac, int port);
// A MAC as matches compare it: its hex digits in upper case. Discovery answers carry it with ":", a
// login reads it without, and files may use "-" or lower case.
QString macDigits(const QString &mac);

Q_DECLARE_METATYPE(CUIDeviceBean)
