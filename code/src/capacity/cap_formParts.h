#pragma once

// Pieces the two capacity calculators build alike: the rows of recording time, disk mode and disk size,
// field labels that carry their own text (without the colon) as tool tip, the RAID level box, the range
// of the disk-size box by unit, and the repolish that makes a changed "state" property take effect.

#include <QLatin1String>
#include <QString>

class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace CapForm {

// A new widget of the form with its object name.
template<typename W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// The rows both calculators share, top down: the daily recording time (slider, hour box, unit), the
// space needed, a rule, the disk/RAID choice, the disk-size caption and the size box with its TB/GB
// choice. Each calculator names the hour box, the space-needed label and the two mode buttons itself.
struct stSharedRows
{
    QSlider *slider = nullptr;
    QSpinBox *hours = nullptr;
    QLabel *hoursUnit = nullptr;
    QLabel *needed = nullptr;
    QRadioButton *diskMode = nullptr;
    QRadioButton *raidMode = nullptr;
    QButtonGroup *modeGroup = nullptr;
    QLabel *sizeCaption = nullptr;
    QSpinBox *size = nullptr;
    QRadioButton *tb = nullptr;
    QRadioButton *gb = nullptr;
    QButtonGroup *unitGroup = nullptr;
};

struct stSharedRowNames
{
    const char *hours;
    const char *needed;
    const char *diskMode;
    const char *raidMode;
};

stSharedRows addSharedRows(QWidget *form, QVBoxLayout *layout, const stSharedRowNames &names);
// The texts of the shared rows: the hour unit, the two modes, the size caption and the two units.
void translateSharedRows(const stSharedRows &rows);

// The result both calculators show big: a frame of a number and the word after it, centred.
struct stResultFrame
{
    QFrame *frame = nullptr;
    QLabel *number = nullptr;
    QLabel *word = nullptr;
};
stResultFrame addResultFrame(QWidget *form, QVBoxLayout *layout, const char *frameName, const char *numberName,
                             const char *wordName);

// A grey note label of 12 px, as the space lines and the tip use.
QLabel *addNote(QWidget *form, QVBoxLayout *layout, const char *name);

// A thin horizontal rule between groups of fields.
void addRule(QWidget *form, QVBoxLayout *layout, const char *name);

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
