/*
 * Lets the user choose how devices or recorder channels are upgraded and prepares
 * m_oUpgradeDevList for that choice before the dialog is accepted. Online and file mode fill the
 * list at once from the devices the dialog was opened with; template mode reads a CSV file in a
 * background job and goes on in its callback. Each route ends in confirmUpgrade. Template export
 * runs the other way: a device template first requests logins through a signal, collects their
 * results in slotLoginFinish and then writes the file, again in the background.
 */
#include "upgrade/ugd_deviceUpgrade.h"

#include "common/common_csv.h"
#include "common/common_firmwarePackage.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "upgrade/thread_maintain.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_checkOutcome.h"
#include "upgrade/ugd_style.h"
#include "upgrade/ugd_upgradeDeviceFile.h"
#include "upgrade/ugd_upgradeTemplateFile.h"
#include "widgets/filedialog.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/waitingdlg.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QVBoxLayout>

namespace {

// These values are both grid rows and indexes into m_rows, so their order has to match the order
// in which buildForm registers the rows.
enum Row
{
    RowMode = 0,
    RowCheckDownload,
    RowExport,
    RowPath,
    RowNote,
    RowConfig,
    RowMaxUpgrades,
    RowTime,
    RowOnlinePath
};

// Guards g_settingsRunner, which is shared by all instances of the dialog.
QMutex g_runnerMutex;
CDeviceUpgrade::SettingsRunner g_settingsRunner;

QList<int> columnsOf(int kind)
{
    if (kind == CDeviceUpgrade::TEMPLATE_DEVICE)
        return {UPGRADE_COLUMN_IP,     UPGRADE_COLUMN_PORT,       UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                UPGRADE_COLUMN_SERIAL, UPGRADE_COLUMN_PROTO_NAME, UPGRADE_COLUMN_TYPE,  UPGRADE_COLUMN_PATH};
    if (kind == CDeviceUpgrade::TEMPLATE_CHANNEL)
        return {UPGRADE_COLUMN_IP, UPGRADE_COLUMN_PORT, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                UPGRADE_COLUMN_PATH};
    return {};
}

// The extension is looked for anywhere in the text and in lower case. Besides checking a chosen
// file, this tells whether a remembered path names a file or just a folder.
bool isPackageName(const QString &text)
{
    return text.contains(QLatin1String(".zip")) || text.contains(QLatin1String(".bin")) ||
           text.contains(QLatin1String(".tgz"));
}

// The models among the devices, each once, in the order met.
QStringList modelsOf(const QList<CUIDeviceBean> &devices)
{
    QStringList models;
    for (const CUIDeviceBean &device : devices) {
        if (!models.contains(device.m_strModel))
            models.append(device.m_strModel);
    }
    return models;
}

} // namespace

void CDeviceUpgrade::setSettingsRunner(SettingsRunner runner)
{
    QMutexLocker locker(&g_runnerMutex);
    g_settingsRunner = std::move(runner);
}

