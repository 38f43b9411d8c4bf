#include "basic/basic_mtnmaintainDlg.h"

#include "basic/basic_passwordDlg.h"
#include "common/common_fileName.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "widgets/formstyle.h"
#include "widgets/importbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/nextactionwatch.h"
#include "widgets/vxstylesheet.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const char kDiagnosisKey[] = "DiagnosisInfoStoragePath";
const char kImportKey[] = "ImportConfigPath";
const char kExportKey[] = "ExportConfigPath";

// Operation types of the request.
constexpr int kOpExportDiagnosis = 1;
constexpr int kOpImportCfg = 2;
constexpr int kOpExportCfg = 3;

// Device-type code of indoor stations, which take no configuration import or export.
constexpr qint64 kDevTypeIndoor = 6;

// The path up to and including its last "/" (the folder of a file path); empty when it has none.
QString cutAfterLastSlash(const QString &path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

CMtnmaintainDlg::FileDialogHook CMtnmaintainDlg::s_fileHook;

void CMtnmaintainDlg::setFileDialogHook(FileDialogHook hook)
{
    s_fileHook = std::move(hook);
}

CMtnmaintainDlg::CMtnmaintainDlg(QWidget *parent, const QString &cfgExportFolder, const QString &cfgImportFolder,
                                 const QString &diagnosisFolder)
    : DialogEx(parent)
{
    buildForm();
    setModal(true);
    setMaxBtnVisible(false);
    resize(560, 300);
    setMinimumSize(540, 300);
    setMaximumWidth(600);
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("mtnmaintainDlgExtraSheet")));
    for (CImportBtn *btn : {m_pFileBtn1, m_pFileBtn2, m_pFileBtn3})
        btn->setStyleSheet(namedStyleSheet(QStringLiteral("mtnmaintainDlgBrowseSheet")));

    loadFolders(cfgExportFolder, cfgImportFolder, diagnosisFolder);

    m_pSummaryHold = new CNextActionWatch(this);
    connect(m_pSummaryHold, &CNextActionWatch::sigNextAction, m_pStateLbl, &QLabel::clear);
    connect(m_pFileBtn1, &QPushButton::clicked, this, &CMtnmaintainDlg::on_m_pFileBtn1_clicked);
    connect(m_pFileBtn2, &QPushButton::clicked, this, &CMtnmaintainDlg::on_m_pFileBtn2_clicked);
    connect(m_pFileBtn3, &QPushButton::clicked, this, &CMtnmaintainDlg::on_m_pFileBtn3_clicked);
    connect(m_pExportDiagInfoBtn, &QPushButton::clicked, this, &CMtnmaintainDlg::on_oExportDiagInfoBtn_clicked);
    connect(m_pImportCfgBtn, &QPushButton::clicked, this, &CMtnmaintainDlg::on_oImportCfgBtn_clicked);
    connect(m_pExportCfgBtn, &QPushButton::clicked, this, &CMtnmaintainDlg::on_oExportCfgBtn_clicked);
}

CMtnmaintainDlg::~CMtnmaintainDlg() = default;

