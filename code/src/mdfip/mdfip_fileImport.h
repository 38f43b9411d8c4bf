#pragma once

// The device list page's reading of a modify-IP file: reads the rows, matches them with the selected
// devices and hands the matched rows to the configuration engine, reporting every device that cannot
// be changed. The page owns one and forwards its signals (sigImportResult and sigRowsRefused to the
// batch import dialog, sigMdfIp to its engine).

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QList>
#include <QObject>

class CMdfIpFileImport : public QObject
{
    Q_OBJECT
public:
    explicit CMdfIpFileImport(QObject *parent = nullptr);
    ~CMdfIpFileImport() override;

    // Reads the file and hands the matched rows on. The rows the reader refused are named first
    // (sigRowsRefused); a device without a row, and every device when the file cannot be read, is
    // reported as failed (35) so that the dialog's count completes.
    void readMdfIpFile(const QString &path, QList<CUIDeviceBean> &devices);

signals:
    void sigImportResult(OPERATE_STATUS_E eStatus, qint32 nCount);
    // The refused rows, one line each (CCsvReader::refusedRowsText).
    void sigRowsRefused(QString strLines);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);
};