CDeviceUpgrade::CDeviceUpgrade(QList<CUIDeviceBean> devices, QWidget *parent)
    : DialogEx(parent)
    , m_oDevList(std::move(devices))
{
    // The widgets have to exist before anything below sets their texts or visibility.
    buildForm();
    setMaxBtnVisible(false);

    m_pWaitWidget = new WaitWidget(false, true, false, false);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->hide();

    // Checked before the signals are connected, so slotUpgradeTypeChanged does not run here. It
    // would show the Check and Download row for a channel upgrade as well; mode, path and rows are
    // therefore set by hand.
    m_pTemplateRadio->setChecked(true);
    m_nUpgradeType = UPGRADE_TEMPLATE;

    m_strTemplatePath = getCfgValue(QStringLiteral("UpgradeTemplatePath")).toString();
    m_strOnlinePath = getCfgValue(QStringLiteral("UpgradeOnlinePath")).toString();
    m_strFilePath = getCfgValue(QStringLiteral("UpgradeFilePath")).toString();
    m_pOnlinePathLbl->setText(m_strOnlinePath);
    m_pPathEdit->setText(m_strTemplatePath);

    // Opened for a channel upgrade, the dialog hides Check and Download; it comes back, as in a device
    // upgrade, once the user returns to Template File from another mode.
    setRowVisible(RowCheckDownload,
                  !m_oDevList.isEmpty() && getUpgradeScope(m_oDevList.first()) == kUpgradeScopeDevice);
    showParams();
    setRowVisible(RowOnlinePath, false);
    // The rows that come and go with the mode keep their room, so the mode buttons and Browse stay
    // where the user saw them when the mode changes.
    for (int row : {RowCheckDownload, RowExport, RowPath, RowOnlinePath})
        keepRowRoom(row);

    // A mode change toggles two buttons, the one going off and the one going on. The slot reads
    // the buttons' states rather than the signal's argument, so running it twice leaves the same
    // rows visible.
    for (QRadioButton *radio : {m_pTemplateRadio, m_pOnlineRadio, m_pFileRadio})
        connect(radio, &QRadioButton::toggled, this, &CDeviceUpgrade::slotUpgradeTypeChanged);
    connect(m_pBrowseBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotChooseUgdFile);
    connect(m_pExportBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotExportTemplateFile);
    connect(m_pCfgBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotConfigClicked);
    connect(m_pCheckDwdBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotCheckDwnClicked);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotOkBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CDeviceUpgrade::slotCancelClicked);
}

CDeviceUpgrade::~CDeviceUpgrade()
{
    delete m_pWaitWidget;
}

