/*
 * Turns raw device values into translated combo box items, and answers from the chosen modes alone
 * which controls may be shown or enabled. A list request goes from optionItems through optionText
 * to the table or special case of that list, and a value without a text drops out on the way. The
 * remaining functions are independent rules over plain integers. They keep no state, so they can
 * be called in any order and give the same answer for the same modes.
 */
#include "adv/adv_imageOptions.h"

#include <QCoreApplication>

#include <iterator>

namespace advimage {

namespace {

// One row of a lookup table. QT_TRANSLATE_NOOP marks the text for extraction but leaves it
// untranslated, since the tables are built before a translator can be installed; the lookup
// translates it under the same context, which must stay CAdvImageWgt in both places.
struct Option
{
    int value;
    const char *text;
};

// The rotation entries carry %1 where the degree sign goes; optionText fills it in after
// translation, so a translated text has to keep the placeholder.
const Option kMirror[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Normal")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "Flip Vertical")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Flip Horizontal")},
    {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "180%1")},
    {4, QT_TRANSLATE_NOOP("CAdvImageWgt", "90%1 Clockwise")},
    {5, QT_TRANSLATE_NOOP("CAdvImageWgt", "90%1 Anti-clockwise")},
};
const Option kLighting[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "No Illumination")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "White Light")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Infrared")},
    {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "Laser Device")},
    {4, QT_TRANSLATE_NOOP("CAdvImageWgt", "Housing IR illuminator")},
};
const Option kControlMode[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Global Mode")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "Overexposure Restrain")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Road")},
    {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "Manual")},
    {4, QT_TRANSLATE_NOOP("CAdvImageWgt", "Park")},
    {5, QT_TRANSLATE_NOOP("CAdvImageWgt", "Auto Sensitivity Control")},
    {6, QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor Auto")},
    {7, QT_TRANSLATE_NOOP("CAdvImageWgt", "Manual-Always On")},
    {8, QT_TRANSLATE_NOOP("CAdvImageWgt", "Nighttime Video Detection")},
};
const Option kExposureMode[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Automatic")},        {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "Custom")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Shutter Priority")}, {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "Iris Priority")},
    {4, QT_TRANSLATE_NOOP("CAdvImageWgt", "Gain Priority")},    {5, QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor 50Hz")},
    {6, QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor 60Hz")},      {7, QT_TRANSLATE_NOOP("CAdvImageWgt", "Manual")},
    {8, QT_TRANSLATE_NOOP("CAdvImageWgt", "Low Motion Blur")},
};
const Option kDayNight[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Automatic")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "Day-color")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Night-monochrome")},
    {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "Trigger Color-to-Monochrome")},
};
const Option kWdr[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Off")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "On")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Automatic")},
};
const Option kWhiteBalance[] = {
    {0, QT_TRANSLATE_NOOP("CAdvImageWgt", "Automatic")},
    {1, QT_TRANSLATE_NOOP("CAdvImageWgt", "Fine Tune")},
    {2, QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor")},
    {3, QT_TRANSLATE_NOOP("CAdvImageWgt", "Outdoor")},
    {4, QT_TRANSLATE_NOOP("CAdvImageWgt", "Auto Mercury Lamp")},
    {5, QT_TRANSLATE_NOOP("CAdvImageWgt", "Night Fine Tune")},
    {6, QT_TRANSLATE_NOOP("CAdvImageWgt", "Auto Sodium Lamp")},
    {7, QT_TRANSLATE_NOOP("CAdvImageWgt", "Lock")},
    {8, QT_TRANSLATE_NOOP("CAdvImageWgt", "Adaptive Night Fine Tune")},
    {9, QT_TRANSLATE_NOOP("CAdvImageWgt", "Auto 2")},
};
// Shutter denominators the list shows as "1/x".
const int kShutterDenominators[] = {1,   2,   3,   4,   6,   8,   10,  12,   15,   20,   25,   30,    50,    60,
                                    100, 120, 150, 180, 200, 250, 500, 1000, 2000, 4000, 8000, 50000, 100000};

// Searches by value and not by position, so a table may have gaps or be reordered. The text is
// translated on each call and therefore follows the language installed at that moment. On false,
// *text is left untouched.
template<size_t N> bool findText(const Option (&table)[N], int value, QString *text)
{
    for (const Option &o : table) {
        if (o.value == value) {
            *text = QCoreApplication::translate("CAdvImageWgt", o.text);
            return true;
        }
    }
    return false;
}

// Zero is the automatic entry and must be caught first, as it is not among the denominators. 250
// gives "1/250" and 1 gives "1/1", while 300 is not in the list and gives false.
bool shutterText(int value, QString *text)
{
    if (value == 0) {
        *text = QCoreApplication::translate("CAdvImageWgt", "Automatic");
        return true;
    }
    for (int d : kShutterDenominators) {
        if (d == value) {
            *text = QStringLiteral("1/") + QString::number(value);
            return true;
        }
    }
    return false;
}

bool optionText(OptionList list, int value, QString *text)
{
    switch (list) {
    case OptionList::Mirror:
        if (!findText(kMirror, value, text))
            return false;
        // Entries such as "Normal" have no placeholder, and QString::arg would print a warning for
        // them.
        if (text->contains(QLatin1String("%1")))
            *text = text->arg(QChar(0x00B0));
        return true;
    case OptionList::LightingType:
        return findText(kLighting, value, text);
    case OptionList::ControlMode:
        return findText(kControlMode, value, text);
    case OptionList::ExposureMode:
        return findText(kExposureMode, value, text);
    case OptionList::Shutter:
        return shutterText(value, text);
    case OptionList::DayNight:
        return findText(kDayNight, value, text);
    case OptionList::Wdr:
        return findText(kWdr, value, text);
    case OptionList::WhiteBalance:
        return findText(kWhiteBalance, value, text);
    }
    // Reached when list holds no known enumerator. The switch has no default, so a compiler can
    // warn when a new OptionList entry is not handled.
    return false;
}

} // namespace

