#include "shell/ugd_devUpgradeCfg.h"

#include "common/common_func.h"
#include "shell/vx_sysConfigSection.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>

namespace {
const QString kDisplayFormat = QStringLiteral("yyyy/M/d H:mm");
} // namespace

DevUpgradeCfg::DevUpgradeCfg(QWidget *parent)
    : QWidget(parent)
    , m_oLoaded()
{
    buildForm();
    m_pThreadCount->setText(QString::number(m_oLoaded.nThreadCount));
    m_pTimeEnable->setChecked(m_oLoaded.bTimeEnable);
    m_pStart->setDateTime(m_oLoaded.oStartTime);
    m_pEnd->setDateTime(m_oLoaded.oEndTime);
    m_pPath->setText(m_oLoaded.strOnlinePath);
    m_pAutoCheck->setChecked(m_oLoaded.bAutoCheck);
    slotCbxTimeClicked();

    connect(m_pTimeEnable, &QCheckBox::toggled, this, &DevUpgradeCfg::slotCbxTimeClicked);
    connect(m_pBrowse, &QPushButton::clicked, this, &DevUpgradeCfg::slotChooseUgdFile);
    connect(m_pThreadCount, &QLineEdit::editingFinished, this, &DevUpgradeCfg::onEditEnd);
    m_pThreadCount->setToolTip(
        QStringLiteral("%1~%2").arg(CUpgParamCfg::kMinThreadCount).arg(CUpgParamCfg::kMaxThreadCount));
    m_pThreadCount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{%1,%2}").arg(1).arg(2)), this));
}

DevUpgradeCfg::~DevUpgradeCfg() = default;