void CDeviceUpgrade::buildForm()
{
    setObjectName(QStringLiteral("CDeviceUpgrade"));
    resize(571, 502);
    setWindowTitle(tr("Upgrade"));
    setStyleSheet(upgradeDialogStyleSheet());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 30, 0, 0);
    outer->setSpacing(0);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(30, 24, 30, 16);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(14);
    grid->setColumnStretch(1, 1);
    auto label = [body](const QString &text) {
        auto *lbl = new QLabel(text, body);
        lbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return lbl;
    };
    // Places a row in the grid and records its widgets under the same number, padding m_rows where
    // needed. Caption or field may be null, as for the note, which has no caption.
    auto addRow = [this, grid](int row, QWidget *caption, QWidget *field) {
        QList<QWidget *> widgets;
        if (caption) {
            grid->addWidget(caption, row, 0);
            widgets << caption;
        }
        if (field) {
            grid->addWidget(field, row, 1);
            widgets << field;
        }
        while (m_rows.size() <= row)
            m_rows.append(QList<QWidget *>());
        m_rows[row] = widgets;
    };

    auto *modes = new QWidget(body);
    auto *modesLayout = new QHBoxLayout(modes);
    modesLayout->setContentsMargins(0, 0, 0, 0);
    modesLayout->setSpacing(20);
    m_pTemplateRadio = new QRadioButton(tr("Template File"), modes);
    m_pTemplateRadio->setObjectName(QStringLiteral("radioLocalUpgrade"));
    m_pOnlineRadio = new QRadioButton(tr("Online Upgrade"), modes);
    m_pOnlineRadio->setObjectName(QStringLiteral("radioOnLineUpgrade"));
    m_pFileRadio = new QRadioButton(tr("File Upgrade"), modes);
    m_pFileRadio->setObjectName(QStringLiteral("radioFileUpgrade"));
    // The three buttons share one parent, which is what makes Qt treat them as mutually exclusive.
    for (QRadioButton *radio : {m_pTemplateRadio, m_pOnlineRadio, m_pFileRadio})
        modesLayout->addWidget(radio);
    modesLayout->addStretch(1);
    addRow(RowMode, label(tr("Upgrade Mode:")), modes);

    auto buttonField = [body](QPushButton *btn) {
        auto *field = new QWidget(body);
        auto *layout = new QHBoxLayout(field);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(btn);
        layout->addStretch(1);
        return field;
    };
    m_pCheckDwdBtn = new QPushButton(tr("Check and Download"), body);
    m_pCheckDwdBtn->setObjectName(QStringLiteral("oUpgExportBtn"));
    m_pCheckDwdBtn->setMinimumSize(140, 30);
    addRow(RowCheckDownload, label(tr("Check and Download:")), buttonField(m_pCheckDwdBtn));
    m_pExportBtn = new QPushButton(tr("Export"), body);
    m_pExportBtn->setObjectName(QStringLiteral("oUpgExportBtn"));
    m_pExportBtn->setMinimumSize(80, 30);
    addRow(RowExport, label(tr("Export Template:")), buttonField(m_pExportBtn));

    auto *pathField = new QWidget(body);
    auto *pathLayout = new QHBoxLayout(pathField);
    pathLayout->setContentsMargins(0, 0, 0, 0);
    pathLayout->setSpacing(8);
    m_pPathEdit = new QLineEdit(pathField);
    m_pPathEdit->setObjectName(QStringLiteral("oBrowseLineEdit"));
    // The path cannot be typed; it changes through Browse, a mode change or a finished download.
    m_pPathEdit->setFocusPolicy(Qt::NoFocus);
    m_pPathEdit->setReadOnly(true);
    m_pPathEdit->setFixedHeight(30);
    m_pBrowseBtn = new QPushButton(tr("Browse"), pathField);
    m_pBrowseBtn->setObjectName(QStringLiteral("oBrowseBtn"));
    m_pBrowseBtn->setFixedSize(80, 30);
    pathLayout->addWidget(m_pPathEdit, 1);
    pathLayout->addWidget(m_pBrowseBtn);
    addRow(RowPath, label(tr("File Path:")), pathField);

    m_pNoteLbl = new QLabel(body);
    m_pNoteLbl->setObjectName(QStringLiteral("AboutLabel1"));
    m_pNoteLbl->setWordWrap(true);
    m_pNoteLbl->setText(tr("Note: This mode uses a template that specifies paths to upgrade packages on your "
                           "computer and uses them to upgrade different types of devices."));
    addRow(RowNote, nullptr, m_pNoteLbl);

    auto *cfgCaption = new QWidget(body);
    auto *cfgLayout = new QHBoxLayout(cfgCaption);
    cfgLayout->setContentsMargins(0, 0, 0, 0);
    cfgLayout->setSpacing(6);
    auto *bullet = new QLabel(cfgCaption);
    bullet->setObjectName(QStringLiteral("labHint"));
    bullet->setFixedSize(4, 14);
    cfgLayout->addWidget(bullet);
    auto *cfgTitle = new QLabel(tr("Upgrade Config"), cfgCaption);
    cfgTitle->setStyleSheet(QStringLiteral("font-weight:bold;"));
    cfgLayout->addWidget(cfgTitle);
    m_pCfgBtn = new QPushButton(cfgCaption);
    m_pCfgBtn->setObjectName(QStringLiteral("oUpgradeCfgBtn"));
    m_pCfgBtn->setIcon(QIcon(QStringLiteral(":/images/title_config.png")));
    m_pCfgBtn->setIconSize(QSize(16, 16));
    m_pCfgBtn->setFixedSize(20, 20);
    m_pCfgBtn->setCursor(Qt::PointingHandCursor);
    m_pCfgBtn->setToolTip(tr("Upgrade Config"));
    cfgLayout->addWidget(m_pCfgBtn);
    cfgLayout->addStretch(1);
    // The caption spans both columns, so addRow does not fit and the row is registered by hand.
    // The append lands on index 5, RowConfig, only because rows 0 to 4 were registered before it;
    // a row inserted earlier must keep this in step.
    grid->addWidget(cfgCaption, RowConfig, 0, 1, 2);
    m_rows.append({cfgCaption});

    m_pMaxUpNumLbl = new QLabel(body);
    m_pMaxUpNumLbl->setObjectName(QStringLiteral("oMaxUpNumlbl"));
    addRow(RowMaxUpgrades, label(tr("Max Upgrades:")), m_pMaxUpNumLbl);
    m_pTimeRangeLbl = new QLabel(body);
    m_pTimeRangeLbl->setObjectName(QStringLiteral("oTimeRangeLbl"));
    addRow(RowTime, label(tr("Upgrade Time:")), m_pTimeRangeLbl);
    m_pOnlinePathLbl = new QLabel(body);
    m_pOnlinePathLbl->setObjectName(QStringLiteral("oOnlinePathLbl"));
    m_pOnlinePathLbl->setWordWrap(true);
    addRow(RowOnlinePath, label(tr("Online Upgrade Path:")), m_pOnlinePathLbl);
    // The empty row below the last one takes the spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(RowOnlinePath + 1, 1);
    outer->addWidget(body, 1);

    auto *bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("oUgdOnlineStatus"));
    bottom->setMinimumHeight(50);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(10, 8, 20, 8);
    buttons->setSpacing(8);
    buttons->addStretch(1);
    m_pOkBtn = new QPushButton(tr("Upgrade"), bottom);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pCancelBtn = new QPushButton(tr("Cancel"), bottom);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    for (QPushButton *btn : {m_pOkBtn, m_pCancelBtn}) {
        btn->setFixedSize(80, 30);
        buttons->addWidget(btn);
    }
    outer->addWidget(bottom);
}

