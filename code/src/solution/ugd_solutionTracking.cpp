/*
 * Moves upgrade state between the tree of rows grouped by parent key list, the map of kept devices
 * and the record lists of a batch. buildUpgradeBatch folds channel rows into recorder records;
 * mergeResults first spreads such records back over the rows and then matches the rest by device
 * id. The CSolutionTracking functions hold no state and work on what the caller passes in. The
 * address queue and the sync record at the end do hold state: startQuery has to come before
 * takeAnswer, and takeChanged depends on its earlier calls.
 */
#include "solution/ugd_solutionTracking.h"

#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

namespace {
bool isUpgradingStatus(qint64 status)
{
    return status == OPERATE_UPGRADE_PREPARING || status == OPERATE_UPLOADING || status == OPERATE_UPGRADING ||
           status == OPERATE_CHN_UPGRADING;
}

// The first row of a group standing for the device key (its address and port).
CUIDeviceBean *rowByKey(QList<CUIDeviceBean> &rows, const QString &key)
{
    // The pointer returned leads into the list itself, so it must not be used after rows are added
    // or removed.
    for (CUIDeviceBean &row : rows) {
        if (deviceRowKey(row) == key)
            return &row;
    }
    return nullptr;
}

// A channel record taking one more channel with its package address.
void appendChannel(CUIDeviceBean &record, const CUIDeviceBean &channelRow)
{
    // The channel id and its package address are appended together, so the same index means the
    // same channel in both lists. That holds only if clearChannels emptied the record before the
    // first channel.
    QVector<qint32> ids = getUpgradeChannelIds(record);
    ids.append(qint32(channelRow.m_lChannelId));
    setUpgradeChannels(record, ids);
    record.m_lstDownloads.append(channelRow.m_strPackageUrl);
}

void clearChannels(CUIDeviceBean &record)
{
    setUpgradeChannels(record, QVector<qint32>());
    record.m_lstUpgradeFiles.clear();
    record.m_lstUpgradeChannels.clear();
    record.m_lstDownloads.clear();
}
} // namespace

bool CSolutionTracking::hasChildList(const CUIDeviceBean &bean)
{
    return bean.m_lDevType == 101 || bean.m_lDevType == 102 || bean.m_lDevType == 103 ||
           bean.m_lDevType == CSolutionMatcher::kManagedDevType;
}

bool CSolutionTracking::isUpgradeFailed(qint64 status)
{
    return status == OPERATE_UPGRADE_FAILED || status == OPERATE_UPGRADE_PREPARE_FAILED ||
           status == OPERATE_UPLOAD_FAILED || status == OPERATE_UPGRADE_NO_MATCH_VERSION ||
           status == OPERATE_UPGRADE_LOGIN_FAILED || status == OPERATE_LOGIN_TIMEOUT;
}

bool CSolutionTracking::isDownloadFailed(qint64 status)
{
    return status == OPERATE_DOWNLOAD_FAILED || status == OPERATE_DOWNLOAD_NO_MATCH_VERSION;
}

// The context name is the lookup key of the translations, so its spelling must stay; under another
// name translate() returns the source text.
QString CSolutionTracking::statusGroupText(qint64 status)
{
    if (isUpgradeFailed(status))
        return QCoreApplication::translate("CSoultionUgdForm", "Upgrade failed");
    if (isDownloadFailed(status))
        return QCoreApplication::translate("CSoultionUgdForm", "Download failed");
    return QString();
}

bool CSolutionTracking::matchStatusFilter(const CUIDeviceBean &bean, const QString &text)
{
    const QString group = statusGroupText(bean.m_lUpgradeStatus);
    // Every string contains an empty text, so without the first test a bean in no group would
    // match an empty filter.
    return !group.isEmpty() && group.contains(text, Qt::CaseInsensitive);
}

// Address, port and parent keys are not assigned here, so the target keeps its place in the tree.
void CSolutionTracking::mergeDevStatus(CUIDeviceBean &target, const CUIDeviceBean &source)
{
    target.m_lUpgradeStatus = source.m_lUpgradeStatus;
    target.m_lProgress = source.m_lProgress;
    target.m_lUpgradeChannel = source.m_lUpgradeChannel;
    target.m_nLoginState = source.m_nLoginState;
    target.m_nUpgradeResult = source.m_nUpgradeResult;
    target.m_lstUpgradeChannels = source.m_lstUpgradeChannels;
    takeVersionAfterUpgrade(target, source);
    setUpgradeScope(target, getUpgradeScope(source));
    target.m_bHasNewVersion = source.m_bHasNewVersion;
    setTargetVersion(target, getTargetVersion(source));
    target.m_strReleaseDate = source.m_strReleaseDate;
    target.m_strPackageUrl = source.m_strPackageUrl;
    target.m_strVersionDesc = source.m_strVersionDesc;
    target.m_strPackageSize = source.m_strPackageSize;
}

