// Copy To's device reads: the image capability of each target channel, read in a job off the window
// thread.

#include "adv/adv_cfgDlg.h"

#include "common/vx_logThread.h"

#include "orvexsdk_advcfg.h"

CAdvCfgDlg::CopyCaps CAdvCfgDlg::readCopyCaps(const QList<CUIDeviceBean> &targets)
{
    CopyCaps result;
    for (const CUIDeviceBean &target : targets) {
        if (!target.m_bSupportQoap)
            continue;
        // The channel keeps its entry also when the read fails: zeros, as the buffer was before the read.
        QByteArray cap(ORVEX_IMAGE_CAP_SIZE, '\0');
        UINT32 returned = 0;
        if (ORVEX_GetDeviceCapability(target.m_lpUserID, INT32(target.m_lChannelId), ORVEX_CAPABILITY_IMAGE, cap.data(),
                                      ORVEX_IMAGE_CAP_SIZE, &returned) != 1) {
            const ULONG error = ORVEX_GetLastError();
            cap.fill('\0');
            result.bFailed = true;
            LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_GetChnImgCapabilities failed, ErrorCode:%2")
                          .arg(target.m_strIP)
                          .arg(error));
        }
        result.caps.insert(ULONG(target.m_lChannelId), cap);
    }
    return result;
}