void CDeviceUpgrade::setRowVisible(int row, bool visible)
{
    // A row number that was never registered yields an empty list, so the call then does nothing.
    for (QWidget *widget : m_rows.value(row))
        widget->setVisible(visible);
}

void CDeviceUpgrade::keepRowRoom(int row)
{
    for (QWidget *widget : m_rows.value(row)) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    }
}

void CDeviceUpgrade::showParams()
{
    m_pMaxUpNumLbl->setText(QString::number(m_oUpParamCfg.nThreadCount));
    if (m_oUpParamCfg.bTimeEnable)
        m_pTimeRangeLbl->setText(m_oUpParamCfg.oStartTime.toString(CUpgParamCfg::kTimeFormat) + QStringLiteral(" ~ ") +
                                 m_oUpParamCfg.oEndTime.toString(CUpgParamCfg::kTimeFormat));
    // With the time limit off, the label may still hold an older range, but the whole row is
    // hidden.
    setRowVisible(RowTime, m_oUpParamCfg.bTimeEnable);
}

void CDeviceUpgrade::setTemplateType(int type)
{
    m_nTemplateType = type;
    // A written template leaves the dialog what it was opened for.
    if (type != TEMPLATE_WRITTEN)
        m_bChannelUpgrade = type == TEMPLATE_CHANNEL;
    m_oColumnList = columnsOf(type);
    // m_nExportType keeps the last device or channel kind. After TEMPLATE_WRITTEN it still tells
    // writeTemplateFile which kind a repeated export has to produce.
    if (type == TEMPLATE_DEVICE || type == TEMPLATE_CHANNEL)
        m_nExportType = type;
}

void CDeviceUpgrade::warn(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

bool CDeviceUpgrade::ask(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgQuery, this);
    // Only a result of 1 counts as consent; closing the box in another way means no.
    return box.exec() == 1;
}

// ---- Modes and files ----------------------------------------------------------------------------------

