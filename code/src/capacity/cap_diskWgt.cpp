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
constexpr int kStartDiskSize = 2;
constexpr int kMaxArrayDisks = 1024;
} // namespace

struct CCapDiskWgt::Form
{
    QLabel *label = nullptr;
    QSlider *horizontalSlider = nullptr;
    QSpinBox *oHoursLineEdt = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *oNeededLbl = nullptr;
    QRadioButton *oSingleDiskType = nullptr;
    QRadioButton *oRaidType = nullptr;
    QLabel *label_5 = nullptr;
    QSpinBox *oDiskSpaceLineEdt = nullptr;
    QRadioButton *oTBBtn = nullptr;
    QRadioButton *oGBBtn = nullptr;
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
    QButtonGroup *modeGroup = nullptr;
    QButtonGroup *unitGroup = nullptr;

    template<typename W> static W *named(QWidget *parent, const char *name)
    {
        auto *w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    // A panel of the RAID settings: a label and its field in a row.
    static QWidget *panel(QWidget *parent, const char *name, QLabel *&label, const char *labelName, QWidget *field)
    {
        auto *box = named<QWidget>(parent, name);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        label = named<QLabel>(box, labelName);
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

        label = named<QLabel>(w, "label");
        layout->addWidget(label);
        const CapForm::stSharedRows rows =
            CapForm::addSharedRows(w, layout, {"oHoursLineEdt", "oNeededLbl", "oSingleDiskType", "oRaidType"});
        horizontalSlider = rows.slider;
        oHoursLineEdt = rows.hours;
        label_3 = rows.hoursUnit;
        oNeededLbl = rows.needed;
        oSingleDiskType = rows.diskMode;
        oRaidType = rows.raidMode;
        modeGroup = rows.modeGroup;
        label_5 = rows.sizeCaption;
        oDiskSpaceLineEdt = rows.size;
        oTBBtn = rows.tb;
        oGBBtn = rows.gb;
        unitGroup = rows.unitGroup;

        oArrayTypeCbo = named<QComboBox>(w, "oArrayTypeCbo");
        oArrayTypeCbo->setFixedSize(88, 25);
        oArrayTypeWgt = panel(w, "oArrayTypeWgt", label_6, "label_6", oArrayTypeCbo);
        layout->addWidget(oArrayTypeWgt);
        oArrayNumSpn = named<QSpinBox>(w, "oArrayNumSpn");
        oArrayNumSpn->setFixedSize(88, 30);
        oArrayDiskNumWgt = panel(w, "oArrayDiskNumWgt", label_7, "label_7", oArrayNumSpn);
        layout->addWidget(oArrayDiskNumWgt);

        oActualSpaceLbl = CapForm::addNote(w, layout, "oActualSpaceLbl");
        oActualSpaceLbl->setWordWrap(true);

        CapForm::addRule(w, layout, "line_result");
        label_4 = named<QLabel>(w, "label_4");
        layout->addWidget(label_4);
        oCapTimeFrame = named<QFrame>(w, "oCapTimeFrame");
        oCapTimeFrame->setMinimumSize(180, 137);
        auto *timeRow = new QHBoxLayout(oCapTimeFrame);
        timeRow->addStretch(1);
        oTimeLbl = named<QLabel>(oCapTimeFrame, "oTimeLbl");
        oTimeTextLbl = named<QLabel>(oCapTimeFrame, "oTimeTextLbl");
        timeRow->addWidget(oTimeLbl, 0, Qt::AlignBottom);
        timeRow->addWidget(oTimeTextLbl, 0, Qt::AlignBottom);
        timeRow->addStretch(1);
        layout->addWidget(oCapTimeFrame);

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
    ui->oHoursLineEdt->setRange(kMinHours, kMaxHours);
    ui->oDiskSpaceLineEdt->setRange(1, 100);
    ui->oDiskSpaceLineEdt->setValue(kStartDiskSize);
    {
        const QSignalBlocker blockMode(ui->oSingleDiskType);
        ui->oSingleDiskType->setChecked(true);
    }
    ui->oTBBtn->setChecked(true);
    slotSignleDiskRadioBtn(true);
    ui->oHoursLineEdt->setValue(kMaxHours);
    ui->horizontalSlider->setRange(kMinHours, kMaxHours);
    ui->horizontalSlider->setValue(kMaxHours);
    showUsableSpace(2000.0 * CCapCalc::kBinaryShare);
    ui->oNeededLbl->setText(tr("Space Needed: 0 GB"));

    connect(ui->horizontalSlider, &QSlider::valueChanged, this, &CCapDiskWgt::slotSliderValueChange);
    for (QSpinBox *box : {ui->oHoursLineEdt, ui->oDiskSpaceLineEdt, ui->oArrayNumSpn})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapDiskWgt::slotVolumeUnitChanged);
    connect(ui->oSingleDiskType, &QRadioButton::toggled, this, &CCapDiskWgt::slotSignleDiskRadioBtn);
    connect(ui->oArrayTypeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCapDiskWgt::slotArrayModeChanged);
    connect(ui->oTBBtn, &QRadioButton::clicked, this, &CCapDiskWgt::slotVolumeUnitChanged);
    connect(ui->oGBBtn, &QRadioButton::clicked, this, &CCapDiskWgt::slotVolumeUnitChanged);
    CapForm::setState(ui->oTimeLbl, QStringLiteral("large"));
}

CCapDiskWgt::~CCapDiskWgt()
{
    delete ui;
}

void CCapDiskWgt::retranslateUi()
{
    CapForm::setFieldText(ui->label, tr("Daily Recording Time:"));
    ui->label_3->setText(tr("Hour(s)"));
    ui->oSingleDiskType->setText(tr("Disk Mode"));
    ui->oRaidType->setText(tr("RAID Mode"));
    CapForm::setFieldText(ui->label_5, tr("Disk Capacity:"));
    ui->oTBBtn->setText(QStringLiteral("TB"));
    ui->oGBBtn->setText(QStringLiteral("GB"));
    CapForm::setFieldText(ui->label_6, tr("RAID Type:"));
    CapForm::setFieldText(ui->label_7, tr("RAID Disks:"));
    CapForm::setFieldText(ui->label_4, tr("Recording Time:"));
    ui->oTimeTextLbl->setText(tr("Days"));
    ui->oTipLbl->setText(tr("Note: ") + QLatin1Char('\n') + tr("Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3"));
}

bool CCapDiskWgt::isRaid() const
{
    return !ui->oSingleDiskType->isChecked();
}

bool CCapDiskWgt::isGb() const
{
    return ui->oGBBtn->isChecked();
}

bool CCapDiskWgt::computeUsableSpace(double &usable)
{
    const double size = CapForm::diskSizeGb(ui->oDiskSpaceLineEdt, isGb());
    if (!isRaid()) {
        m_bUsableMissing = false;
        usable = CCapCalc::usableSpace(1, size, false, CCapCalc::Raid0);
        return true;
    }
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
}

void CCapDiskWgt::calRecordTimeSlot(CVXTableModel *model, const QList<CUIChanBean> &groups)
{
    const QList<qint64> selection = model ? model->selectedIds() : QList<qint64>();
    if (selection.isEmpty()) {
        showDays(0);
        m_dDailyNeed = 0.0;
        ui->oNeededLbl->setText(tr("Space Needed: 0 GB"));
        return;
    }
    const double daily = CCapCalc::dailyNeed(groups, selection, ui->oHoursLineEdt->value());
    m_dDailyNeed = daily;
    ui->oNeededLbl->setText(CCapCalc::neededSpaceText(daily));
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
        const QSignalBlocker blocker(ui->horizontalSlider);
        ui->horizontalSlider->setValue(ui->oHoursLineEdt->value());
    }
    CapForm::applyUnitRange(ui->oDiskSpaceLineEdt, isGb());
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
        const QSignalBlocker blocker(ui->oArrayNumSpn);
        ui->oArrayNumSpn->setValue(1);
    }
    slotVolumeUnitChanged();
}

