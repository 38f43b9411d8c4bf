#pragma once

// A channel's arming schedule as configuration commands 280 (read) and 281 (write) carry it: a 4936-byte
// record with a flag at byte 0, the day count at byte 4 and eight day entries of 552 bytes from byte 8.
// A day holds its number at +0, its period count at +4 and eight periods of 68 bytes from +8, each a
// start text at +0 and an end text at +32 ("hh:mm:ss", UTF-8 in 32 bytes with the NUL). A value read
// writes back over the record it came from; one built afresh writes zeros wherever it holds nothing.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>

#include <array>

class CDevArmingPlan
{
public:
    static constexpr int kRecordSize = 4936;
    static constexpr int kFlagOffset = 0;
    static constexpr int kDayCountOffset = 4;
    static constexpr int kFirstDayOffset = 8;
    static constexpr int kDaySize = 552;
    static constexpr int kDays = 8;
    static constexpr int kDayNumberOffset = 0;
    static constexpr int kDayPeriodCountOffset = 4;
    static constexpr int kFirstPeriodOffset = 8;
    static constexpr int kPeriodSize = 68;
    static constexpr int kPeriods = 8;
    static constexpr int kStartOffset = 0;
    static constexpr int kEndOffset = 32;
    static constexpr int kTimeRoom = 32;

    struct Period
    {
        QString start;
        QString end;
    };

    struct Day
    {
        qint32 number = 0;
        qint32 periodCount = 0;
        std::array<Period, kPeriods> periods;
    };

    qint32 flag = 0;
    qint32 dayCount = 0;
    std::array<Day, kDays> days;

    static CDevArmingPlan fromRecord(const QByteArray &record);
    // A time text longer than 31 bytes is cut at a character boundary.
    QByteArray toRecord() const;
    // The schedule a page of the device type shows, marked over the record: the day count and, in the
    // days shown (8 on a recorder, devType 101 to 103, else 7), the day number, the period count and the
    // start and end texts of the periods shown (8 on a recorder, else 4). The flag, the unused word of
    // each period and the trailing bytes are not. What a batch or a copy takes from the page's record
    // onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record, qint64 devType);
    // The days and the periods a day that a schedule of the device type has: 8 and 8 on a recorder
    // (devType 101 to 103, with the holiday), else 7 and 4.
    static int daysFor(qint64 devType);
    static int periodsFor(qint64 devType);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevArmingPlan> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};
