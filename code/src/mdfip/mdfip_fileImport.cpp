#include "mdfip/mdfip_fileImport.h"

#include "common/vx_logThread.h"
#include "config/cfg_mdfIpCsv.h"
#include "config/cfg_mdfIpRowMatch.h"

#include "device/dev_jobRunner.h"

#include <QThread>
#include <QTimer>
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

CMdfIpFileImport::ReadResult CMdfIpFileImport::readAndCheck(const QString &path, const QList<CUIDeviceBean> &devices,
                                                            const QHash<qint64, QString> &listed)
{
    ReadResult result;
    result.reader = QThread::currentThreadId();
    // Rows are matched as they are read: of a file of 100,000 rows only those of the given devices
    // are kept.
    CMdfIpRowMatch match(devices);
    const auto offer = [&match](const CBatchEditNetAddrBean &row, int line) { match.offer(row, line); };
    if (!mdfipcsv::readFile(path, offer, &result.errors)) {
        LOG_ERROR(QStringLiteral("open file failed."));
        result.errors.clear();
        result.nFailed = devices.size();
        return result;
    }
    result.bOpened = true;
    int unmatched = 0;
    QList<int> matchedLines;
    result.matched = match.matched(&unmatched, &matchedLines);
    // Two devices given one address, or a device given the address of one that stays, would conflict
    // on the site: the dialog's allocation passes over held addresses, and so does the file.
    QHash<qint64, QString> present = listed;
    for (const CUIDeviceBean &device : qAsConst(devices))
        present.insert(device.m_lDevId, device.m_strIP);
    const QList<CsvRowError> held = refuseHeldAddresses(result.matched, matchedLines, present);
    for (const CsvRowError &error : held)
        LOG_WARN(QStringLiteral("modify-IP file: %1").arg(CCsvReader::lineMessage(error)));
    result.errors << held;
    std::stable_sort(result.errors.begin(), result.errors.end(),
                     [](const CsvRowError &a, const CsvRowError &b) { return a.nLine < b.nLine; });
    result.nFailed = unmatched + held.size();
    return result;
}

void CMdfIpFileImport::readMdfIpFile(const QString &path, QList<CUIDeviceBean> &devices,
                                     const QHash<qint64, QString> &listed)
{
    cancelRead();
    const quint64 read = ++m_nRead;
    m_state = State::Reporting;
    auto result = std::make_shared<ReadResult>(readAndCheck(path, devices, listed));
    m_lastReaderThread = result->reader;
    // Each refused row is named to the user with its line, column and reason before the devices are
    // counted: its device gets no row, so nothing is sent for it and it is reported as failed.
    if (!result->errors.isEmpty())
        emit sigRowsRefused(CCsvReader::refusedRowsText(result->errors));
    for (int i = 0; i < result->nFailed; ++i)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    if (result->bOpened)
        emit sigMdfIp(result->matched, false);
    if (m_nRead == read)
        m_state = State::Idle;
}

void CMdfIpFileImport::startRead(const QString &path, const QList<CUIDeviceBean> &devices, ListedSource listed)
{
    cancelRead();
    const quint64 read = ++m_nRead;
    m_state = State::Reading;
    CDevJobRunner::run(
        this,
        [path, devices, listed = std::move(listed)]() {
            return std::make_shared<ReadResult>(
                readAndCheck(path, devices, listed ? listed() : QHash<qint64, QString>()));
        },
        [this, read](const std::shared_ptr<ReadResult> &result) {
            if (read != m_nRead || m_state != State::Reading)
                return;
            m_lastReaderThread = result->reader;
            m_state = State::Reporting;
            // Each refused row is named to the user with its line, column and reason before the devices
            // are counted: its device gets no row, so nothing is sent for it and it is reported as failed.
            if (!result->errors.isEmpty())
                emit sigRowsRefused(CCsvReader::refusedRowsText(result->errors));
            if (read == m_nRead)
                sendReports(result, 0, read);
        });
}

void CMdfIpFileImport::sendReports(std::shared_ptr<ReadResult> result, int sent, quint64 nRead)
{
    const int end = std::min(result->nFailed, sent + kReportSlice);
    for (; sent < end && nRead == m_nRead; ++sent)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    if (nRead != m_nRead)
        return;
    if (sent < result->nFailed) {
        QTimer::singleShot(0, this, [this, result, sent, nRead]() {
            if (nRead == m_nRead && m_state == State::Reporting)
                sendReports(result, sent, nRead);
        });
        return;
    }
    m_state = State::Idle;
    if (result->bOpened)
        emit sigMdfIp(result->matched, false);
}

void CMdfIpFileImport::cancelRead()
{
    ++m_nRead;
    m_state = State::Idle;
}
