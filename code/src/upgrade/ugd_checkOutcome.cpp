/*
 * Boils the statuses a version check left on its devices down to one outcome, and turns an outcome
 * into the translated sentence shown for it.
 */
#include "upgrade/ugd_checkOutcome.h"

#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

EUgdCheckOutcome CUgdCheckOutcome::of(const QList<CUIDeviceBean> &checked)
{
    // A later device may still have a newer package, so both failures are only noted until the
    // loop ends. With one device unreachable and the next not configured, the result is
    // NotConfigured in either order; an empty list gives NoNewer.
    bool notConfigured = false;
    bool unreachable = false;
    for (const CUIDeviceBean &bean : checked) {
        if (bean.m_bHasNewVersion)
            return EUgdCheckOutcome::Found;
        notConfigured = notConfigured || bean.m_lUpgradeStatus == OPERATE_UPDATE_SERVER_UNKNOWN;
        unreachable = unreachable || bean.m_lUpgradeStatus == OPERATE_CLOUD_EXCEPTION;
    }
    if (notConfigured)
        return EUgdCheckOutcome::NotConfigured;
    if (unreachable)
        return EUgdCheckOutcome::Unreachable;
    return EUgdCheckOutcome::NoNewer;
}

QString CUgdCheckOutcome::text(EUgdCheckOutcome outcome, const QString &reason)
{
    switch (outcome) {
    case EUgdCheckOutcome::NotConfigured:
        return serviceNotConfigured();
    case EUgdCheckOutcome::Unreachable:
        return tr("The service could not be reached or did not answer in time.");
    case EUgdCheckOutcome::CertificateRefused:
        return tr("The service's certificate was refused: %1").arg(reason);
    case EUgdCheckOutcome::Unreadable:
        return tr("The service's answer could not be read: %1").arg(reason);
    case EUgdCheckOutcome::NoNewer:
        return tr("Already the latest version.");
    // Found shares the final return, which also gives the function a result for a value outside
    // the enum.
    case EUgdCheckOutcome::Found:
        break;
    }
    return tr("A newer version is available.");
}

QString CUgdCheckOutcome::serviceNotConfigured()
{
    return tr("Upgrade service not configured");
}
