/*
 * Collects devices to add from one address, an address range or a CSV file, and checks them before
 * the dialog is accepted. The checked radio button sets m_nMode through slotBtnToggled, and that
 * mode selects the branch slotOkBtn runs and the offline box isAddOffline reads. Typed addresses
 * become devices only when OK is pressed, whereas a chosen file is parsed at once on a pool thread
 * and fills m_lstDevices and m_lstFails before OK. Template export works without regard to the
 * mode and shares only the remembered folder with the import.
 */
#include "search/dev_manualAdd.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "search/dev_manualAddFile.h"
#include "widgets/filedialog.h"
#include "widgets/formstyle.h"
#include "widgets/importbtn.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/tipinfo.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Serves as both the group and the key in the settings file, so the folder is stored under
// "SearchExportPath/SearchExportPath".
const char kExportGroupKey[] = "SearchExportPath";

// Initial states of beans this dialog creates: operation status, login state and login reason.
constexpr qint64 kNewOperateStatus = 2;
// Typed addresses start with login state 3; rows of file kinds 1 and 3 start with 2, set by the
// file reader.
constexpr qint32 kAddressLoginState = 3;
constexpr qint32 kAddEventType = loginEventCode(ELoginEvent::ManualAdd);
// How often the overlay's row count is refreshed while a file is read.
constexpr int kProgressIntervalMs = 100;

// Returns a reference to one function-local object, so what setFileDialogHook stores is what
// askFile later tests. It is created on first use and starts empty, which means the real dialogs
// are shown.
CManualAdd::FileDialogHook &fileDialogHook()
{
    static CManualAdd::FileDialogHook hook;
    return hook;
}

// Single way to both file dialogs, so one hook can answer for either. Callers treat an empty
// result as a cancel.
QString askFile(QWidget *parent, bool save, const QString &caption, const QString &proposed, const QString &filter)
{
    if (fileDialogHook())
        return fileDialogHook()(save, caption, proposed, filter);
    return save ? CVXFileDialog::getSaveFileName(parent, caption, proposed, filter)
                : CVXFileDialog::getOpenFileName(parent, caption, proposed, filter);
}

} // namespace

namespace Ui {
// Plain holder of widget pointers. The widgets belong to their Qt parents, not to this object. It
// has the same name as the dialog class, so the dialog has to be written as ::CManualAdd in here.
class CManualAdd
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *modeLayout = nullptr;
    QLabel *oAddByLbl = nullptr;
    QRadioButton *oIpRaBtn = nullptr;
    QRadioButton *oIpSegRaBtn = nullptr;
    QRadioButton *oExcelRaBtn = nullptr;
    QStackedWidget *oStackWgt = nullptr;
    QWidget *oPage_Ip = nullptr;
    QGridLayout *ipGrid = nullptr;
    QLabel *oIPLabel = nullptr;
    QFrame *oIpFrm = nullptr;
    ::IpWidget *oIpWgt = nullptr;
    QLabel *oIpRangeLbl = nullptr;
    QFrame *oIpSegFrm = nullptr;
    ::IpWidget *oIPStartWgt = nullptr;
    QLabel *oDashLbl = nullptr;
    ::IpWidget *oIpEndWgt = nullptr;
    // Port, user, password and device type exist once and serve both address modes; what was typed
    // stays when the user switches between them.
    QLabel *oPortLbl = nullptr;
    ::CVXLineEdit *oPortEdt = nullptr;
    QLabel *oUserLbl = nullptr;
    ::CVXLineEdit *oUserEdt = nullptr;
    QLabel *oPwdLbl = nullptr;
    ::CVXLineEdit *oPwdEdt = nullptr;
    QLabel *oDevTypeLbl = nullptr;
    QComboBox *oDevTypeCbx = nullptr;
    // Each page has its own offline box, and the two are not kept in step; isAddOffline reads the
    // one that belongs to the current mode.
    QCheckBox *oAddIpOfflineCbx = nullptr;
    QWidget *oPage_excel = nullptr;
    QGridLayout *excelGrid = nullptr;
    QLabel *oExpLbl = nullptr;
    QPushButton *oExpBtn = nullptr;
    QLabel *oImportLbl = nullptr;
    QLineEdit *oImportEdt = nullptr;
    QCheckBox *oExcelOfflineCbx = nullptr;
    QFrame *oBottomFrm = nullptr;
    QHBoxLayout *bottomLayout = nullptr;
    QPushButton *oOkBtn = nullptr;
    QPushButton *oCancelBtn = nullptr;

