/*
 * Logs a device out of the SDK unless its upgrade state still needs the handle, then clears the
 * handle and announces the bean.
 */
#include "device/thread_devLogin.h"

#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"

#include <orvexsdk.h>

CDevThread::CDevThread(QObject *parent)
    : QObject(parent)
{}

void CDevThread::devLogoutSlot(CUIDeviceBean &oBean)
{
    // Preparing, uploading, upgrading, upgrading a channel: the upgrade still needs the login.
    switch (oBean.m_nUpgradeResult) {
    case OPERATE_UPGRADE_PREPARING:
    case OPERATE_UPLOADING:
    case OPERATE_UPGRADING:
    case OPERATE_CHN_UPGRADING:
        return;
    default:
        break;
    }
    // Without a handle there is nothing to release, and no signal is sent either.
    if (!oBean.m_lpUserID)
        return;
    if (ORVEX_Logout(oBean.m_lpUserID) == 0) {
        // Fetched before another SDK call could replace the error code.
        const ULONG error = ORVEX_GetLastError();
        LOG_ERROR(QStringLiteral("%1 ORVEX_Logout failed,ErrorCode:%2").arg(oBean.m_strIP).arg(error));
    }
    oBean.m_lpUserID = nullptr;
    emit sigLoggedOut(oBean);
}
