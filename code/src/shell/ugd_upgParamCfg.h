#pragma once

// The device upgrade parameters as the client configuration dialog saves them and the upgrade center
// takes them over: passed by value in signals.

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct CUpgParamCfg
{
    int ThreadCount = 10;
    bool UpgradeTimeEnable = false;
    QDateTime UpgradeStartTime;
    QDateTime UpgradeEndTime;
    QString UpgradeOnlinePath;
    bool UpgradeTaskEnable = false;
    bool UpgradeAutoCheck = false;
};

Q_DECLARE_METATYPE(CUpgParamCfg)