    // The common minimum width of 110 lines up the label columns of the mode row and of both
    // pages, which sit in separate layouts.
    static QLabel *fieldLabel(QWidget *parent, const char *name)
    {
        auto *label = new QLabel(parent);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumSize(110, 20);
        return label;
    }

    // Creates every widget first and sets the texts last, because retranslateUi uses nearly all of
    // the pointers and would crash on one that is still null.
    void setupUi(QDialog *w)
    {
        w->setObjectName(QStringLiteral("CManualAdd"));
        w->resize(533, 456);
        w->setMinimumSize(400, 431);

        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setSpacing(16);
        verticalLayout->setContentsMargins(24, 56, 24, 0);

        modeLayout = new QHBoxLayout();
        modeLayout->setSpacing(20);
        oAddByLbl = fieldLabel(w, "oAddByLbl");
        oIpRaBtn = new QRadioButton(w);
        oIpRaBtn->setObjectName(QStringLiteral("oIpRaBtn"));
        oIpSegRaBtn = new QRadioButton(w);
        oIpSegRaBtn->setObjectName(QStringLiteral("oIpSegRaBtn"));
        oExcelRaBtn = new QRadioButton(w);
        oExcelRaBtn->setObjectName(QStringLiteral("oExcelRaBtn"));
        modeLayout->addWidget(oAddByLbl);
        // Without a focus policy a click on a radio button does not take the keyboard focus, so it
        // can go to the input field that slotBtnToggled picks for the mode.
        for (QRadioButton *btn : {oIpRaBtn, oIpSegRaBtn, oExcelRaBtn}) {
            btn->setFocusPolicy(Qt::NoFocus);
            modeLayout->addWidget(btn);
        }
        modeLayout->addStretch();
        verticalLayout->addLayout(modeLayout);

        oStackWgt = new QStackedWidget(w);
        oStackWgt->setObjectName(QStringLiteral("oStackWgt"));

        oPage_Ip = new QWidget();
        oPage_Ip->setObjectName(QStringLiteral("oPage_Ip"));
        ipGrid = new QGridLayout(oPage_Ip);
        ipGrid->setHorizontalSpacing(10);
        ipGrid->setVerticalSpacing(16);
        ipGrid->setContentsMargins(0, 0, 0, 0);

        oIPLabel = fieldLabel(oPage_Ip, "oIPLabel");
        oIpFrm = new QFrame(oPage_Ip);
        oIpFrm->setObjectName(QStringLiteral("oIpFrm"));
        auto *ipLayout = new QHBoxLayout(oIpFrm);
        ipLayout->setContentsMargins(0, 0, 0, 0);
        oIpWgt = new ::IpWidget(oIpFrm);
        oIpWgt->setObjectName(QStringLiteral("oIpWgt"));
        oIpWgt->setFixedSize(330, 30);
        ipLayout->addWidget(oIpWgt);
        ipLayout->addStretch();
        // The single address takes grid row 1 and the range row 2. Only one of them is shown at a
        // time, and hidden widgets take no room, so the rows below serve both modes.
        ipGrid->addWidget(oIPLabel, 1, 0);
        ipGrid->addWidget(oIpFrm, 1, 1);

        oIpRangeLbl = fieldLabel(oPage_Ip, "oIpRangeLbl");
        oIpSegFrm = new QFrame(oPage_Ip);
        oIpSegFrm->setObjectName(QStringLiteral("oIpSegFrm"));
        auto *segLayout = new QHBoxLayout(oIpSegFrm);
        segLayout->setContentsMargins(0, 0, 0, 0);
        segLayout->setSpacing(6);
        oIPStartWgt = new ::IpWidget(oIpSegFrm);
        oIPStartWgt->setObjectName(QStringLiteral("oIPStartWgt"));
        oIPStartWgt->setFixedSize(150, 30);
        oDashLbl = new QLabel(QStringLiteral("-"), oIpSegFrm);
        oDashLbl->setObjectName(QStringLiteral("oDashLbl"));
        oIpEndWgt = new ::IpWidget(oIpSegFrm);
        oIpEndWgt->setObjectName(QStringLiteral("oIpEndWgt"));
        oIpEndWgt->setFixedSize(150, 30);
        segLayout->addWidget(oIPStartWgt);
        segLayout->addWidget(oDashLbl);
        segLayout->addWidget(oIpEndWgt);
        segLayout->addStretch();
        ipGrid->addWidget(oIpRangeLbl, 2, 0);
        ipGrid->addWidget(oIpSegFrm, 2, 1);

        const auto edit = [this](const char *name) {
            auto *field = new ::CVXLineEdit(oPage_Ip);
            field->setObjectName(QString::fromLatin1(name));
            field->setFixedSize(330, 30);
            return field;
        };
        oPortLbl = fieldLabel(oPage_Ip, "oPortLbl");
        oPortEdt = edit("oPortEdt");
        oUserLbl = fieldLabel(oPage_Ip, "oUserLbl");
        oUserEdt = edit("oUserEdt");
        oPwdLbl = fieldLabel(oPage_Ip, "oPwdLbl");
        oPwdEdt = edit("oPwdEdt");
        ipGrid->addWidget(oPortLbl, 3, 0);
        ipGrid->addWidget(oPortEdt, 3, 1);
        ipGrid->addWidget(oUserLbl, 4, 0);
        ipGrid->addWidget(oUserEdt, 4, 1);
        ipGrid->addWidget(oPwdLbl, 5, 0);
        ipGrid->addWidget(oPwdEdt, 5, 1);
        oDevTypeLbl = fieldLabel(oPage_Ip, "oDevTypeLbl");
        oDevTypeCbx = new QComboBox(oPage_Ip);
        oDevTypeCbx->setObjectName(QStringLiteral("oDevTypeCbx"));
        oDevTypeCbx->setFixedSize(330, 30);
        oDevTypeCbx->setView(new QListView(oDevTypeCbx));
        ipGrid->addWidget(oDevTypeLbl, 6, 0);
        ipGrid->addWidget(oDevTypeCbx, 6, 1);
        oAddIpOfflineCbx = new QCheckBox(oPage_Ip);
        oAddIpOfflineCbx->setObjectName(QStringLiteral("oAddIpOfflineCbx"));
        ipGrid->addWidget(oAddIpOfflineCbx, 7, 1);
        // The empty row 8 takes the spare height, which keeps the fields together at the top when
        // the dialog grows.
        ipGrid->setRowStretch(8, 1);
        ipGrid->setColumnStretch(1, 1);
        oStackWgt->addWidget(oPage_Ip);

        oPage_excel = new QWidget();
        oPage_excel->setObjectName(QStringLiteral("oPage_excel"));
        excelGrid = new QGridLayout(oPage_excel);
        excelGrid->setHorizontalSpacing(10);
        excelGrid->setVerticalSpacing(16);
        excelGrid->setContentsMargins(0, 0, 0, 0);
        oExpLbl = fieldLabel(oPage_excel, "oExpLbl");
        oExpBtn = new QPushButton(oPage_excel);
        oExpBtn->setObjectName(QStringLiteral("oExpBtn"));
        oExpBtn->setFixedSize(80, 30);
        auto *expLayout = new QHBoxLayout();
        expLayout->addWidget(oExpBtn);
        expLayout->addStretch();
        oImportLbl = fieldLabel(oPage_excel, "oImportLbl");
        oImportEdt = new QLineEdit(oPage_excel);
        oImportEdt->setObjectName(QStringLiteral("oImportEdt"));
        oImportEdt->setFixedSize(330, 30);
        // The user cannot type a path: the box shows the start folder until importFile puts the
        // path of a successfully read file here.
        oImportEdt->setReadOnly(true);
        oExcelOfflineCbx = new QCheckBox(oPage_excel);
        oExcelOfflineCbx->setObjectName(QStringLiteral("oExcelOfflineCbx"));
        excelGrid->addWidget(oExpLbl, 0, 0);
        excelGrid->addLayout(expLayout, 0, 1);
        excelGrid->addWidget(oImportLbl, 1, 0);
        excelGrid->addWidget(oImportEdt, 1, 1);
        excelGrid->addWidget(oExcelOfflineCbx, 2, 1);
        excelGrid->setRowStretch(3, 1);
        excelGrid->setColumnStretch(1, 1);
        oStackWgt->addWidget(oPage_excel);
        verticalLayout->addWidget(oStackWgt, 1);

        oBottomFrm = new QFrame(w);
        oBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
        bottomLayout = new QHBoxLayout(oBottomFrm);
        bottomLayout->setSpacing(10);
        bottomLayout->setContentsMargins(0, 10, 0, 10);
        bottomLayout->addStretch();
        oOkBtn = new QPushButton(oBottomFrm);
        oOkBtn->setObjectName(QStringLiteral("oOkBtn"));
        oOkBtn->setFixedSize(100, 30);
        oOkBtn->setDefault(true);
        oCancelBtn = new QPushButton(oBottomFrm);
        oCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
        oCancelBtn->setFixedSize(100, 30);
        bottomLayout->addWidget(oOkBtn);
        bottomLayout->addWidget(oCancelBtn);
        verticalLayout->addWidget(oBottomFrm);

        retranslateUi(w);
    }

