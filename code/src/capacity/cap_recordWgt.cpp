/*
 * Works out how many disks the ticked groups need for a given daily recording time, disk size and
 * RAID type. The inputs do not calculate by themselves: they emit sigCalSpace or sigChangeTime,
 * and the owner answers by calling calDiskSpaceSlot with the model and the groups. That slot fills
 * the labels and stores the two space figures, which getResultInfo later combines with the inputs
 * for the export.
 */
#include "capacity/cap_recordWgt.h"

#include "capacity/cap_calc.h"
#include "capacity/cap_formParts.h"
#include "widgets/vxtablemodel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegExpValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kMinHours = 1;
constexpr int kMaxHours = 24;
// Counted in terabytes, as the constructor checks the TB button.
constexpr int kStartDiskSize = 2;
} // namespace

// Pointers to the page's widgets, which their parents own. The rows member holds the controls
// built by addSharedRows: hours, slider, disk size, unit and mode.
struct CCapRecordWgt::Form
{
    CapForm::stSharedRows rows;
    QLabel *label_4 = nullptr;
    QLineEdit *lineEdit = nullptr;
    QLabel *label_23 = nullptr;
    QLabel *label_7 = nullptr;
    QWidget *oArrayTypeWgt = nullptr;
    QLabel *label_6 = nullptr;
    QComboBox *oArrayTypeCbo = nullptr;
    QLabel *oNumLbl = nullptr;
    QLabel *oActualSpaceLbl = nullptr;
    QFrame *oDiskPicFrame = nullptr;
    QLabel *oDiskNumLbl = nullptr;
    QLabel *oDiskLbl = nullptr;
    QLabel *oTipLbl = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CCapRecordWgt"));
        w->resize(334, 706);
        w->setMinimumWidth(334);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(20, 20, 20, 12);
        layout->setSpacing(12);

        label_4 = CapForm::named<QLabel>(w, "label_4");
        layout->addWidget(label_4);
        auto *daysRow = new QHBoxLayout();
        lineEdit = CapForm::named<QLineEdit>(w, "lineEdit");
        lineEdit->setFixedHeight(30);
        label_23 = CapForm::named<QLabel>(w, "label_23");
        daysRow->addWidget(lineEdit, 1);
        daysRow->addWidget(label_23);
        layout->addLayout(daysRow);

        label_7 = CapForm::named<QLabel>(w, "label_7");
        layout->addWidget(label_7);
        rows = CapForm::addSharedRows(w, layout, {"oHoursEdt", "oNeededSpaceLbl", "oSingleDiskBtn", "radioButton_2"});

        oArrayTypeWgt = CapForm::named<QWidget>(w, "oArrayTypeWgt");
        auto *raidRow = new QHBoxLayout(oArrayTypeWgt);
        raidRow->setContentsMargins(0, 0, 0, 0);
        label_6 = CapForm::named<QLabel>(oArrayTypeWgt, "label_6");
        oArrayTypeCbo = CapForm::named<QComboBox>(oArrayTypeWgt, "oArrayTypeCbo");
        oArrayTypeCbo->setFixedSize(88, 25);
        raidRow->addWidget(label_6);
        raidRow->addWidget(oArrayTypeCbo);
        raidRow->addStretch(1);
        layout->addWidget(oArrayTypeWgt);

        oNumLbl = CapForm::named<QLabel>(w, "oNumLbl");
        layout->addWidget(oNumLbl);
        const CapForm::stResultFrame result =
            CapForm::addResultFrame(w, layout, "oDiskPicFrame", "oDiskNumLbl", "oDiskLbl");
        oDiskPicFrame = result.frame;
        oDiskNumLbl = result.number;
        oDiskNumLbl->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        oDiskLbl = result.word;
        oDiskLbl->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        oActualSpaceLbl = CapForm::addNote(w, layout, "oActualSpaceLbl");
        oActualSpaceLbl->setAlignment(Qt::AlignHCenter);

        layout->addStretch(1);
        oTipLbl = CapForm::addNote(w, layout, "oTipLbl");
        oTipLbl->setWordWrap(true);
    }
};