QList<CUIDeviceBean> CSolutionTracking::distributeChannelStatus(SolutionDevTree &tree,
                                                                const QList<CUIDeviceBean> &results)
{
    QList<CUIDeviceBean> others;
    for (const CUIDeviceBean &record : results) {
        // A record of another operation, or one without channels, is handed back for the match by
        // device id.
        if (record.m_nEventType != kSolutionUpgrade || getUpgradeChannelCount(record) == 0) {
            others.append(record);
            continue;
        }
        const QString key = deviceRowKey(record);
        if (scopeHasDevice(record)) {
            auto group = tree.find(record.m_lstParentKeys);
            if (group != tree.end()) {
                if (CUIDeviceBean *row = rowByKey(*group, key)) {
                    row->m_lUpgradeStatus = record.m_lUpgradeStatus;
                    row->m_lProgress = record.m_lProgress;
                    row->m_lUpgradeChannel = record.m_lUpgradeChannel;
                }
            }
        }
        if (scopeHasChannels(record)) {
            // Channel rows hang one level below their recorder: a recorder with parent keys [A]
            // and own key B has them in group [A, B], a top-level one in [B].
            auto group = tree.find(record.m_lstParentKeys + QStringList{key});
            if (group == tree.end())
                continue;
            const QVector<qint32> ids = getUpgradeChannelIds(record);
            for (int i = 0; i < ids.size(); ++i) {
                for (CUIDeviceBean &row : *group) {
                    if (row.m_lChannelId != ids.at(i))
                        continue;
                    // The status list runs parallel to the channel ids but may be shorter. A
                    // channel beyond its end keeps its old status and still takes the record's
                    // progress.
                    if (i < record.m_lstUpgradeChannels.size())
                        row.m_lUpgradeStatus = record.m_lstUpgradeChannels.at(i);
                    row.m_lProgress = record.m_lProgress;
                    row.m_lUpgradeChannel = record.m_lUpgradeChannel;
                    break;
                }
            }
        }
    }
    return others;
}

void CSolutionTracking::mergeResults(SolutionDevTree &tree, QMap<qint64, CUIDeviceBean> &devices,
                                     const QList<CUIDeviceBean> &results)
{
    const QList<CUIDeviceBean> plain = distributeChannelStatus(tree, results);
    // The pointers refer to elements of plain, which must stay unchanged while this hash is in
    // use. If two results share an id, the later one wins, as it does in the map below.
    QHash<qint64, const CUIDeviceBean *> byId;
    for (const CUIDeviceBean &result : plain)
        byId.insert(result.m_lDevId, &result);
    for (auto group = tree.begin(); group != tree.end(); ++group) {
        // Within one group only the first row with a given id takes the result. The set starts
        // empty for each group, so the same device listed elsewhere is updated there too.
        QSet<qint64> done;
        for (CUIDeviceBean &row : group.value()) {
            const auto found = byId.constFind(row.m_lDevId);
            if (found == byId.constEnd() || done.contains(row.m_lDevId))
                continue;
            done.insert(row.m_lDevId);
            mergeDevStatus(row, *found.value());
        }
    }
    for (const CUIDeviceBean &result : plain) {
        // A result replaces a device that is already kept; an unknown id adds no entry.
        auto entry = devices.find(result.m_lDevId);
        if (entry != devices.end())
            entry.value() = result;
    }
}