    // Tool tips are copied from the texts, so they must be set after them. They let the user read
    // a label in full when a translation is too long for its room.
    void retranslateUi(QDialog *w)
    {
        w->setWindowTitle(::CManualAdd::tr("Add"));
        oAddByLbl->setText(::CManualAdd::tr("Add By"));
        oIpRaBtn->setText(::CManualAdd::tr("IP"));
        oIpSegRaBtn->setText(::CManualAdd::tr("IP Range"));
        oExcelRaBtn->setText(::CManualAdd::tr("Imported File"));
        oIPLabel->setText(::CManualAdd::tr("IP Address"));
        oIpRangeLbl->setText(::CManualAdd::tr("IP Address"));
        oPortLbl->setText(::CManualAdd::tr("Port"));
        oUserLbl->setText(::CManualAdd::tr("Username"));
        oPwdLbl->setText(::CManualAdd::tr("Password"));
        oDevTypeLbl->setText(::CManualAdd::tr("Device Type"));
        oAddIpOfflineCbx->setText(::CManualAdd::tr("Add Offline Device"));
        oExpLbl->setText(::CManualAdd::tr("Export Template"));
        oExpBtn->setText(::CManualAdd::tr("Export"));
        oImportLbl->setText(::CManualAdd::tr("Import File"));
        oExcelOfflineCbx->setText(::CManualAdd::tr("Add Offline Device"));
        oOkBtn->setText(::CManualAdd::tr("OK"));
        oCancelBtn->setText(::CManualAdd::tr("Cancel"));
        for (QWidget *labelled : {static_cast<QWidget *>(oIpRaBtn), static_cast<QWidget *>(oIpSegRaBtn),
                                  static_cast<QWidget *>(oExcelRaBtn)})
            labelled->setToolTip(static_cast<QRadioButton *>(labelled)->text());
        for (QLabel *label :
             {oAddByLbl, oIPLabel, oIpRangeLbl, oPortLbl, oUserLbl, oPwdLbl, oDevTypeLbl, oExpLbl, oImportLbl})
            label->setToolTip(label->text());
    }
};
} // namespace Ui

