#pragma once

// What the image page knows without its widgets: the option lists of its combo boxes (device values
// and their texts), a bounded reader of the channel's image capability record, the day/night
// sensitivity scale and the rules that show, hide, enable or disable controls by the chosen modes.
// The page applies these to its form; tests hold them as data.

#include "orvexsdk.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

namespace advimage {

// The option lists of the page's combo boxes.
enum class OptionList
{
    Mirror,
    LightingType,
    ControlMode,
    ExposureMode,
    Shutter,
    DayNight,
    Wdr,
    WhiteBalance,
};

// Items (device value, shown text) of the list for the values in the order given; values the list
// does not know are skipped. Texts are translated in the image page's context, except the "1/x"
// shutter texts.
QList<QPair<int, QString>> optionItems(OptionList list, const QVector<int> &values);

// Exposure mode values the rules below name.
enum ExposureMode : int
{
    ExposureAuto = 0,
    ExposureCustom = 1,
    ExposureShutterPriority = 2,
    ExposureIrisPriority = 3,
    ExposureManual = 7,
    ExposureLowMotionBlur = 8,
};

// Field offsets of the records the page fills and collects that orvexsdk_advcfg.h does not name.
namespace rec {
constexpr int kEnhBrightness = 0;
constexpr int kEnhContrast = 4;
constexpr int kEnhSaturation = 8;
constexpr int kEnhSharpness = 12;
constexpr int kEnhMirror = 16;
constexpr int kEnhDenoise2D = 20;
constexpr int kEnhDenoise3D = 24;
constexpr int kLampOn = 0;
constexpr int kLampType = 4;
constexpr int kLampMode = 8;
constexpr int kLampNear = 12;
constexpr int kLampMiddle = 16;
constexpr int kLampFar = 20;
constexpr int kWbMode = 0;
constexpr int kWbRed = 4;
constexpr int kWbBlue = 8;
} // namespace rec

// One lighting-type entry of the capability.
struct LightingEntry
{
    int type = 0;
    QVector<int> controlModes;
    bool nearLevel = false;
    bool middleLevel = false;
    bool farLevel = false;
};

// Reads the image capability record. Every list count is held to the room its list has before the
// next field (or the record's end), so an oversized count never reads past a list.
class CImageCapsView
{
public:
    explicit CImageCapsView(const tagORVEXImageCapabilities &caps)
        : m_caps(caps)
    {}

    int32_t field(int offset) const;
    bool flag(int offset) const { return field(offset) != 0; }

    QVector<int> mirrorModes() const;
    QVector<LightingEntry> lightingEntries() const;
    // The first entry of the lighting type; false when none has it.
    bool lightingEntry(int type, LightingEntry *entry) const;
    QVector<int> exposureModes() const;
    QVector<int> shutterValues() const;
    QVector<int> slowestShutterValues() const;
    QVector<int> wdrModes() const;
    QVector<int> dayNightModes() const;
    QVector<int> whiteBalanceModes() const;
    int minGain() const;
    int maxGain() const;
    // Scenes: support, the offered templates and the scene conditions (0 illumination, 1 elevation).
    bool scenesSupported() const;
    QVector<int> sceneTemplates() const;
    QVector<int> sceneConditions() const;

    // The count at countAt and that many values from listAt, at most room of them.
    QVector<int> list(int countAt, int listAt, int room) const;

private:
    const tagORVEXImageCapabilities &m_caps;
};

// Day/night sensitivity: the device's scale shown as four choices ("Ultra-low", "Low", "Medium",
// "High") and written back as 0, 1, 5 and 9.
int sensitivityIndex(uint32_t stored);
uint32_t sensitivityValue(int index);

// What the exposure mode makes of the shutter (or gain) row: the minimum/maximum pair shown in place
// of the single control, and whether the single control is enabled.
struct PairView
{
    bool pairShown = false;
    bool singleShown = true;
    bool singleEnabled = false;
};
PairView shutterView(int exposureMode);
PairView gainView(int exposureMode);
bool compensationEnabled(int exposureMode);
bool slowShutterEnabled(int exposureMode);
bool wdrLevelEnabled(int wdrMode, int exposureMode);
bool dayNightDetailsEnabled(int dayNightMode);
bool whiteBalanceOffsetsEnabled(int whiteBalanceMode);
// Whether the fill may show the illumination level rows (the capability's entry then decides each).
bool levelRowsPossibleAtFill(bool httpApi, int lightingType, int controlMode);
// Whether a control mode shows the level rows after the user picks it (without the HTTP API).
bool levelRowsForControlMode(int controlMode);

} // namespace advimage
