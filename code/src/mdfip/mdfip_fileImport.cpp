#include "mdfip/mdfip_fileImport.h"

#include "common/vx_logThread.h"
#include "config/cfg_mdfIpCsv.h"

CMdfIpFileImport::CMdfIpFileImport(QObject *parent)
    : QObject(parent)
{}

CMdfIpFileImport::~CMdfIpFileImport() = default;

void CMdfIpFileImport::readMdfIpFile(const QString &path, QList<CUIDeviceBean> &devices)
{
    QList<CBatchEditNetAddrBean> rows;
    QList<CsvRowError> errors;
    if (!mdfipcsv::readFile(path, &rows, &errors)) {
        LOG_ERROR(QStringLiteral("open file failed."));
        for (int i = 0; i < devices.size(); ++i)
            emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
        return;
    }
    // Each refused row is named to the user with its line, column and reason before the devices are
    // counted: its device gets no row, so nothing is sent for it and it is reported as failed.
    if (!errors.isEmpty())
        emit sigRowsRefused(CCsvReader::refusedRowsText(errors));
    int unmatched = 0;
    QList<CBatchEditNetAddrBean> matched = mdfipcsv::matchDevices(rows, devices, &unmatched);
    for (int i = 0; i < unmatched; ++i)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    emit sigMdfIp(matched, false);
}
