/*
 * Gives upgrade code named access to general-purpose fields of CUIDeviceBean, so a row carries its
 * upgrade scope, channel list, versions and refusal text inside the bean itself. Getters and
 * setters pair up on one field each, and the channel list is packed as raw bytes into m_abyExtra.
 * Other functions build text keys for rows or copy chosen fields between beans. Nothing is kept
 * outside the beans, so writing one of these fields directly changes what the matching getter
 * returns.
 */
#include "upgrade/ugd_beanFields.h"

#include "common/ugd_protocol.h"

#include <cstring>

namespace {

constexpr int kCountOffset = 0;
constexpr int kIdsOffset = 16;
// The count is a qint64 at byte 0 and the ids start at byte 16, so raising kMaxUpgradeChannels too
// far stops the build instead of overrunning the block.
static_assert(kIdsOffset + kMaxUpgradeChannels * int(sizeof(qint32)) <= CUIDeviceBean::kExtraSize,
              "the channel ids must fit the bean's block");

} // namespace

// A bean without a device key falls back to its numeric id: id 42 gives "#42".
QString upgradeIdentityKey(const CUIDeviceBean &bean)
{
    return bean.m_strDevKey.isEmpty() ? QStringLiteral("#%1").arg(bean.m_lDevId) : bean.m_strDevKey;
}

QString deviceRowKey(const CUIDeviceBean &bean)
{
    return QStringLiteral("%1_%2").arg(bean.m_strIP).arg(bean.m_nPort);
}

QString channelRowText(const QString &ip, qint64 channel)
{
    return QStringLiteral("%1_%2%3").arg(ip, channelRowKind()).arg(channel);
}

qint64 getLocalRowKey(const CUIDeviceBean &bean)
{
    return bean.m_lUserData;
}

void setLocalRowKey(CUIDeviceBean &bean, qint64 key)
{
    bean.m_lUserData = key;
}

bool isRowExpanded(const CUIDeviceBean &bean)
{
    return bean.m_bChecked;
}

void setRowExpanded(CUIDeviceBean &bean, bool expanded)
{
    bean.m_bChecked = expanded;
}

int getUpgradeScope(const CUIDeviceBean &bean)
{
    return bean.m_nAux;
}

void setUpgradeScope(CUIDeviceBean &bean, int scope)
{
    bean.m_nAux = scope;
}

bool scopeHasDevice(const CUIDeviceBean &bean)
{
    return (bean.m_nAux & kUpgradeScopeDevice) != 0;
}

bool scopeHasChannels(const CUIDeviceBean &bean)
{
    return (bean.m_nAux & kUpgradeScopeChannels) != 0;
}

// Returns the stored number unclamped, so it can exceed the number of ids that
// getUpgradeChannelIds returns.
qint64 getUpgradeChannelCount(const CUIDeviceBean &bean)
{
    qint64 count = 0;
    std::memcpy(&count, bean.m_abyExtra + kCountOffset, sizeof(count));
    return count;
}

QVector<qint32> getUpgradeChannelIds(const CUIDeviceBean &bean)
{
    // Clamping keeps the copy inside the block whatever the bytes hold: a negative count yields an
    // empty list.
    const int count = int(qBound<qint64>(0, getUpgradeChannelCount(bean), kMaxUpgradeChannels));
    QVector<qint32> ids(count);
    if (count > 0)
        std::memcpy(ids.data(), bean.m_abyExtra + kIdsOffset, size_t(count) * sizeof(qint32));
    return ids;
}

void setUpgradeChannels(CUIDeviceBean &bean, const QVector<qint32> &ids)
{
    // The full size is stored even when the ids below are cut to kMaxUpgradeChannels.
    const qint64 count = ids.size();
    std::memcpy(bean.m_abyExtra + kCountOffset, &count, sizeof(count));
    const int kept = qMin(ids.size(), kMaxUpgradeChannels);
    // Clears every slot first, so going from five ids to two leaves no old ids behind.
    std::memset(bean.m_abyExtra + kIdsOffset, 0, size_t(kMaxUpgradeChannels) * sizeof(qint32));
    if (kept > 0)
        std::memcpy(bean.m_abyExtra + kIdsOffset, ids.constData(), size_t(kept) * sizeof(qint32));
}

QString getTargetVersion(const CUIDeviceBean &bean)
{
    return bean.m_strAux4;
}

void setTargetVersion(CUIDeviceBean &bean, const QString &version)
{
    bean.m_strAux4 = version;
}

QString getVersionBefore(const CUIDeviceBean &bean)
{
    return bean.m_strAux3;
}

void setVersionBefore(CUIDeviceBean &bean, const QString &version)
{
    bean.m_strAux3 = version;
}

QString getPackageRefusal(const CUIDeviceBean &bean)
{
    return bean.m_strAux5;
}

void setPackageRefusal(CUIDeviceBean &bean, const QString &refusal)
{
    bean.m_strAux5 = refusal;
}

void takeVersionAfterUpgrade(CUIDeviceBean &row, const CUIDeviceBean &result)
{
    // An empty earlier version in the result leaves the row untouched; otherwise both versions
    // move together.
    if (getVersionBefore(result).isEmpty())
        return;
    row.m_strVersion = result.m_strVersion;
    setVersionBefore(row, getVersionBefore(result));
}

// Returns the first match or nullptr. The pointer refers into the recorder's own list, so it must
// not outlive that list or a change to it.
const CUIDeviceBean *channelEntry(const CUIDeviceBean &recorder, qint64 channel)
{
    for (const CUIDeviceBean &entry : recorder.m_lstChannels) {
        if (entry.m_lChannelId == channel)
            return &entry;
    }
    return nullptr;
}

// Refreshes the device's details but keeps the row's upgrade state: row key, expansion, scope,
// channels, target version and refusal stay as they were. m_lDevId is not copied either.
void takeDeviceRecord(CUIDeviceBean &row, const CUIDeviceBean &current)
{
    row.m_strIP = current.m_strIP;
    row.m_nPort = current.m_nPort;
    row.m_strDevName = current.m_strDevName;
    row.m_strDevKey = current.m_strDevKey;
    row.m_strSerialNum = current.m_strSerialNum;
    row.m_strMac = current.m_strMac;
    row.m_strMask = current.m_strMask;
    row.m_strGateway = current.m_strGateway;
    row.m_strUser = current.m_strUser;
    row.m_strPassword = current.m_strPassword;
    row.m_strModel = current.m_strModel;
    row.m_lDevType = current.m_lDevType;
    row.m_strVersion = current.m_strVersion;
    row.m_strUv = current.m_strUv;
    row.m_strHv = current.m_strHv;
    row.m_strProtoName = current.m_strProtoName;
    row.m_nLoginState = current.m_nLoginState;
    row.m_setProjectIds = current.m_setProjectIds;
}

bool isSolutionDownloaded(const CUIDeviceBean &bean)
{
    return bean.m_bFlagAux;
}

void setSolutionDownloaded(CUIDeviceBean &bean, bool downloaded)
{
    bean.m_bFlagAux = downloaded;
}

void setNewVersionInfo(CUIDeviceBean &bean, const stUgdUpdateReply &answer)
{
    bean.m_strNewVersion = answer.ev;
    bean.m_strReleaseDate = answer.date;
    bean.m_strPackageUrl = answer.url;
    bean.m_strVersionDesc = answer.vd;
    bean.m_strPackageSize = answer.size;
}
