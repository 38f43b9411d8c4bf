/*
 * Builds and updates the fields that the capacity calculators have in common. addSharedRows
 * creates the widgets and puts them into the caller's layout without texts, ranges or start
 * values; translateSharedRows then supplies the fixed texts, and the calculator sets the rest. The
 * functions keep nothing between calls. What they create belongs to the form or a widget in it, so
 * the returned pointers carry no ownership.
 */
#include "capacity/cap_formParts.h"

#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QVariant>

namespace CapForm {

namespace {
// Radio buttons with the same parent exclude each other by default, and both pairs sit directly on
// the form. Without a group for each pair, choosing TB would uncheck Disk Mode.
QButtonGroup *exclusivePair(QWidget *form, QHBoxLayout *row, QRadioButton *first, QRadioButton *second)
{
    row->addWidget(first);
    row->addWidget(second);
    auto *group = new QButtonGroup(form);
    group->setExclusive(true);
    group->addButton(first);
    group->addButton(second);
    return group;
}
} // namespace

// The context is passed by hand, as free functions have no tr. The space-needed label is left out
// because its text contains a figure.
void translateSharedRows(const stSharedRows &rows)
{
    rows.hoursUnit->setText(QCoreApplication::translate("CapForm", "Hour(s)"));
    rows.diskMode->setText(QCoreApplication::translate("CapForm", "Disk Mode"));
    rows.raidMode->setText(QCoreApplication::translate("CapForm", "RAID Mode"));
    setFieldText(rows.sizeCaption, QCoreApplication::translate("CapForm", "Disk Capacity:"));
    rows.tb->setText(QStringLiteral("TB"));
    rows.gb->setText(QStringLiteral("GB"));
}

stResultFrame addResultFrame(QWidget *form, QVBoxLayout *layout, const char *frameName, const char *numberName,
                             const char *wordName)
{
    stResultFrame result;
    result.frame = named<QFrame>(form, frameName);
    result.frame->setMinimumSize(180, 137);
    auto *row = new QHBoxLayout(result.frame);
    row->addStretch(1);
    result.number = named<QLabel>(result.frame, numberName);
    result.word = named<QLabel>(result.frame, wordName);
    // Bottom alignment keeps a small word at the foot of a larger number instead of at its middle.
    row->addWidget(result.number, 0, Qt::AlignBottom);
    row->addWidget(result.word, 0, Qt::AlignBottom);
    row->addStretch(1);
    layout->addWidget(result.frame);
    return result;
}

QLabel *addNote(QWidget *form, QVBoxLayout *layout, const char *name)
{
    auto *note = named<QLabel>(form, name);
    note->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textFaint@; font-size: 12px;")));
    layout->addWidget(note);
    return note;
}

void addRule(QWidget *form, QVBoxLayout *layout, const char *name)
{
    auto *line = named<QFrame>(form, name);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @lineLight@;")));
    layout->addWidget(line);
}

stSharedRows addSharedRows(QWidget *form, QVBoxLayout *layout, const stSharedRowNames &names)
{
    stSharedRows rows;
    auto *hoursRow = new QHBoxLayout();
    rows.slider = named<QSlider>(form, "horizontalSlider");
    rows.slider->setOrientation(Qt::Horizontal);
    rows.hours = named<QSpinBox>(form, names.hours);
    rows.hours->setFixedSize(66, 30);
    rows.hoursUnit = named<QLabel>(form, "label_3");
    hoursRow->addWidget(rows.slider, 1);
    hoursRow->addWidget(rows.hours);
    hoursRow->addWidget(rows.hoursUnit);
    layout->addLayout(hoursRow);
    rows.needed = addNote(form, layout, names.needed);
    addRule(form, layout, "line_mode");

    auto *modeRow = new QHBoxLayout();
    rows.diskMode = named<QRadioButton>(form, names.diskMode);
    rows.raidMode = named<QRadioButton>(form, names.raidMode);
    rows.modeGroup = exclusivePair(form, modeRow, rows.diskMode, rows.raidMode);
    modeRow->addStretch(1);
    layout->addLayout(modeRow);

    rows.sizeCaption = named<QLabel>(form, "label_5");
    layout->addWidget(rows.sizeCaption);
    auto *sizeRow = new QHBoxLayout();
    rows.size = named<QSpinBox>(form, "oDiskSpaceLineEdt");
    rows.size->setFixedSize(160, 30);
    sizeRow->addWidget(rows.size);
    rows.tb = named<QRadioButton>(form, "oTBBtn");
    rows.gb = named<QRadioButton>(form, "oGBBtn");
    rows.unitGroup = exclusivePair(form, sizeRow, rows.tb, rows.gb);
    sizeRow->addStretch(1);
    layout->addLayout(sizeRow);
    return rows;
}

void setFieldText(QLabel *label, const QString &text)
{
    // The label keeps the text unchanged; only the tip is trimmed, "RAID Type:" giving "RAID
    // Type". One plain colon is removed, so a full-width colon from a translation stays.
    label->setText(text);
    QString tip = text.trimmed();
    if (tip.endsWith(QLatin1Char(':')))
        tip.chop(1);
    label->setToolTip(tip);
}

void fillRaidBox(QComboBox *box)
{
    // Adding entries to an empty box selects the first one and would report an index change.
    // CCapDiskWgt takes the index as the RAID level, so an entry put in between would shift the
    // levels after it.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(
        {QStringLiteral("RAID 0"), QStringLiteral("RAID 1"), QStringLiteral("RAID 5"), QStringLiteral("RAID 6")});
    box->setCurrentIndex(0);
}

void applyUnitRange(QSpinBox *sizeBox, bool gb)
{
    // CCapDiskWgt calls this from the slot of the box's own valueChanged, which a signal sent from
    // here would enter again.
    const QSignalBlocker blocker(sizeBox);
    if (gb) {
        sizeBox->setRange(1, 1024);
        return;
    }
    // Read before setRange, which clamps: 500 would turn into 100 and no longer be seen as too
    // large. A size up to 100 keeps its number, so 80 GB becomes 80 TB.
    const int before = sizeBox->value();
    sizeBox->setRange(1, 100);
    if (before > 100)
        sizeBox->setValue(2);
}

void setState(QWidget *widget, const QString &state)
{
    // Style sheet rules that select by property are matched when the widget is polished, so the
    // property has to be set before the unpolish and polish.
    widget->setProperty("state", state);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

double diskSizeGb(const QSpinBox *sizeBox, bool gb)
{
    // 2 TB gives 2000.0 and 500 GB gives 500.0; the reduction to binary gigabytes is not made
    // here.
    return double(sizeBox->value()) * (gb ? 1.0 : 1000.0);
}

} // namespace CapForm