bool CSolutionTracking::takeDeviceRecords(SolutionDevTree &tree, QMap<qint64, CUIDeviceBean> &kept,
                                          const QList<CUIDeviceBean> &devices)
{
    QHash<qint64, const CUIDeviceBean *> current;
    for (const CUIDeviceBean &device : devices)
        current.insert(device.m_lDevId, &device);
    // Answers true only when one of the fields compared at the end differs. Channel rows and
    // devices without a current record are left untouched.
    const auto take = [&current](CUIDeviceBean &row) {
        const auto found = current.constFind(row.m_lDevId);
        if (found == current.constEnd() || isChannelRow(row))
            return false;
        const CUIDeviceBean before = row;
        takeDeviceRecord(row, *found.value());
        return row.m_strIP != before.m_strIP || row.m_nPort != before.m_nPort ||
               row.m_strDevName != before.m_strDevName || row.m_strVersion != before.m_strVersion ||
               row.m_nLoginState != before.m_nLoginState;
    };
    bool changed = false;
    // take() stands first because || would skip the call once changed is true, and the remaining
    // devices would keep old records.
    for (CUIDeviceBean &device : kept)
        changed = take(device) || changed;
    // Children hang under "%1_%2" of their parent's address and port: a parent that moved takes them along.
    QHash<QString, QString> movedKeys;
    for (auto group = tree.begin(); group != tree.end(); ++group) {
        for (CUIDeviceBean &row : group.value()) {
            // The key has to be read before take(), which may replace the address and port it is
            // made of.
            const QString keyBefore = deviceRowKey(row);
            if (!take(row))
                continue;
            changed = true;
            if (group.key().isEmpty() && deviceRowKey(row) != keyBefore)
                movedKeys.insert(keyBefore, deviceRowKey(row));
        }
    }
    if (movedKeys.isEmpty())
        return changed;
    // The key of a map entry cannot be altered in place, so the tree is built anew.
    SolutionDevTree rekeyed;
    for (auto group = tree.cbegin(); group != tree.cend(); ++group) {
        QStringList key = group.key();
        // If top-level key A became A2, group [A] turns into [A2] and [A, B] into [A2, B]. The
        // top-level group has an empty key and stays where it is.
        if (!key.isEmpty() && movedKeys.contains(key.first()))
            key[0] = movedKeys.value(key.first());
        QList<CUIDeviceBean> rows = group.value();
        for (CUIDeviceBean &row : rows) {
            // The rows repeat their group's key list, so the first element is replaced here as
            // well; otherwise lookups through m_lstParentKeys would miss the moved parent.
            if (row.m_lstParentKeys.isEmpty() || !movedKeys.contains(row.m_lstParentKeys.first()))
                continue;
            row.m_lstParentKeys[0] = movedKeys.value(row.m_lstParentKeys.first());
            // A channel is reached through its recorder's address.
            if (isChannelRow(row) && !row.m_strParentIP.isEmpty())
                row.m_strParentIP = row.m_lstParentKeys.first().section(QLatin1Char('_'), 0, 0);
        }
        // Rows are added rather than assigned, so two groups that end up under one key are joined
        // and neither is lost.
        rekeyed[key] += rows;
    }
    tree = rekeyed;
    return true;
}

CSolutionTracking::stCounters CSolutionTracking::countRows(const SolutionDevTree &tree)
{
    // A row counts in at most one of the two states. Five rows, two uploading, one downloading and
    // two idle, give total 5, upgrading 2, downloading 1.
    stCounters counters;
    for (const CUIDeviceBean &row : CSolutionMatcher::getAllRowDevs(tree)) {
        ++counters.total;
        if (isUpgradingStatus(row.m_lUpgradeStatus))
            ++counters.upgrading;
        else if (row.m_lUpgradeStatus == OPERATE_DOWNLOADING)
            ++counters.downloading;
    }
    return counters;
}

SolutionDevTree CSolutionTracking::buildCheckTree(SolutionDevTree fetched, const QMap<qint64, CUIDeviceBean> &kept,
                                                  const CSolutionMatcher &matcher, const SolutionCaseMap &caseMap)
{
    // Collects the keys of the devices fetched under management entries, so that the next loop
    // does not list them a second time at the top level.
    QSet<QString> listedByServer;
    for (const CUIDeviceBean &top : fetched.value(QStringList())) {
        if (top.m_lDevType != CSolutionMatcher::kManagedDevType)
            continue;
        for (const CUIDeviceBean &child : fetched.value(QStringList{deviceRowKey(top)}))
            listedByServer.insert(deviceRowKey(child));
    }
    for (const CUIDeviceBean &device : kept) {
        if (hasChildList(device) || listedByServer.contains(deviceRowKey(device)))
            continue;
        fetched[QStringList()].append(device);
    }
    // Narrowing comes after the kept devices were added, so they go through the same test as the
    // fetched ones.
    for (auto group = fetched.begin(); group != fetched.end(); ++group) {
        QList<CUIDeviceBean> narrowed;
        // The bean is a copy, and that copy is what is kept, so whatever applyDevCase sets in it
        // reaches the result. A group in which nothing matches stays in the tree with an empty
        // list.
        for (CUIDeviceBean bean : qAsConst(group.value())) {
            if (matcher.applyDevCase(bean, caseMap))
                narrowed.append(bean);
        }
        group.value() = narrowed;
    }
    return fetched;
}

