#pragma once

// A channel's OSD contents as configuration commands 144 (read) and 145 (write) carry them: a 19144-byte
// record with the number of area entries at byte 0 and eight area entries of 596 bytes from byte 4.
// An entry holds its enable flag at +0, its 0-based area number at +4, its item count at +8, its X and
// Y position at +12 and +16 (1/10000 of the picture's width and height) and eight item slots of 72
// bytes from +20, each a content type at +0 and a UTF-8 text of 68 bytes (67 and its NUL) at +4. All
// integers are 32-bit.
//
// The counts are unsigned on the device: the area count and every item count are lowered to eight
// when larger. A value built afresh (no record read) writes zeros wherever it holds nothing; a value
// read writes back over the record it came from, each field but the counts only where it changed, so
// that a value read and written untouched gives back the record's own bytes.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <array>

class CDevOsdContent
{
public:
    static constexpr int kRecordSize = 19144;
    static constexpr int kAreaCountOffset = 0;
    static constexpr int kFirstAreaOffset = 4;
    static constexpr int kAreaSize = 596;
    static constexpr int kAreaMax = 8;
    static constexpr int kAreaEnableOffset = 0;
    static constexpr int kAreaIndexOffset = 4;
    static constexpr int kAreaItemCountOffset = 8;
    static constexpr int kAreaXOffset = 12;
    static constexpr int kAreaYOffset = 16;
    static constexpr int kAreaItemsOffset = 20;
    static constexpr int kItemSize = 72;
    static constexpr int kItemMax = 8;
    static constexpr int kItemTextOffset = 4;
    static constexpr int kItemTextRoom = 68;

    struct Item
    {
        qint32 type = 0;
        QString text;
    };

    struct Area
    {
        bool enabled = false;
        qint32 index = 0;
        int itemCount = 0;
        qint32 x = 0;
        qint32 y = 0;
        std::array<Item, kItemMax> items;
    };

    int areaCount = 0;
    std::array<Area, kAreaMax> areas;

    static CDevOsdContent fromRecord(const QByteArray &record);
    // The record read (zeros for a value built afresh) with every field of the value that differs from it
    // written over it; a text longer than 67 bytes is cut at a character boundary.
    QByteArray toRecord() const;
    // The area count and the eight area entries toRecord() writes, marked over the record: what a batch
    // takes from the page's record onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevOsdContent> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};

// An OSD import hands it to the configuration engine across threads.
Q_DECLARE_METATYPE(CDevOsdContent)