void CMtnmaintainDlg::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    // Room for the title bar that DialogEx places by hand.
    outer->setContentsMargins(0, 31, 0, 0);
    outer->setSpacing(0);

    m_pMtnFrame = new QFrame(this);
    m_pMtnFrame->setObjectName(QStringLiteral("oMtnFrame"));
    auto *grid = new QGridLayout(m_pMtnFrame);
    grid->setContentsMargins(20, 15, 20, 20);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    outer->addWidget(m_pMtnFrame);

    auto makeLabel = [this](const QString &text, const char *name) {
        auto *label = new QLabel(text, m_pMtnFrame);
        label->setObjectName(QString::fromLatin1(name));
        label->setToolTip(text);
        return label;
    };
    auto makePathEdit = [this](const char *name) {
        auto *edit = new QLineEdit(m_pMtnFrame);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(250);
        edit->setFixedHeight(30);
        // The text comes only from Browse and the remembered settings.
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setReadOnly(true);
        return edit;
    };
    auto makeBrowse = [](QLineEdit *edit) {
        auto *btn = new CImportBtn(edit);
        btn->setObjectName(QStringLiteral("BasicBtn"));
        btn->setToolTip(btn->text());
        return btn;
    };
    auto makeOpButton = [this](const QString &text, const char *name) {
        auto *btn = new QPushButton(text, m_pMtnFrame);
        btn->setObjectName(QString::fromLatin1(name));
        btn->setToolTip(text);
        btn->setFixedSize(80, 30);
        btn->setCursor(Qt::PointingHandCursor);
        return btn;
    };

    m_pDiagTitleLbl = makeLabel(tr("Diagnosis Info"), "titleLbl");
    m_pDiagPathLbl = makeLabel(tr("Storage Path"), "label_2");
    m_pExportPathEdit = makePathEdit("oExportPathEdit");
    m_pFileBtn1 = makeBrowse(m_pExportPathEdit);
    m_pExportDiagInfoBtn = makeOpButton(tr("Export"), "oExportDiagInfoBtn");

    m_pCfgTitleLbl = makeLabel(tr("Config Management"), "titleLbl");
    m_pImportLbl = makeLabel(tr("Import Settings"), "allCfgFileLabel_2");
    m_pImportCfgEdit = makePathEdit("oImportCfgEdit");
    m_pFileBtn2 = makeBrowse(m_pImportCfgEdit);
    m_pImportCfgBtn = makeOpButton(tr("Import"), "oImportCfgBtn");

    m_pExportLbl = makeLabel(tr("Export Settings"), "allCfgFileLabel_3");
    m_pExportCfgEdit = makePathEdit("oExportCfgEdit");
    m_pFileBtn3 = makeBrowse(m_pExportCfgEdit);
    m_pExportCfgBtn = makeOpButton(tr("Export"), "oExportCfgBtn");

    // The six buttons share one look.
    for (QPushButton *btn : {m_pExportDiagInfoBtn, m_pImportCfgBtn, m_pExportCfgBtn})
        btn->setObjectName(QStringLiteral("BasicBtn"));

    grid->addWidget(m_pDiagTitleLbl, 0, 0, 1, 3);
    grid->addWidget(m_pDiagPathLbl, 1, 0);
    grid->addWidget(m_pExportPathEdit, 1, 1);
    grid->addWidget(m_pExportDiagInfoBtn, 1, 2);
    grid->setRowMinimumHeight(2, 6);
    grid->addWidget(m_pCfgTitleLbl, 3, 0, 1, 3);
    grid->addWidget(m_pImportLbl, 4, 0);
    grid->addWidget(m_pImportCfgEdit, 4, 1);
    grid->addWidget(m_pImportCfgBtn, 4, 2);
    grid->addWidget(m_pExportLbl, 5, 0);
    grid->addWidget(m_pExportCfgEdit, 5, 1);
    grid->addWidget(m_pExportCfgBtn, 5, 2);
    m_pStateLbl = new QLabel(m_pMtnFrame);
    m_pStateLbl->setObjectName(QStringLiteral("oStateLbl"));
    m_pStateLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@textFaint@;")));
    m_pStateLbl->setWordWrap(true);
    grid->addWidget(m_pStateLbl, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(7, 1);
}

void CMtnmaintainDlg::loadFolders(const QString &cfgExportFolder, const QString &cfgImportFolder,
                                  const QString &diagnosisFolder)
{
    m_strDiagPath = getCfgValue(QString::fromLatin1(kDiagnosisKey)).toString();
    m_strExportPath = getCfgValue(QString::fromLatin1(kExportKey)).toString();
    m_strImportPath = getCfgValue(QString::fromLatin1(kImportKey)).toString();
    // A remembered file that has gone since leaves its folder to start from.
    if (!QFileInfo(m_strImportPath).isFile())
        m_strImportPath = cutAfterLastSlash(m_strImportPath);
    m_pImportCfgEdit->setText(m_strImportPath);

    if (m_strDiagPath.isEmpty())
        m_strDiagPath = diagnosisFolder;
    if (m_strExportPath.isEmpty())
        m_strExportPath = cfgExportFolder;
    if (m_strImportPath.isEmpty())
        m_strImportPath = cfgImportFolder;
    m_pExportPathEdit->setText(m_strDiagPath);
    m_pExportCfgEdit->setText(m_strExportPath);
}

namespace {
// The model a configuration file was exported from, as the export names its files
// ("<model>_<address>_config" and an extension); empty for a file named otherwise.
QString exportedModelOf(const QString &path)
{
    static const QRegularExpression name(QStringLiteral("^(.+)_\\d{1,3}(?:\\.\\d{1,3}){3}_config(?:\\.[A-Za-z]+)?$"));
    const QRegularExpressionMatch match = name.match(QFileInfo(path).fileName());
    return match.hasMatch() ? match.captured(1) : QString();
}
} // namespace