// The hook is shared by all instances of the dialog and stays until it is replaced; passing an
// empty function brings the real dialogs back.
void CManualAdd::setFileDialogHook(FileDialogHook hook)
{
    fileDialogHook() = std::move(hook);
}

// The order matters here: widgets first, then their limits and contents, then the connections, and
// last the initial mode, which relies on a connection.
CManualAdd::CManualAdd(QWidget *parent)
    : DialogEx(parent)
    , m_pUi(new Ui::CManualAdd)
    , m_pModeGroup(new QButtonGroup(this))
    , m_pBrowseBtn(nullptr)
    , m_nMode(ModeIp)
    , m_bOfflineFile(false)
{
    m_pUi->setupUi(this);
    setMaxBtnVisible(false);

    m_pModeGroup->setExclusive(true);
    // The button ids are the AddMode values, so the id that idToggled delivers can be stored in
    // m_nMode directly.
    m_pModeGroup->addButton(m_pUi->oIpRaBtn, ModeIp);
    m_pModeGroup->addButton(m_pUi->oIpSegRaBtn, ModeIpRange);
    m_pModeGroup->addButton(m_pUi->oExcelRaBtn, ModeFile);

    m_pBrowseBtn = new CImportBtn(m_pUi->oImportEdt);
    m_pBrowseBtn->setObjectName(QStringLiteral("BasicBtn"));

    m_pUi->oUserEdt->setInputType(CVXLineEdit::InputUserName, 32, 1);
    m_pUi->oPwdEdt->setInputType(CVXLineEdit::InputPassword, 32, 0);
    m_pUi->oPwdEdt->setPasswordMode(true);
    m_pUi->oPortEdt->setRange(65535, 1, CVXLineEdit::InputRangeNumber);
    m_pUi->oPortEdt->setText(QStringLiteral("80"));
    fillDevTypes();

    // Style-sheet selectors can match object names, so the names are replaced before the look is
    // applied. From here on a search by the name given in setupUi no longer finds these buttons,
    // and "BasicBtn" is shared by Cancel and the browse button.
    m_pUi->oOkBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pUi->oCancelBtn->setObjectName(QStringLiteral("BasicBtn"));

    // The folder has to be loaded before it is shown. A folder such as "C:/lists/" has no ".csv"
    // in it, so pressing OK in file mode at this point asks for an import file.
    loadSearchExportPath();
    m_pUi->oImportEdt->setText(m_strFolder);

    connect(m_pUi->oOkBtn, &QPushButton::clicked, this, &CManualAdd::slotOkBtn);
    connect(m_pUi->oCancelBtn, &QPushButton::clicked, this, &CManualAdd::slotCancelBtn);
    connect(m_pUi->oExpBtn, &QPushButton::clicked, this, &CManualAdd::slotExportBtnClicked);
    connect(m_pModeGroup, &QButtonGroup::idToggled, this, &CManualAdd::slotBtnToggled);
    connect(m_pBrowseBtn, &QPushButton::clicked, this, &CManualAdd::slotFileBtnClicked);
    connect(m_pUi->oIPStartWgt, &IpWidget::allTextChanged, this, &CManualAdd::slotStartChanged);

    for (IpWidget *field : {m_pUi->oIpWgt, m_pUi->oIPStartWgt, m_pUi->oIpEndWgt})
        field->setErrorStyle(false);
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("manualAddDialog")));

    // Checked only once idToggled is connected: the signal runs slotBtnToggled, which hides the
    // range row. Checked earlier, the dialog would open with both the single address and the range
    // visible.
    m_pUi->oIpRaBtn->setChecked(true);
}

