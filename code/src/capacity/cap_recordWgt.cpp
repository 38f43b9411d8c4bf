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
constexpr int kStartDiskSize = 2;
} // namespace

struct CCapRecordWgt::Form
{
    QLabel *label_4 = nullptr;
    QLineEdit *lineEdit = nullptr;
    QLabel *label_23 = nullptr;
    QLabel *label_7 = nullptr;
    QSlider *horizontalSlider = nullptr;
    QSpinBox *oHoursEdt = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *oNeededSpaceLbl = nullptr;
    QRadioButton *oSingleDiskBtn = nullptr;
    QRadioButton *radioButton_2 = nullptr;
    QLabel *label_5 = nullptr;
    QSpinBox *oDiskSpaceLineEdt = nullptr;
    QRadioButton *oTBBtn = nullptr;
    QRadioButton *oGBBtn = nullptr;
    QWidget *oArrayTypeWgt = nullptr;
    QLabel *label_6 = nullptr;
    QComboBox *oArrayTypeCbo = nullptr;
    QLabel *oNumLbl = nullptr;
    QLabel *oActualSpaceLbl = nullptr;
    QFrame *oDiskPicFrame = nullptr;
    QLabel *oDiskNumLbl = nullptr;
    QLabel *oDiskLbl = nullptr;
    QLabel *oTipLbl = nullptr;
    QButtonGroup *modeGroup = nullptr;
    QButtonGroup *unitGroup = nullptr;

    template<typename W> static W *named(QWidget *parent, const char *name)
    {
        auto *w = new W(parent);
        w->setObjectName(QLatin1String(name));
        return w;
    }

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CCapRecordWgt"));
        w->resize(334, 706);
        w->setMinimumWidth(334);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(20, 20, 20, 12);
        layout->setSpacing(12);

        label_4 = named<QLabel>(w, "label_4");
        layout->addWidget(label_4);
        auto *daysRow = new QHBoxLayout();
        lineEdit = named<QLineEdit>(w, "lineEdit");
        lineEdit->setFixedHeight(30);
        label_23 = named<QLabel>(w, "label_23");
        daysRow->addWidget(lineEdit, 1);
        daysRow->addWidget(label_23);
        layout->addLayout(daysRow);

        label_7 = named<QLabel>(w, "label_7");
        layout->addWidget(label_7);
        const CapForm::stSharedRows rows =
            CapForm::addSharedRows(w, layout, {"oHoursEdt", "oNeededSpaceLbl", "oSingleDiskBtn", "radioButton_2"});
        horizontalSlider = rows.slider;
        oHoursEdt = rows.hours;
        label_3 = rows.hoursUnit;
        oNeededSpaceLbl = rows.needed;
        oSingleDiskBtn = rows.diskMode;
        radioButton_2 = rows.raidMode;
        modeGroup = rows.modeGroup;
        label_5 = rows.sizeCaption;
        oDiskSpaceLineEdt = rows.size;
        oTBBtn = rows.tb;
        oGBBtn = rows.gb;
        unitGroup = rows.unitGroup;

        oArrayTypeWgt = named<QWidget>(w, "oArrayTypeWgt");
        auto *raidRow = new QHBoxLayout(oArrayTypeWgt);
        raidRow->setContentsMargins(0, 0, 0, 0);
        label_6 = named<QLabel>(oArrayTypeWgt, "label_6");
        oArrayTypeCbo = named<QComboBox>(oArrayTypeWgt, "oArrayTypeCbo");
        oArrayTypeCbo->setFixedSize(88, 25);
        raidRow->addWidget(label_6);
        raidRow->addWidget(oArrayTypeCbo);
        raidRow->addStretch(1);
        layout->addWidget(oArrayTypeWgt);