void CDeviceUpgrade::slotUpgradeTypeChanged()
{
    const bool templateMode = m_pTemplateRadio->isChecked();
    const bool online = m_pOnlineRadio->isChecked();
    // Export and Check and Download belong to template mode. The path field serves template and
    // file mode, and online mode shows its own path row in its place.
    setRowVisible(RowExport, templateMode);
    setRowVisible(RowCheckDownload, templateMode);
    setRowVisible(RowPath, !online);
    setRowVisible(RowOnlinePath, online);
    if (templateMode) {
        m_pPathEdit->setText(m_strTemplatePath);
        m_pNoteLbl->setText(tr("Note: This mode uses a template that specifies paths to upgrade packages on your "
                               "computer and uses them to upgrade different types of devices."));
        m_nUpgradeType = UPGRADE_TEMPLATE;
    } else if (online) {
        m_pNoteLbl->setText(tr("Note: This mode obtains upgrade packages from the cloud to upgrade various types of "
                               "devices."));
        m_nUpgradeType = UPGRADE_ONLINE;
    } else if (m_pFileRadio->isChecked()) {
        // Template and file mode keep separate paths, so switching between them puts each one's
        // own path back into the shared field.
        m_pPathEdit->setText(m_strFilePath);
        m_pNoteLbl->setText(tr("Note: This mode uploads upgrade files to upgrade devices of the same type."));
        m_nUpgradeType = UPGRADE_FILE;
    }
}

void CDeviceUpgrade::slotChooseUgdFile()
{
    QString start;
    QString filter;
    if (m_nUpgradeType == UPGRADE_TEMPLATE) {
        filter = QStringLiteral("csv Files(*.csv)");
        start = m_strTemplatePath;
        // Reduces a file path to its folder with the slash kept: "C:/up/list.csv" has its last
        // slash at index 5, so left(6) gives "C:/up/". Without a slash lastIndexOf returns -1 and
        // the start folder becomes empty.
        if (start.contains(QLatin1String(".csv")))
            start = start.left(start.lastIndexOf(QLatin1Char('/')) + 1);
    } else {
        filter = QStringLiteral("zip Files (*.zip);;bin Files (*.bin);;tgz Files (*.tgz)");
        start = m_strFilePath;
        if (isPackageName(start))
            start = start.left(start.lastIndexOf(QLatin1Char('/')) + 1);
    }
    const QString chosen = CVXFileDialog::ask(this, CVXFileDialog::OpenFile, tr("Select Upgrade File"), start, filter);
    // A cancelled file dialog leaves the path and the stored setting untouched.
    if (chosen.isEmpty())
        return;
    if (m_nUpgradeType == UPGRADE_TEMPLATE) {
        m_strTemplatePath = chosen;
        // Stored at once, even if no upgrade follows; the constructor reads it back for the next
        // dialog.
        setCfgValue(QStringLiteral("UpgradeTemplatePath"), chosen);
    } else {
        m_strFilePath = chosen;
        setCfgValue(QStringLiteral("UpgradeFilePath"), chosen);
    }
    m_pPathEdit->setText(chosen);
}

// ---- Upgrade ------------------------------------------------------------------------------------------