CManualAdd::~CManualAdd()
{
    // Frees only the holder of pointers; the widgets themselves are deleted by the dialog as their
    // parent.
    delete m_pUi;
}

// In file mode a kind 2 file means offline whatever the box says, since its rows describe devices
// to be added offline. The answer comes from live widgets, so it has to be asked before the dialog
// is destroyed.
bool CManualAdd::isAddOffline() const
{
    if (m_nMode == ModeFile)
        return m_pUi->oExcelOfflineCbx->isChecked() || m_bOfflineFile;
    return m_pUi->oAddIpOfflineCbx->isChecked();
}

// The first count is devices after repeated address and port pairs were merged, so the two numbers
// need not add up to the rows of the file. The second also includes lines the CSV routine could
// not read and the entry that reports the device limit.
void CManualAdd::getImportCount(int &addCount, int &failCount) const
{
    addCount = m_lstDevices.size();
    failCount = m_lstFails.size();
}

void CManualAdd::loadSearchExportPath()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    // One arg() call fills both markers, because it replaces every occurrence of the
    // lowest-numbered one. A missing or blank entry falls back to the program's folder.
    m_strFolder = settings.value(QStringLiteral("%1/%1").arg(QLatin1String(kExportGroupKey))).toString();
    if (m_strFolder.isEmpty())
        m_strFolder = getAppDirPath();
}

void CManualAdd::saveSearchExportPath()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("%1/%1").arg(QLatin1String(kExportGroupKey)), m_strFolder);
}

// Keeps the slash at the end, because the callers append a file name directly: "C:/lists/dev.csv"
// has its last slash at index 8, so the first 9 characters, "C:/lists/", are kept. A path without
// a slash gives an empty folder, which the next load replaces by the program's folder.
void CManualAdd::setFolderFromFile(const QString &path)
{
    m_strFolder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
    saveSearchExportPath();
}

