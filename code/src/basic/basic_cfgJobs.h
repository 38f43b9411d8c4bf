#pragma once

// The device work of the basic configuration dialog that is more than one typed read: each function
// here runs as a job on the device runner (it blocks for the device's answers), owns the values it is
// given and hands back values. Pages and the dialog start them and show what they return.

#include "device/dev_devRead.h"
#include "device/dev_deviceBean.h"
#include "device/dev_dstCfg.h"
#include "device/dev_netCards.h"
#include "device/dev_nicCap.h"
#include "device/dev_ntpCfg.h"
#include "device/dev_timeCfg.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace basicjobs {

// What the time page loads: the time, and the NTP client when the time could be read.
struct CTimeLoad
{
    CDevRead<CDevTimeCfg> time;
    CDevRead<CDevNtpCfg> ntp;
};

// Reads the device's time and then its NTP client (for a camera with the NTP mode); an NTP failure is
// logged as "%1 getDevNTPConfigParam failed,ErrorCode:%2".
CTimeLoad readTimeSettings(void *handle, int channel, const QString &address, bool camera);

// What the network page loads: the NIC capability (not read without a login handle) and the cards.
struct CNetworkLoad
{
    CDevRead<CDevNicCap> cap;
    CDevRead<CDevNetCards> cards;
};

CNetworkLoad readNetworkSettings(void *handle, int channel, const QString &address);

// What a time save reads of each device: the daylight-saving rules stored on it and, only when the
// time to set falls in the hour that repeats after daylight saving ends, its clock; and the moment to
// write to it, the shown one less the offset when it falls in that device's daylight saving (and, for a
// time that runs on, plus the seconds it has run).
struct CTimeSaveRead
{
    CDevRead<CDevDstCfg> dst;
    bool clockRead = false;
    qint64 clock = 0;
    qint64 toSend = 0;
    // For the device's own clock (readOwnTime): its time record as read, and whether the moment it has
    // reached could be told at all.
    CDevRead<CDevTimeCfg> time;
    bool told = true;
};

// Reads the daylight-saving rules (a failure gives daylight saving off) and, when the shown moment
// (seconds since 1970, a wall-clock time of the zone zoneOffset seconds east of UTC) needs it, the
// device's clock. A shown time that runs on (the user left it) has run on ranOn seconds since it was
// shown: the moment to write is that much later (basictime::standardTimeFor).
CTimeSaveRead readForTimeSave(void *handle, int channel, const QString &address, qint64 shown, int zoneOffset,
                              qint64 ranOn = 0);

// The moment (seconds since 1970 UTC) the device's own clock has reached, to be written back as it is: its
// clock (command 526) or, when it does not answer that, the date and time its time record shows in its
// own zone, less its own daylight-saving offset. The time record is read as well (its zone and every
// other byte stay the device's). Not told when neither can be read.
CTimeSaveRead readOwnTime(void *handle, int channel, const QString &address);

// Renames the device; false when the device refused ("%1 ORVEX_ModifyDeviceName failed,ErrorCode:%2"
// logged).
bool renameDevice(void *handle, const QString &name, const QString &address);

// What the storage page loads of its first device: the recording strategy record's mode and streams
// (zeros when unread) and the SD-card plan flag read over the device's HTTP API.
struct CStorageLoad
{
    qint32 mode = 0;
    qint32 streamScheduled = 0;
    qint32 streamManual = 0;
    qint32 streamAlarm = 0;
    bool plan = false;
};

// Reads the strategy (channel 0) and the plan flag; plan starts as the bean's own flag and changes only
// when the device answers one. Failures are logged.
CStorageLoad readStorageSettings(CUIDeviceBean bean);

// Reads the device's SD-card plan flag over the device HTTP API into the bean; false when the device
// answered no success.
bool readPlanSDStorage(CUIDeviceBean &bean);

// Logs each device in, reads its storage state into it and logs it out, one after another; the
// devices come back with their results.
QList<CUIDeviceBean> queryStorageStatus(QList<CUIDeviceBean> list);

} // namespace basicjobs
