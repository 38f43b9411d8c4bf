/*
 * Decodes a channel's image capability record into flags, numbers and lists that tell what the
 * channel offers. fromRecord() does the whole job in one pass over the bytes: flagAt() reads the
 * yes/no fields, and listAt() reads each counted list, bounded by the offset that follows it.
 * Afterwards lightingEntry() searches the decoded lighting entries, while toRecord() works from
 * the kept bytes and not from the members. Nothing is encoded here, so changing a member leaves
 * the record as it was.
 */
#include "device/dev_imageCaps.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

static_assert(CDevImageCaps::kRecordSize == ORVEX_IMAGE_CAP_SIZE, "image capability size");
static_assert(CDevImageCaps::kCapabilityType == ORVEX_CAPABILITY_IMAGE, "image capability type");
// These offsets also serve as list bounds in fromRecord(), so a wrong one could cut a list short
// or let it run into the next field, besides misreading its own value.
static_assert(CDevImageCaps::kMirrorCountOffset == ORVEX_IMGCAP_OFF_ROTATION_COUNT &&
                  CDevImageCaps::kMirrorListOffset == ORVEX_IMGCAP_OFF_ROTATION_LIST &&
                  CDevImageCaps::kSharpnessOffset == ORVEX_IMGCAP_OFF_SHARPNESS &&
                  CDevImageCaps::kDenoise2DOffset == ORVEX_IMGCAP_OFF_NR2D,
              "image capability: picture fields");
static_assert(CDevImageCaps::kLightingCountOffset == ORVEX_IMGCAP_OFF_ILLUM_COUNT &&
                  CDevImageCaps::kLightingFirstOffset == ORVEX_IMGCAP_OFF_ILLUM_FIRST &&
                  CDevImageCaps::kLightingEntrySize == ORVEX_IMGCAP_ILLUM_SIZE &&
                  CDevImageCaps::kLightingMax == ORVEX_IMGCAP_ILLUM_MAX &&
                  CDevImageCaps::kEntryModeCountOffset == ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT &&
                  CDevImageCaps::kEntryModesOffset == ORVEX_IMGCAP_ILLUM_OFF_MODES &&
                  CDevImageCaps::kEntryNearOffset == ORVEX_IMGCAP_ILLUM_OFF_NEAR &&
                  CDevImageCaps::kEntryMiddleOffset == ORVEX_IMGCAP_ILLUM_OFF_MIDDLE &&
                  CDevImageCaps::kEntryFarOffset == ORVEX_IMGCAP_ILLUM_OFF_FAR,
              "image capability: lighting entries");
static_assert(CDevImageCaps::kCompensationOffset == ORVEX_IMGCAP_OFF_COMPENSATION &&
                  CDevImageCaps::kExposureCountOffset == ORVEX_IMGCAP_OFF_EXPOSURE_COUNT &&
                  CDevImageCaps::kExposureListOffset == ORVEX_IMGCAP_OFF_EXPOSURE_LIST &&
                  CDevImageCaps::kMinGainOffset == ORVEX_IMGCAP_OFF_MIN_GAIN &&
                  CDevImageCaps::kMaxGainOffset == ORVEX_IMGCAP_OFF_MAX_GAIN &&
                  CDevImageCaps::kShutterOffset == ORVEX_IMGCAP_OFF_SHUTTER &&
                  CDevImageCaps::kShutterCountOffset == ORVEX_IMGCAP_OFF_SHUTTER_COUNT &&
                  CDevImageCaps::kShutterListOffset == ORVEX_IMGCAP_OFF_SHUTTER_LIST &&
                  CDevImageCaps::kSlowShutterOffset == ORVEX_IMGCAP_OFF_SLOW_SHUTTER &&
                  CDevImageCaps::kSlowestCountOffset == ORVEX_IMGCAP_OFF_SLOWEST_COUNT &&
                  CDevImageCaps::kSlowestListOffset == ORVEX_IMGCAP_OFF_SLOWEST_LIST,
              "image capability: exposure fields");
