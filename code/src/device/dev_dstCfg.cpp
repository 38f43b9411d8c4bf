/*
 * Converts between the daylight-saving record and its switch, two rules and offset. ruleAt() and
 * setRule() share one rule layout and have to change together. toRecord() writes over the kept
 * record, and fieldsWritten() marks the same span for batch writes.
 */
#include "device/dev_dstCfg.h"

#include "device/dev_record.h"

#include "orvexsdk.h"

static_assert(CDevDstCfg::kRecordSize == ORVEX_DST_CFG_SIZE, "DST record size");
static_assert(CDevDstCfg::kEnableOffset == ORVEX_DST_OFF_ENABLE && CDevDstCfg::kStartOffset == ORVEX_DST_OFF_START &&
                  CDevDstCfg::kEndOffset == ORVEX_DST_OFF_END && CDevDstCfg::kBiasOffset == ORVEX_DST_OFF_BIAS,
              "DST offsets");

namespace {

// A rule is four 32-bit words: the start rule at 4 has its month at 4, week at 8, weekday at 12
// and hour at 16, and the end rule follows at 20.
CDevDstCfg::Rule ruleAt(const CDevRecord &bytes, int offset)
{
    CDevDstCfg::Rule rule;
    rule.month = bytes.int32At(offset);
    rule.week = bytes.int32At(offset + 4);
    rule.weekday = bytes.int32At(offset + 8);
    rule.hour = bytes.int32At(offset + 12);
    return rule;
}

void setRule(CDevRecord &bytes, int offset, const CDevDstCfg::Rule &rule)
{
    bytes.setInt32(offset, rule.month);
    bytes.setInt32(offset + 4, rule.week);
    bytes.setInt32(offset + 8, rule.weekday);
    bytes.setInt32(offset + 12, rule.hour);
}

} // namespace

CDevDstCfg CDevDstCfg::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevDstCfg cfg;
    cfg.enabled = bytes.int32At(kEnableOffset);
    cfg.start = ruleAt(bytes, kStartOffset);
    cfg.end = ruleAt(bytes, kEndOffset);
    cfg.bias = bytes.int32At(kBiasOffset);
    cfg.record = bytes.bytes();
    return cfg;
}

QByteArray CDevDstCfg::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kEnableOffset, enabled);
    setRule(bytes, kStartOffset, start);
    setRule(bytes, kEndOffset, end);
    bytes.setInt32(kBiasOffset, bias);
    return bytes.bytes();
}

CDevShownFields CDevDstCfg::fieldsWritten(const QByteArray &record)
{
    // The written fields adjoin, so one mark of 36 + 4 = 40 bytes covers them: switch 0 to 3,
    // rules 4 to 35, offset 36 to 39. The record is first brought to its full size, so an empty
    // one can be marked too.
    return CDevShownFields(CDevRecord::fromBytes(record, kRecordSize).bytes()).add(kEnableOffset, kBiasOffset + 4);
}

CDevRead<CDevDstCfg> CDevDstCfg::read(void *handle, int channel, const QString &address)
{
    CDevRead<CDevDstCfg> result = readDevConfig<CDevDstCfg>(handle, channel, ORVEX_GET_DST_CFG,
                                                            "%1 ORVEX_GetDevConfig failed,ErrorCode:%2", address);
    // Only the value is reset; the error code stays for the caller.
    if (!result.ok)
        result.value = CDevDstCfg();
    return result;
}