void CMtnmaintainDlg::setDevInfo(CUIDeviceBean &bean)
{
    m_oDevInfo = bean;
}

stMtnInfo CMtnmaintainDlg::getMtnInfo() const
{
    return m_stMtnInfo;
}

void CMtnmaintainDlg::confirmRequest()
{
    if (!m_bStaysOpen) {
        accept();
        return;
    }
    emit sigMtnRequest(m_stMtnInfo);
}

void CMtnmaintainDlg::setBusy(bool busy)
{
    for (QPushButton *btn : {m_pExportDiagInfoBtn, m_pImportCfgBtn, m_pExportCfgBtn})
        btn->setEnabled(!busy);
    m_pSummaryHold->disarm();
    m_pStateLbl->setText(busy ? tr("Running... Each device's result shows in the device list.") : QString());
}

void CMtnmaintainDlg::showSummary(const QString &text)
{
    m_pStateLbl->setText(text);
    m_pSummaryHold->arm(this);
}

bool CMtnmaintainDlg::isSuitedForTgz() const
{
    // Cameras, access-control and door stations and indoor stations keep their settings in .tgz files;
    // every other device in .xml files.
    return m_oDevInfo.m_lDevType >= 1 && m_oDevInfo.m_lDevType <= 6;
}

QString CMtnmaintainDlg::askFolder(const QString &caption, const QString &start)
{
    const QString from = start.isEmpty() ? QDir::homePath() : start;
    if (s_fileHook)
        return s_fileHook(true, caption, from, QString());
    return QFileDialog::getExistingDirectory(this, caption, from, QFileDialog::ShowDirsOnly);
}

QString CMtnmaintainDlg::askFile(const QString &caption, const QString &start, const QString &filter)
{
    const QString from = start.isEmpty() ? QDir::homePath() : start;
    if (s_fileHook)
        return s_fileHook(false, caption, from, filter);
    return QFileDialog::getOpenFileName(this, caption, from, filter);
}

int CMtnmaintainDlg::showMessage(const QString &text, int kind)
{
    auto *box = new CMsgDlg(tr("Message"), text, kind, this);
    const int ret = box->exec();
    delete box;
    return ret;
}

CPasswordDlg *CMtnmaintainDlg::passwordDlg()
{
    // Made when first asked for, not with the dialog: most openings never ask, and making it held the
    // opening turn a few milliseconds more. Made after the look is applied, it keeps its own.
    if (!m_pPasswordDlg)
        m_pPasswordDlg = new CPasswordDlg(this);
    return m_pPasswordDlg;
}

bool CMtnmaintainDlg::askPassword(const QString &title, bool confirm)
{
    CPasswordDlg *prompt = passwordDlg();
    // A password that encrypts a file is typed twice: a typo would lock the file for good.
    prompt->setConfirmMode(confirm);
    prompt->setWindowTitle(title);
    prompt->titleBar()->setTitle(title);
    if (prompt->exec() != QDialog::Accepted)
        return false;
    m_stMtnInfo.m_strPassword = prompt->getPassword();
    return true;
}

void CMtnmaintainDlg::on_m_pFileBtn1_clicked()
{
    const QString folder = askFolder(tr("Export Diagnosis Info"), m_strDiagPath);
    if (folder.isEmpty())
        return;
    m_strDiagPath = folder;
    setCfgValue(QString::fromLatin1(kDiagnosisKey), m_strDiagPath);
    m_pExportPathEdit->setText(m_strDiagPath);
}

void CMtnmaintainDlg::on_m_pFileBtn2_clicked()
{
    QString filter;
    if (isSuitedForTgz()) {
        if (m_strImportPath.contains(QLatin1String(".tgz")))
            m_strImportPath = cutAfterLastSlash(m_strImportPath);
        // The chooser opens on its first entry: plain and encrypted exports alike. A protected file of
        // another origin may carry no extension: the last entry must match names without a dot, which
        // "*.*" does not on this platform.
        filter = tr("Configuration Files (*.tgz *%1);; tgz Files (*.tgz);; Encrypted Files (*%1);; All Files (*)")
                     .arg(protectedConfigExtension());
    } else {
        if (m_strImportPath.contains(QLatin1String(".xml")))
            m_strImportPath = cutAfterLastSlash(m_strImportPath);
        filter = tr("xml Files(*.xml)");
    }
    // Nothing chosen before: the files to import are most likely the ones this dialog exported.
    const QString start = m_strImportPath.isEmpty() ? m_strExportPath : m_strImportPath;
    const QString file = askFile(tr("Select Configuration File"), start, filter);
    if (file.isEmpty())
        return;
    m_strImportPath = QFileInfo(file).filePath();
    setCfgValue(QString::fromLatin1(kImportKey), m_strImportPath);
    m_pImportCfgEdit->setText(m_strImportPath);
    m_strImportPath = cutAfterLastSlash(m_strImportPath);
}