void CSolutionTracking::takeTableState(SolutionDevTree &checkTree, const SolutionDevTree &table)
{
    for (auto group = table.cbegin(); group != table.cend(); ++group) {
        // Only groups present in both trees are compared; a device without a table row keeps the
        // state it came with.
        auto check = checkTree.find(group.key());
        if (check == checkTree.end())
            continue;
        for (CUIDeviceBean &device : check.value()) {
            for (const CUIDeviceBean &row : group.value()) {
                // Address and port alone would not tell apart rows that share them, so the channel
                // id has to agree too. The first matching row wins.
                if (row.m_strIP != device.m_strIP || row.m_nPort != device.m_nPort ||
                    row.m_lChannelId != device.m_lChannelId)
                    continue;
                device.m_lUpgradeStatus = row.m_lUpgradeStatus;
                device.m_strPackageUrl = row.m_strPackageUrl;
                setSolutionDownloaded(device, isSolutionDownloaded(row));
                device.m_bHasNewVersion = row.m_bHasNewVersion;
                device.m_lUpgradeChannel = row.m_lUpgradeChannel;
                break;
            }
        }
    }
}

QList<CUIDeviceBean> CSolutionTracking::parentDevList(const SolutionDevTree &map, const QList<CUIDeviceBean> &rows)
{
    QList<CUIDeviceBean> result;
    // Holds whole parent lists, so ten channels with the same list add their parents once.
    QSet<QStringList> handled;
    const QList<CUIDeviceBean> top = map.value(QStringList());
    const auto appendTop = [&result, &top](const QString &key) {
        for (const CUIDeviceBean &bean : top) {
            if (bean.m_lstParentKeys.isEmpty() && deviceRowKey(bean) == key)
                result.append(bean);
        }
    };
    for (const CUIDeviceBean &row : rows) {
        const QStringList &parent = row.m_lstParentKeys;
        if (parent.isEmpty() || handled.contains(parent))
            continue;
        // A list [A] names a top-level bean. A list [A, B] adds A first and then B from group [A].
        // Longer lists add nothing.
        if (parent.size() == 1) {
            appendTop(parent.first());
        } else if (parent.size() == 2) {
            appendTop(parent.first());
            for (const CUIDeviceBean &bean : map.value(QStringList{parent.first()})) {
                if (bean.m_lstParentKeys.size() == 1 && deviceRowKey(bean) == parent.at(1))
                    result.append(bean);
            }
        }
        handled.insert(parent);
    }
    return result;
}

