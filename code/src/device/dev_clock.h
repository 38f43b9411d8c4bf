#pragma once

// A device's clock as configuration command 526 on the device channel answers it: a 240-byte record
// with the seconds since 1970 UTC at byte 8 (64-bit).

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

class CDevClock
{
public:
    static constexpr int kRecordSize = 240;
    static constexpr int kUtcOffset = 8;

    qint64 utc = 0;

    static CDevClock fromRecord(const QByteArray &record);
    // Reads the device's clock; a failure is logged as "%1 ORVEX_GetDevConfig Get Dev_UTC  failed,ErrorCode:%2".
    // Blocks: call it from a job.
    static CDevRead<CDevClock> read(void *handle, const QString &address);
};
