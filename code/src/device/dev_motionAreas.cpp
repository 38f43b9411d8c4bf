/*
 * Converts the motion area record to entries and back. fromRecord() keeps the raw bytes beside the
 * decoded values, and toRecord() starts from those bytes, so parts of the record without a member
 * survive a read and write. Both directions walk the same offset table and fieldsOf(), which must
 * stay in step.
 */
#include "device/dev_motionAreas.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// The entries end at 4 + 8 * 164 = 1316, which leaves 128 bytes of the 1444 behind them.
static_assert(CDevMotionAreas::kRecordSize == ORVEX_MOTION_AREA_LIST_SIZE &&
                  CDevMotionAreas::kRecordSize == sizeof(ORVEX_MOTION_AREA_LIST_S) &&
                  CDevMotionAreas::kEntrySize == sizeof(ORVEX_MOTION_AREA_S) &&
                  CDevMotionAreas::kFirstEntryOffset + CDevMotionAreas::kEntries * CDevMotionAreas::kEntrySize <=
                      CDevMotionAreas::kRecordSize,
              "motion area layout");

namespace {

// The entry's fields in the order they lie, each 32-bit.
constexpr int kFields[] = {CDevMotionAreas::kIndexOffset,       CDevMotionAreas::kEnabledOffset,
                           CDevMotionAreas::kSensitivityOffset, CDevMotionAreas::kObjectSizeOffset,
                           CDevMotionAreas::kEdgesOffset,       CDevMotionAreas::kEdgesOffset + 4,
                           CDevMotionAreas::kEdgesOffset + 8,   CDevMotionAreas::kEdgesOffset + 12};

// The order must be that of kFields, since both are walked with one index. The pointers lead into
// the given entry and hold only while it lives.
std::array<qint32 *, 8> fieldsOf(CDevMotionAreas::Entry &e)
{
    return {&e.index, &e.enabled, &e.sensitivity, &e.objectSize, &e.left, &e.top, &e.right, &e.bottom};
}

} // namespace

CDevMotionAreas CDevMotionAreas::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevMotionAreas areas;
    areas.m_record = bytes.bytes();
    areas.count = bytes.int32At(kCountOffset);
    for (int n = 0; n < kEntries; ++n) {
        const std::array<qint32 *, 8> fields = fieldsOf(areas.entries[size_t(n)]);
        // For example, the left edge of entry 2 is at 4 + 2 * 164 + 20 = 352.
        for (size_t f = 0; f < fields.size(); ++f)
            *fields[f] = bytes.int32At(kFirstEntryOffset + n * kEntrySize + kFields[f]);
    }
    return areas;
}

QByteArray CDevMotionAreas::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kCountOffset, count);
    for (int n = 0; n < kEntries; ++n) {
        // A copy, because fieldsOf() needs an entry it may change and this method is const.
        Entry entry = entries[size_t(n)];
        const std::array<qint32 *, 8> fields = fieldsOf(entry);
        for (size_t f = 0; f < fields.size(); ++f)
            bytes.setInt32(kFirstEntryOffset + n * kEntrySize + kFields[f], *fields[f]);
    }
    return bytes.bytes();
}

CDevShownFields CDevMotionAreas::fieldsWritten(const QByteArray &record)
{
    CDevShownFields shown(record);
    for (int n = 0; n < kShownAreas; ++n) {
        const int at = kFirstEntryOffset + n * kEntrySize;
        // For entry 1, which starts at 168, this marks bytes 172 to 179 and the four edges at 188
        // to 203.
        shown.add(at + kEnabledOffset, 4).add(at + kSensitivityOffset, 4).add(at + kEdgesOffset, 4 * 4);
    }
    return shown;
}

CDevRead<CDevMotionAreas> CDevMotionAreas::read(void *handle, int channel, const QString &address,
                                                const char *failureLog)
{
    // The read command is the number just below the write command: 445 - 1 = 444.
    return readDevConfig<CDevMotionAreas>(handle, channel, ORVEX_SET_MOTION_AREA - 1, failureLog, address);
}