// Starting values are set before the signals are connected, so building the page asks for no
// calculation.
CCapRecordWgt::CCapRecordWgt(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_dNeededSpace(0.0)
    , m_dUsableSpace(0.0)
{
    ui->setupUi(this);
    ui->rows.hours->setRange(kMinHours, kMaxHours);
    ui->rows.hours->setValue(1);
    ui->oArrayTypeWgt->hide();
    ui->oDiskNumLbl->setText(QStringLiteral("0"));
    ui->rows.size->setRange(1, 100);
    ui->rows.size->setValue(kStartDiskSize);
    ui->rows.hours->setValue(kMaxHours);
    retranslateUi();
    ui->lineEdit->setText(QStringLiteral("1"));
    ui->lineEdit->setToolTip(tr("%1 to %2").arg(1).arg(kMaxRecordDays));
    // The pattern becomes [0-9]{1,4}, which allows one to four digits. It does not enforce the
    // range: 0 can be typed and is only raised to 1 when the edit ends.
    ui->lineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{%1,%2}").arg(1).arg(4)), ui->lineEdit));
    ui->rows.slider->setRange(kMinHours, kMaxHours);
    ui->rows.slider->setValue(kMaxHours);
    CapForm::fillRaidBox(ui->oArrayTypeCbo);

    connect(ui->rows.slider, &QSlider::valueChanged, this, &CCapRecordWgt::slotSliderValueChange);
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, &CCapRecordWgt::slotEditEnd);
    // Connected before sigCalSpace on the same signal. Qt calls directly connected slots in
    // connection order, so the slider already agrees with the box when the calculation starts.
    connect(ui->rows.hours, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::slotSpinValueChange);
    connect(ui->rows.hours, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->oArrayTypeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->rows.size, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->rows.diskMode, &QRadioButton::toggled, this, &CCapRecordWgt::slotDiskModeChanged);
    connect(ui->rows.tb, &QRadioButton::clicked, this, &CCapRecordWgt::slotVolumeUnitChanged);
    connect(ui->rows.gb, &QRadioButton::clicked, this, &CCapRecordWgt::slotVolumeUnitChanged);

    ui->lineEdit->setObjectName(QStringLiteral("oSearchEdit"));
    {
        // Without the blocker, checking the button would run slotDiskModeChanged and emit
        // sigCalSpace. Nothing is lost, since the RAID row is already hidden and the label already
        // reads for single disks.
        const QSignalBlocker blockMode(ui->rows.diskMode);
        ui->rows.diskMode->setChecked(true);
    }
    // setChecked does not emit clicked, so slotVolumeUnitChanged does not run here and the range
    // of 1 to 100 set above stays.
    ui->rows.tb->setChecked(true);
}

CCapRecordWgt::~CCapRecordWgt()
{
    delete ui;
}

void CCapRecordWgt::retranslateUi()
{
    CapForm::setFieldText(ui->label_4, tr("Retention Time:"));
    ui->label_23->setText(tr("Day(s)"));
    CapForm::setFieldText(ui->label_7, tr("Daily Recording Time:"));
    CapForm::translateSharedRows(ui->rows);
    ui->rows.needed->setText(tr("Space Needed:0 GB"));
    CapForm::setFieldText(ui->label_6, tr("RAID Type:"));
    CapForm::setFieldText(ui->oNumLbl, tr("Disks Needed:"));
    ui->oActualSpaceLbl->setText(tr("Usable Space:0 GB"));
    ui->oDiskLbl->setText(tr("Disks"));
    ui->oTipLbl->setText(tr("Note: ") + QLatin1Char('\n') + tr("Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3"));
}

bool CCapRecordWgt::isRaid() const
{
    return !ui->rows.diskMode->isChecked();
}

bool CCapRecordWgt::isGb() const
{
    return ui->rows.gb->isChecked();
}

// Text that is empty counts as 0 in toInt and is raised to 1, so callers get a number from 1 to
// kMaxRecordDays whatever the box holds.
int CCapRecordWgt::getRecordDays() const
{
    const int days = ui->lineEdit->text().toInt();
    return qBound(1, days, kMaxRecordDays);
}

// Changes the box only. setText does not emit editingFinished, so sigChangeTime is not sent and no
// group is altered.
void CCapRecordWgt::setRecordDays(int days)
{
    ui->lineEdit->setText(QString::number(qBound(1, days, kMaxRecordDays)));
}

void CCapRecordWgt::showUsableSpace(double usable)
{
    m_dUsableSpace = usable;
    ui->oActualSpaceLbl->setText(CCapCalc::usableSpaceText(usable));
}