// Repeated values give repeated items. For Wdr, the values 2, 99, 0 give (2, "Automatic") and (0,
// "Off").
QList<QPair<int, QString>> optionItems(OptionList list, const QVector<int> &values)
{
    QList<QPair<int, QString>> items;
    for (int value : values) {
        QString text;
        if (optionText(list, value, &text))
            items.append({value, text});
    }
    return items;
}

// Groups the stored scale into 0, 1 to 3, 4 to 6, and 7 upwards. Together with sensitivityValue it
// rounds: a stored 4 is shown as index 2 and comes back as 5, but 0, 1, 5 and 9 survive the round
// trip unchanged.
int sensitivityIndex(uint32_t stored)
{
    if (stored == 0)
        return 0;
    if (stored <= 3)
        return 1;
    if (stored <= 6)
        return 2;
    return 3;
}

uint32_t sensitivityValue(int index)
{
    static const uint32_t kValues[] = {0, 1, 5, 9};
    // An index of -1, which a combo box reports when nothing is chosen, falls back to 0 like any
    // other index outside the table.
    return index >= 0 && index < int(std::size(kValues)) ? kValues[index] : 0;
}

PairView shutterView(int exposureMode)
{
    PairView v;
    v.pairShown = exposureMode == ExposureCustom;
    v.singleShown = !v.pairShown;
    // In custom mode the single control is hidden and also stays disabled, as that mode is not in
    // this list.
    v.singleEnabled = exposureMode == ExposureShutterPriority || exposureMode == ExposureManual ||
                      exposureMode == ExposureLowMotionBlur;
    return v;
}

// Follows shutterView but enables the single control in manual mode alone: shutter priority, for
// example, frees the shutter and leaves the gain disabled.
PairView gainView(int exposureMode)
{
    PairView v;
    v.pairShown = exposureMode == ExposureCustom;
    v.singleShown = !v.pairShown;
    v.singleEnabled = exposureMode == ExposureManual;
    return v;
}

bool compensationEnabled(int exposureMode)
{
    return exposureMode != ExposureManual;
}

bool slowShutterEnabled(int exposureMode)
{
    return exposureMode != ExposureIrisPriority;
}

// A WDR mode of 0 (off) rules the level out whatever the exposure. Otherwise exposure modes 3, 4
// and 7 block it, while 8 and every higher value allow it: WDR 2 with exposure 8 gives true, with
// exposure 7 false.
bool wdrLevelEnabled(int wdrMode, int exposureMode)
{
    if (wdrMode == 0)
        return false;
    return exposureMode == 0 || exposureMode == 1 || exposureMode == 2 || exposureMode == 5 || exposureMode == 6 ||
           exposureMode >= 8;
}

bool dayNightDetailsEnabled(int dayNightMode)
{
    return dayNightMode == 0;
}

bool whiteBalanceOffsetsEnabled(int whiteBalanceMode)
{
    // These are the three fine-tune entries of kWhiteBalance.
    return whiteBalanceMode == 1 || whiteBalanceMode == 5 || whiteBalanceMode == 8;
}

// Over the HTTP API the lighting type decides alone and controlMode is ignored. Otherwise mode 7
// is enough by itself, while mode 3 also needs lighting type 2 or 4: mode 3 with type 1 gives
// false here.
bool levelRowsPossibleAtFill(bool httpApi, int lightingType, int controlMode)
{
    if (httpApi)
        return lightingType == 1;
    return controlMode == 7 || (controlMode == 3 && (lightingType == 2 || lightingType == 4));
}

// Wider than the fill rule, because mode 3 passes here without a look at the lighting type.
bool levelRowsForControlMode(int controlMode)
{
    return controlMode == 3 || controlMode == 7;
}

} // namespace advimage
