#include "mdfip/mdfip_fileImport.h"

#include "common/vx_logThread.h"
#include "config/cfg_mdfIpCsv.h"

#include <QVector>

#include <algorithm>
#include <numeric>

namespace {

// The new-address column of a row (1-based), where a refusal for an address already held points.
constexpr int kNewAddressColumn = 6;

} // namespace

CMdfIpFileImport::CMdfIpFileImport(QObject *parent)
    : QObject(parent)
{}

CMdfIpFileImport::~CMdfIpFileImport() = default;

QList<CsvRowError> CMdfIpFileImport::refuseHeldAddresses(QList<CBatchEditNetAddrBean> &entries, QList<int> &lines,
                                                         const QHash<qint64, QString> &listed)
{
    const int n = entries.size();
    QVector<QString> reasons(n);
    // Where each listed device is now; an entry that gives its device the address it has moves nothing.
    QHash<qint64, QString> present = listed;
    for (const CBatchEditNetAddrBean &entry : qAsConst(entries)) {
        if (!present.contains(entry.m_lIndex))
            present.insert(entry.m_lIndex, entry.m_strText2);
    }
    const auto moves = [&](int i) { return entries.at(i).m_strText3 != present.value(entries.at(i).m_lIndex); };
    // Moving entries in file order: of two that give one address, the earlier line keeps it.
    QVector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&lines](int a, int b) { return lines.at(a) < lines.at(b); });
    QHash<QString, int> claimedBy;
    claimedBy.reserve(n);
    QHash<qint64, int> movingEntry;
    for (int i : qAsConst(order)) {
        if (!moves(i))
            continue;
        const QString &address = entries.at(i).m_strText3;
        const auto first = claimedBy.constFind(address);
        if (first != claimedBy.constEnd()) {
            reasons[i] = tr("The new IP address is also given on line %1").arg(lines.at(first.value()));
            continue;
        }
        claimedBy.insert(address, i);
        movingEntry.insert(entries.at(i).m_lIndex, i);
    }

    // Every address a staying device holds refuses the entry that gives it to another device; that
    // entry's device then stays too, and its own address is held in turn.
    QList<qint64> staying;
    for (auto it = present.constBegin(); it != present.constEnd(); ++it) {
        if (!movingEntry.contains(it.key()))
            staying << it.key();
    }
    while (!staying.isEmpty()) {
        const qint64 holder = staying.takeLast();
        const auto claim = claimedBy.constFind(present.value(holder));
        if (claim == claimedBy.constEnd())
            continue;
        const int i = claim.value();
        if (!reasons.at(i).isEmpty())
            continue;
        reasons[i] = tr("The new IP address is held by another device that keeps it");
        if (movingEntry.remove(entries.at(i).m_lIndex))
            staying << entries.at(i).m_lIndex;
    }

    QList<CsvRowError> refused;
    QList<CBatchEditNetAddrBean> kept;
    QList<int> keptLines;
    for (int i = 0; i < n; ++i) {
        if (reasons.at(i).isEmpty()) {
            kept << entries.at(i);
            keptLines << lines.at(i);
            continue;
        }
        CsvRowError error;
        error.nLine = lines.at(i);
        error.nColumn = kNewAddressColumn;
        error.strReason = reasons.at(i);
        refused << error;
    }
    std::sort(refused.begin(), refused.end(),
              [](const CsvRowError &a, const CsvRowError &b) { return a.nLine < b.nLine; });
    entries = kept;
    lines = keptLines;
    return refused;
}

void CMdfIpFileImport::readMdfIpFile(const QString &path, QList<CUIDeviceBean> &devices,
                                     const QHash<qint64, QString> &listed)
{
    QList<CBatchEditNetAddrBean> rows;
    QList<CsvRowError> errors;
    QList<int> lines;
    if (!mdfipcsv::readFile(path, &rows, &errors, &lines)) {
        LOG_ERROR(QStringLiteral("open file failed."));
        for (int i = 0; i < devices.size(); ++i)
            emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
        return;
    }
    int unmatched = 0;
    QList<int> rowIndexes;
    QList<CBatchEditNetAddrBean> matched = mdfipcsv::matchDevices(rows, devices, &unmatched, &rowIndexes);
    QList<int> matchedLines;
    for (int index : qAsConst(rowIndexes))
        matchedLines << lines.at(index);
    // Two devices given one address, or a device given the address of one that stays, would conflict
    // on the site: the dialog's allocation passes over held addresses, and so does the file.
    QHash<qint64, QString> present = listed;
    for (const CUIDeviceBean &device : qAsConst(devices))
        present.insert(device.m_lDevId, device.m_strIP);
    const QList<CsvRowError> held = refuseHeldAddresses(matched, matchedLines, present);
    for (const CsvRowError &error : held)
        LOG_WARN(QStringLiteral("modify-IP file: %1").arg(CCsvReader::lineMessage(error)));
    errors << held;
    std::stable_sort(errors.begin(), errors.end(),
                     [](const CsvRowError &a, const CsvRowError &b) { return a.nLine < b.nLine; });
    // Each refused row is named to the user with its line, column and reason before the devices are
    // counted: its device gets no row, so nothing is sent for it and it is reported as failed.
    if (!errors.isEmpty())
        emit sigRowsRefused(CCsvReader::refusedRowsText(errors));
    for (int i = 0; i < unmatched + held.size(); ++i)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    emit sigMdfIp(matched, false);
}