// Recalculates from the model's selection. With no model or nothing ticked, both stored figures
// and the labels return to zero, so an export cannot pick up an earlier result.
void CCapRecordWgt::calDiskSpaceSlot(CVXTableModel *model, const QList<CUIChanBean> &groups)
{
    const QList<qint64> selection = model ? model->selectedIds() : QList<qint64>();
    if (selection.isEmpty()) {
        m_dNeededSpace = 0.0;
        m_dUsableSpace = 0.0;
        ui->oDiskNumLbl->setText(QStringLiteral("0"));
        ui->oActualSpaceLbl->setText(tr("Usable Space:0 GB"));
        ui->rows.needed->setText(tr("Space Needed:0 GB"));
        return;
    }
    // Only the hours come from this page. The days box is not read, so its value can reach the
    // calculation only inside the groups, after slotChangeTime has been handled by the owner.
    m_dNeededSpace = CCapCalc::neededSpace(groups, selection, ui->rows.hours->value());
    ui->rows.needed->setText(CCapCalc::neededSpaceText(m_dNeededSpace));

    const double size = CapForm::diskSizeGb(ui->rows.size, isGb());
    const int level = ui->oArrayTypeCbo->currentIndex();
    const quint64 disks = CCapCalc::disksNeeded(m_dNeededSpace, size, isRaid(), level);
    ui->oDiskNumLbl->setText(QString::number(disks));
    // The usable space is worked out for the whole number of disks just shown, not for the space
    // needed.
    showUsableSpace(CCapCalc::usableSpace(ui->oDiskNumLbl->text().toULongLong(), size, isRaid(), level));
}

// The RAID row and the label change before the signal goes out, so the page matches the mode when
// the new result arrives.
void CCapRecordWgt::slotDiskModeChanged()
{
    const bool raid = isRaid();
    ui->oArrayTypeWgt->setVisible(raid);
    CapForm::setFieldText(ui->oNumLbl, raid ? tr("RAID Disks:") : tr("Disks Needed:"));
    emit sigCalSpace();
}

void CCapRecordWgt::slotVolumeUnitChanged()
{
    // The range is adapted before the calculation is requested. The explicit signal is needed
    // because the same number in another unit is a different size, though the box may report no
    // change.
    CapForm::applyUnitRange(ui->rows.size, isGb());
    emit sigCalSpace();
}

// Moving the slider from 24 to 8 sets the box to 8, and the box's signal then requests one
// calculation.
void CCapRecordWgt::slotSliderValueChange(int value)
{
    // A new value reaches the box, whose own change asks for the calculation.
    if (ui->rows.hours->value() != value)
        ui->rows.hours->setValue(value);
    else
        emit sigCalSpace();
}

void CCapRecordWgt::slotSpinValueChange(int value)
{
    // Without the blocker the slider would call slotSliderValueChange, which would find the box
    // already equal and emit sigCalSpace, calculating twice for one change.
    const QSignalBlocker blocker(ui->rows.slider);
    ui->rows.slider->setValue(value);
}

// Bounds the typed days and writes them back, so the box shows the number in use: "0" becomes 1
// and "0007" becomes 7. An empty box sends nothing and leaves the groups as they are.
void CCapRecordWgt::slotEditEnd()
{
    const QString text = ui->lineEdit->text();
    if (text.isEmpty())
        return;
    const int days = qBound(1, text.toInt(), kMaxRecordDays);
    ui->lineEdit->setText(QString::number(days));
    emit sigChangeTime(days);
}

// Gathers the inputs as they stand and the figures of the last calculation, without calculating
// again. The slider can stand for the hours because the two controls are kept equal. A size of 2
// with TB checked is given as "2 TB", and the RAID type is filled in RAID mode only.
stCapDisksResult CCapRecordWgt::getResultInfo() const
{
    stCapDisksResult result;
    result.strRecordDays = ui->lineEdit->text();
    result.iRecordHours = ui->rows.slider->value();
    result.strNeededSpace = CCapCalc::gigabyteText(m_dNeededSpace);
    result.strDiskMode = isRaid() ? tr("RAID Mode") : tr("Disk Mode");
    result.strDiskCapacity = ui->rows.size->text() + (isGb() ? QStringLiteral(" GB") : QStringLiteral(" TB"));
    if (isRaid())
        result.strRaidType = ui->oArrayTypeCbo->currentText();
    result.strUsableSpace = CCapCalc::gigabyteText(m_dUsableSpace);
    result.strDiskNum = ui->oDiskNumLbl->text();
    return result;
}
