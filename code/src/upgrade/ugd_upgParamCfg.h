#pragma once

// The user's upgrade settings as one value: how many devices are upgraded at once, the daily time
// window of a scheduled upgrade, the folder of downloaded packages, whether a scheduled task is pending
// and whether automatic upgrade detection is on. Built from res/config.ini by the default constructor;
// every holder (engine, upgrade center, pages, dialogs) keeps its own copy and replaces it when a
// changed record reaches it by a signal, which carries it by value.

#include <QDateTime>
#include <QMetaType>
#include <QString>

class CUpgParamCfg
{
public:
    static constexpr int kMinThreadCount = 1;
    static constexpr int kMaxThreadCount = 60;
    // The stored form of the two window times.
    static const QString kTimeFormat;

    // Loads the record from res/config.ini: ThreadCount clamped to 1 to 60; both window times today
    // 00:00 and 23:59 when either text is empty, otherwise each parsed as "yyyy-MM-dd hh:mm" (a text
    // that does not parse stays an invalid date-time); missing flags read false.
    CUpgParamCfg();

    // Any number of simultaneous upgrades as the engine may use it: 1 to 60.
    static int clampThreadCount(int count);

    int nThreadCount = kMinThreadCount;
    bool bTimeEnable = false;
    QDateTime oStartTime;
    QDateTime oEndTime;
    QString strOnlinePath;
    bool bTaskEnable = false;
    bool bAutoCheck = false;
};

Q_DECLARE_METATYPE(CUpgParamCfg)
