/*
 * Turns a channel's OSD capability between the SDK's 804-byte record and a value the program can
 * use. Reading asks the SDK to fill a buffer and hands it to fromRecord(), which takes flags,
 * limited counts and lists out of it. The value also keeps the record it came from, and toRecord()
 * starts from that copy, so bytes without a field of their own survive the round trip.
 */
#include "device/dev_osdCap.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// The header spells the layout as plain numbers without including the SDK's headers, so these
// checks stop the build as soon as the two disagree.
static_assert(CDevOsdCap::kRecordSize == ORVEX_CAPABILITY_OSD_SIZE &&
                  CDevOsdCap::kRecordSize == sizeof(ORVEX_OSD_CAP_S),
              "OSD capability size");
static_assert(CDevOsdCap::kSupportOffset == ORVEX_OSDCAP_OFF_SUPPORT &&
                  CDevOsdCap::kFontSizeOffset == ORVEX_OSDCAP_OFF_FONT_SIZE &&
                  CDevOsdCap::kFontColorOffset == ORVEX_OSDCAP_OFF_FONT_COLOR &&
                  CDevOsdCap::kAreaCountOffset == ORVEX_OSDCAP_OFF_AREA_COUNT &&
                  CDevOsdCap::kRowCountOffset == ORVEX_OSDCAP_OFF_ROW_COUNT &&
                  CDevOsdCap::kTableOffset == ORVEX_OSDCAP_OFF_TABLE,
              "OSD capability flags and counts");
// The lists lie back to back: 15 date formats from 36 end at 96, 7 time formats end at 124 and 33
// content types end at 256. A room that is too large would therefore reach into the next field.
static_assert(CDevOsdCap::kContentTypeCountOffset == ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT &&
                  CDevOsdCap::kTimeFormatCountOffset == ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT &&
                  CDevOsdCap::kDateFormatCountOffset == ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT &&
                  CDevOsdCap::kDateFormatsOffset == ORVEX_OSDCAP_OFF_DATE_FORMATS &&
                  CDevOsdCap::kDateFormatRoom == ORVEX_OSDCAP_DATE_FORMAT_MAX &&
                  CDevOsdCap::kTimeFormatsOffset == ORVEX_OSDCAP_OFF_TIME_FORMATS &&
                  CDevOsdCap::kTimeFormatRoom == ORVEX_OSDCAP_TIME_FORMAT_MAX &&
                  CDevOsdCap::kContentTypesOffset == ORVEX_OSDCAP_OFF_CONTENT_TYPES &&
                  CDevOsdCap::kContentTypeRoom == ORVEX_OSDCAP_CONTENT_TYPE_MAX &&
                  CDevOsdCap::kFontStyleCountOffset == ORVEX_OSDCAP_OFF_FONT_STYLE_COUNT &&
                  CDevOsdCap::kFontStylesOffset == ORVEX_OSDCAP_OFF_FONT_STYLES &&
                  CDevOsdCap::kFontStyleRoom == ORVEX_OSDCAP_FONT_STYLE_MAX && CDevOsdCap::kLimit == ORVEX_OSDCAP_LIMIT,
              "OSD capability lists");

namespace {

// A count the device holds as unsigned, lowered to the limit when larger.
int cappedCount(const CDevRecord &bytes, int offset, int limit)
{
    // The comparison is unsigned, so with a limit of 8 a stored 5 stays 5, while 12 and -1
    // (0xFFFFFFFF) both become 8.
    return quint32(bytes.int32At(offset)) > quint32(limit) ? limit : bytes.int32At(offset);
}

// Values beyond the room are dropped, because a sixteenth date format would land at 36 + 60 = 96,
// on the first time format. Slots behind a shorter list keep what the record held.
void setList(CDevRecord &bytes, int countOffset, int valuesOffset, int room, const QVector<qint32> &values)
{
    const int count = qMin(values.size(), room);
    bytes.setInt32(countOffset, count);
    for (int i = 0; i < count; ++i)
        bytes.setInt32(valuesOffset + 4 * i, values.at(i));
}

QVector<qint32> listAt(const CDevRecord &bytes, int countOffset, int valuesOffset, int room)
{
    // Here the count is taken as signed, unlike in cappedCount(): -1 gives an empty list, and 40
    // content types are cut to 33.
    const int count = qBound(0, bytes.int32At(countOffset), room);
    QVector<qint32> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(bytes.int32At(valuesOffset + 4 * i));
    return values;
}

} // namespace

