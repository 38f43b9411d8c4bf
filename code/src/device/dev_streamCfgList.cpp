/*
 * Turns a channel's stream record into a list of entries and back. fromRecord() decodes the listed
 * entries, notes the place of each and keeps the full record; toRecord() overlays the settings
 * onto that record at the noted places. fieldsWritten() works on raw bytes instead, and marks
 * which parts of a record may be carried to another device. Its choice is narrower than what
 * toRecord() writes, because it depends on the stream type and the device type.
 */
#include "device/dev_streamCfgList.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// These four numbers depend on each other: 4 bytes of count plus 16 entries of 60 bytes make 964.
static_assert(CDevStreamCfgList::kRecordSize == ORVEX_STREAM_CFG_LIST_SIZE &&
                  CDevStreamCfgList::kEntriesOffset == ORVEX_STREAM_CFG_OFF_FIRST &&
                  CDevStreamCfgList::kEntrySize == ORVEX_STREAM_CFG_SIZE &&
                  CDevStreamCfgList::kMaxEntries == ORVEX_STREAM_CFG_MAX,
              "stream list record");
static_assert(CDevStreamCfgList::kEnabledOffset == ORVEX_STREAM_OFF_ENABLE &&
                  CDevStreamCfgList::kTypeOffset == ORVEX_STREAM_OFF_TYPE &&
                  CDevStreamCfgList::kMainKindOffset == ORVEX_STREAM_OFF_MAIN_KIND &&
                  CDevStreamCfgList::kCodecOffset == ORVEX_STREAM_OFF_CODEC &&
                  CDevStreamCfgList::kWidthOffset == ORVEX_STREAM_OFF_WIDTH &&
                  CDevStreamCfgList::kHeightOffset == ORVEX_STREAM_OFF_HEIGHT &&
                  CDevStreamCfgList::kBitRateOffset == ORVEX_STREAM_OFF_BIT_RATE &&
                  CDevStreamCfgList::kBitTypeOffset == ORVEX_STREAM_OFF_BIT_TYPE &&
                  CDevStreamCfgList::kFrameRateOffset == ORVEX_STREAM_OFF_FRAME_RATE &&
                  CDevStreamCfgList::kGopOffset == ORVEX_STREAM_OFF_GOP &&
                  CDevStreamCfgList::kIIntervalOffset == ORVEX_STREAM_OFF_I_INTERVAL &&
                  CDevStreamCfgList::kQualityOffset == ORVEX_STREAM_OFF_QUALITY &&
                  CDevStreamCfgList::kSmoothingOffset == ORVEX_STREAM_OFF_SMOOTHING &&
                  CDevStreamCfgList::kZcompOffset == ORVEX_STREAM_OFF_ZCOMP,
              "stream entry");

CDevStreamCfgList CDevStreamCfgList::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevStreamCfgList list;
    const int count = bytes.countAt(kCountOffset, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        // Entry 2 starts at 4 + 2 * 60 = 124, so its codec is at byte 140. The last possible
        // entry, 15, starts at 904 and ends exactly at the record's end.
        const int at = kEntriesOffset + i * kEntrySize;
        Entry e;
        // The place is stored in the entry so that the list can be filtered or reordered and each
        // entry still goes back to its own slot.
        e.position = i;
        e.enabled = quint32(bytes.int32At(at + kEnabledOffset));
        e.type = bytes.int32At(at + kTypeOffset);
        e.mainKind = quint32(bytes.int32At(at + kMainKindOffset));
        e.codec = bytes.int32At(at + kCodecOffset);
        e.width = quint32(bytes.int32At(at + kWidthOffset));
        e.height = quint32(bytes.int32At(at + kHeightOffset));
        e.bitRate = quint32(bytes.int32At(at + kBitRateOffset));
        e.bitType = bytes.int32At(at + kBitTypeOffset);
        e.frameRate = bytes.int32At(at + kFrameRateOffset);
        e.gop = bytes.int32At(at + kGopOffset);
        e.iInterval = quint32(bytes.int32At(at + kIIntervalOffset));
        e.quality = bytes.int32At(at + kQualityOffset);
        e.smoothing = bytes.int32At(at + kSmoothingOffset);
        e.zcomp = bytes.int32At(at + kZcompOffset);
        list.entries.append(e);
    }
    list.m_record = bytes.bytes();
    return list;
}

QByteArray CDevStreamCfgList::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    for (const Entry &e : entries) {
        // A position outside the record is skipped without a message; position 16 would start at
        // byte 964, just past the end. If two entries share a position, the later one in the list
        // wins.
        if (e.position < 0 || e.position >= kMaxEntries)
            continue;
        const int at = kEntriesOffset + e.position * kEntrySize;
        bytes.setInt32(at + kEnabledOffset, int32_t(e.enabled));
        bytes.setInt32(at + kCodecOffset, e.codec);
        bytes.setInt32(at + kWidthOffset, int32_t(e.width));
        bytes.setInt32(at + kHeightOffset, int32_t(e.height));
        bytes.setInt32(at + kBitRateOffset, int32_t(e.bitRate));
        bytes.setInt32(at + kBitTypeOffset, e.bitType);
        bytes.setInt32(at + kFrameRateOffset, e.frameRate);
        bytes.setInt32(at + kGopOffset, e.gop);
        bytes.setInt32(at + kIIntervalOffset, int32_t(e.iInterval));
        bytes.setInt32(at + kQualityOffset, e.quality);
        bytes.setInt32(at + kSmoothingOffset, e.smoothing);
        bytes.setInt32(at + kZcompOffset, e.zcomp);
    }
    return bytes.bytes();
}

CDevShownFields CDevStreamCfgList::fieldsWritten(const QByteArray &record, qint64 devType)
{
    CDevShownFields shown(record);
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    const int count = bytes.countAt(kCountOffset, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        const int at = kEntriesOffset + i * kEntrySize;
        const int type = bytes.int32At(at + kTypeOffset);
        // An entry of any other type gets no marks, although toRecord() writes its settings back
        // like the rest.
        if (type < 0 || type > 2)
            continue;
        // The flag is marked separately because the type and main-stream kind lie between it and
        // the codec and must stay the target device's own.
        if (type == 0 || devType == 1)
            shown.add(at + kEnabledOffset, 4);
        // One range covers the codec through the Z-Comp mode: 60 - 16 = 44 bytes, or eleven words.
        // For entry 1, which starts at byte 64, that is bytes 80 to 123. It relies on these words
        // being adjacent and running to the end of the entry.
        shown.add(at + kCodecOffset, kEntrySize - kCodecOffset);
    }
    return shown;
}

CDevRead<CDevStreamCfgList> CDevStreamCfgList::read(void *handle, int channel, const QString &address)
{
    return readDevConfig<CDevStreamCfgList>(handle, channel, ORVEX_GET_STREAM_CFG,
                                            "Dev(addr:%1) ORVEX_GetDevConfig-Encode failed, ErrorCode:%2", address);
}
