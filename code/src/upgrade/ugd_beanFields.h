#pragma once

// The upgrade request a device bean carries, read and written under the names the upgrade code uses.
// Most of it has named members of its own: per-channel package paths (m_lstUpgradeFiles), per-channel
// statuses (m_lstUpgradeChannels), channel package URLs (m_lstDownloads), local package path
// (m_strUpgradePath), progress (m_lProgress), current channel (m_lUpgradeChannel), status copy
// (m_nUpgradeResult), operation code (m_nEventType) and row kind (m_strDevKind). The rest lives in
// members the bean keeps for its pages, and only these functions touch them:
// - upgrade scope: m_nAux (bit 1 the device itself, bit 2 its channels);
// - channel count and channel ids: the bean's opaque block, a 64-bit count at byte 0 and room for
//   512 32-bit ids from byte 16;
// - target version of a solution upgrade: m_strAux4;
// - the version a device reported before its last successful upgrade: m_strAux3;
// - why the engine refused the package it was to upload ("<file>: <reason>"): m_strAux5;
// - local row key of the local-file upgrade dialog's rows: m_lUserData;
// - expanded flag of a tree row (a recorder that shows its channels): m_bChecked;
// - downloaded flag of the solution page (its package download for the device has ended): m_bFlagAux.

#include "device/dev_deviceBean.h"
#include "device/dev_upgradeLimits.h"

#include <QString>
#include <QVector>

struct stUgdUpdateReply;

// Upgrade scope bits.
constexpr int kUpgradeScopeDevice = 1;
constexpr int kUpgradeScopeChannels = 2;

// The row kind of a recorder's channel listed as a bean of its own.
inline QString channelRowKind()
{
    return QStringLiteral("Channel");
}

inline bool isChannelRow(const CUIDeviceBean &bean)
{
    return bean.m_strDevKind == channelRowKind();
}

// The identity key by which the upgrade pages find a device again (the de-duplication key, or the device
// id for a bean without one).
QString upgradeIdentityKey(const CUIDeviceBean &bean);

// The key of a device among the rows reached through it: "%1_%2" of its address and port.
QString deviceRowKey(const CUIDeviceBean &bean);
// The address text of a recorder's channel in the tables and the upgrade files: "%1_%2%3" of the
// recorder's address, "Channel" and the channel number (192.168.0.10_Channel3).
QString channelRowText(const QString &ip, qint64 channel);

qint64 getLocalRowKey(const CUIDeviceBean &bean);
void setLocalRowKey(CUIDeviceBean &bean, qint64 key);
bool isRowExpanded(const CUIDeviceBean &bean);
void setRowExpanded(CUIDeviceBean &bean, bool expanded);

int getUpgradeScope(const CUIDeviceBean &bean);
void setUpgradeScope(CUIDeviceBean &bean, int scope);
bool scopeHasDevice(const CUIDeviceBean &bean);
bool scopeHasChannels(const CUIDeviceBean &bean);

// The channel count as stored, which may exceed the room for ids (a request over the room is refused).
qint64 getUpgradeChannelCount(const CUIDeviceBean &bean);
// The stored ids, at most kMaxUpgradeChannels of them; a negative count gives none.
QVector<qint32> getUpgradeChannelIds(const CUIDeviceBean &bean);
// Stores the count and the ids (ids beyond the room are not kept; the count says how many were given).
void setUpgradeChannels(CUIDeviceBean &bean, const QVector<qint32> &ids);

QString getTargetVersion(const CUIDeviceBean &bean);
void setTargetVersion(CUIDeviceBean &bean, const QString &version);

// The version before the last successful upgrade (empty until one succeeded); m_strVersion holds the
// version the device reported once it was back.
QString getVersionBefore(const CUIDeviceBean &bean);
void setVersionBefore(CUIDeviceBean &bean, const QString &version);
// A row takes the version an engine result read after a successful upgrade, with the one before.
void takeVersionAfterUpgrade(CUIDeviceBean &row, const CUIDeviceBean &result);

// The device's entry in a recorder's channel list (m_lstChannels), where an upgrade keeps the channel's
// version and, after a successful upgrade, the version before; null when the channel has none.
const CUIDeviceBean *channelEntry(const CUIDeviceBean &recorder, qint64 channel);

// A page's row takes the device's current record (address, port, name, identity, credentials, model,
// versions, login state) and keeps everything else, its upgrade scope, results and selection among
// them: what a page shows of a device is what every page shows, and what the page did stays its own.
void takeDeviceRecord(CUIDeviceBean &row, const CUIDeviceBean &current);

// Why the package of the last upgrade was refused before its upload; empty when none was.
QString getPackageRefusal(const CUIDeviceBean &bean);
void setPackageRefusal(CUIDeviceBean &bean, const QString &refusal);

bool isSolutionDownloaded(const CUIDeviceBean &bean);
void setSolutionDownloaded(CUIDeviceBean &bean, bool downloaded);

// Takes the new version an update-service answer offers (ev, date, url, vd, size) into the bean.
void setNewVersionInfo(CUIDeviceBean &bean, const stUgdUpdateReply &answer);
