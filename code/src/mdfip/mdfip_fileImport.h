#pragma once

// The device list page's reading of a modify-IP file: reads the rows, matches them with the selected
// devices and hands the matched rows to the configuration engine, reporting every device that cannot
// be changed. The page owns one and forwards its signals (sigImportResult and sigRowsRefused to the
// batch import dialog, sigMdfIp to its engine). The page reads through startRead(): a file of 100,000
// rows takes seconds to read and check, so that work runs in a job and only its result comes back to
// the window thread, where the per-device reports go out in slices of a bounded size.

#include "common/common_csv.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>
#include <memory>

class CMdfIpFileImport : public QObject
{
    Q_OBJECT
public:
    explicit CMdfIpFileImport(QObject *parent = nullptr);
    ~CMdfIpFileImport() override;

    // Reads the file and hands the matched rows on. The rows the reader refused, and the rows that
    // would give a device an address that is already held (refuseHeldAddresses), are named first
    // (sigRowsRefused); a device without a row to send, and every device when the file cannot be read,
    // is reported as failed (35) so that the dialog's count completes. listed holds the present
    // address of every device the page lists, by device id (the devices given are counted in too).
    void readMdfIpFile(const QString &path, QList<CUIDeviceBean> &devices,
                       const QHash<qint64, QString> &listed = QHash<qint64, QString>());

    // The same reading in a job off the window thread: listed() is called in the job too, so it must
    // touch only values it owns. The signals follow on this object's thread once the file is read; the
    // per-device failure reports go out at most kReportSlice a turn, and sigMdfIp after the last of them.
    // A read already under way is cancelled first.
    using ListedSource = std::function<QHash<qint64, QString>()>;
    void startRead(const QString &path, const QList<CUIDeviceBean> &devices, ListedSource listed);
    // Nothing of the read under way (or of its reports not yet sent) is emitted any more.
    void cancelRead();
    // True from startRead() until its last signal has gone out.
    bool isReading() const { return m_state != State::Idle; }
    // The thread the last file was read on (the page's reads never run on the window thread).
    Qt::HANDLE lastReaderThread() const { return m_lastReaderThread; }

    static constexpr int kReportSlice = 500;

    // Drops from the matched entries (lines[i] is the file line of entries[i]) every entry whose new
    // address is already held, and answers them as refused rows at the new-address column: held by an
    // entry of an earlier line (the first line keeps it), or by a listed device that the file leaves
    // where it is. A device whose entry is dropped stays where it is, so its present address is held
    // in turn. An entry may give its own device the address it has.
    static QList<CsvRowError> refuseHeldAddresses(QList<CBatchEditNetAddrBean> &entries, QList<int> &lines,
                                                  const QHash<qint64, QString> &listed);

signals:
    void sigImportResult(OPERATE_STATUS_E eStatus, qint32 nCount);
    // The refused rows, one line each (CCsvReader::refusedRowsText).
    void sigRowsRefused(QString strLines);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);

private:
    // What a read of the file found: the entries to send, the refused rows (in line order) and how many
    // devices get no entry.
    struct ReadResult
    {
        bool bOpened = false;
        QList<CBatchEditNetAddrBean> matched;
        QList<CsvRowError> errors;
        int nFailed = 0;
        Qt::HANDLE reader = nullptr;
    };
    static ReadResult readAndCheck(const QString &path, const QList<CUIDeviceBean> &devices,
                                   const QHash<qint64, QString> &listed);
    // Sends the failure reports from *sent on, at most kReportSlice of them, then the entries; a later
    // turn continues while the read is still the one numbered nRead.
    void sendReports(std::shared_ptr<ReadResult> result, int sent, quint64 nRead);

    // Idle; Reading: the job runs; Reporting: the result is handed out slice by slice.
    enum class State
    {
        Idle,
        Reading,
        Reporting,
    };
    State m_state = State::Idle;
    // Numbers each startRead(); a job or slice of an older number is dropped.
    quint64 m_nRead = 0;
    Qt::HANDLE m_lastReaderThread = nullptr;
};
