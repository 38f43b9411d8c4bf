/*
 * Builds the upgrade settings page and moves values between its widgets and the configuration.
 * loadUpgradeCfg fills m_oLoaded and the widgets at construction, and m_oLoaded then serves as the
 * baseline for saving. saveUpgradeCfg collects the widgets through currentParams, checks the time
 * window and writes only when something differs. Only after a successful write does the new state
 * become the baseline and go out through sigUpParamChanged.
 */
#include "shell/ugd_devUpgradeCfg.h"

#include "common/common_func.h"
#include "shell/vx_sysConfigSection.h"
#include "widgets/msgdlg.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTime>

DevUpgradeCfg::DevUpgradeCfg(QWidget *parent)
    : QWidget(parent)
    , m_pThreadCount(new QSpinBox(this))
    , m_pTimeEnable(new QCheckBox(tr("Enable"), this))
    , m_pStart(new QDateTimeEdit(this))
    , m_pEnd(new QDateTimeEdit(this))
    , m_pPath(new QLineEdit(this))
    , m_pBrowse(new QPushButton(tr("Browse"), this))
    , m_pAutoCheck(new QCheckBox(tr("Enable"), this))
{
    setObjectName(QStringLiteral("DevUpgradeCfg"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(20, 10, 20, 10);
    // Only the last widget added to a grid row advances the counter, which is how a section's
    // marker and heading share a row; new settings must keep that pattern.
    int row = 0;
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Max Upgrades")), row++, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Max. Simultaneous Upgrades:"), this), row, 1);
    // Set before loadUpgradeCfg, because setValue clamps to the range: a loaded 0 shows as 1 and
    // 100 as 60, and the next save sees that as a change.
    m_pThreadCount->setRange(1, 60);
    m_pThreadCount->setFixedHeight(30);
    grid->addWidget(m_pThreadCount, row++, 2);
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Upgrade Time")), row++, 1, 1, 3);
    grid->addWidget(m_pTimeEnable, row++, 1, 1, 3);
    auto *times = new QHBoxLayout();
    for (QDateTimeEdit *edit : {m_pStart, m_pEnd}) {
        edit->setDisplayFormat(CUpgParamCfg::kTimeFormat);
        edit->setCalendarPopup(true);
        edit->setFixedHeight(30);
    }
    times->addWidget(m_pStart);
    times->addWidget(new QLabel(QStringLiteral("-"), this));
    times->addWidget(m_pEnd);
    grid->addLayout(times, row++, 1, 1, 3);
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Online Upgrade Path")), row++, 1, 1, 3);
    m_pPath->setFixedHeight(30);
    m_pPath->setFocusPolicy(Qt::NoFocus);
    m_pBrowse->setFixedSize(80, 30);
    m_pBrowse->setObjectName(QStringLiteral("oBrowseBtn"));
    grid->addWidget(m_pPath, row, 1, 1, 2);
    grid->addWidget(m_pBrowse, row++, 3);
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Auto Upgrade Detection")), row++, 1, 1, 3);
    grid->addWidget(m_pAutoCheck, row++, 1, 1, 3);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(2, 1);
    connect(m_pBrowse, &QPushButton::clicked, this, &DevUpgradeCfg::slotBrowse);
    connect(m_pTimeEnable, &QCheckBox::toggled, m_pStart, &QWidget::setEnabled);
    connect(m_pTimeEnable, &QCheckBox::toggled, m_pEnd, &QWidget::setEnabled);
    loadUpgradeCfg();
}

DevUpgradeCfg::~DevUpgradeCfg() = default;

void DevUpgradeCfg::loadUpgradeCfg()
{
    m_oLoaded = CUpgParamCfg();
    const QDate today = QDate::currentDate();
    m_pThreadCount->setValue(m_oLoaded.nThreadCount);
    m_pTimeEnable->setChecked(m_oLoaded.bTimeEnable);
    // An invalid loaded time falls back to today, 00:00 for the start and 23:59 for the end. The
    // widget then differs from the baseline, so a save writes even if the user touched nothing.
    m_pStart->setDateTime(m_oLoaded.oStartTime.isValid() ? m_oLoaded.oStartTime : QDateTime(today, QTime(0, 0)));
    m_pEnd->setDateTime(m_oLoaded.oEndTime.isValid() ? m_oLoaded.oEndTime : QDateTime(today, QTime(23, 59)));
    // Needed besides the toggled connections: setChecked emits toggled only on a change, so a box
    // that starts unchecked and loads as off would leave both edits enabled.
    m_pStart->setEnabled(m_oLoaded.bTimeEnable);
    m_pEnd->setEnabled(m_oLoaded.bTimeEnable);
    m_pPath->setText(m_oLoaded.strOnlinePath);
    m_pAutoCheck->setChecked(m_oLoaded.bAutoCheck);
}

