#pragma once

// A channel's stream configuration as configuration commands 122 (read) and 123 (write) carry it: a
// 964-byte record with the number of entries at byte 0 and up to sixteen 60-byte entries from byte 4,
// one per stream in the device's order. An entry holds 32-bit words: enabled (1 yes) at 0, stream type
// (0 main, 1 sub, 2 third) at 4, main-stream kind at 8, a word nobody reads at 12, then codec at 16,
// width 20, height 24, bit rate in Kbps 28, bit-rate type (0 CBR, 1 VBR) 32, frame rate 36, GOP
// structure 40, I-frame interval 44, image quality 48, smoothing 52 and Z-Comp mode 56.
//
// The value keeps the record it was read from. Writing it back puts each entry's settings (enabled
// flag through Z-Comp mode) into its place and leaves the count, the stream type, the main-stream kind,
// the word at 12 and every entry past the count as the device sent them.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevStreamCfgList
{
public:
    static constexpr int kRecordSize = 964;
    static constexpr int kCountOffset = 0;
    static constexpr int kEntriesOffset = 4;
    static constexpr int kEntrySize = 60;
    static constexpr int kMaxEntries = 16;
    // Within an entry.
    static constexpr int kEnabledOffset = 0;
    static constexpr int kTypeOffset = 4;
    static constexpr int kMainKindOffset = 8;
    static constexpr int kCodecOffset = 16;
    static constexpr int kWidthOffset = 20;
    static constexpr int kHeightOffset = 24;
    static constexpr int kBitRateOffset = 28;
    static constexpr int kBitTypeOffset = 32;
    static constexpr int kFrameRateOffset = 36;
    static constexpr int kGopOffset = 40;
    static constexpr int kIIntervalOffset = 44;
    static constexpr int kQualityOffset = 48;
    static constexpr int kSmoothingOffset = 52;
    static constexpr int kZcompOffset = 56;

    // One stream's settings, with its place in the record.
    struct Entry
    {
        int position = 0;
        quint32 enabled = 0;
        int type = -1;        // the device's: not written back
        quint32 mainKind = 0; // the device's: not written back
        int codec = 0;
        quint32 width = 0;
        quint32 height = 0;
        quint32 bitRate = 0;
        int bitType = 0;
        int frameRate = 0;
        int gop = 0;
        quint32 iInterval = 0;
        int quality = 0;
        int smoothing = 0;
        int zcomp = 0;
    };

    // The first count entries in record order, the count held to the record's sixteen.
    QVector<Entry> entries;

    // The entries of a record (a short record is read as if zero-filled to its size).
    static CDevStreamCfgList fromRecord(const QByteArray &record);
    // The record read, with each entry's settings written at its position.
    QByteArray toRecord() const;
    // The fields the encoding page sets, marked over the record: in each listed main, sub or third entry
    // the codec through the Z-Comp mode, and the enabled flag of a main entry (of every one on a camera,
    // devType 1, whose page shows the sub and third switches). What a batch takes onto another device's own.
    static CDevShownFields fieldsWritten(const QByteArray &record, qint64 devType);
    // Reads the channel's list; a failure is logged as
    // "Dev(addr:%1) ORVEX_GetDevConfig-Encode failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevStreamCfgList> read(void *handle, int channel, const QString &address);

private:
    QByteArray m_record;
};
