/*
 * Calculates how many days of recording a disk or an array can hold. A change to a field leads to
 * slotVolumeUnitChanged, which aligns the slider and the size range, works out the usable space
 * and emits sigCalTime. The day count is made in calRecordTimeSlot, which has to be called with
 * the table model and the channel groups, because the form keeps neither. m_dDailyNeed,
 * m_dUsableSpace and m_bUsableMissing carry the last figures over to getResultInfo. Slots that set
 * another field block its signals, so that one user action leads to one calculation.
 */
#include "capacity/cap_diskWgt.h"

#include "capacity/cap_calc.h"
#include "capacity/cap_formParts.h"
#include "widgets/vxtablemodel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kMinHours = 1;
constexpr int kMaxHours = 24;
// In TB, because the form starts with TB chosen. CapForm::applyUnitRange falls back to the same 2,
// so keep both in step.
constexpr int kStartDiskSize = 2;
constexpr int kMaxArrayDisks = 1024;
} // namespace

// Points to the form's widgets without owning them: they have parents below the CCapDiskWgt, and
// Qt deletes them with it. Deleting the Form frees this record alone.
struct CCapDiskWgt::Form
{
    CapForm::stSharedRows rows;
    QLabel *label = nullptr;
    QWidget *oArrayTypeWgt = nullptr;
    QLabel *label_6 = nullptr;
    QComboBox *oArrayTypeCbo = nullptr;
    QWidget *oArrayDiskNumWgt = nullptr;
    QLabel *label_7 = nullptr;
    QSpinBox *oArrayNumSpn = nullptr;
    QLabel *oActualSpaceLbl = nullptr;
    QLabel *label_4 = nullptr;
    QFrame *oCapTimeFrame = nullptr;
    QLabel *oTimeLbl = nullptr;
    QLabel *oTimeTextLbl = nullptr;
    QLabel *oTipLbl = nullptr;

    // A panel of the RAID settings: a label and its field in a row.
    static QWidget *panel(QWidget *parent, const char *name, QLabel *&label, const char *labelName, QWidget *field)
    {
        auto *box = CapForm::named<QWidget>(parent, name);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        label = CapForm::named<QLabel>(box, labelName);
        // The field was created on the form itself. Moving it into the panel lets one setVisible
        // on the panel hide label and field together.
        field->setParent(box);
        row->addWidget(label);
        row->addWidget(field);
        row->addStretch(1);
        return box;
    }

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CCapDiskWgt"));
        w->resize(320, 698);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(20, 20, 20, 12);
        layout->setSpacing(12);

        label = CapForm::named<QLabel>(w, "label");
        layout->addWidget(label);
        rows = CapForm::addSharedRows(w, layout, {"oHoursLineEdt", "oNeededLbl", "oSingleDiskType", "oRaidType"});

        oArrayTypeCbo = CapForm::named<QComboBox>(w, "oArrayTypeCbo");
        oArrayTypeCbo->setFixedSize(88, 25);
        oArrayTypeWgt = panel(w, "oArrayTypeWgt", label_6, "label_6", oArrayTypeCbo);
        layout->addWidget(oArrayTypeWgt);
        oArrayNumSpn = CapForm::named<QSpinBox>(w, "oArrayNumSpn");
        oArrayNumSpn->setFixedSize(88, 30);
        oArrayDiskNumWgt = panel(w, "oArrayDiskNumWgt", label_7, "label_7", oArrayNumSpn);
        layout->addWidget(oArrayDiskNumWgt);

        oActualSpaceLbl = CapForm::addNote(w, layout, "oActualSpaceLbl");
        oActualSpaceLbl->setWordWrap(true);

        CapForm::addRule(w, layout, "line_result");
        label_4 = CapForm::named<QLabel>(w, "label_4");
        layout->addWidget(label_4);
        const CapForm::stResultFrame result =
            CapForm::addResultFrame(w, layout, "oCapTimeFrame", "oTimeLbl", "oTimeTextLbl");
        oCapTimeFrame = result.frame;
        oTimeLbl = result.number;
        oTimeTextLbl = result.word;

        layout->addStretch(1);
        oTipLbl = CapForm::addNote(w, layout, "oTipLbl");
        oTipLbl->setWordWrap(true);
    }
};