CUpgParamCfg DevUpgradeCfg::currentParams() const
{
    // Starts from the loaded values so that bTaskEnable, which has no widget here, keeps its
    // value.
    CUpgParamCfg param = m_oLoaded;
    param.nThreadCount = m_pThreadCount->value();
    param.bTimeEnable = m_pTimeEnable->isChecked();
    param.oStartTime = m_pStart->dateTime();
    param.oEndTime = m_pEnd->dateTime();
    param.strOnlinePath = m_pPath->text();
    param.bAutoCheck = m_pAutoCheck->isChecked();
    return param;
}

void DevUpgradeCfg::slotBrowse()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Select folder"), m_pPath->text(), QFileDialog::ShowDirsOnly);
    if (!folder.isEmpty())
        m_pPath->setText(folder);
}

int DevUpgradeCfg::saveUpgradeCfg()
{
    CUpgParamCfg param = currentParams();
    // Checked only while the window is enabled, by full date and time. Equal times are refused, so
    // 10:00 to 10:00 on one day returns -1 with nothing written.
    if (param.bTimeEnable &&
        (!param.oStartTime.isValid() || !param.oEndTime.isValid() || param.oStartTime >= param.oEndTime)) {
        auto *dlg = new CMsgDlg(tr("Message"), tr("The start time should be earlier than the end time."), 2, this);
        dlg->exec();
        delete dlg;
        return -1;
    }
    // A reference, not a copy: m_oLoaded must not be replaced before the last comparison with old.
    const CUpgParamCfg &old = m_oLoaded;
    // Asked only when this save switches off a window that was on while bTaskEnable was set. Any
    // result but 1 keeps the flag as loaded.
    if (!param.bTimeEnable && old.bTimeEnable && old.bTaskEnable) {
        auto *dlg = new CMsgDlg(tr("Message"), tr("Do you want to start the upgrade task now?"), 0, this);
        dlg->setBtnText(tr("Yes"), tr("No"));
        if (dlg->exec() == 1)
            param.bTaskEnable = false;
        delete dlg;
    }
    const bool changed = param.nThreadCount != old.nThreadCount || param.bTimeEnable != old.bTimeEnable ||
                         param.oStartTime != old.oStartTime || param.oEndTime != old.oEndTime ||
                         param.strOnlinePath != old.strOnlinePath || param.bTaskEnable != old.bTaskEnable ||
                         param.bAutoCheck != old.bAutoCheck;
    if (!changed)
        return 0;
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    // arg replaces both %1 markers with the same key, so ThreadCount is stored as
    // ThreadCount/ThreadCount, a group and an entry of one name.
    auto write = [&settings](const char *key, const QVariant &value) {
        settings.setValue(QStringLiteral("%1/%1").arg(QLatin1String(key)), value);
    };
    write("ThreadCount", param.nThreadCount);
    write("UpgradeTimeEnable", param.bTimeEnable);
    write("UpgradeStartTime", param.oStartTime.toString(CUpgParamCfg::kTimeFormat));
    write("UpgradeEndTime", param.oEndTime.toString(CUpgParamCfg::kTimeFormat));
    write("UpgradeOnlinePath", param.strOnlinePath);
    write("UpgradeAutoCheck", param.bAutoCheck);
    if (param.bTaskEnable != old.bTaskEnable)
        write("UpgradeTaskEnable", param.bTaskEnable);
    // Forces the write now, so that status can report a failure. On -2 the baseline stays as it
    // was, so a repeated save finds the same differences and tries again.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return -2;
    m_oLoaded = param;
    emit sigUpParamChanged(param);
    return 0;
}
