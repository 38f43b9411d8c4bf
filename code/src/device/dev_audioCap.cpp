/*
 * Decodes a channel's audio capability into the input count and a list of encoding formats, each
 * with its own sampling rates. The counts come from the device, so both are limited before they
 * drive a loop. The raw record stays in the value beside the decoded lists.
 */
#include "device/dev_audioCap.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

// kMaxFormats is derived by division, (11024 - 2696) / 168 = 49, and is checked here against the
// SDK's own limit.
static_assert(CDevAudioCap::kRecordSize == ORVEX_CAPABILITY_AUDIO_SIZE &&
                  CDevAudioCap::kInputsOffset == ORVEX_AUDIOCAP_OFF_INPUTS &&
                  CDevAudioCap::kFormatCountOffset == ORVEX_AUDIOCAP_OFF_FORMAT_COUNT &&
                  CDevAudioCap::kFormatsOffset == ORVEX_AUDIOCAP_OFF_FORMATS &&
                  CDevAudioCap::kFormatSize == ORVEX_AUDIOCAP_FORMAT_SIZE &&
                  CDevAudioCap::kMaxFormats == ORVEX_AUDIOCAP_FORMAT_MAX &&
                  CDevAudioCap::kMaxRates == ORVEX_AUDIOCAP_RATE_MAX,
              "audio capability record");

CDevAudioCap CDevAudioCap::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevAudioCap cap;
    cap.inputs = quint32(bytes.int32At(kInputsOffset));
    // The format count is signed; the rate counts are not.
    const int count = qBound(0, bytes.int32At(kFormatCountOffset), kMaxFormats);
    // Entry 1 starts at 2696 + 168 = 2864, with its rate count at 2868 and its first rate at 2872.
    // Forty rates fill an entry exactly: 8 + 40 * 4 = 168.
    for (int i = 0; i < count; ++i) {
        const int at = kFormatsOffset + i * kFormatSize;
        Format format;
        format.code = bytes.int32At(at);
        const int rates = bytes.countAt(at + kFormatRateCountOffset, kMaxRates);
        for (int r = 0; r < rates; ++r)
            format.rates.append(bytes.int32At(at + kFormatRatesOffset + 4 * r));
        cap.formats.append(format);
    }
    cap.record = bytes.bytes();
    return cap;
}

CDevRead<CDevAudioCap> CDevAudioCap::read(void *handle, int channel, const QString &address)
{
    return readDevCapability<CDevAudioCap>(handle, channel, ORVEX_CAPABILITY_AUDIO,
                                           "Dev(addr:%1) ORVEX_GetChnAudioCap failed, ErrorCode:%2", address);
}