static_assert(CDevImageCaps::kWdrOffset == ORVEX_IMGCAP_OFF_WDR &&
                  CDevImageCaps::kWdrCountOffset == ORVEX_IMGCAP_OFF_WDR_COUNT &&
                  CDevImageCaps::kWdrListOffset == ORVEX_IMGCAP_OFF_WDR_LIST &&
                  CDevImageCaps::kDayNightOffset == ORVEX_IMGCAP_OFF_DAYNIGHT &&
                  CDevImageCaps::kDayNightCountOffset == ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT &&
                  CDevImageCaps::kDayNightListOffset == ORVEX_IMGCAP_OFF_DAYNIGHT_LIST &&
                  CDevImageCaps::kDayNightSensitivityOffset == ORVEX_IMGCAP_OFF_DAYNIGHT_SENS &&
                  CDevImageCaps::kDayNightTimeOffset == ORVEX_IMGCAP_OFF_DAYNIGHT_TIME &&
                  CDevImageCaps::kWhiteBalanceCountOffset == ORVEX_IMGCAP_OFF_WB_COUNT &&
                  CDevImageCaps::kWhiteBalanceListOffset == ORVEX_IMGCAP_OFF_WB_LIST,
              "image capability: WDR, day/night and white balance fields");
static_assert(CDevImageCaps::kScenesOffset == ORVEX_IMGCAP_OFF_SCENE &&
                  CDevImageCaps::kTemplateCountOffset == ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT &&
                  CDevImageCaps::kTemplateListOffset == ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_LIST &&
                  CDevImageCaps::kConditionCountOffset == ORVEX_IMGCAP_OFF_SCENE_CONDITION_COUNT &&
                  CDevImageCaps::kConditionListOffset == ORVEX_IMGCAP_OFF_SCENE_CONDITION_LIST,
              "image capability: scene fields");

namespace {

// Lighting-type entries that fit before the exposure fields.
static_assert((CDevImageCaps::kCompensationOffset - CDevImageCaps::kLightingFirstOffset) /
                      CDevImageCaps::kLightingEntrySize >=
                  CDevImageCaps::kLightingMax,
              "lighting entries");

// The count at countAt (unsigned) and that many values from listAt, at most the values that fit
// between listAt and the next field, endAt.
QVector<int> listAt(const CDevRecord &bytes, int countAt, int listAt, int endAt)
{
    // Each value takes 4 bytes, so the mirror list from 12 to 76 has room for (76 - 12) / 4 = 16
    // values. qMax turns a reversed pair of offsets into no room, where a negative number cast to
    // unsigned would become a huge one.
    const uint32_t room = uint32_t(qMax((endAt - listAt) / 4, 0));
    // The unsigned cast comes before the comparison so that a negative count is capped as well: -1
    // becomes 4294967295 and is cut to the room. Compared as signed, -1 would win the qMin and
    // reach reserve() as a negative size.
    const uint32_t count = qMin(uint32_t(bytes.int32At(countAt)), room);
    QVector<int> values;
    values.reserve(int(count));
    for (uint32_t i = 0; i < count; ++i)
        values.append(bytes.int32At(listAt + 4 * int(i)));
    return values;
}

bool flagAt(const CDevRecord &bytes, int offset)
{
    return bytes.int32At(offset) != 0;
}

} // namespace

