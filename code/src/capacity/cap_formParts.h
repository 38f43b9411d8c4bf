#pragma once

// Pieces the two capacity calculators build alike: field labels that carry their own text (without
// the colon) as tool tip, the RAID level box, the range of the disk-size box by unit, and the repolish
// that makes a changed "state" property take effect.

#include <QString>

class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace CapForm {

// Sets the label's text and, without a trailing colon, its tool tip.
void setFieldText(QLabel *label, const QString &text);

// "RAID 0", "RAID 1", "RAID 5", "RAID 6", the first chosen.
void fillRaidBox(QComboBox *box);

// With gb the size box takes 1 to 1024; otherwise 1 to 100, and a size above 100 becomes 2. The box
// emits nothing while it changes.
void applyUnitRange(QSpinBox *sizeBox, bool gb);

// Sets the dynamic property "state" and applies the style sheet again.
void setState(QWidget *widget, const QString &state);

// The disk size in decimal gigabytes: the box's value, times 1000 unless GB is chosen.
double diskSizeGb(const QSpinBox *sizeBox, bool gb);

} // namespace CapForm