        oNumLbl = named<QLabel>(w, "oNumLbl");
        layout->addWidget(oNumLbl);
        oDiskPicFrame = named<QFrame>(w, "oDiskPicFrame");
        oDiskPicFrame->setMinimumSize(180, 137);
        auto *picLayout = new QHBoxLayout(oDiskPicFrame);
        picLayout->addStretch(1);
        oDiskNumLbl = named<QLabel>(oDiskPicFrame, "oDiskNumLbl");
        oDiskNumLbl->setAlignment(Qt::AlignRight | Qt::AlignBottom);
        oDiskLbl = named<QLabel>(oDiskPicFrame, "oDiskLbl");
        oDiskLbl->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        picLayout->addWidget(oDiskNumLbl, 0, Qt::AlignBottom);
        picLayout->addWidget(oDiskLbl, 0, Qt::AlignBottom);
        picLayout->addStretch(1);
        layout->addWidget(oDiskPicFrame);
        oActualSpaceLbl = CapForm::addNote(w, layout, "oActualSpaceLbl");
        oActualSpaceLbl->setAlignment(Qt::AlignHCenter);

        layout->addStretch(1);
        oTipLbl = CapForm::addNote(w, layout, "oTipLbl");
        oTipLbl->setWordWrap(true);
    }
};

