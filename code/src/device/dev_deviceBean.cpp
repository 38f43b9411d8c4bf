/*
 * Gives a device bean its starting addresses, its copy operations and its equality, and builds the
 * two texts that devices are matched by: the identity key and the bare MAC digits. Equality goes
 * through a hand-kept list of members, so two beans that compare equal can still differ in members
 * outside it.
 */
#include "device/dev_deviceBean.h"

#include <cstring>

// Only the three address texts are set here; the other members take their starting values from the
// class.
CUIDeviceBean::CUIDeviceBean()
    : m_strIP(QStringLiteral("0.0.0.0"))
    , m_strMask(QStringLiteral("0.0.0.0"))
    , m_strGateway(QStringLiteral("0.0.0.0"))
{}

// Declaring the copy operations and the destructor means the class gets no implicit move, so
// moving a bean copies it.
CUIDeviceBean::CUIDeviceBean(const CUIDeviceBean &other) = default;
CUIDeviceBean &CUIDeviceBean::operator=(const CUIDeviceBean &other) = default;
CUIDeviceBean::~CUIDeviceBean() = default;

namespace {
// The first two 64-bit words of the opaque block take part in equality.
bool sameExtraHead(const unsigned char *a, const unsigned char *b)
{
    // That is 16 bytes; blocks that differ only from byte 16 on count as equal.
    return std::memcmp(a, b, 2 * sizeof(qint64)) == 0;
}
} // namespace

bool CUIDeviceBean::operator==(const CUIDeviceBean &o) const
{
    // A member added to the class takes no part until it is added to this chain. The login handle
    // is compared as a pointer value, not by what it points to.
    return m_lDevId == o.m_lDevId && m_strDevKey == o.m_strDevKey && m_lOperateStatus == o.m_lOperateStatus &&
           m_lUpgradeStatus == o.m_lUpgradeStatus && m_nAux == o.m_nAux && m_lChannelId == o.m_lChannelId &&
           m_lChannelNum == o.m_lChannelNum && m_lParentId == o.m_lParentId && m_lAux3 == o.m_lAux3 &&
           m_lpUserID == o.m_lpUserID && m_lAux == o.m_lAux && sameExtraHead(m_abyExtra, o.m_abyExtra) &&
           m_strDevKind == o.m_strDevKind && m_strIP == o.m_strIP && m_nPort == o.m_nPort &&
           m_strModel == o.m_strModel && m_strModelSub == o.m_strModelSub && m_strModelFull == o.m_strModelFull &&
           m_lDevType == o.m_lDevType && m_strSerialNum == o.m_strSerialNum && m_strVersion == o.m_strVersion &&
           m_strMac == o.m_strMac && m_strUser == o.m_strUser && m_strPassword == o.m_strPassword &&
           m_strMask == o.m_strMask && m_strGateway == o.m_strGateway && m_strAux1 == o.m_strAux1 &&
           m_strAux2 == o.m_strAux2 && m_strUv == o.m_strUv && m_strHv == o.m_strHv && m_strAux3 == o.m_strAux3 &&
           m_bHasNewVersion == o.m_bHasNewVersion && m_strAux4 == o.m_strAux4 && m_strNewVersion == o.m_strNewVersion &&
           m_strReleaseDate == o.m_strReleaseDate && m_strPackageUrl == o.m_strPackageUrl &&
           m_strVersionDesc == o.m_strVersionDesc && m_strPackageSize == o.m_strPackageSize &&
           m_strAux5 == o.m_strAux5 && m_strUpgradePath == o.m_strUpgradePath && m_lProgress == o.m_lProgress &&
           m_lUpgradeChannel == o.m_lUpgradeChannel && m_lAppData1 == o.m_lAppData1 && m_lAppData2 == o.m_lAppData2 &&
           m_lAppData3 == o.m_lAppData3 && m_lUserData == o.m_lUserData && m_strDevName == o.m_strDevName &&
           m_nUpgradeResult == o.m_nUpgradeResult && m_lstUpgradeFiles == o.m_lstUpgradeFiles &&
           m_lstUpgradeChannels == o.m_lstUpgradeChannels && m_bFlagAux == o.m_bFlagAux && m_bChecked == o.m_bChecked &&
           m_nAddState == o.m_nAddState && m_nWebPort == o.m_nWebPort;
}

QString makeDevKey(const QString &serialNum, const QString &ip, const QString &mac, int port)
{
    return QStringLiteral("%1%2%3%4").arg(serialNum, ip, mac, QString::number(port));
}

QString macDigits(const QString &mac)
{
    // "ac:cb-51" becomes "ACCB51"; characters other than the two separators stay, and an empty
    // text stays empty.
    QString digits = mac;
    digits.remove(QLatin1Char(':'));
    digits.remove(QLatin1Char('-'));
    return digits.toUpper();
}
