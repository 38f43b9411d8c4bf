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
    if (!mdfipcsv::readFile(path, &rows)) {
        LOG_ERROR(QStringLiteral("open file failed."));
        for (int i = 0; i < devices.size(); ++i)
            emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
        return;
    }
    int unmatched = 0;
    QList<CBatchEditNetAddrBean> matched = mdfipcsv::matchDevices(rows, devices, &unmatched);
    for (int i = 0; i < unmatched; ++i)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    emit sigMdfIp(matched, false);
}
