#pragma once

// What the solution page does with its rows between the user's request and the engine's last result,
// kept apart from the page's widgets: merging the engine's results into the device tree (channel
// records spread over their channel rows), the counters, the failure groups of the status filter, the
// tree the update check shows, folding channel rows into records of their recorders for a batch, the
// queue of devices waiting for their package address, and the record of what the database last
// heard. GUI thread; the page owns one queue and one sync record.

#include "solution/ugd_solutionMatcher.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

class CSolutionTracking
{
public:
    // Operation codes of the solution page's batches.
    static constexpr int kSolutionUpgrade = 41;
    static constexpr int kSolutionDownload = 42;
    static constexpr int kChannelList = 40;

    // Recorders and management-server entries: their channel lists or child devices are fetched first.
    static bool hasChildList(const CUIDeviceBean &bean);
    static bool isUpgradeFailed(qint64 status);
    static bool isDownloadFailed(qint64 status);
    // The text of the failure group of a status (translated), empty when it is in none.
    static QString statusGroupText(qint64 status);
    // True when the bean's group text holds the text, case ignored; a bean in no group never matches.
    static bool matchStatusFilter(const CUIDeviceBean &bean, const QString &text);

    // Copies the status fields of source into target.
    static void mergeDevStatus(CUIDeviceBean &target, const CUIDeviceBean &source);
    // Spreads the records of recorders upgraded with their channels (code 41, channels given) over the
    // recorder's row and its channel rows of the tree; answers the other beans.
    static QList<CUIDeviceBean> distributeChannelStatus(SolutionDevTree &tree, const QList<CUIDeviceBean> &results);
    // The whole merge of a refresh: channel records spread, every row with a result's id takes its
    // status (in every group), and the map's entry becomes the result.
    static void mergeResults(SolutionDevTree &tree, QMap<qint64, CUIDeviceBean> &devices,
                             const QList<CUIDeviceBean> &results);

    // The rows and kept devices take their devices' current records (address, name, versions, login
    // state) and keep their solution and upgrade state; a recorder that moved keeps its children, whose
    // key lists follow its new address. False when nothing changed.
    static bool takeDeviceRecords(SolutionDevTree &tree, QMap<qint64, CUIDeviceBean> &kept,
                                  const QList<CUIDeviceBean> &devices);

    struct stCounters
    {
        int total = 0;
        int upgrading = 0;
        int downloading = 0;
    };
    static stCounters countRows(const SolutionDevTree &tree);

    // The tree the update check shows: the fetched map, plus the plain devices (not recorders or
    // management-server entries) that are not already listed under a management-server entry, each
    // group narrowed to the devices the solution upgrades.
    static SolutionDevTree buildCheckTree(SolutionDevTree fetched, const QMap<qint64, CUIDeviceBean> &kept,
                                          const CSolutionMatcher &matcher, const SolutionCaseMap &caseMap);
    // Each device of the check tree takes the running state of its row in the device table.
    static void takeTableState(SolutionDevTree &checkTree, const SolutionDevTree &table);

    // The top-level beans (and children) of a map that the rows hang under, each parent once.
    static QList<CUIDeviceBean> parentDevList(const SolutionDevTree &map, const QList<CUIDeviceBean> &rows);

    // The records of a batch: device rows as they are, channel rows folded into their recorder's
    // record (scope 2, or 3 with the recorder itself). A download batch (any row with code 42) goes
    // row by row, unchanged.
    static QList<CUIDeviceBean> buildUpgradeBatch(const QList<CUIDeviceBean> &rows, const SolutionDevTree &table);
};

// Devices waiting for their package address. One query is in flight at a time and its answer belongs
// to the device it was sent for, wherever that device now stands in the queue; a device queued again
// while it waits replaces its entry instead of being queried twice.
class CSolutionAddressQueue
{
public:
    void append(const CUIDeviceBean &bean);
    bool isEmpty() const { return m_lstQueue.isEmpty(); }
    int size() const { return m_lstQueue.size(); }
    bool queryInFlight() const { return m_nInFlightId != kNone; }
    // True when a query should go out now: devices wait and none is in flight.
    bool needsQuery() const { return !queryInFlight() && !m_lstQueue.isEmpty(); }
    // Marks the first waiting device as queried and answers it.
    CUIDeviceBean startQuery();
    // Takes the device the answer belongs to off the queue; false when no query was in flight.
    bool takeAnswer(CUIDeviceBean *bean);
    QList<CUIDeviceBean> waiting() const { return m_lstQueue; }
    void clear();

private:
    static constexpr qint64 kNone = Q_INT64_C(-0x7fffffffffffffff);
    QList<CUIDeviceBean> m_lstQueue;
    qint64 m_nInFlightId = kNone;
};

// What the device list's database last heard of each device, so that the page's timer hands on only
// the devices whose status changed since.
class CSolutionSyncRecord
{
public:
    QList<CUIDeviceBean> takeChanged(const QList<CUIDeviceBean> &devices);
    void clear() { m_mapSent.clear(); }

private:
    QHash<qint64, qint64> m_mapSent;
};
