/*
 * Keeps the English scene template names in one table indexed by template value and hands a name
 * out either raw, as a record carries it, or translated for the screen. Both ways give an empty
 * string for a value outside the table.
 */
#include "adv/adv_imageScenes.h"

#include <QCoreApplication>

namespace advscene {

namespace {

// The position is the template value (0 Custom, 8 WDR), so reordering changes what stored values
// mean. The macro only marks the texts; templateText looks them up.
const char *const kTemplates[kTemplateCount] = {
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Custom"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Indoor"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Common"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "License Plate"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Starlight"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Test"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "High Photographic"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Road Highlight Compensation(HLC)"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "WDR"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Standard"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Bright"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Vivid"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Park Highlight Compensation(HLC)"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Face"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Clarity"),
    QT_TRANSLATE_NOOP("CAdvImageWgt", "Person And Vehicle"),
};

} // namespace

QString templateName(int value)
{
    return value >= 0 && value < kTemplateCount ? QString::fromLatin1(kTemplates[value]) : QString();
}

QString templateText(int value, const char *context)
{
    return value >= 0 && value < kTemplateCount ? QCoreApplication::translate(context, kTemplates[value]) : QString();
}

} // namespace advscene
