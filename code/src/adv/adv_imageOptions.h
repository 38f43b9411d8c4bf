#pragma once

// What the image page knows without its widgets: the option lists of its combo boxes (device values
// and their texts), the day/night sensitivity scale and the rules that show, hide, enable or disable
// controls by the chosen modes. The page applies these to its form; tests hold them as data.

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