CCapDiskWgt::CCapDiskWgt(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_bUsableMissing(false)
    , m_dDailyNeed(0.0)
    , m_dUsableSpace(0.0)
{
    ui->setupUi(this);
    retranslateUi();
    CapForm::fillRaidBox(ui->oArrayTypeCbo);
    ui->oArrayNumSpn->setRange(1, kMaxArrayDisks);
    ui->rows.hours->setRange(kMinHours, kMaxHours);
    ui->rows.size->setRange(1, 100);
    ui->rows.size->setValue(kStartDiskSize);
    {
        const QSignalBlocker blockMode(ui->rows.diskMode);
        ui->rows.diskMode->setChecked(true);
    }
    ui->rows.tb->setChecked(true);
    // Called directly because toggled is not connected yet. It hides the two RAID panels and
    // computes the first usable space; the argument is ignored, since the mode is read from the
    // button.
    slotSignleDiskRadioBtn(true);
    ui->rows.hours->setValue(kMaxHours);
    ui->rows.slider->setRange(kMinHours, kMaxHours);
    ui->rows.slider->setValue(kMaxHours);
    // The 2000 is kStartDiskSize in decimal gigabytes, 2 TB times 1000, so a new start size needs
    // a new figure here.
    showUsableSpace(2000.0 * CCapCalc::kBinaryShare);
    ui->rows.needed->setText(tr("Space Needed: 0 GB"));

    // Connected after the start values are set, so that filling the form above runs no slots.
    connect(ui->rows.slider, &QSlider::valueChanged, this, &CCapDiskWgt::slotSliderValueChange);
    for (QSpinBox *box : {ui->rows.hours, ui->rows.size, ui->oArrayNumSpn})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapDiskWgt::slotVolumeUnitChanged);
    // The two modes exclude each other, so Disk Mode toggles on a switch in either direction and
    // one connection is enough.
    connect(ui->rows.diskMode, &QRadioButton::toggled, this, &CCapDiskWgt::slotSignleDiskRadioBtn);
    connect(ui->oArrayTypeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCapDiskWgt::slotArrayModeChanged);
    // Both unit buttons are connected through clicked, which stays silent for the button the group
    // unchecks; toggled would report a switch twice.
    connect(ui->rows.tb, &QRadioButton::clicked, this, &CCapDiskWgt::slotVolumeUnitChanged);
    connect(ui->rows.gb, &QRadioButton::clicked, this, &CCapDiskWgt::slotVolumeUnitChanged);
    // No showDays has run so far, so the number label gets its first state here.
    CapForm::setState(ui->oTimeLbl, QStringLiteral("large"));
}

CCapDiskWgt::~CCapDiskWgt()
{
    delete ui;
}

void CCapDiskWgt::retranslateUi()
{
    CapForm::setFieldText(ui->label, tr("Daily Recording Time:"));
    CapForm::translateSharedRows(ui->rows);
    CapForm::setFieldText(ui->label_6, tr("RAID Type:"));
    CapForm::setFieldText(ui->label_7, tr("RAID Disks:"));
    CapForm::setFieldText(ui->label_4, tr("Recording Time:"));
    ui->oTimeTextLbl->setText(tr("Days"));
    ui->oTipLbl->setText(tr("Note: ") + QLatin1Char('\n') + tr("Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3"));
}

bool CCapDiskWgt::isRaid() const
{
    return !ui->rows.diskMode->isChecked();
}

bool CCapDiskWgt::isGb() const
{
    return ui->rows.gb->isChecked();
}

// Fills usable and returns true, or leaves usable untouched and returns false. m_bUsableMissing is
// brought up to date on both paths. On failure m_dUsableSpace still holds the previous figure,
// which is why getResultInfo asks the flag before using it.
bool CCapDiskWgt::computeUsableSpace(double &usable)
{
    const double size = CapForm::diskSizeGb(ui->rows.size, isGb());
    if (!isRaid()) {
        m_bUsableMissing = false;
        usable = CCapCalc::usableSpace(1, size, false, CCapCalc::Raid0);
        return true;
    }
    // The position in the box serves as the level, so the order of the entries in
    // CapForm::fillRaidBox has to agree with the levels of CCapCalc.
    const int level = ui->oArrayTypeCbo->currentIndex();
    const int minimum = CCapCalc::minimumDisks(level);
    if (ui->oArrayNumSpn->value() < minimum) {
        m_bUsableMissing = true;
        ui->oActualSpaceLbl->setText(tr("A minimum of %1 disk is required.").arg(minimum));
        return false;
    }
    m_bUsableMissing = false;
    usable = CCapCalc::usableSpace(quint64(ui->oArrayNumSpn->value()), size, true, level);
    return true;
}

void CCapDiskWgt::showUsableSpace(double usable)
{
    m_dUsableSpace = usable;
    ui->oActualSpaceLbl->setText(CCapCalc::usableSpaceText(usable));
}