void DevUpgradeCfg::buildForm()
{
    setObjectName(QStringLiteral("DevUpgradeCfg"));
    resize(811, 486);
    setWindowTitle(tr("Upgrade Config"));
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    grid->setContentsMargins(20, 16, 20, 10);
    int row = 0;
    auto section = [this, grid, &row](const QString &title) {
        grid->addWidget(makeSectionMarker(this), row, 0);
        grid->addWidget(makeSectionHeading(this, title), row++, 1, 1, 4);
    };

    section(tr("Auto Upgrade Detection:"));
    m_pAutoCheck = new QCheckBox(tr("Auto Upgrade Detection"), this);
    m_pAutoCheck->setObjectName(QStringLiteral("cbxAutoCheck"));
    auto *note = new QLabel(tr("Note: Auto detection will start after device import or software startup."), this);
    note->setObjectName(QStringLiteral("TipText"));
    note->setWordWrap(true);
    grid->addWidget(m_pAutoCheck, row, 1);
    grid->addWidget(note, row++, 2, 1, 3);

    section(tr("Max Upgrades"));
    grid->addWidget(new QLabel(tr("Max. Simultaneous Upgrades:"), this), row, 1);
    m_pThreadCount = new QLineEdit(this);
    m_pThreadCount->setObjectName(QStringLiteral("labNumChoose"));
    m_pThreadCount->setFixedSize(100, 30);
    grid->addWidget(m_pThreadCount, row++, 2, Qt::AlignLeft);

    section(tr("Upgrade Time"));
    m_pTimeEnable = new QCheckBox(tr("Upgrade Time:"), this);
    m_pTimeEnable->setObjectName(QStringLiteral("cbxTimeState"));
    m_pStart = new QDateTimeEdit(this);
    m_pStart->setObjectName(QStringLiteral("dateTimeEditStart"));
    m_pEnd = new QDateTimeEdit(this);
    m_pEnd->setObjectName(QStringLiteral("dateTimeEditEnd"));
    for (QDateTimeEdit *edit : {m_pStart, m_pEnd}) {
        edit->setDisplayFormat(kDisplayFormat);
        edit->setCalendarPopup(true);
        edit->setFixedSize(180, 30);
    }
    m_pRangeLbl = new QLabel(QStringLiteral("~"), this);
    auto *times = new QHBoxLayout;
    times->setSpacing(8);
    times->addWidget(m_pStart);
    times->addWidget(m_pRangeLbl);
    times->addWidget(m_pEnd);
    times->addStretch(1);
    grid->addWidget(m_pTimeEnable, row, 1);
    grid->addLayout(times, row++, 2, 1, 3);

    section(tr("Online Upgrade Path"));
    grid->addWidget(new QLabel(tr("File Path:"), this), row, 1);
    m_pPath = new QLineEdit(this);
    m_pPath->setObjectName(QStringLiteral("oBrowseLineEdit"));
    m_pPath->setFocusPolicy(Qt::NoFocus);
    m_pPath->setFixedHeight(30);
    m_pBrowse = new QPushButton(tr("Browse"), this);
    m_pBrowse->setObjectName(QStringLiteral("oBrowseBtn"));
    m_pBrowse->setFixedSize(80, 30);
    grid->addWidget(m_pPath, row, 2, 1, 2);
    grid->addWidget(m_pBrowse, row++, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
}

void DevUpgradeCfg::slotCbxTimeClicked()
{
    const bool on = m_pTimeEnable->isChecked();
    for (QWidget *widget :
         {static_cast<QWidget *>(m_pStart), static_cast<QWidget *>(m_pRangeLbl), static_cast<QWidget *>(m_pEnd)})
        widget->setEnabled(on);
}

int DevUpgradeCfg::threadCount() const
{
    return CUpgParamCfg::clampThreadCount(m_pThreadCount->text().toInt());
}

void DevUpgradeCfg::onEditEnd()
{
    const QString text = QString::number(threadCount());
    disconnect(m_pThreadCount, &QLineEdit::editingFinished, this, &DevUpgradeCfg::onEditEnd);
    m_pThreadCount->setText(text);
    connect(m_pThreadCount, &QLineEdit::editingFinished, this, &DevUpgradeCfg::onEditEnd);
}

void DevUpgradeCfg::slotChooseUgdFile()
{
    const QString folder = m_pPath->text();
    makeDirIfMissing(folder);
    const QString chosen = CVXFileDialog::ask(this, CVXFileDialog::Folder, tr("Select Upgrade File"), folder);
    if (!chosen.isEmpty())
        m_pPath->setText(chosen);
}

int DevUpgradeCfg::saveUpgradeCfg()
{
    const QString start = m_pStart->dateTime().toString(CUpgParamCfg::kTimeFormat);
    const QString end = m_pEnd->dateTime().toString(CUpgParamCfg::kTimeFormat);
    const bool timeOn = m_pTimeEnable->isChecked();
    const bool autoCheck = m_pAutoCheck->isChecked();
    CUpgParamCfg &record = m_oLoaded;

    if (!timeOn && record.bTimeEnable && record.bTaskEnable) {
        CMsgDlg box(tr("Message"), tr("Do you want to start the upgrade task now?"), CMsgDlg::MsgQuery, this);
        if (box.exec() == 1) {
            record.bTaskEnable = false;
            setCfgValue(QStringLiteral("UpgradeTaskEnable"), false);
        }
    }
    if (timeOn && (start.isEmpty() || end.isEmpty() || m_pStart->dateTime() >= m_pEnd->dateTime())) {
        CMsgDlg box(tr("Message"), tr("The start time should be earlier than the end time."), CMsgDlg::MsgWarning,
                    this);
        box.exec();
        return -1;
    }

    // A value the field still holds unchecked (its editing not finished) is held to 1 to 60 here.
    const int threads = threadCount();
    const QString folder = m_pPath->text();
    const bool same = threads == record.nThreadCount && timeOn == record.bTimeEnable &&
                      start == record.oStartTime.toString(CUpgParamCfg::kTimeFormat) &&
                      end == record.oEndTime.toString(CUpgParamCfg::kTimeFormat) && folder == record.strOnlinePath &&
                      autoCheck == record.bAutoCheck;
    if (same)
        return 0;

    CUpgParamCfg changed = record;
    changed.nThreadCount = threads;
    changed.bTimeEnable = timeOn;
    changed.oStartTime = QDateTime::fromString(start, CUpgParamCfg::kTimeFormat);
    changed.oEndTime = QDateTime::fromString(end, CUpgParamCfg::kTimeFormat);
    changed.strOnlinePath = folder;
    changed.bAutoCheck = autoCheck;

    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    auto write = [&settings](const char *key, const QVariant &value) {
        settings.setValue(QStringLiteral("%1/%1").arg(QLatin1String(key)), value);
    };
    write("ThreadCount", threads);
    write("UpgradeTimeEnable", timeOn);
    write("UpgradeStartTime", start);
    write("UpgradeEndTime", end);
    write("UpgradeOnlinePath", folder);
    write("UpgradeAutoCheck", autoCheck);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return -2;
    m_oLoaded = changed;
    emit sigUpParamChanged(changed);
    return 0;
}
