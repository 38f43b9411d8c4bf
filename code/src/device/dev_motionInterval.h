#pragma once

// A camera channel's alarm timing as configuration commands 490 (read) and 491 (write) carry it: a
// 520-byte record with the suppress time at byte 0 and the clear time at byte 4, both unsigned 32-bit
// seconds. A value read writes back over the record it came from.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

class CDevMotionInterval
{
public:
    static constexpr int kRecordSize = 520;
    static constexpr int kSuppressOffset = 0;
    static constexpr int kClearOffset = 4;

    quint32 suppressSeconds = 0;
    quint32 clearSeconds = 0;

    static CDevMotionInterval fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The suppress and clear times, which the page of a camera shows, marked over the record: what a
    // batch takes from the page's record onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevMotionInterval> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};
