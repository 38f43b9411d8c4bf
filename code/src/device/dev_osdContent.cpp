/*
 * Converts a channel's OSD contents between the SDK's record and a value with eight areas of eight
 * items each. fromRecord() decodes every slot and keeps the record; toRecord() lays the value over
 * that copy, and fieldsWritten() marks the same stretch of bytes for a batch. All three depend on
 * the offsets that the checks below tie to the SDK's.
 */
#include "device/dev_osdContent.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevOsdContent::kRecordSize == ORVEX_OSD_CONTENT_SIZE &&
                  CDevOsdContent::kRecordSize == sizeof(ORVEX_OSD_CONTENT_S),
              "OSD content size");
static_assert(CDevOsdContent::kFirstAreaOffset == ORVEX_OSD_OFF_FIRST_AREA &&
                  CDevOsdContent::kAreaSize == ORVEX_OSD_AREA_SIZE && CDevOsdContent::kAreaMax == ORVEX_OSD_AREA_MAX &&
                  CDevOsdContent::kAreaEnableOffset == ORVEX_OSD_AREA_OFF_ENABLE &&
                  CDevOsdContent::kAreaIndexOffset == ORVEX_OSD_AREA_OFF_INDEX &&
                  CDevOsdContent::kAreaItemCountOffset == ORVEX_OSD_AREA_OFF_ITEM_COUNT &&
                  CDevOsdContent::kAreaXOffset == ORVEX_OSD_AREA_OFF_X &&
                  CDevOsdContent::kAreaYOffset == ORVEX_OSD_AREA_OFF_Y &&
                  CDevOsdContent::kAreaItemsOffset == ORVEX_OSD_AREA_OFF_ITEMS &&
                  CDevOsdContent::kItemSize == ORVEX_OSD_ITEM_SIZE && CDevOsdContent::kItemMax == ORVEX_OSD_ITEM_MAX &&
                  CDevOsdContent::kItemTextRoom == ORVEX_OSD_ITEM_TEXT_LEN,
              "OSD area and item layout");

namespace {

// The byte where area entry n starts: entry 2 is at 4 + 2 * 596 = 1196.
constexpr int areaAt(int n)
{
    return CDevOsdContent::kFirstAreaOffset + n * CDevOsdContent::kAreaSize;
}

// Takes the area's byte offset, not its number. Item 3 of the entry at 1196 starts at 1196 + 20 +
// 3 * 72 = 1432, with its text at 1436.
constexpr int itemAt(int area, int k)
{
    return area + CDevOsdContent::kAreaItemsOffset + k * CDevOsdContent::kItemSize;
}

// Compared as unsigned, so a stored -1 counts as a huge number and gives the limit, not zero.
int cappedCount(const CDevRecord &bytes, int offset, int limit)
{
    return quint32(bytes.int32At(offset)) > quint32(limit) ? limit : bytes.int32At(offset);
}

} // namespace

CDevOsdContent CDevOsdContent::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevOsdContent content;
    content.m_record = bytes.bytes();
    content.areaCount = cappedCount(bytes, kAreaCountOffset, kAreaMax);
    // All eight entries are decoded even when areaCount is smaller, and likewise all eight items
    // below, so entries behind a count are still there when the value is written back.
    for (int n = 0; n < kAreaMax; ++n) {
        const int at = areaAt(n);
        Area &area = content.areas[size_t(n)];
        area.enabled = bytes.int32At(at + kAreaEnableOffset) != 0;
        area.index = bytes.int32At(at + kAreaIndexOffset);
        area.itemCount = cappedCount(bytes, at + kAreaItemCountOffset, kItemMax);
        area.x = bytes.int32At(at + kAreaXOffset);
        area.y = bytes.int32At(at + kAreaYOffset);
        for (int k = 0; k < kItemMax; ++k) {
            const int item = itemAt(at, k);
            area.items[size_t(k)].type = bytes.int32At(item);
            area.items[size_t(k)].text = bytes.textAt(item + kItemTextOffset, kItemTextRoom);
        }
    }
    return content;
}

QByteArray CDevOsdContent::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    // A field is written only where the value differs from what the record holds, so that a value read
    // and written back unchanged gives the device its own bytes again (an enable flag other than 1, the
    // bytes behind a text's NUL); the counts always go out within the room the record has.
    auto setInt = [&bytes](int offset, qint32 value) {
        if (bytes.int32At(offset) != value)
            bytes.setInt32(offset, value);
    };
    // The counts are written without a comparison: a device count of 9 was lowered to 8 on reading
    // and goes out as 8, even if nothing else changed.
    bytes.setInt32(kAreaCountOffset, areaCount);
    for (int n = 0; n < kAreaMax; ++n) {
        const int at = areaAt(n);
        const Area &area = areas[size_t(n)];
        // Compared as on or off, not as a number: a stored 2 stays 2 while the area remains
        // enabled, and becomes 0 once it is disabled.
        if ((bytes.int32At(at + kAreaEnableOffset) != 0) != area.enabled)
            bytes.setInt32(at + kAreaEnableOffset, area.enabled ? 1 : 0);
        setInt(at + kAreaIndexOffset, area.index);
        bytes.setInt32(at + kAreaItemCountOffset, area.itemCount);
        setInt(at + kAreaXOffset, area.x);
        setInt(at + kAreaYOffset, area.y);
        for (int k = 0; k < kItemMax; ++k) {
            const int item = itemAt(at, k);
            const Item &value = area.items[size_t(k)];
            setInt(item, value.type);
            // The decoded texts are compared, so an unchanged text leaves all 68 bytes of its slot
            // alone.
            if (bytes.textAt(item + kItemTextOffset, kItemTextRoom) != value.text)
                bytes.setText(item + kItemTextOffset, kItemTextRoom, value.text);
        }
    }
    return bytes.bytes();
}

CDevShownFields CDevOsdContent::fieldsWritten(const QByteArray &record)
{
    // The two stretches join to bytes 0 to 4771 (4 + 8 * 596). Entries are marked whole, unchanged
    // fields included; the rest of the 19144 bytes stays unmarked.
    return CDevShownFields(record).add(kAreaCountOffset, 4).add(kFirstAreaOffset, kAreaMax * kAreaSize);
}

CDevRead<CDevOsdContent> CDevOsdContent::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    return readDevConfig<CDevOsdContent>(handle, channel, ORVEX_GET_OSD_CONTENT, failureLog, address);
}
