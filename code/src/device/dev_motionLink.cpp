/*
 * Converts the trigger action record to two switches and two lists, and back. The counts in the
 * record are limited before they steer a loop, and the lists are limited again on the way out, so
 * neither direction leaves the room of a list. Bytes outside the switches and the lists come from
 * the record that was read.
 */
#include "device/dev_motionLink.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevMotionLink::kRecordSize == ORVEX_MOTION_LINK_SIZE &&
                  CDevMotionLink::kRecordSize == sizeof(ORVEX_MOTION_LINK_S) &&
                  CDevMotionLink::kOutputsOffset + CDevMotionLink::kOutputRoom * CDevMotionLink::kOutputSize <=
                      CDevMotionLink::kRecordSize,
              "motion link layout");

CDevMotionLink CDevMotionLink::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevMotionLink link;
    link.m_record = bytes.bytes();
    link.buzzer = bytes.int32At(kBuzzerOffset);
    link.email = bytes.int32At(kEmailOffset);
    // A negative count gives an empty list, and a count of 600 reads 512 ids.
    const int records = qBound(0, bytes.int32At(kRecordCountOffset), kRecordRoom);
    for (int k = 0; k < records; ++k)
        link.recordChannels << bytes.int32At(kRecordIdsOffset + 4 * k);
    const int outputs = qBound(0, bytes.int32At(kOutputCountOffset), kOutputRoom);
    for (int k = 0; k < outputs; ++k) {
        // Output 2 starts at 365300 + 2 * 12 = 365324, with its device at 365328; the last four
        // bytes of an entry are not read.
        const int at = kOutputsOffset + k * kOutputSize;
        link.outputs << Output{bytes.int32At(at + kOutputNumberOffset), bytes.int32At(at + kOutputDeviceOffset)};
    }
    return link;
}

QByteArray CDevMotionLink::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kBuzzerOffset, buzzer);
    bytes.setInt32(kEmailOffset, email);
    // Clears the count and all 512 ids, 2052 bytes in one run, because the ids follow the count
    // directly. Without it, a list cut from five channels to two would leave three old ids behind
    // the new ones.
    bytes.zero(kRecordCountOffset, 4 + kRecordRoom * 4);
    const int records = qMin(recordChannels.size(), kRecordRoom);
    for (int k = 0; k < records; ++k)
        bytes.setInt32(kRecordIdsOffset + 4 * k, recordChannels.at(k));
    bytes.setInt32(kRecordCountOffset, records);
    // This also clears the last four bytes of each output entry, which therefore do not survive a
    // read and write.
    bytes.zero(kOutputCountOffset, 4 + kOutputRoom * kOutputSize);
    const int outputCount = qMin(outputs.size(), kOutputRoom);
    for (int k = 0; k < outputCount; ++k) {
        const int at = kOutputsOffset + k * kOutputSize;
        bytes.setInt32(at + kOutputNumberOffset, outputs.at(k).number);
        bytes.setInt32(at + kOutputDeviceOffset, outputs.at(k).device);
    }
    bytes.setInt32(kOutputCountOffset, outputCount);
    return bytes.bytes();
}

CDevShownFields CDevMotionLink::fieldsWritten(const QByteArray &record)
{
    // The whole rooms are marked, not just the used entries, so that the zeros behind a short list
    // also replace a longer list in the target.
    return CDevShownFields(record)
        .addInt32s({kBuzzerOffset, kEmailOffset})
        .add(kRecordCountOffset, 4 + 4 * kRecordRoom)
        .add(kOutputCountOffset, 4 + kOutputSize * kOutputRoom);
}

CDevRead<CDevMotionLink> CDevMotionLink::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    return readDevConfig<CDevMotionLink>(handle, channel, ORVEX_SET_MOTION_LINK - 1, failureLog, address);
}
