#include "mdfip/mdfip_fileImport.h"

#include "common/vx_logThread.h"
#include "config/cfg_mdfIpCsv.h"
#include "widgets/tipinfo.h"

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
    // A refused row (a bad address or port, credentials the device cannot take) is named to the user:
    // its device is otherwise only counted as failed.
    if (!errors.isEmpty()) {
        QString text = CCsvReader::lineMessage(errors.first());
        if (errors.size() > 1)
            text += QLatin1Char(' ') + tr("(%1 more rows not read)").arg(errors.size() - 1);
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING, text);
    }
    int unmatched = 0;
    QList<CBatchEditNetAddrBean> matched = mdfipcsv::matchDevices(rows, devices, &unmatched);
    for (int i = 0; i < unmatched; ++i)
        emit sigImportResult(OPERATE_MODIFY_FAILED, 1);
    emit sigMdfIp(matched, false);
}
