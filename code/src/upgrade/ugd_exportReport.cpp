#include "upgrade/ugd_exportReport.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_customUgdTableModel.h"
#include "upgrade/ugd_style.h"
#include "upgrade/ugd_upgradeColumns.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QList<int> kReportColumns{UPGRADE_COLUMN_IP, UPGRADE_COLUMN_PORT, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                                UPGRADE_COLUMN_RESULT};
// The version column holds the version after a successful upgrade; this one, beside it, the one before.
constexpr int kVersionBeforeAt = 4;

QString resultText(const CUIDeviceBean &working)
{
    if (working.m_lUpgradeStatus == OPERATE_NO_STATUS)
        return ExportUgdReoprt::tr("Unupgraded");
    const QString text = CCustomUgdTableModel::getOperateStatusText(working);
    // A package refused before its upload names the file and the reason.
    const QString refusal = getPackageRefusal(working);
    if (working.m_lUpgradeStatus == OPERATE_UPLOAD_FAILED && !refusal.isEmpty())
        return QStringLiteral("%1 (%2)").arg(text, refusal);
    return text;
}

// The version before an upgrade that succeeded; empty for any other row.
QString versionBefore(const CUIDeviceBean &working)
{
    return working.m_lUpgradeStatus == OPERATE_UPGRADE_SUCCEED ? getVersionBefore(working) : QString();
}

// Address, model and versions come from the device and are written so that a spreadsheet shows them as
// text; the port and the result are the program's own.
QString reportLine(const QStringList &fields)
{
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    for (int i = 0; i < fields.size(); ++i) {
        const bool fromDevice = i == 0 || i == 2 || i == 3 || i == kVersionBeforeAt;
        if (fromDevice)
            writer.text(fields.at(i));
        else
            writer.own(fields.at(i));
    }
    return writer.endRow().content();
}

} // namespace

ExportUgdReoprt::ExportUgdReoprt(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("ExportUgdReoprt"));
    resize(368, 300);
    setWindowTitle(tr("Export Report"));
    setMaxBtnVisible(false);
    setStyleSheet(upgradeDialogStyleSheet());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(30, 46, 30, 30);
    outer->setSpacing(18);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("Export Report"), this);
    title->setStyleSheet(QStringLiteral("font-weight:bold;"));
    top->addWidget(title);
    top->addStretch(1);
    m_pExportBtn = new QPushButton(tr("Export"), this);
    m_pExportBtn->setObjectName(QStringLiteral("oUpgExportBtn"));
    m_pExportBtn->setMinimumWidth(80);
    m_pExportBtn->setFixedHeight(30);
    top->addWidget(m_pExportBtn);
    outer->addLayout(top);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(16);
    const QStringList captions{tr("Total device(s):"), tr("Device(s) to upgrade:"), tr("Succeeded:"), tr("Failed:")};
    const char *names[] = {"labNum", "labUgdNum", "labSucceedNum", "labFailNum"};
    QLabel **numbers[] = {&m_pTotalLbl, &m_pUpgradeLbl, &m_pSucceedLbl, &m_pFailLbl};
    for (int i = 0; i < captions.size(); ++i) {
        auto *bullet = new QPushButton(this);
        bullet->setObjectName(QStringLiteral("btnBullets"));
        bullet->setFixedSize(6, 6);
        bullet->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(bullet, i, 0, Qt::AlignVCenter);
        grid->addWidget(new QLabel(captions.at(i), this), i, 1);
        *numbers[i] = new QLabel(QStringLiteral("0"), this);
        (*numbers[i])->setObjectName(QLatin1String(names[i]));
        grid->addWidget(*numbers[i], i, 2);
    }
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    connect(m_pExportBtn, &QPushButton::clicked, this, &ExportUgdReoprt::slotExportClicked);
}

ExportUgdReoprt::~ExportUgdReoprt() = default;

bool ExportUgdReoprt::isFailure(int statusCopy)
{
    // Every failure status, the update-service ones included, which have no text of their own.
    return getOperateStatusGroup(statusCopy) == OperateStatusGroup::Failure ||
           statusCopy == OPERATE_UPDATE_SERVER_UNKNOWN || statusCopy == OPERATE_UPDATE_EXCHANGE_FAILED;
}