void CDeviceUpgrade::slotOkBtnClicked()
{
    const QString path = m_pPathEdit->text();
    if (m_nUpgradeType == UPGRADE_TEMPLATE) {
        if (path.isEmpty() || !path.contains(QLatin1String(".csv"))) {
            warn(tr("Please select the upgrade file."));
            return;
        }
        // Reading runs in the background, so the question to the user is asked from its callback
        // and this slot must not go on to confirmUpgrade.
        readTemplateFile(path);
        return;
    } else if (m_nUpgradeType == UPGRADE_ONLINE) {
        // An online upgrade asks the update service first: without one it could only fail later.
        if (!CMaintainThread::isUpdateServiceConfigured()) {
            warn(CUgdCheckOutcome::serviceNotConfigured());
            return;
        }
        // The event type is set on a copy, so m_oDevList stays unmarked for another attempt in a
        // different mode.
        m_oUpgradeDevList = m_oDevList;
        for (CUIDeviceBean &device : m_oUpgradeDevList)
            device.m_nEventType = loginEventCode(ELoginEvent::UpgradeCheck);
    } else {
        if (path.isEmpty() || !isPackageName(path)) {
            warn(tr("Please select the upgrade file."));
            return;
        }
        QString reason;
        // The file is checked before any device is prepared, and the reason for a refusal is shown
        // to the user.
        if (!CFirmwarePackage::check(path, &reason)) {
            warn(tr("The upgrade file was refused:\n%1").arg(CFirmwarePackage::refusal(path, reason)));
            return;
        }
        // One file for all: the mode is meant for devices (or recorder channels) of one model.
        const bool channels = m_bChannelUpgrade;
        const QStringList models = channels ? m_lstChannelModels : modelsOf(m_oDevList);
        // Models A, B, A are reduced to A, B, and two entries bring up the question; a single
        // model passes without one. Declining returns before m_oUpgradeDevList is changed and
        // leaves the dialog open.
        if (models.size() > 1 &&
            !ask((channels ? tr("The selected channels are of different models (%1). Upload this file to all of "
                                "them?")
                           : tr("The selected devices are of different models (%1). Upload this file to all of "
                                "them?"))
                     .arg(models.join(QStringLiteral(", ")))))
            return;
        m_oUpgradeDevList = m_oDevList;
        for (CUIDeviceBean &device : m_oUpgradeDevList) {
            device.m_strUpgradePath = path;
            device.m_nEventType = loginEventCode(ELoginEvent::LocalUpgrade);
            // The file list gets one entry per channel id: three ids give the same path three
            // times. A bean without channel ids ends with an empty list and carries just
            // m_strUpgradePath.
            const int channels = getUpgradeChannelIds(device).size();
            device.m_lstUpgradeFiles.clear();
            for (int i = 0; i < channels; ++i)
                device.m_lstUpgradeFiles.append(path);
        }
    }
    confirmUpgrade();
}

void CDeviceUpgrade::confirmUpgrade()
{
    // When a task is already set, the question warns that it will be overwritten, because
    // accepting replaces it.
    const QString question = m_oUpParamCfg.bTaskEnable ? tr("An upgrade task already exists. Overwrite it?")
                                                       : tr("Do you want to upgrade the software?");
    // Declining keeps the dialog open with the choices made so far.
    if (ask(question))
        accept();
}

void CDeviceUpgrade::slotCancelClicked()
{
    reject();
}

void CDeviceUpgrade::done(int result)
{
    // Both accept() and reject() end here, so a template read still under way is cancelled and the
    // wait widget and Upgrade button are reset however the dialog is closed.
    m_templateRead.cancel();
    m_pWaitWidget->hide();
    m_pOkBtn->setEnabled(true);
    DialogEx::done(result);
}

void CDeviceUpgrade::readTemplateFile(const QString &path)
{
    // One read at a time: a further request while a file is being read is ignored.
    if (m_templateRead.isRunning())
        return;
    // Emptied first, so devices prepared by an earlier attempt cannot remain while the new file is
    // read.
    m_oUpgradeDevList.clear();
    m_pOkBtn->setEnabled(false);
    m_pWaitWidget->setGeometry(0, 0, width(), height());
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
    // The job gets its own copies of the path and device list and hands back a TemplateRead, so it
    // does not touch the dialog's members. The second function updates widgets and therefore has
    // to run on the window thread.
    m_templateRead = CDevJobRunner::run(
        this,
        [path, devices = m_oDevList]() {
            TemplateRead read;
            read.reader = QThread::currentThreadId();
            read.nResult = CUpgradeTemplateFile::read(path, devices, &read.prepared, &read.refused);
            return read;
        },
        [this](const TemplateRead &read) {
            m_templateReader = read.reader;
            m_pWaitWidget->hide();
            m_pOkBtn->setEnabled(true);
            // The user is asked to confirm only after the import has accepted the template;
            // otherwise the warning shown there is the end of this attempt.
            if (importTemplateFile(read))
                confirmUpgrade();
        });
}