// Choosing recorder R1, its channels 3 and 4, and channel 7 of recorder R2 gives two records: R1
// with scope 3 and channels 3 and 4, then R2 with scope 2 and channel 7.
QList<CUIDeviceBean> CSolutionTracking::buildUpgradeBatch(const QList<CUIDeviceBean> &rows,
                                                          const SolutionDevTree &table)
{
    for (const CUIDeviceBean &row : rows) {
        if (row.m_nEventType == kSolutionDownload)
            return rows;
    }
    QList<CUIDeviceBean> batchDevs;
    QList<CUIDeviceBean> devices;
    QList<CUIDeviceBean> recorders;
    // Device rows, marked by channel id -1, get their records in a pass of their own. A channel
    // row then finds its recorder's record even if it stands before the recorder in rows.
    for (const CUIDeviceBean &row : rows) {
        if (row.m_lChannelId != -1)
            continue;
        batchDevs.append(row);
        CUIDeviceBean record = row;
        clearChannels(record);
        setUpgradeScope(record, kUpgradeScopeDevice);
        devices.append(record);
    }
    // Compares the parent list as well as the key, so equal keys in different groups stay
    // separate. The pointer is used before anything is appended to the list it leads into.
    const auto findRecord = [](QList<CUIDeviceBean> &records, const QString &key, const QStringList &group) {
        for (CUIDeviceBean &record : records) {
            if (deviceRowKey(record) == key && record.m_lstParentKeys == group)
                return &record;
        }
        return static_cast<CUIDeviceBean *>(nullptr);
    };
    for (const CUIDeviceBean &row : rows) {
        if (row.m_lChannelId == -1 || batchDevs.contains(row))
            continue;
        // The last parent key names the recorder and the rest its group: [A, B] gives B in group
        // [A], and [B] gives B at the top level.
        QStringList group = row.m_lstParentKeys;
        const QString parentKey = group.isEmpty() ? QString() : group.takeLast();
        // Looks among the chosen devices first, so channels join the record of a recorder that is
        // itself being upgraded; after that, among the records started for earlier channels.
        CUIDeviceBean *record = findRecord(devices, parentKey, group);
        if (!record)
            record = findRecord(recorders, parentKey, group);
        if (record) {
            appendChannel(*record, row);
            // The channel bit is added to the scope already there: a chosen recorder goes from
            // device only to 3, a record made for channels stays at 2.
            setUpgradeScope(*record, getUpgradeScope(*record) | kUpgradeScopeChannels);
            batchDevs.append(*record);
            continue;
        }
        const CUIDeviceBean *parent = nullptr;
        for (const CUIDeviceBean &candidate : table.value(group)) {
            if (deviceRowKey(candidate) == parentKey && candidate.m_lstParentKeys == group) {
                parent = &candidate;
                break;
            }
        }
        // A channel whose recorder is not in the table is logged and left out; the other rows
        // still go on.
        if (!parent) {
            LOG_ERROR(QStringLiteral("oIPCrBean find fail. IP:[%1], Name:[%2], SerialCode:[%3]")
                          .arg(row.m_strIP, row.m_strDevName, row.m_strSerialNum));
            continue;
        }
        CUIDeviceBean copy = *parent;
        // The recorder's row may still carry the channels of an earlier batch; this record upgrades
        // only the channels chosen now.
        clearChannels(copy);
        appendChannel(copy, row);
        // Set whatever the recorder's own row says, since this record stands for its channels.
        copy.m_bHasNewVersion = true;
        setUpgradeScope(copy, kUpgradeScopeChannels);
        // The operation code comes from the channel row; distributeChannelStatus spreads a result
        // over channel rows only when it carries kSolutionUpgrade.
        copy.m_nEventType = row.m_nEventType;
        recorders.append(copy);
    }
    return devices + recorders;
}

void CSolutionAddressQueue::append(const CUIDeviceBean &bean)
{
    for (CUIDeviceBean &waiting : m_lstQueue) {
        if (waiting.m_lDevId == bean.m_lDevId) {
            // The entry keeps its position. If its query is already out, the answer will be paired
            // with this newer bean.
            waiting = bean;
            return;
        }
    }
    m_lstQueue.append(bean);
}

// The device stays in the queue until takeAnswer removes it. Check needsQuery first: a second call
// would overwrite the id in flight, and an empty queue gives a default bean without marking any
// query.
CUIDeviceBean CSolutionAddressQueue::startQuery()
{
    if (m_lstQueue.isEmpty())
        return CUIDeviceBean();
    m_nInFlightId = m_lstQueue.first().m_lDevId;
    return m_lstQueue.first();
}

// False also when the queried device has left the queue meanwhile; the output bean is then
// untouched.
bool CSolutionAddressQueue::takeAnswer(CUIDeviceBean *bean)
{
    if (!queryInFlight())
        return false;
    const qint64 id = m_nInFlightId;
    // Reset before the search, so the next query can go out even if the device is no longer
    // waiting.
    m_nInFlightId = kNone;
    for (int i = 0; i < m_lstQueue.size(); ++i) {
        if (m_lstQueue.at(i).m_lDevId == id) {
            *bean = m_lstQueue.takeAt(i);
            return true;
        }
    }
    return false;
}

void CSolutionAddressQueue::clear()
{
    // A query already sent still answers; that answer then finds no device and is dropped.
    m_lstQueue.clear();
}

QList<CUIDeviceBean> CSolutionSyncRecord::takeChanged(const QList<CUIDeviceBean> &devices)
{
    QList<CUIDeviceBean> changed;
    for (const CUIDeviceBean &device : devices) {
        const auto sent = m_mapSent.constFind(device.m_lDevId);
        const bool known = sent != m_mapSent.constEnd();
        // A device never handed on is held back while its status is negative. From -1 to 3 it is
        // handed on, a repeated 3 is skipped, and a return to -1 is handed on because the device
        // is now known.
        if ((known && sent.value() == device.m_lUpgradeStatus) || (!known && device.m_lUpgradeStatus < 0))
            continue;
        // Counted as sent from here on: if the caller drops the list, the device comes again only
        // after another status change or clear().
        m_mapSent.insert(device.m_lDevId, device.m_lUpgradeStatus);
        changed.append(device);
    }
    return changed;
}
