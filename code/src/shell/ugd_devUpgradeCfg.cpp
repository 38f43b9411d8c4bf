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

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm");
} // namespace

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
    int row = 0;
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Max Upgrades")), row++, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Max. Simultaneous Upgrades:"), this), row, 1);
    m_pThreadCount->setRange(1, 60);
    m_pThreadCount->setFixedHeight(30);
    grid->addWidget(m_pThreadCount, row++, 2);
    grid->addWidget(makeSectionMarker(this), row, 0);
    grid->addWidget(makeSectionHeading(this, tr("Upgrade Time")), row++, 1, 1, 3);
    grid->addWidget(m_pTimeEnable, row++, 1, 1, 3);
    auto *times = new QHBoxLayout();
    for (QDateTimeEdit *edit : {m_pStart, m_pEnd}) {
        edit->setDisplayFormat(kTimeFormat);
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
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    auto value = [&settings](const char *key) {
        return settings.value(QStringLiteral("%1/%1").arg(QLatin1String(key)));
    };
    const int threads = value("ThreadCount").toInt();
    m_oLoaded.ThreadCount = threads >= 1 && threads <= 60 ? threads : 10;
    m_oLoaded.UpgradeTimeEnable = value("UpgradeTimeEnable").toBool();
    m_oLoaded.UpgradeStartTime = QDateTime::fromString(value("UpgradeStartTime").toString(), kTimeFormat);
    m_oLoaded.UpgradeEndTime = QDateTime::fromString(value("UpgradeEndTime").toString(), kTimeFormat);
    m_oLoaded.UpgradeOnlinePath = value("UpgradeOnlinePath").toString();
    m_oLoaded.UpgradeTaskEnable = value("UpgradeTaskEnable").toBool();
    m_oLoaded.UpgradeAutoCheck = value("UpgradeAutoCheck").toBool();

    const QDate today = QDate::currentDate();
    m_pThreadCount->setValue(m_oLoaded.ThreadCount);
    m_pTimeEnable->setChecked(m_oLoaded.UpgradeTimeEnable);
    m_pStart->setDateTime(m_oLoaded.UpgradeStartTime.isValid() ? m_oLoaded.UpgradeStartTime
                                                               : QDateTime(today, QTime(0, 0)));
    m_pEnd->setDateTime(m_oLoaded.UpgradeEndTime.isValid() ? m_oLoaded.UpgradeEndTime
                                                           : QDateTime(today, QTime(23, 59)));
    m_pStart->setEnabled(m_oLoaded.UpgradeTimeEnable);
    m_pEnd->setEnabled(m_oLoaded.UpgradeTimeEnable);
    m_pPath->setText(m_oLoaded.UpgradeOnlinePath);
    m_pAutoCheck->setChecked(m_oLoaded.UpgradeAutoCheck);
}

CUpgParamCfg DevUpgradeCfg::currentParams() const
{
    CUpgParamCfg param = m_oLoaded;
    param.ThreadCount = m_pThreadCount->value();
    param.UpgradeTimeEnable = m_pTimeEnable->isChecked();
    param.UpgradeStartTime = m_pStart->dateTime();
    param.UpgradeEndTime = m_pEnd->dateTime();
    param.UpgradeOnlinePath = m_pPath->text();
    param.UpgradeAutoCheck = m_pAutoCheck->isChecked();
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
    if (param.UpgradeTimeEnable && (!param.UpgradeStartTime.isValid() || !param.UpgradeEndTime.isValid() ||
                                    param.UpgradeStartTime >= param.UpgradeEndTime)) {
        auto *dlg = new CMsgDlg(tr("Message"), tr("The start time should be earlier than the end time."), 2, this);
        dlg->exec();
        delete dlg;
        return -1;
    }
    const CUpgParamCfg &old = m_oLoaded;
    if (!param.UpgradeTimeEnable && old.UpgradeTimeEnable && old.UpgradeTaskEnable) {
        auto *dlg = new CMsgDlg(tr("Message"), tr("Do you want to start the upgrade task now?"), 0, this);
        dlg->setBtnText(tr("Yes"), tr("No"));
        if (dlg->exec() == 1)
            param.UpgradeTaskEnable = false;
        delete dlg;
    }
    const bool changed = param.ThreadCount != old.ThreadCount || param.UpgradeTimeEnable != old.UpgradeTimeEnable ||
                         param.UpgradeStartTime != old.UpgradeStartTime || param.UpgradeEndTime != old.UpgradeEndTime ||
                         param.UpgradeOnlinePath != old.UpgradeOnlinePath ||
                         param.UpgradeTaskEnable != old.UpgradeTaskEnable ||
                         param.UpgradeAutoCheck != old.UpgradeAutoCheck;
    if (!changed)
        return 0;
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    auto write = [&settings](const char *key, const QVariant &value) {
        settings.setValue(QStringLiteral("%1/%1").arg(QLatin1String(key)), value);
    };
    write("ThreadCount", param.ThreadCount);
    write("UpgradeTimeEnable", param.UpgradeTimeEnable);
    write("UpgradeStartTime", param.UpgradeStartTime.toString(kTimeFormat));
    write("UpgradeEndTime", param.UpgradeEndTime.toString(kTimeFormat));
    write("UpgradeOnlinePath", param.UpgradeOnlinePath);
    write("UpgradeAutoCheck", param.UpgradeAutoCheck);
    if (param.UpgradeTaskEnable != old.UpgradeTaskEnable)
        write("UpgradeTaskEnable", param.UpgradeTaskEnable);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return -2;
    m_oLoaded = param;
    emit sigUpParamChanged(param);
    return 0;
}