bool CDeviceUpgrade::importTemplateFile(const TemplateRead &read)
{
    const QStringList &refused = read.refused;
    m_oUpgradeDevList = read.prepared;
    switch (CUpgradeTemplateFile::Result(read.nResult)) {
    case CUpgradeTemplateFile::OpenFailed:
        warn(tr("Failed to open file."));
        return false;
    case CUpgradeTemplateFile::Invalid:
        warn(tr("The imported file is invalid. Please download the template and try again."));
        return false;
    case CUpgradeTemplateFile::Read:
        break;
    }
    // Nothing is uploaded while the template names anything but firmware packages.
    if (!refused.isEmpty()) {
        // One refused file rejects the whole template: with nine good rows and one bad one, none
        // of the ten is kept for upgrading.
        m_oUpgradeDevList.clear();
        warn(tr("These upgrade files were refused:\n%1").arg(refused.join(QLatin1Char('\n'))));
        return false;
    }
    // A well-formed template can still yield nothing, for example one written for other devices.
    if (m_oUpgradeDevList.isEmpty()) {
        warn(tr("No row of the upgrade template matches the selected devices."));
        return false;
    }
    return true;
}

// ---- Template export ----------------------------------------------------------------------------------

void CDeviceUpgrade::slotExportTemplateFile()
{
    const QString path = CVXFileDialog::ask(this, CVXFileDialog::SaveFile, tr("Export Upgrade Template"),
                                            getAppDirPath() + tr("Upgrade Template"), tr("Upgrade Template(*.csv)"));
    if (path.isEmpty())
        return;
    m_strExportPath = path;
    // Checked without emptying it: the file is replaced only once the template is complete.
    QFile probe(path);
    // Append mode shows whether the path can be written without cutting off existing content, but
    // it creates the file when there is none.
    if (!probe.open(QIODevice::Append)) {
        warn(tr("Failed to open file."));
        return;
    }
    // Existence is judged by size. A file of zero bytes is removed again below, so an export that
    // stops before saving leaves no empty file behind.
    const bool existed = probe.size() > 0;
    probe.close();
    if (!existed)
        QFile::remove(path);
    m_pWaitWidget->setGeometry(0, 0, width(), height());
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
    // After a successful export the type is TEMPLATE_WRITTEN, so a repeated device export also
    // takes this direct way and uses the details stored by the earlier logins.
    if (m_nTemplateType != TEMPLATE_DEVICE) {
        writeTemplateFile();
        return;
    }
    // The device template needs the prototype name and version details only a login provides.
    m_setLoggedIn.clear();
    // The event type goes on a copy; m_oDevList itself is only updated when the login results come
    // in.
    QList<CUIDeviceBean> devices = m_oDevList;
    for (CUIDeviceBean &device : devices)
        device.m_nEventType = loginEventCode(ELoginEvent::UpgradeCheckInfo);
    // The signal passes a reference to this local list, so a receiver has to take what it needs
    // before the emit returns.
    emit sigLoginDev(devices);
}

void CDeviceUpgrade::slotLoginFinish(CUIDeviceBean &oBean)
{
    {
        QMutexLocker locker(&m_oMutex);
        for (CUIDeviceBean &device : m_oDevList) {
            // Results are matched by address and port, and each entry with that pair takes the
            // values over. The serial number cannot serve as the key because it is one of the
            // values being filled in.
            if (device.m_strIP != oBean.m_strIP || device.m_nPort != oBean.m_nPort)
                continue;
            device.m_strSerialNum = oBean.m_strSerialNum;
            device.m_strProtoName = oBean.m_strProtoName;
            device.m_strUv = oBean.m_strUv;
            device.m_strHv = oBean.m_strHv;
            device.m_strModel = oBean.m_strModel;
            device.m_strVersion = oBean.m_strVersion;
        }
    }
    // Each device counts once, however often its login is reported.
    m_setLoggedIn.insert(deviceRowKey(oBean));
    // The file waits until there are as many different keys as devices. With three devices,
    // reports for A, A and B make two keys and the export waits; C makes three and it goes on.
    if (m_setLoggedIn.size() < m_oDevList.size())
        return;
    // Reset so that the next export counts its logins from zero.
    m_setLoggedIn.clear();
    // Login results that arrive when no device template is pending still refresh the list above
    // but write no file.
    if (m_nTemplateType != TEMPLATE_DEVICE)
        return;
    writeTemplateFile();
}

