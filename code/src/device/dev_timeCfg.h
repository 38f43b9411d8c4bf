#pragma once

// A device's time as ORVEX_GetSystemTimeCfg and ORVEX_SetSystemTimeCfg carry it: a 288-byte record with
// the zone (a row of the program's zone table) at byte 0 and the year, month, day, hour, minute and second
// at bytes 4 to 24 (32-bit each). A record built for a write keeps every other byte as the device
// answered it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevTimeCfg
{
public:
    static constexpr int kRecordSize = 288;
    static constexpr int kZoneOffset = 0;
    static constexpr int kYearOffset = 4;
    static constexpr int kMonthOffset = 8;
    static constexpr int kDayOffset = 12;
    static constexpr int kHourOffset = 16;
    static constexpr int kMinuteOffset = 20;
    static constexpr int kSecondOffset = 24;

    int zone = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    QByteArray record;

    static CDevTimeCfg fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The date and time, and the zone when withZone, marked over the record: what a batch takes from the
    // record it built onto each further device's own.
    static CDevShownFields fieldsSet(const QByteArray &record, bool withZone);
    // Reads the device's time; a failure is logged as "%1 getDevTimeConfigParam failed,ErrorCode:%2".
    // Blocks: call it from a job.
    static CDevRead<CDevTimeCfg> read(void *handle, const QString &address);
};
