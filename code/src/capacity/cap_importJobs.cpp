/*
 * Reads one camera's encoding through the device SDK and packs the outcome for the import. The
 * device is taken by value and handed back inside the result, so a job works on its own copy and
 * the caller must take the changed codes from there.
 */
#include "capacity/cap_importJobs.h"

#include "capacity/cap_import.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"

#include "orvexsdk.h"

namespace capjobs {

CCapImportRead readDevice(CUIDeviceBean device, qint32 recordDays)
{
    CCapImportRead read;
    read.info.lDevId = device.m_lDevId;
    read.info.strIP = device.m_strIP;
    device.m_lChannelId = 1;
    if (!device.m_lpUserID) {
        device.m_lOperateStatus = OPERATE_RESERVED_32;
        read.device = device;
        return read;
    }
    // The buffer is sized before the call because the SDK writes straight into it, up to the size
    // passed along.
    QByteArray record(CCapImport::kEncodeRecordSize, '\0');
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(device.m_lpUserID, 1, ORVEX_GET_STREAM_CFG, record.data(), UINT32(record.size()),
                            &returned)) {
        // arg() fills the lowest numbered marker present, so the lone %2 receives the error code.
        LOG_ERROR(QStringLiteral("ORVEX_GetDevConfig failed,ErrorCode:%2").arg(ORVEX_GetLastError()));
        device.m_lUserData = CAP_IMPORT_FAILED;
        read.info.lImportResult = CAP_IMPORT_FAILED;
        read.device = device;
        return read;
    }
    read.info.oChanBean = CCapImport::chanFromEncodeRecord(record, recordDays);
    device.m_lUserData = CAP_IMPORT_SUCCEEDED;
    read.info.lImportResult = CAP_IMPORT_SUCCEEDED;
    read.device = device;
    return read;
}

} // namespace capjobs
