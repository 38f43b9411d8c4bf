/*
 * Converts a channel's OSD style between its 56-byte record and plain integers, and marks which of
 * its words a batch may carry to another device. The numbers pass through both ways without any
 * range check or translation.
 */
#include "device/dev_osdStyle.h"

#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

static_assert(CDevOsdStyle::kRecordSize == ORVEX_OSD_STYLE_SIZE &&
                  CDevOsdStyle::kRecordSize == sizeof(ORVEX_OSD_CONTENT_STYLE_S) &&
                  CDevOsdStyle::kEffectOffset == ORVEX_OSD_STYLE_OFF_EFFECT &&
                  CDevOsdStyle::kFontSizeOffset == ORVEX_OSD_STYLE_OFF_FONT_SIZE &&
                  CDevOsdStyle::kFontColorOffset == ORVEX_OSD_STYLE_OFF_FONT_COLOR &&
                  CDevOsdStyle::kDateFormatOffset == ORVEX_OSD_STYLE_OFF_DATE_FORMAT &&
                  CDevOsdStyle::kTimeFormatOffset == ORVEX_OSD_STYLE_OFF_TIME_FORMAT &&
                  CDevOsdStyle::kAlignOffset == ORVEX_OSD_STYLE_OFF_ALIGN &&
                  CDevOsdStyle::kMinMarginOffset == ORVEX_OSD_STYLE_OFF_MIN_MARGIN,
              "OSD style layout");

CDevOsdStyle CDevOsdStyle::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevOsdStyle style;
    style.m_record = bytes.bytes();
    style.effect = bytes.int32At(kEffectOffset);
    style.fontSize = bytes.int32At(kFontSizeOffset);
    style.fontColor = bytes.int32At(kFontColorOffset);
    style.dateFormat = bytes.int32At(kDateFormatOffset);
    style.timeFormat = bytes.int32At(kTimeFormatOffset);
    // One word per area: area 7 is at 20 + 4 * 7 = 48, and the minimum margin follows directly at
    // 52.
    for (int n = 0; n < kAreaMax; ++n)
        style.align[size_t(n)] = bytes.int32At(kAlignOffset + 4 * n);
    style.minMargin = bytes.int32At(kMinMarginOffset);
    return style;
}

// Every field is written whether it changed or not, font size and colour included, and together
// they cover all 56 bytes. Leaving out a word the device does not offer is the work of
// fieldsWritten().
QByteArray CDevOsdStyle::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kEffectOffset, effect);
    bytes.setInt32(kFontSizeOffset, fontSize);
    bytes.setInt32(kFontColorOffset, fontColor);
    bytes.setInt32(kDateFormatOffset, dateFormat);
    bytes.setInt32(kTimeFormatOffset, timeFormat);
    for (int n = 0; n < kAreaMax; ++n)
        bytes.setInt32(kAlignOffset + 4 * n, align[size_t(n)]);
    bytes.setInt32(kMinMarginOffset, minMargin);
    return bytes.bytes();
}

// With both switches false, bytes 4 to 11 stay unmarked, so the other device's own font size and
// colour are not replaced by values the page never showed.
CDevShownFields CDevOsdStyle::fieldsWritten(const QByteArray &record, bool fontSizeShown, bool fontColorShown)
{
    CDevShownFields shown(record);
    shown.addInt32s({kEffectOffset, kDateFormatOffset, kTimeFormatOffset, kMinMarginOffset});
    shown.add(kAlignOffset, 4 * kAreaMax);
    if (fontSizeShown)
        shown.add(kFontSizeOffset, 4);
    if (fontColorShown)
        shown.add(kFontColorOffset, 4);
    return shown;
}

CDevRead<CDevOsdStyle> CDevOsdStyle::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    return readDevConfig<CDevOsdStyle>(handle, channel, ORVEX_GET_OSD_STYLE, failureLog, address);
}