CDevImageCaps CDevImageCaps::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevImageCaps caps;
    // The last argument is the next offset this class knows, not one of the list's own fields. A
    // list added here needs the offset that follows it as its bound.
    caps.mirrorModes = listAt(bytes, kMirrorCountOffset, kMirrorListOffset, kSharpnessOffset);
    caps.sharpness = flagAt(bytes, kSharpnessOffset);
    caps.denoise2D = flagAt(bytes, kDenoise2DOffset);
    // Same unsigned cap as in listAt(), but against the fixed number of entries. With all 16
    // present the last one starts at 752 + 15 * 612 = 9932 and ends at 10544, before
    // kCompensationOffset at 11056.
    const uint32_t entries = qMin(uint32_t(bytes.int32At(kLightingCountOffset)), uint32_t(kLightingMax));
    for (uint32_t i = 0; i < entries; ++i) {
        // The kEntry offsets count from here: entry 1 starts at 752 + 612 = 1364, so its near flag
        // is at 1364 + 72 = 1436. Its mode list ends at that flag, which leaves room for 16 modes.
        const int at = kLightingFirstOffset + int(i) * kLightingEntrySize;
        LightingEntry e;
        e.type = bytes.int32At(at);
        e.controlModes = listAt(bytes, at + kEntryModeCountOffset, at + kEntryModesOffset, at + kEntryNearOffset);
        e.nearLevel = flagAt(bytes, at + kEntryNearOffset);
        e.middleLevel = flagAt(bytes, at + kEntryMiddleOffset);
        e.farLevel = flagAt(bytes, at + kEntryFarOffset);
        caps.lightingEntries.append(e);
    }
    caps.compensation = flagAt(bytes, kCompensationOffset);
    caps.exposureModes = listAt(bytes, kExposureCountOffset, kExposureListOffset, kMinGainOffset);
    // The two gain limits are numbers, not flags. They are signed here while CDevExposure holds
    // its gains as quint32, so comparing the two needs a deliberate conversion.
    caps.minGain = bytes.int32At(kMinGainOffset);
    caps.maxGain = bytes.int32At(kMaxGainOffset);
    caps.shutter = flagAt(bytes, kShutterOffset);
    caps.shutterValues = listAt(bytes, kShutterCountOffset, kShutterListOffset, kSlowShutterOffset);
    caps.slowShutter = flagAt(bytes, kSlowShutterOffset);
    caps.slowestShutterValues = listAt(bytes, kSlowestCountOffset, kSlowestListOffset, kWdrOffset);
    caps.wdr = flagAt(bytes, kWdrOffset);
    caps.wdrModes = listAt(bytes, kWdrCountOffset, kWdrListOffset, kDayNightOffset);
    caps.dayNight = flagAt(bytes, kDayNightOffset);
    caps.dayNightModes = listAt(bytes, kDayNightCountOffset, kDayNightListOffset, kDayNightSensitivityOffset);
    caps.dayNightSensitivity = flagAt(bytes, kDayNightSensitivityOffset);
    caps.dayNightTime = flagAt(bytes, kDayNightTimeOffset);
    caps.whiteBalanceModes = listAt(bytes, kWhiteBalanceCountOffset, kWhiteBalanceListOffset, kScenesOffset);
    caps.scenes = flagAt(bytes, kScenesOffset);
    caps.sceneTemplates = listAt(bytes, kTemplateCountOffset, kTemplateListOffset, kConditionCountOffset);
    // The last list has no field after it, so the record's end is its bound: (15328 - 14396) / 4 =
    // 233 values. Keep the values as they come, duplicates included, because sceneElevation()
    // tests for a size of exactly 2. A list of 0 and 1 gives both ranges; a list of 0 alone gives
    // illumination only.
    caps.sceneConditions = listAt(bytes, kConditionCountOffset, kConditionListOffset, kRecordSize);
    caps.record = bytes.bytes();
    return caps;
}

QByteArray CDevImageCaps::toRecord() const
{
    // Goes through CDevRecord again because a value that was not read has an empty record, and the
    // caller still gets a record to hand on.
    return CDevRecord::fromBytes(record, kRecordSize).bytes();
}

CDevRead<CDevImageCaps> CDevImageCaps::read(void *handle, int channel, const QString &address)
{
    return readDevCapability<CDevImageCaps>(handle, channel, kCapabilityType,
                                            "Dev(addr:%1) ORVEX_GetChnImgCapabilities failed, ErrorCode:%2", address);
}

bool CDevImageCaps::lightingEntry(int type, LightingEntry *entry) const
{
    // Types may repeat in the device's answer; the entry with the lower index wins.
    for (const LightingEntry &e : lightingEntries) {
        if (e.type == type) {
            *entry = e;
            // The caller's entry is written only on a match and keeps its earlier content
            // otherwise, so check the result before using it. The pointer is not tested and must
            // not be null.
            return true;
        }
    }
    return false;
}
