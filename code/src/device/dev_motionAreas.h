#pragma once

// A channel's motion-detection areas as configuration commands 444 (read) and 445 (write) carry them: a
// 1444-byte record with the entry count at byte 0 and eight entries of 164 bytes from byte 4, each
// with its area number (0 to 3 for Area1 to Area4) at +0, the enabled flag at +4, the sensitivity at
// +8, the object size at +16 and the left, top, right and bottom edges at +20 to +32 (1/10000 of the
// picture's width or height). All 32-bit. A value read writes back over the record it came from; the
// count goes back as the device gave it.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <array>

class CDevMotionAreas
{
public:
    static constexpr int kRecordSize = 1444;
    static constexpr int kCountOffset = 0;
    static constexpr int kFirstEntryOffset = 4;
    static constexpr int kEntrySize = 164;
    static constexpr int kEntries = 8;
    // Entries 0 to 3 are Area1 to Area4, the areas a page offers.
    static constexpr int kShownAreas = 4;
    static constexpr int kIndexOffset = 0;
    static constexpr int kEnabledOffset = 4;
    static constexpr int kSensitivityOffset = 8;
    static constexpr int kObjectSizeOffset = 16;
    static constexpr int kEdgesOffset = 20;

    struct Entry
    {
        qint32 index = 0;
        qint32 enabled = 0;
        qint32 sensitivity = 0;
        qint32 objectSize = 0;
        qint32 left = 0;
        qint32 top = 0;
        qint32 right = 0;
        qint32 bottom = 0;
    };

    qint32 count = 0;
    std::array<Entry, kEntries> entries;

    static CDevMotionAreas fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The enabled flag, sensitivity and edges of Area1 to Area4 (entries 0 to 3), which the area tab
    // shows, marked over the record; the count, the area numbers and the object size, which it never
    // shows, are not. What a batch or a copy takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevMotionAreas> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};

// The area tab reports it in a signal.
Q_DECLARE_METATYPE(CDevMotionAreas)
