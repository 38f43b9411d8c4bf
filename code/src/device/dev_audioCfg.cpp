/*
 * Converts a channel's audio settings between the device record and four plain fields. toRecord()
 * starts from the record kept by fromRecord(), so a change means reading first, editing the fields
 * and then building the record to write.
 */
#include "device/dev_audioCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevAudioCfg::kRecordSize == ORVEX_AUDIO_CFG_SIZE, "audio record size");

CDevAudioCfg CDevAudioCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevAudioCfg cfg;
    cfg.inputOff = bytes.int32At(kInputOffOffset);
    cfg.format = bytes.int32At(kFormatOffset);
    cfg.sampleRate = bytes.int32At(kSampleRateOffset);
    cfg.gain = quint32(bytes.int32At(kGainOffset));
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevAudioCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    // The switch word goes back as it was read, not as 0 or 1, so an unusual "off" value survives
    // a round trip.
    bytes.setInt32(kInputOffOffset, inputOff);
    bytes.setInt32(kFormatOffset, format);
    bytes.setInt32(kSampleRateOffset, sampleRate);
    bytes.setInt32(kGainOffset, int32_t(gain));
    return bytes.bytes();
}

// Lists the same four offsets as toRecord(); a setting added to one must be added to the other, or
// a batch would not carry it over.
CDevShownFields CDevAudioCfg::fieldsWritten(const QByteArray &record)
{
    return CDevShownFields(record).addInt32s({kInputOffOffset, kFormatOffset, kSampleRateOffset, kGainOffset});
}

CDevRead<CDevAudioCfg> CDevAudioCfg::read(void *handle, int channel, const QString &address)
{
    // The read is the command before the write's.
    return readDevConfig<CDevAudioCfg>(handle, channel, ORVEX_SET_AUDIO_CFG - 1,
                                       "Dev(addr:%1) ORVEX_GetDevConfig-Audio failed, ErrorCode:%2", address);
}