void CDeviceUpgrade::writeTemplateFile()
{
    // A second request during a running write is dropped, so two jobs never write the export file
    // at once.
    if (m_templateWrite.isRunning())
        return;
    // The template is read again by the import here and by the Add file: a device either would refuse
    // or read otherwise is left out, and named with the reason. Reading each device back takes a while
    // for a long list, so it is done off the window thread.
    const CUpgradeDeviceFile::Kind kind = m_nExportType == TEMPLATE_CHANNEL ? CUpgradeDeviceFile::Kind::ChannelTemplate
                                                                            : CUpgradeDeviceFile::Kind::DeviceTemplate;
    // Path, kind and devices are copied into the job, so later changes to the dialog do not affect
    // the file being written.
    m_templateWrite = CDevJobRunner::run(
        this,
        [path = m_strExportPath, kind, devices = m_oDevList]() {
            return CUpgradeDeviceFile::save(path, kind, devices);
        },
        [this](const CUpgradeDeviceFile::Outcome &outcome) {
            m_pWaitWidget->hide();
            if (!outcome.saved) {
                warn(tr("Failed to open file."));
                return;
            }
            // Reached only after a successful save; a failed one keeps the type, so a device
            // export would ask for logins again.
            setTemplateType(TEMPLATE_WRITTEN);
            // Devices left out do not make the export fail: the file is saved, the log gets the
            // full list, the warning gets the form shownList prepares, and the success tip still
            // follows.
            if (!outcome.leftOut.isEmpty()) {
                LOG_ERROR(QStringLiteral("Devices left out of the upgrade template: %1")
                              .arg(outcome.leftOut.join(QStringLiteral("; "))));
                warn(tr("These devices were left out of the upgrade template, which cannot keep their values as "
                        "they are:\n%1")
                         .arg(CUpgradeDeviceFile::shownList(outcome.leftOut)));
            }
            TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Export template successfully!"));
        });
}

// ---- Check and download, settings ---------------------------------------------------------------------

void CDeviceUpgrade::slotCheckDwnClicked()
{
    // The button stays disabled until slotCheckDwnFinish runs, so each way a check can end,
    // including one that finds nothing, has to lead there.
    m_pCheckDwdBtn->setText(tr("Downloading..."));
    m_pCheckDwdBtn->setEnabled(false);
    emit sigCheckDownload();
}

void CDeviceUpgrade::slotCheckDwnFinish(QString strPath)
{
    // An empty path: the check found nothing to download.
    if (m_nUpgradeType == UPGRADE_TEMPLATE && !strPath.isEmpty())
        m_pPathEdit->setText(strPath);
    // The button is given back whatever the path and the current mode are, even when the result is
    // not shown in the path field.
    m_pCheckDwdBtn->setText(tr("Check and Download"));
    m_pCheckDwdBtn->setEnabled(true);
}

void CDeviceUpgrade::slotConfigClicked()
{
    SettingsRunner runner;
    {
        // The runner is copied under the lock and called after its release. The mutex is not
        // recursive, so a runner that called setSettingsRunner while it was held would deadlock.
        QMutexLocker locker(&g_runnerMutex);
        runner = g_settingsRunner;
    }
    if (!runner)
        return;
    // The callback may arrive after this dialog has been destroyed; the guarded pointer is then
    // null and the settings are ignored here.
    QPointer<CDeviceUpgrade> self(this);
    runner(nullptr, [self](const CUpgParamCfg &param) {
        if (self)
            self->slotMaxUpgradeNum(param);
    });
}

void CDeviceUpgrade::slotMaxUpgradeNum(CUpgParamCfg oParam)
{
    // The settings are stored before showParams reads them, and are passed on through the signal
    // once the labels are up to date.
    m_oUpParamCfg = oParam;
    m_pOnlinePathLbl->setText(oParam.strOnlinePath);
    showParams();
    emit sigMaxUpNumChanged(oParam);
}