void CCapDiskWgt::showDays(qint64 days)
{
    CapForm::setState(ui->oTimeLbl, CCapCalc::daysState(days));
    ui->oTimeLbl->setText(QString::number(days));
    // "1 Day", never "1 Days".
    ui->oTimeTextLbl->setText(days == 1 ? tr("Day") : tr("Days"));
}

// Recomputes the daily need and the days for the ticked groups. A null model counts as nothing
// ticked and gives zero for both. The need is stored and shown before the array is checked, so an
// array that is too small still shows what the groups require per day.
void CCapDiskWgt::calRecordTimeSlot(CVXTableModel *model, const QList<CUIChanBean> &groups)
{
    const QList<qint64> selection = model ? model->selectedIds() : QList<qint64>();
    if (selection.isEmpty()) {
        showDays(0);
        m_dDailyNeed = 0.0;
        ui->rows.needed->setText(tr("Space Needed: 0 GB"));
        return;
    }
    const double daily = CCapCalc::dailyNeed(groups, selection, ui->rows.hours->value());
    m_dDailyNeed = daily;
    ui->rows.needed->setText(CCapCalc::neededSpaceText(daily));
    double usable = 0.0;
    if (!computeUsableSpace(usable)) {
        showDays(0);
        return;
    }
    // Groups without bandwidth need nothing per day; the count then stays at 0 instead of dividing.
    showDays(CCapCalc::recordDays(usable, daily));
}

void CCapDiskWgt::slotVolumeUnitChanged()
{
    {
        // Without the blocker the slider would call slotSliderValueChange, which leads back into
        // this method for a second calculation.
        const QSignalBlocker blocker(ui->rows.slider);
        ui->rows.slider->setValue(ui->rows.hours->value());
    }
    // The range goes first because it can change the size: 500 entered as GB becomes 2 on a switch
    // to TB, and the usable space must then come from 2000 GB.
    CapForm::applyUnitRange(ui->rows.size, isGb());
    double usable = 0.0;
    if (!computeUsableSpace(usable)) {
        showDays(0);
        return;
    }
    showUsableSpace(usable);
    emit sigCalTime();
}

void CCapDiskWgt::slotSignleDiskRadioBtn(bool)
{
    const bool raid = isRaid();
    ui->oArrayTypeWgt->setVisible(raid);
    ui->oArrayDiskNumWgt->setVisible(raid);
    if (raid) {
        // Each switch to RAID starts at one disk again. If the chosen level needs more, the
        // warning stands until the number is raised.
        const QSignalBlocker blocker(ui->oArrayNumSpn);
        ui->oArrayNumSpn->setValue(1);
    }
    slotVolumeUnitChanged();
}

// Raises the number of disks to the new level's minimum but never lowers it: with a minimum of 3,
// a 1 becomes 3 and a 5 stays 5.
void CCapDiskWgt::slotArrayModeChanged()
{
    const int minimum = CCapCalc::minimumDisks(ui->oArrayTypeCbo->currentIndex());
    if (ui->oArrayNumSpn->value() < minimum) {
        const QSignalBlocker blocker(ui->oArrayNumSpn);
        ui->oArrayNumSpn->setValue(minimum);
    }
    slotVolumeUnitChanged();
}

// Copies the slider into the hour box. slotVolumeUnitChanged then copies the box back, which
// changes nothing because both have the range 1 to 24.
void CCapDiskWgt::slotSliderValueChange(int value)
{
    {
        const QSignalBlocker blocker(ui->rows.hours);
        ui->rows.hours->setValue(value);
    }
    slotVolumeUnitChanged();
}

// Collects the figures and fields as they stand, without a new calculation. The two RAID texts
// stay empty in disk mode, and the export leaves out their columns then.
stCapDaysResult CCapDiskWgt::getResultInfo() const
{
    stCapDaysResult result;
    result.iRecordHours = ui->rows.slider->value();
    result.strNeededSpace = CCapCalc::gigabyteText(m_dDailyNeed);
    result.strDiskMode = isRaid() ? tr("RAID Mode") : tr("Disk Mode");
    result.strDiskCapacity = ui->rows.size->text() + (isGb() ? QStringLiteral(" GB") : QStringLiteral(" TB"));
    if (isRaid()) {
        result.strRaidType = ui->oArrayTypeCbo->currentText();
        result.strRaidDiskNum = ui->oArrayNumSpn->text();
    }
    // An array below its level's minimum has no usable space; its label holds the warning instead.
    result.strUsableSpace = m_bUsableMissing ? QStringLiteral("0 GB") : CCapCalc::gigabyteText(m_dUsableSpace);
    result.strRecordDays = ui->oTimeLbl->text();
    return result;
}
