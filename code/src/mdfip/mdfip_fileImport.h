#pragma once

// The device list page's reading of a modify-IP file: reads the rows, matches them with the selected
// devices and hands the matched rows to the configuration engine, reporting every device that cannot
// be changed. The page owns one and forwards its signals (sigImportResult and sigRowsRefused to the
// batch import dialog, sigMdfIp to its engine).

#include "common/common_csv.h"
#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QHash>
#include <QList>
#include <QObject>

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
};
