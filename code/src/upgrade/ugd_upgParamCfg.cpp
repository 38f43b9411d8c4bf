/*
 * The constructor reads the settings one by one through getCfgValue and replaces those that are
 * absent or out of range by usable values.
 */
#include "upgrade/ugd_upgParamCfg.h"

#include "common/common_func.h"

#include <QDate>
#include <QTime>

const QString CUpgParamCfg::kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");

CUpgParamCfg::CUpgParamCfg()
{
    // A missing or non-numeric entry reads as 0 and becomes 1; 75 becomes 60.
    nThreadCount = clampThreadCount(getCfgValue(QStringLiteral("ThreadCount")).toInt());
    bTimeEnable = getCfgValue(QStringLiteral("UpgradeTimeEnable")).toBool();
    bAutoCheck = getCfgValue(QStringLiteral("UpgradeAutoCheck")).toBool();
    const QString start = getCfgValue(QStringLiteral("UpgradeStartTime")).toString();
    const QString end = getCfgValue(QStringLiteral("UpgradeEndTime")).toString();
    if (start.isEmpty() || end.isEmpty()) {
        // The date is taken once, so both ends of the window fall on the same day even around
        // midnight.
        const QDate today = QDateTime::currentDateTime().date();
        oStartTime = QDateTime(today, QTime(0, 0));
        oEndTime = QDateTime(today, QTime(23, 59));
    } else {
        oStartTime = QDateTime::fromString(start, kTimeFormat);
        oEndTime = QDateTime::fromString(end, kTimeFormat);
    }
    strOnlinePath = getCfgValue(QStringLiteral("UpgradeOnlinePath")).toString();
    bTaskEnable = getCfgValue(QStringLiteral("UpgradeTaskEnable")).toBool();
}

int CUpgParamCfg::clampThreadCount(int count)
{
    return qBound(kMinThreadCount, count, kMaxThreadCount);
}