void CMtnmaintainDlg::on_m_pFileBtn3_clicked()
{
    const QString folder = askFolder(tr("Export Device Config"), m_strExportPath);
    if (folder.isEmpty())
        return;
    m_strExportPath = folder;
    setCfgValue(QString::fromLatin1(kExportKey), m_strExportPath);
    m_pExportCfgEdit->setText(m_strExportPath);
}

void CMtnmaintainDlg::on_oExportDiagInfoBtn_clicked()
{
    const QString path = m_pExportPathEdit->text();
    if (path.isEmpty()) {
        showMessage(tr("Please select a path first."), CMsgDlg::MsgWarning);
        return;
    }
    m_stMtnInfo.m_strFilePath = path;
    m_stMtnInfo.m_bPswdFlag = false;
    m_stMtnInfo.m_nOperateType = kOpExportDiagnosis;
    LOG_INFO(QStringLiteral("maintenance: export diagnosis information chosen"));
    confirmRequest();
}

void CMtnmaintainDlg::on_oImportCfgBtn_clicked()
{
    if (m_oDevInfo.m_lDevType == kDevTypeIndoor) {
        showMessage(tr("Unsupported device type."), CMsgDlg::MsgError);
        return;
    }
    const QString path = m_pImportCfgEdit->text();
    // A remembered file that has gone since leaves only its folder in the field; a folder is no
    // configuration file, encrypted or not.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir()) {
        showMessage(tr("Please select the configuration file."), CMsgDlg::MsgWarning);
        return;
    }

    // A device takes only its own model's files; one exported from another model is named so.
    const QString fileModel = exportedModelOf(path);
    if (!fileModel.isEmpty() && fileModel != safeFileNamePart(m_oDevInfo.m_strModel) &&
        fileModel != safeFileNamePart(m_oDevInfo.m_strModelFull) &&
        showMessage(tr("This file was exported from a device of model %1; the selected device is of model %2. "
                       "Devices take only configuration files of their own model. Import it anyway?")
                        .arg(fileModel, m_oDevInfo.m_strModel),
                    CMsgDlg::MsgQuery) != 1)
        return;

    // Plain configuration files end in .tgz or .xml; a protected one has another extension or none.
    const bool bEncrypted = !path.contains(QLatin1String(".tgz")) && !path.contains(QLatin1String(".xml"));
    if (bEncrypted && !askPassword(tr("Decrypt File")))
        return;
    m_stMtnInfo.m_strFilePath = path;
    if (showMessage(tr("This operation will cause the device to restart. Continue?"), CMsgDlg::MsgQuery) != 1)
        return;
    m_stMtnInfo.m_nOperateType = kOpImportCfg;
    m_stMtnInfo.m_bPswdFlag = bEncrypted;
    LOG_INFO(QStringLiteral("maintenance: import configuration chosen, encrypted %1").arg(bEncrypted ? 1 : 0));
    confirmRequest();
}

void CMtnmaintainDlg::on_oExportCfgBtn_clicked()
{
    if (m_oDevInfo.m_lDevType == kDevTypeIndoor) {
        showMessage(tr("Unsupported device type."), CMsgDlg::MsgError);
        return;
    }
    const QString path = m_pExportCfgEdit->text();
    if (path.isEmpty()) {
        showMessage(tr("Please select a path first."), CMsgDlg::MsgWarning);
        return;
    }
    // Cameras, access-control and door stations export only encrypted files.
    const bool bEncrypt = m_oDevInfo.m_lDevType >= 1 && m_oDevInfo.m_lDevType <= 5;
    if (bEncrypt && !askPassword(tr("Encrypt File"), true))
        return;
    m_stMtnInfo.m_strFilePath = path;
    m_stMtnInfo.m_nOperateType = kOpExportCfg;
    m_stMtnInfo.m_bPswdFlag = bEncrypt;
    LOG_INFO(QStringLiteral("maintenance: export configuration chosen, encrypted %1").arg(bEncrypt ? 1 : 0));
    confirmRequest();
}