CCapRecordWgt::CCapRecordWgt(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
    , m_dNeededSpace(0.0)
    , m_dUsableSpace(0.0)
{
    ui->setupUi(this);
    ui->oHoursEdt->setRange(kMinHours, kMaxHours);
    ui->oHoursEdt->setValue(1);
    ui->oArrayTypeWgt->hide();
    ui->oDiskNumLbl->setText(QStringLiteral("0"));
    ui->oDiskSpaceLineEdt->setRange(1, 100);
    ui->oDiskSpaceLineEdt->setValue(kStartDiskSize);
    ui->oHoursEdt->setValue(kMaxHours);
    retranslateUi();
    ui->lineEdit->setText(QStringLiteral("1"));
    ui->lineEdit->setToolTip(tr("%1 to %2").arg(1).arg(kMaxRecordDays));
    ui->lineEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{%1,%2}").arg(1).arg(4)), ui->lineEdit));
    ui->horizontalSlider->setRange(kMinHours, kMaxHours);
    ui->horizontalSlider->setValue(kMaxHours);
    CapForm::fillRaidBox(ui->oArrayTypeCbo);

    connect(ui->horizontalSlider, &QSlider::valueChanged, this, &CCapRecordWgt::slotSliderValueChange);
    connect(ui->lineEdit, &QLineEdit::editingFinished, this, &CCapRecordWgt::slotEditEnd);
    connect(ui->oHoursEdt, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::slotSpinValueChange);
    connect(ui->oHoursEdt, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->oArrayTypeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->oDiskSpaceLineEdt, QOverload<int>::of(&QSpinBox::valueChanged), this, &CCapRecordWgt::sigCalSpace);
    connect(ui->oSingleDiskBtn, &QRadioButton::toggled, this, &CCapRecordWgt::slotDiskModeChanged);
    connect(ui->oTBBtn, &QRadioButton::clicked, this, &CCapRecordWgt::slotVolumeUnitChanged);
    connect(ui->oGBBtn, &QRadioButton::clicked, this, &CCapRecordWgt::slotVolumeUnitChanged);

    ui->lineEdit->setObjectName(QStringLiteral("oSearchEdit"));
    {
        const QSignalBlocker blockMode(ui->oSingleDiskBtn);
        ui->oSingleDiskBtn->setChecked(true);
    }
    ui->oTBBtn->setChecked(true);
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
    ui->label_3->setText(tr("Hour(s)"));
    ui->oNeededSpaceLbl->setText(tr("Space Needed:0 GB"));
    ui->oSingleDiskBtn->setText(tr("Disk Mode"));
    ui->radioButton_2->setText(tr("RAID Mode"));
    CapForm::setFieldText(ui->label_5, tr("Disk Capacity:"));
    ui->oTBBtn->setText(QStringLiteral("TB"));
    ui->oGBBtn->setText(QStringLiteral("GB"));
    CapForm::setFieldText(ui->label_6, tr("RAID Type:"));
    CapForm::setFieldText(ui->oNumLbl, tr("Disks Needed:"));
    ui->oActualSpaceLbl->setText(tr("Usable Space:0 GB"));
    ui->oDiskLbl->setText(tr("Disks"));
    ui->oTipLbl->setText(tr("Note: ") + QLatin1Char('\n') + tr("Actual space(GB)=Disk capacity(GB)*(1000^3)/1024^3"));
}

bool CCapRecordWgt::isRaid() const
{
    return !ui->oSingleDiskBtn->isChecked();
}

bool CCapRecordWgt::isGb() const
{
    return ui->oGBBtn->isChecked();
}

int CCapRecordWgt::getRecordDays() const
{
    const int days = ui->lineEdit->text().toInt();
    return qBound(1, days, kMaxRecordDays);
}

void CCapRecordWgt::setRecordDays(int days)
{
    ui->lineEdit->setText(QString::number(qBound(1, days, kMaxRecordDays)));
}

void CCapRecordWgt::showUsableSpace(double usable)
{
    m_dUsableSpace = usable;
    ui->oActualSpaceLbl->setText(CCapCalc::usableSpaceText(usable));
}

void CCapRecordWgt::calDiskSpaceSlot(CVXTableModel *model, const QList<CUIChanBean> &groups)
{
    const QList<qint64> selection = model ? model->selectedIds() : QList<qint64>();
    if (selection.isEmpty()) {
        m_dNeededSpace = 0.0;
        m_dUsableSpace = 0.0;
        ui->oDiskNumLbl->setText(QStringLiteral("0"));
        ui->oActualSpaceLbl->setText(tr("Usable Space:0 GB"));
        ui->oNeededSpaceLbl->setText(tr("Space Needed:0 GB"));
        return;
    }
    m_dNeededSpace = CCapCalc::neededSpace(groups, selection, ui->oHoursEdt->value());
    ui->oNeededSpaceLbl->setText(CCapCalc::neededSpaceText(m_dNeededSpace));

    const double size = CapForm::diskSizeGb(ui->oDiskSpaceLineEdt, isGb());
    const int level = ui->oArrayTypeCbo->currentIndex();
    const quint64 disks = CCapCalc::disksNeeded(m_dNeededSpace, size, isRaid(), level);
    ui->oDiskNumLbl->setText(QString::number(disks));
    showUsableSpace(CCapCalc::usableSpace(ui->oDiskNumLbl->text().toULongLong(), size, isRaid(), level));
}

void CCapRecordWgt::slotDiskModeChanged()
{
    const bool raid = isRaid();
    ui->oArrayTypeWgt->setVisible(raid);
    CapForm::setFieldText(ui->oNumLbl, raid ? tr("RAID Disks:") : tr("Disks Needed:"));
    emit sigCalSpace();
}

void CCapRecordWgt::slotVolumeUnitChanged()
{
    CapForm::applyUnitRange(ui->oDiskSpaceLineEdt, isGb());
    emit sigCalSpace();
}

void CCapRecordWgt::slotSliderValueChange(int value)
{
    // A new value reaches the box, whose own change asks for the calculation.
    if (ui->oHoursEdt->value() != value)
        ui->oHoursEdt->setValue(value);
    else
        emit sigCalSpace();
}

void CCapRecordWgt::slotSpinValueChange(int value)
{
    const QSignalBlocker blocker(ui->horizontalSlider);
    ui->horizontalSlider->setValue(value);
}

void CCapRecordWgt::slotEditEnd()
{
    const QString text = ui->lineEdit->text();
    if (text.isEmpty())
        return;
    const int days = qBound(1, text.toInt(), kMaxRecordDays);
    ui->lineEdit->setText(QString::number(days));
    emit sigChangeTime(days);
}

stCapDisksResult CCapRecordWgt::getResultInfo() const
{
    stCapDisksResult result;
    result.strRecordDays = ui->lineEdit->text();
    result.iRecordHours = ui->horizontalSlider->value();
    result.strNeededSpace = CCapCalc::gigabyteText(m_dNeededSpace);
    result.strDiskMode = isRaid() ? tr("RAID Mode") : tr("Disk Mode");
    result.strDiskCapacity = ui->oDiskSpaceLineEdt->text() + (isGb() ? QStringLiteral(" GB") : QStringLiteral(" TB"));
    if (isRaid())
        result.strRaidType = ui->oArrayTypeCbo->currentText();
    result.strUsableSpace = CCapCalc::gigabyteText(m_dUsableSpace);
    result.strDiskNum = ui->oDiskNumLbl->text();
    return result;
}