namespace {

// One row of the report: a device, or one channel of a recorder that an upgrade named.
struct stReportRow
{
    QStringList fields;
    bool toUpgrade = false;
    bool succeeded = false;
    bool failed = false;
};

// The rows the report writes for the devices, in their order: a device's own row when its upgrade
// scope holds the device, then a row for each channel its scope holds. A channel row carries its
// recorder's port and model, and the channel's version (with the one before a successful upgrade).
QList<stReportRow> reportRows(const QList<CUIDeviceBean> &devices)
{
    QList<stReportRow> rows;
    for (const CUIDeviceBean &device : devices) {
        CUIDeviceBean working = device;
        if (scopeHasDevice(device)) {
            working.m_lUpgradeStatus = working.m_nUpgradeResult;
            stReportRow row;
            row.fields = QStringList{working.m_strIP,      QString::number(working.m_nPort), working.m_strModel,
                                     working.m_strVersion, versionBefore(working),           resultText(working)};
            row.toUpgrade = true;
            row.succeeded = device.m_nUpgradeResult == OPERATE_UPGRADE_SUCCEED;
            row.failed = ExportUgdReoprt::isFailure(device.m_nUpgradeResult);
            rows.append(row);
        }
        if (!scopeHasChannels(device))
            continue;
        // A channel without a status of its own shows the device's result, never the channel before it.
        const qint64 deviceResult = working.m_lUpgradeStatus;
        const QVector<qint32> channels = getUpgradeChannelIds(device);
        for (int i = 0; i < channels.size(); ++i) {
            working.m_lUpgradeChannel = channels.at(i);
            working.m_lUpgradeStatus =
                i < device.m_lstUpgradeChannels.size() ? device.m_lstUpgradeChannels.at(i) : deviceResult;
            const qint64 status = working.m_lUpgradeStatus;
            const bool succeeded = status == OPERATE_UPGRADE_SUCCEED || status == OPERATE_CHN_UPGRADE_SUCCEED;
            const CUIDeviceBean *entry = channelEntry(device, channels.at(i));
            stReportRow row;
            row.fields = QStringList{channelRowText(device.m_strIP, channels.at(i)),
                                     QString::number(device.m_nPort),
                                     device.m_strModel,
                                     entry ? entry->m_strVersion : QString(),
                                     entry && succeeded ? getVersionBefore(*entry) : QString(),
                                     resultText(working)};
            row.toUpgrade = true;
            row.succeeded = succeeded;
            row.failed = ExportUgdReoprt::isFailure(int(status));
            rows.append(row);
        }
    }
    return rows;
}

} // namespace

void ExportUgdReoprt::setDeviceList(const QList<CUIDeviceBean> &devices)
{
    m_lstDevices = devices;
    // Every device counts once, and every channel an upgrade named counts beside its recorder.
    int total = devices.size();
    int toUpgrade = 0;
    int succeeded = 0;
    int failed = 0;
    for (const CUIDeviceBean &device : devices) {
        if (scopeHasChannels(device))
            total += getUpgradeChannelIds(device).size();
    }
    for (const stReportRow &row : reportRows(devices)) {
        toUpgrade += row.toUpgrade ? 1 : 0;
        succeeded += row.succeeded ? 1 : 0;
        failed += row.failed ? 1 : 0;
    }
    m_pTotalLbl->setText(QString::number(total));
    m_pUpgradeLbl->setText(QString::number(toUpgrade));
    m_pSucceedLbl->setText(QString::number(succeeded));
    m_pFailLbl->setText(QString::number(failed));
}

int ExportUgdReoprt::reportRowCount(const QList<CUIDeviceBean> &devices)
{
    return reportRows(devices).size();
}

QString ExportUgdReoprt::reportText(const QList<CUIDeviceBean> &devices)
{
    QStringList header;
    for (int column : kReportColumns)
        header << CUpgradeColumns::getColumnName(column);
    header.insert(kVersionBeforeAt, tr("Version Before Upgrade"));
    QString text = reportLine(header);
    for (const stReportRow &row : reportRows(devices))
        text += reportLine(row.fields);
    return text;
}

void ExportUgdReoprt::slotExportClicked()
{
    // A report of headers alone would tell the user it holds results when it holds none.
    if (reportRowCount(m_lstDevices) == 0) {
        CMsgDlg box(tr("Message"),
                    tr("The selected devices have no upgrade result to export. Upgrade them first, then export "
                       "the report."),
                    CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    const QString path = CVXFileDialog::ask(this, CVXFileDialog::SaveFile, tr("Export Report"),
                                            QString::fromStdString(getAppDirPathStd()) + tr("Upgrade Report"),
                                            tr("Upgrade Report") + QStringLiteral("(*.csv)"));
    if (path.isEmpty())
        return;
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    writer.raw(reportText(m_lstDevices));
    if (!writer.save(path, false)) {
        CMsgDlg box(tr("Message"), tr("Failed to open file."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Exported!"));
}
