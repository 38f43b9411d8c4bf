#pragma once

// A channel's image capability as capability command 5 answers it: a 15,328-byte record of 32-bit
// fields, "supported" flags (non-zero meaning yes) and lists, each a count followed by that many values.
// The lighting types are entries of 612 bytes from byte 752, each with its control modes and the level
// rows it offers. Every count is held to the room its list has before the next field (or the record's
// end), so an oversized count never reads past a list. The value is only read; it keeps the bytes so
// that they can be handed on as the device sent them.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>
#include <QVector>

class CDevImageCaps
{
public:
    static constexpr int kRecordSize = 15328;
    static constexpr unsigned kCapabilityType = 5;
    static constexpr int kMirrorCountOffset = 8;
    static constexpr int kMirrorListOffset = 12;
    static constexpr int kSharpnessOffset = 76;
    static constexpr int kDenoise2DOffset = 80;
    static constexpr int kLightingCountOffset = 748;
    static constexpr int kLightingFirstOffset = 752;
    static constexpr int kLightingEntrySize = 612;
    static constexpr int kLightingMax = 16;
    // Fields of a lighting-type entry, from the entry's start.
    static constexpr int kEntryModeCountOffset = 4;
    static constexpr int kEntryModesOffset = 8;
    static constexpr int kEntryNearOffset = 72;
    static constexpr int kEntryMiddleOffset = 76;
    static constexpr int kEntryFarOffset = 80;
    static constexpr int kCompensationOffset = 11056;
    static constexpr int kExposureCountOffset = 11060;
    static constexpr int kExposureListOffset = 11064;
    static constexpr int kMinGainOffset = 11200;
    static constexpr int kMaxGainOffset = 11204;
    static constexpr int kShutterOffset = 11288;
    static constexpr int kShutterCountOffset = 11296;
    static constexpr int kShutterListOffset = 11300;
    static constexpr int kSlowShutterOffset = 11412;
    static constexpr int kSlowestCountOffset = 11416;
    static constexpr int kSlowestListOffset = 11420;
    static constexpr int kWdrOffset = 11996;
    static constexpr int kWdrCountOffset = 12000;
    static constexpr int kWdrListOffset = 12004;
    static constexpr int kDayNightOffset = 12628;
    static constexpr int kDayNightCountOffset = 12632;
    static constexpr int kDayNightListOffset = 12636;
    static constexpr int kDayNightSensitivityOffset = 12700;
    static constexpr int kDayNightTimeOffset = 12704;
    static constexpr int kWhiteBalanceCountOffset = 13732;
    static constexpr int kWhiteBalanceListOffset = 13736;
    static constexpr int kScenesOffset = 14312;
    static constexpr int kTemplateCountOffset = 14320;
    static constexpr int kTemplateListOffset = 14324;
    static constexpr int kConditionCountOffset = 14392;
    static constexpr int kConditionListOffset = 14396;

    // One lighting-type entry.
    struct LightingEntry
    {
        int type = 0;
        QVector<int> controlModes;
        bool nearLevel = false;
        bool middleLevel = false;
        bool farLevel = false;
    };

    QVector<int> mirrorModes;
    bool sharpness = false;
    bool denoise2D = false;
    QVector<LightingEntry> lightingEntries;
    bool compensation = false;
    QVector<int> exposureModes;
    int minGain = 0;
    int maxGain = 0;
    bool shutter = false;
    QVector<int> shutterValues;
    bool slowShutter = false;
    QVector<int> slowestShutterValues;
    bool wdr = false;
    QVector<int> wdrModes;
    bool dayNight = false;
    QVector<int> dayNightModes;
    bool dayNightSensitivity = false;
    bool dayNightTime = false;
    QVector<int> whiteBalanceModes;
    // Scenes: support, the offered templates and the scene conditions (0 illumination, 1 elevation).
    bool scenes = false;
    QVector<int> sceneTemplates;
    QVector<int> sceneConditions;
    // The record as the device answered it (empty for a value not read).
    QByteArray record;

    // Whether the scene rows carry an illumination range (the condition list names 0) and an elevation
    // range (the list holds both conditions).
    bool sceneIllumination() const { return sceneConditions.contains(0); }
    bool sceneElevation() const { return sceneConditions.size() == 2; }

    static CDevImageCaps fromRecord(const QByteArray &record);
    // The record as the device sent it, to hand on (zeros for a value not read).
    QByteArray toRecord() const;
    // Reads the channel's capability; a failure is logged with the address and the SDK's error as
    // "Dev(addr:%1) ORVEX_GetChnImgCapabilities failed, ErrorCode:%2". Blocks: call it from a job.
    static CDevRead<CDevImageCaps> read(void *handle, int channel, const QString &address);
    // The first entry of the lighting type; false when none has it.
    bool lightingEntry(int type, LightingEntry *entry) const;
};
