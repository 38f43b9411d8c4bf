#pragma once

// A channel's OSD style as configuration commands 146 (read) and 147 (write) carry it: a 56-byte record
// of 32-bit fields, the font effect at byte 0, the font size at 4, the font colour (0xRRGGBB) at 8, the
// date and time formats at 12 and 16, the alignment of each of the eight areas from 20 and the minimum
// margin at 52. A value read writes back over the record it came from.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <array>

class CDevOsdStyle
{
public:
    static constexpr int kRecordSize = 56;
    static constexpr int kEffectOffset = 0;
    static constexpr int kFontSizeOffset = 4;
    static constexpr int kFontColorOffset = 8;
    static constexpr int kDateFormatOffset = 12;
    static constexpr int kTimeFormatOffset = 16;
    static constexpr int kAlignOffset = 20;
    static constexpr int kAreaMax = 8;
    static constexpr int kMinMarginOffset = 52;

    qint32 effect = 0;
    qint32 fontSize = 0;
    qint32 fontColor = 0;
    qint32 dateFormat = 0;
    qint32 timeFormat = 0;
    std::array<qint32, kAreaMax> align{};
    qint32 minMargin = 0;

    static CDevOsdStyle fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The fields the OSD page sets, marked over the record: every word but the font size and colour,
    // which only a device that offers them shows. What a batch takes onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record, bool fontSizeShown, bool fontColorShown);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevOsdStyle> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};

// An OSD import hands it to the configuration engine across threads.
Q_DECLARE_METATYPE(CDevOsdStyle)