// The slots are filled by fromRecord() alone: a value built afresh answers 0 for every n, and
// changing contentTypes does not change them.
qint32 CDevOsdCap::contentTypeSlot(int n) const
{
    return n >= 0 && n < m_contentTypeSlots.size() ? m_contentTypeSlots.at(n) : 0;
}

CDevOsdCap CDevOsdCap::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevOsdCap cap;
    cap.m_record = bytes.bytes();
    cap.supported = bytes.int32At(kSupportOffset) != 0;
    cap.fontSize = bytes.int32At(kFontSizeOffset) != 0;
    cap.fontColor = bytes.int32At(kFontColorOffset) != 0;
    cap.areaCount = cappedCount(bytes, kAreaCountOffset, kLimit);
    cap.rowCount = cappedCount(bytes, kRowCountOffset, kLimit);
    cap.table = cappedCount(bytes, kTableOffset, kLimit);
    cap.contentTypes = listAt(bytes, kContentTypeCountOffset, kContentTypesOffset, kContentTypeRoom);
    cap.timeFormats = listAt(bytes, kTimeFormatCountOffset, kTimeFormatsOffset, kTimeFormatRoom);
    cap.dateFormats = listAt(bytes, kDateFormatCountOffset, kDateFormatsOffset, kDateFormatRoom);
    cap.fontStyles = listAt(bytes, kFontStyleCountOffset, kFontStylesOffset, kFontStyleRoom);
    cap.m_contentTypeSlots.reserve(kContentTypeRoom);
    // The whole room is read regardless of the count: with a count of 2, contentTypes holds two
    // values but the slots hold 33.
    for (int n = 0; n < kContentTypeRoom; ++n)
        cap.m_contentTypeSlots.append(bytes.int32At(kContentTypesOffset + 4 * n));
    return cap;
}

QByteArray CDevOsdCap::toRecord() const
{
    // Starting from the kept record preserves the bytes no field covers, such as 260 to 275
    // between the font-style count and its values.
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kSupportOffset, supported ? 1 : 0);
    bytes.setInt32(kFontSizeOffset, fontSize ? 1 : 0);
    bytes.setInt32(kFontColorOffset, fontColor ? 1 : 0);
    bytes.setInt32(kAreaCountOffset, areaCount);
    bytes.setInt32(kRowCountOffset, rowCount);
    bytes.setInt32(kTableOffset, table);
    setList(bytes, kContentTypeCountOffset, kContentTypesOffset, kContentTypeRoom, contentTypes);
    setList(bytes, kTimeFormatCountOffset, kTimeFormatsOffset, kTimeFormatRoom, timeFormats);
    setList(bytes, kDateFormatCountOffset, kDateFormatsOffset, kDateFormatRoom, dateFormats);
    setList(bytes, kFontStyleCountOffset, kFontStylesOffset, kFontStyleRoom, fontStyles);
    return bytes.bytes();
}

CDevRead<CDevOsdCap> CDevOsdCap::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    CDevRead<CDevOsdCap> result;
    CDevRecord bytes(kRecordSize);
    UINT32 returned = 0;
    result.ok = ORVEX_GetDeviceCapability(handle, INT32(channel), ORVEX_CAPABILITY_OSD, bytes.data(),
                                          UINT32(bytes.size()), &returned) != 0;
    if (!result.ok)
        CDevRecord::logFailure(failureLog, address, &result.error);
    // The conversion runs after a failure too, so callers get a usable value either way and must
    // look at ok to tell the cases apart.
    result.value = fromRecord(bytes.bytes());
    return result;
}
