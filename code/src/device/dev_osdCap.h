#pragma once

// A channel's OSD capability as ORVEX_GetDeviceCapability answers it for capability 2: an 804-byte
// record with the support flag at byte 0, the font-size and font-colour flags at 4 and 8, the numbers of
// overlay areas, content rows and the content-table switch at 12, 16 and 20, and four lists, each a
// count and up to its room of 32-bit values: content types (count 24, values from 124, room 33), time
// formats (28, 96, 7), date formats (32, 36, 15) and font styles (256, 276, 8). The program only reads
// the capability; its record form serves stand-in devices and tests.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevOsdCap
{
public:
    static constexpr int kRecordSize = 804;
    static constexpr int kSupportOffset = 0;
    static constexpr int kFontSizeOffset = 4;
    static constexpr int kFontColorOffset = 8;
    static constexpr int kAreaCountOffset = 12;
    static constexpr int kRowCountOffset = 16;
    static constexpr int kTableOffset = 20;
    static constexpr int kContentTypeCountOffset = 24;
    static constexpr int kTimeFormatCountOffset = 28;
    static constexpr int kDateFormatCountOffset = 32;
    static constexpr int kDateFormatsOffset = 36;
    static constexpr int kDateFormatRoom = 15;
    static constexpr int kTimeFormatsOffset = 96;
    static constexpr int kTimeFormatRoom = 7;
    static constexpr int kContentTypesOffset = 124;
    static constexpr int kContentTypeRoom = 33;
    static constexpr int kFontStyleCountOffset = 256;
    static constexpr int kFontStylesOffset = 276;
    static constexpr int kFontStyleRoom = 8;
    // The program offers at most this many areas, rows and table entries, whatever the device claims.
    static constexpr int kLimit = 8;

    bool supported = false;
    bool fontSize = false;
    bool fontColor = false;
    // Unsigned on the device: a larger value (a negative one read as signed included) is lowered to kLimit.
    int areaCount = 0;
    int rowCount = 0;
    int table = 0;
    // Each list as long as the device's count, clamped to its room (a negative count gives none).
    QVector<qint32> contentTypes;
    QVector<qint32> timeFormats;
    QVector<qint32> dateFormats;
    QVector<qint32> fontStyles;
    // The content-type slot n (0 to kContentTypeRoom - 1) as it stands, whatever the count says: the
    // people-counting check looks at the slots of the areas, listed or not. 0 outside the room.
    qint32 contentTypeSlot(int n) const;

    static CDevOsdCap fromRecord(const QByteArray &record);
    // The record read with the value's fields written over it (flags as 1 or 0).
    QByteArray toRecord() const;
    // Reads the capability of the channel; a failure is logged with the text, whose %1 is the address and
    // %2 the SDK's error, and answered with the value of a zeroed record. Blocks: call it from a job.
    static CDevRead<CDevOsdCap> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
    QVector<qint32> m_contentTypeSlots;
};