void CManualAdd::showMessage(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

void CManualAdd::slotBtnToggled(int id, bool checked)
{
    // A change of mode raises the signal twice, once for the button that goes off and once for the
    // one that comes on; only the second may set the mode.
    if (!checked)
        return;
    switch (id) {
    case ModeIp:
        m_nMode = id;
        m_pUi->oIPLabel->show();
        m_pUi->oIpFrm->show();
        m_pUi->oIpRangeLbl->hide();
        m_pUi->oIpSegFrm->hide();
        m_pUi->oIpWgt->setFocus(Qt::OtherFocusReason);
        m_pUi->oStackWgt->setCurrentWidget(m_pUi->oPage_Ip);
        break;
    case ModeIpRange:
        m_nMode = id;
        m_pUi->oIPLabel->hide();
        m_pUi->oIpFrm->hide();
        m_pUi->oIpRangeLbl->show();
        m_pUi->oIpSegFrm->show();
        m_pUi->oIPStartWgt->setFocus(Qt::OtherFocusReason);
        m_pUi->oStackWgt->setCurrentWidget(m_pUi->oPage_Ip);
        break;
    case ModeFile:
        m_nMode = id;
        m_pUi->oImportEdt->setFocus(Qt::OtherFocusReason);
        m_pUi->oStackWgt->setCurrentWidget(m_pUi->oPage_excel);
        break;
    default:
        break;
    }
}

// Each change of the start address overwrites the first three parts of the end address and leaves
// the last part to the user. For a range that crosses into another third segment, the end has to
// be edited after the start, or the next change of the start resets it.
void CManualAdd::slotStartChanged(const QString &a, const QString &b, const QString &c, const QString &)
{
    m_pUi->oIpEndWgt->setPartText(a, 0);
    m_pUi->oIpEndWgt->setPartText(b, 1);
    m_pUi->oIpEndWgt->setPartText(c, 2);
}

// Each entry carries its type code as item data, which slotOkBtn reads back as a 64-bit number, so
// entries may be reordered or translated freely. The first entry added becomes the current one,
// which makes the unknown type the default.
void CManualAdd::fillDevTypes()
{
    // The kinds of the device list's type filter; a device of unknown kind stays visible under the
    // default filter until it answers.
    QComboBox *types = m_pUi->oDevTypeCbx;
    types->addItem(tr("Detect on Login"), qlonglong(DEV_TYPE_UNKNOWN));
    types->addItem(QStringLiteral("IPC"), qlonglong(DEV_TYPE_IPC));
    types->addItem(QStringLiteral("NVR"), qlonglong(DEV_TYPE_NVR));
    types->addItem(tr("Display Control"), qlonglong(DEV_TYPE_DISPLAY_CONTROL));
    types->addItem(tr("Access Control/Door Station"), qlonglong(DEV_TYPE_DOOR_STATION));
    types->addItem(tr("Indoor Station"), qlonglong(DEV_TYPE_INDOOR_STATION));
}

void CManualAdd::initNewBean(CUIDeviceBean &bean, int loginState) const
{
    bean.m_lOperateStatus = kNewOperateStatus;
    bean.m_nLoginState = loginState;
    bean.m_nEventType = kAddEventType;
}

// Reports only the first problem found, in the same order as checkTemplateRow: port, username,
// then the disabled port. Port 81 with an empty username therefore gives the username message. An
// empty password is accepted.
bool CManualAdd::checkPortAndUser()
{
    const CFieldCheck::PortCheck portCheck = CFieldCheck::checkPort(m_pUi->oPortEdt->text(), nullptr);
    if (portCheck != CFieldCheck::PortOk) {
        showMessage(CFieldCheck::portMessage(portCheck, tr("The port cannot be empty.")));
        return false;
    }
    if (m_pUi->oUserEdt->text().isEmpty()) {
        showMessage(tr("The username cannot be empty."));
        return false;
    }
    if (m_pUi->oPortEdt->text().toInt() == 81) {
        showMessage(tr("The port 81 is disabled."));
        return false;
    }
    return true;
}

// Any failed check shows its message and returns without accept(), so the dialog stays open with
// the input intact. The list is filled only after all checks of the mode have passed.
void CManualAdd::slotOkBtn()
{
    // Reads the shared fields at the moment of the call and starts from a fresh bean, so all
    // devices of a range get the same port, credentials and type and differ only in their address.
    const auto addressBean = [this](const QString &ip) {
        CUIDeviceBean bean;
        bean.m_strIP = ip;
        bean.m_nPort = m_pUi->oPortEdt->text().toInt();
        bean.m_strUser = m_pUi->oUserEdt->text();
        bean.m_strPassword = m_pUi->oPwdEdt->text();
        bean.m_strMac.clear();
        // The kind the user chose; a login replaces it with the kind the device reports.
        bean.m_lDevType = m_pUi->oDevTypeCbx->currentData().toLongLong();
        initNewBean(bean, kAddressLoginState);
        return bean;
    };

    if (m_nMode == ModeIp) {
        const QString ip = m_pUi->oIpWgt->getText(true);
        if (!isValidIP(ip)) {
            showMessage(tr("Please enter valid IP addresses."));
            return;
        }
        if (!checkPortAndUser())
            return;
        // Drops devices left from a file read earlier in this dialog, which would otherwise be
        // added along with the typed address.
        m_lstDevices.clear();
        m_lstDevices.append(addressBean(ip));
        accept();
        return;
    }

    if (m_nMode == ModeIpRange) {
        const QString start = m_pUi->oIPStartWgt->getText(true);
        const QString end = m_pUi->oIpEndWgt->getText(true);
        if (!isValidIP(start) || !isValidIP(end)) {
            showMessage(tr("Please enter valid IP addresses."));
            return;
        }
        m_lstDevices.clear();
        const quint32 first = ipStrToULong(start);
        const quint32 last = ipStrToULong(end);
        // Must come before the subtraction further down, which is unsigned and would wrap to a
        // huge number if the end were lower. Equal addresses pass and give a range of one device.
        if (last < first) {
            showMessage(tr("The end IP address must be greater than the start IP address."));
            return;
        }
        // The loop below walks only the third and fourth segments under one fixed prefix, so a
        // range from 10.1.x.x to 10.2.x.x could not be expanded by it.
        if (start.section(QLatin1Char('.'), 0, 1) != end.section(QLatin1Char('.'), 0, 1)) {
            showMessage(tr("The first two segments of the IP address should be the same."));
            return;
        }
        // The difference is one less than the number of addresses, both ends included, hence the
        // >=: a difference of kMaxDevices - 1 is exactly kMaxDevices addresses and is still
        // allowed. Testing this before the loop keeps a huge range from building beans first.
        if (last - first >= quint32(kMaxDevices)) {
            showMessage(tr("The number of devices to be searched cannot exceed %1.").arg(kMaxDevices));
            return;
        }
        if (!checkPortAndUser())
            return;

        const QString prefix = start.section(QLatin1Char('.'), 0, 1);
        const int s3 = start.section(QLatin1Char('.'), 2, 2).toInt();
        const int s4 = start.section(QLatin1Char('.'), 3, 3).toInt();
        const int e3 = end.section(QLatin1Char('.'), 2, 2).toInt();
        const int e4 = end.section(QLatin1Char('.'), 3, 3).toInt();
        for (int third = s3; third <= e3; ++third) {
            const int from = (third == s3) ? s4 : 1;
            const int to = (third == e3) ? e4 : 255;
            for (int fourth = from; fourth <= to; ++fourth)
                m_lstDevices.append(addressBean(QStringLiteral("%1.%2.%3").arg(prefix).arg(third).arg(fourth)));
        }
        accept();
        return;
    }

    // No file is read at this point; the devices and rejected rows are those importFile has left
    // in the lists.
    if (m_nMode == ModeFile) {
        const QString path = m_pUi->oImportEdt->text();
        if (path.isEmpty() || !path.contains(QLatin1String(".csv"))) {
            showMessage(tr("Please select the import file."));
            return;
        }
        accept();
    }
}

void CManualAdd::slotCancelBtn()
{
    close();
}

void CManualAdd::slotFileBtnClicked()
{
    m_lstDevices.clear();
    m_lstFails.clear();
    m_bOfflineFile = false;
    const QString path = askFile(this, false, tr("Import file"), m_strFolder + QStringLiteral("devSearch"),
                                 QStringLiteral("csv Files(*.csv)"));
    if (path.isEmpty())
        return;
    importFile(path);
}

// Forwards to the rule the file reader applies to kind 3 rows, so both entry points judge a row
// alike.
bool CManualAdd::checkTemplateRow(const CUIDeviceBean &bean, stAddFailInfo &fail)
{
    return CManualAddFile::checkTemplateRow(bean, fail);
}

// Clears the earlier result first and takes over the new one only when the file was recognised.
// After a failure the lists are empty, while the path box and the remembered folder keep their
// values. Success means the file was read, not that it held usable rows: all of them may be in the
// rejected list.
bool CManualAdd::importFile(const QString &path)
{
    m_lstDevices.clear();
    m_lstFails.clear();
    m_bOfflineFile = false;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The size is tested before any content is loaded, so an oversized file costs no memory. A
    // file of exactly kMaxFileSize bytes is still taken.
    if (file.size() > kMaxFileSize) {
        LOG_WARN(QStringLiteral("importFile: %1 is larger than %2 bytes, refused").arg(path).arg(kMaxFileSize));
        showMessage(tr("The imported file is invalid."));
        return false;
    }
    // The limit is given again so that a file which grows after the size test still cannot load
    // more than that.
    const QByteArray bytes = file.read(kMaxFileSize);
    file.close();

    // The absolute folder goes along because a kind 2 row may name its upgrade package by file
    // name alone, and the reader then looks for it beside this file.
    const stManualAddFile read = parseInBackground(bytes, QFileInfo(path).absolutePath());
    LOG_INFO(QStringLiteral("slotFileBtnClicked:read the file mode is %1.").arg(read.nKind));
    // Kind 0 means the parser refused the whole file, and strError then says why; single bad rows
    // do not lead here, they arrive in the rejected list.
    if (read.nKind == 0) {
        showMessage(read.strError);
        return false;
    }
    m_bOfflineFile = read.nKind == 2;
    m_pUi->oImportEdt->setText(path);
    m_lstDevices = read.devices;
    m_lstFails = read.fails;
    setFolderFromFile(path);
    return true;
}

// Looks synchronous to the caller: it starts the parser on a pool thread, runs a local event loop
// until that is done and returns the result. It has to be called from the GUI thread, since it
// creates widgets.
stManualAddFile CManualAdd::parseInBackground(const QByteArray &bytes, const QString &folder)
{
    // Hundreds of thousands of rows take seconds: they are read on a pool thread while the dialog stays
    // painted behind the busy overlay, which counts the rows read. Input waits until the file is read.
    std::atomic<int> rowsRead{0};
    WaitWidget overlay(false, false);
    overlay.setParentWgt(this);
    overlay.setGeometry(rect());
    overlay.setCaption(tr("%1 rows read").arg(0));
    overlay.show();
    QTimer tick;
    tick.setInterval(kProgressIntervalMs);
    // The worker touches only the atomic counter, never a widget. This timer runs on the GUI
    // thread and copies the counter into the caption, so a fast file may finish before the caption
    // has changed at all.
    connect(&tick, &QTimer::timeout, &overlay,
            [&overlay, &rowsRead]() { overlay.setCaption(tr("%1 rows read").arg(rowsRead.load())); });
    QEventLoop loop;
    QFutureWatcher<stManualAddFile> watcher;
    // Connected before the future is set, so the end of a very short parse cannot be missed.
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // The bytes and the folder are captured by value, but the counter by reference to this
    // function's stack, so the function must not return before the worker has ended.
    watcher.setFuture(
        QtConcurrent::run([bytes, folder, &rowsRead]() { return CManualAddFile::parse(bytes, &rowsRead, folder); }));
    tick.start();
    // Holding back clicks and keys keeps the browse, OK and Cancel slots from running while this
    // call is still in progress; painting and the timer go on.
    if (!watcher.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop can also end for another reason, such as the application quitting. Waiting here
    // makes sure the worker has stopped using rowsRead before it goes out of scope.
    watcher.waitForFinished();
    return watcher.result();
}

// Writes the layout that CManualAddFile::parse expects: the kind in the first record, a heading
// record with more than three fields, then the data from the third record on. The sample line is
// therefore an ordinary data row and is read like any other if the user leaves it in.
bool CManualAdd::writeTemplate(const QString &path)
{
    // The program reads the template back: its fixed form, the sample password quoted.
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    // The first field of the first record selects the reader's rules; 3 stands for rows of
    // address, port, username and password.
    writer.ownRow({QStringLiteral("3")});
    writer.ownRow({QStringLiteral("IP"), tr("Port"), tr("Username"), tr("Password"),
                   tr("note:Up to 10000 devices are allowed.")});
    writer.own(QStringLiteral("192.168.2.1"))
        .own(QStringLiteral("80"))
        .own(QStringLiteral("admin"))
        .secret(CCustomizedProduct::instance()->builtinDevicePassword())
        .endRow();
    return writer.save(path, false);
}

void CManualAdd::slotExportBtnClicked()
{
    // The time stamp goes down to the second, so templates exported one after another get
    // different proposed names.
    const QString proposed = withCsvSuffix(m_strFolder + QStringLiteral("devSearch_") +
                                           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    // The suffix is applied to the answer as well, because the user may have typed a name without
    // it. The cancel test below relies on an empty answer staying empty here.
    const QString path =
        withCsvSuffix(askFile(this, true, tr("Export Template"), proposed, QStringLiteral("csv Files(*.csv)")));
    if (path.isEmpty())
        return;
    if (writeTemplate(path))
        TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Export template successfully!"));
    else
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING, tr("Export template unsuccessfully!"));
    // The chosen folder is remembered whether or not the file could be written, and the next
    // import or export starts from it.
    setFolderFromFile(path);
}