void CCapDiskWgt::slotArrayModeChanged()
{
    const int minimum = CCapCalc::minimumDisks(ui->oArrayTypeCbo->currentIndex());
    if (ui->oArrayNumSpn->value() < minimum) {
        const QSignalBlocker blocker(ui->oArrayNumSpn);
        ui->oArrayNumSpn->setValue(minimum);
    }
    slotVolumeUnitChanged();
}

void CCapDiskWgt::slotSliderValueChange(int value)
{
    {
        const QSignalBlocker blocker(ui->oHoursLineEdt);
        ui->oHoursLineEdt->setValue(value);
    }
    slotVolumeUnitChanged();
}

stCapDaysResult CCapDiskWgt::getResultInfo() const
{
    stCapDaysResult result;
    result.iRecordHours = ui->horizontalSlider->value();
    result.strNeededSpace = CCapCalc::gigabyteText(m_dDailyNeed);
    result.strDiskMode = isRaid() ? tr("RAID Mode") : tr("Disk Mode");
    result.strDiskCapacity = ui->oDiskSpaceLineEdt->text() + (isGb() ? QStringLiteral(" GB") : QStringLiteral(" TB"));
    if (isRaid()) {
        result.strRaidType = ui->oArrayTypeCbo->currentText();
        result.strRaidDiskNum = ui->oArrayNumSpn->text();
    }
    // An array below its level's minimum has no usable space; its label holds the warning instead.
    result.strUsableSpace = m_bUsableMissing ? QStringLiteral("0 GB") : CCapCalc::gigabyteText(m_dUsableSpace);
    result.strRecordDays = ui->oTimeLbl->text();
    return result;
}
