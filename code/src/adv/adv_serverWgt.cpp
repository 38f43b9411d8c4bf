/*
 * Builds the intelligent-server form, fills it from a CDevServerCfg and reads it back with checks.
 * initServerCfg keeps the record in m_cfg; getServerCfg starts from that copy and overwrites the
 * common fields and those of the chosen platform type, so the rest goes back as read. The index in
 * the platform list (0 platform, 1 image database) decides which frames show, which inputs are
 * checked and which fields shownFields lists. The port text as first shown and the modified flag
 * of the access code tell a user's edit from a loaded value.
 */
#include "adv/adv_serverWgt.h"

#include "adv/adv_pageRegistry.h"
#include "adv/adv_records.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "config/cfg_platformTypeNames.h"
#include "widgets/combovalue.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QCursor>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QRegExpValidator>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The range for a port the user edits; the 1024 in slotFocusInOut is this minimum less one and has
// to change with it.
constexpr int kPortMin = 1025;
constexpr int kPortMax = 65535;
constexpr int kTextMax = 32;
constexpr int kDeviceIdMax = 20;
// Report data types the page shows: face 1, person 2, motor vehicle 4, non-motor vehicle 8.
constexpr int kReportFace = 1;
// Each type is a single bit, so choices combine: person and motor vehicle together are 6.
constexpr int kReportPerson = 2;
constexpr int kReportMotor = 4;
constexpr int kReportNonMotor = 8;

QLabel *formLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // The shared minimum width lines up the fields of the separate grids.
    label->setMinimumWidth(200);
    return label;
}

// Works for any widget class that can be built from a parent alone; the form uses it for line
// edits and combo boxes.
template<class TEdit> TEdit *formEdit(QWidget *parent, const char *name)
{
    auto *edit = new TEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(240, 30);
    return edit;
}

// A frame whose rows are label and field.
QGridLayout *formGrid(QFrame *frame)
{
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(14);
    // Column 2 takes the spare width, so labels and fields stay together at the left.
    grid->setColumnStretch(2, 1);
    return grid;
}

} // namespace

// ---- CustomEdt ---------------------------------------------------------------------------------------

CustomEdt::CustomEdt(QWidget *parent)
    : CVXLineEdit(parent)
{
    setInputType(InputPassword, kTextMax, 1);
    // Asks the input method to hide the text, keep it out of any stored dictionary and offer no
    // word prediction.
    setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    setPasswordMode(true);
}

// Clicking still gives the focus, since Qt sets it before it delivers the press; focusInEvent then
// selects the text.
void CustomEdt::mousePressEvent(QMouseEvent *)
{
    // A click neither moves the cursor nor drops the selection that taking the focus made.
}

void CustomEdt::focusInEvent(QFocusEvent *event)
{
    // With everything selected, the next key replaces the whole code rather than adding to
    // characters the user cannot read.
    if (!text().isEmpty())
        selectAll();
    CVXLineEdit::focusInEvent(event);
}

// ---- CAdvServerWgt -----------------------------------------------------------------------------------

void CAdvServerWgt::registerPage()
{
    CAdvPageRegistry::instance()->registerPage<CAdvServerWgt>();
}

CAdvServerWgt::CAdvServerWgt(QWidget *parent)
    : CAdvServerPage(parent)
{
    // Must come first: it creates the widgets that the lines below use.
    setupUi();
    // The upper limit is passed before the lower one.
    m_pServerPortEdt->setRange(kPortMax, kPortMin, CVXLineEdit::InputRangeNumber, nullptr);
    m_pServerPortEdt->setToolTip(QStringLiteral("[%1~%2]").arg(kPortMin).arg(kPortMax));
    connect(m_pServerPortEdt, &CVXLineEdit::sigFocusInOut, this, &CAdvServerWgt::slotFocusInOut);
    // Lets an empty text through as well; getServerCfg refuses that with its own message.
    m_pDeviceIDEdt->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{%1,%2}").arg(0).arg(kDeviceIdMax)), m_pDeviceIDEdt));
    m_pDeviceIDEdt->setToolTip(tr("1~20 digits."));
    m_pUsernameEdt->setInputType(CVXLineEdit::InputServerText, kTextMax, 1);
    m_pDevNoEdt->setInputType(CVXLineEdit::InputServerText, kTextMax, 1);
    m_pCamerNoEdt->setInputType(CVXLineEdit::InputServerFreeText, kTextMax, 0);

    // Each label gets its full text as a tip, so a cut translation can still be read. The labels
    // inside the address widget are left alone.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (!m_pServerIPWgt->isAncestorOf(label))
            label->setToolTip(label->text());
    }
    for (QCheckBox *box : {m_pMotorCheckbx, m_pNonMotorCheckbx, m_pPersonCheckbx, m_pFaceCheckbx})
        box->setToolTip(box->text());
    // Shows the highlighted entry whole where the list is too narrow for it.
    for (CustomBaseComboBox *combo : {m_pPlatformTypeCbo, m_pCoordModeCbo, m_pConnModeCbo})
        connect(combo, qOverload<const QString &>(&QComboBox::textHighlighted), this, &CAdvServerWgt::onShowTip);
    setServerCfgEnabled(true);

    // The same names as the server-settings import and export, explained where the user chooses.
    m_pPlatformTypeCbo->addItem(CPlatformTypeNames::platformProtocol(), CDevServerCfg::kTypePlatform);
    // The order matters: the handler, shownFields and getServerCfg go by index 0 and 1, while the
    // item data carries the type value of the record.
    m_pPlatformTypeCbo->addItem(CPlatformTypeNames::imageDatabase(), CDevServerCfg::kTypeImageDatabase);
    m_pPlatformTypeCbo->setToolTip(CPlatformTypeNames::explanation());
    // The item data, not the index, is what a loaded mode is looked up by.
    m_pCoordModeCbo->addItem(tr("Percentage Mode"), 0);
    m_pCoordModeCbo->addItem(tr("Pixel Mode"), 1);
    m_pCoordModeCbo->addItem(tr("Normalized Mode"), 2);
    m_pConnModeCbo->addItem(tr("Standard"), 0);
    m_pConnModeCbo->addItem(tr("Short Connection"), 1);
    // Connected after the items are added, because the first addItem already makes index 0 current
    // and emits a change.
    connect(m_pPlatformTypeCbo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CAdvServerWgt::soltPlatformTypeChange);

    m_pFrame->setEnabled(true);
    // Index 0 is current already, so setCurrentIndex(0) below emits nothing and the handler does
    // not run; the frames of the other type are hidden by hand.
    m_pUserLabelFrm->hide();
    m_pImageLabelFrm->hide();
    m_pPlatformTypeCbo->setCurrentIndex(0);
    // The combo box's default delegate ignores much of a style sheet's item styling, which
    // QStyledItemDelegate honours. The combo owns its delegate.
    for (CustomBaseComboBox *combo : {m_pPlatformTypeCbo, m_pCoordModeCbo, m_pConnModeCbo})
        combo->setItemDelegate(new QStyledItemDelegate(combo));
}

CAdvServerWgt::~CAdvServerWgt() = default;

void CAdvServerWgt::setupUi()
{
    setObjectName(QStringLiteral("CAdvServerWgt"));
    resize(672, 604);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // All inputs sit in this one frame, so setServerCfgEnabled can switch them together.
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(m_pFrame);
    auto *page = new QVBoxLayout(m_pFrame);
    page->setContentsMargins(30, 20, 30, 20);
    page->setSpacing(14);

    m_pTitleLbl = new QLabel(tr("Intelligent Server"), m_pFrame);
    m_pTitleLbl->setObjectName(QStringLiteral("label_4"));
    page->addWidget(m_pTitleLbl);

    // Needs no member: these fields apply to both platform types and the frame is never hidden
    // separately.
    auto *serverFrm = new QFrame(m_pFrame);
    QGridLayout *server = formGrid(serverFrm);
    m_pServerIPWgt = new IpWidget(serverFrm);
    m_pServerIPWgt->setObjectName(QStringLiteral("oServerIPWgt"));
    m_pServerIPWgt->setMinimumSize(160, 30);
    m_pServerIPWgt->setMaximumSize(240, 30);
    m_pServerPortEdt = formEdit<CVXLineEdit>(serverFrm, "oServerPortEdt");
    m_pPlatformTypeCbo = new CustomBaseComboBox(serverFrm);
    m_pPlatformTypeCbo->setObjectName(QStringLiteral("oPlatformTypeCbo"));
    m_pPlatformTypeCbo->setMaximumWidth(240);
    m_pPlatformTypeCbo->setFixedHeight(30);
    m_pPlatformTypeCbo->setMinimumWidth(240);
    server->addWidget(formLabel(serverFrm, "oServerIPLbl", tr("Server IP")), 0, 0);
    server->addWidget(m_pServerIPWgt, 0, 1);
    server->addWidget(formLabel(serverFrm, "oServerPortLbl", tr("Server Port")), 1, 0);
    server->addWidget(m_pServerPortEdt, 1, 1);
    server->addWidget(formLabel(serverFrm, "oPlatformTypeLbl", tr("Platform Communication Type")), 2, 0);
    server->addWidget(m_pPlatformTypeCbo, 2, 1);
    page->addWidget(serverFrm);

    // The device, user and image frames are kept apart because the platform type shows and hides
    // them.
    m_pDevLabelFrm = new QFrame(m_pFrame);
    m_pDevLabelFrm->setObjectName(QStringLiteral("oDevLabelFrm"));
    QGridLayout *dev = formGrid(m_pDevLabelFrm);
    m_pCamerNoEdt = formEdit<CVXLineEdit>(m_pDevLabelFrm, "oCamerNoEdt");
    m_pDevNoEdt = formEdit<CVXLineEdit>(m_pDevLabelFrm, "oDevNoEdt");
    dev->addWidget(formLabel(m_pDevLabelFrm, "oCamerNoLbl", tr("Camera No.")), 0, 0);
    dev->addWidget(m_pCamerNoEdt, 0, 1);
    dev->addWidget(formLabel(m_pDevLabelFrm, "oDevNoLbl", tr("Device No.")), 1, 0);
    dev->addWidget(m_pDevNoEdt, 1, 1);
    page->addWidget(m_pDevLabelFrm);

    m_pUserLabelFrm = new QFrame(m_pFrame);
    m_pUserLabelFrm->setObjectName(QStringLiteral("oUserLabelFrm"));
    QGridLayout *user = formGrid(m_pUserLabelFrm);
    m_pDeviceIDEdt = formEdit<CVXLineEdit>(m_pUserLabelFrm, "oDeviceIDEdt");
    m_pUsernameEdt = formEdit<CVXLineEdit>(m_pUserLabelFrm, "oUsernameEdt");
    m_pAccessCodeEdt = formEdit<CustomEdt>(m_pUserLabelFrm, "oAccessCodeEdt");
    user->addWidget(formLabel(m_pUserLabelFrm, "oDeviceIDLbl", tr("Device ID")), 0, 0);
    user->addWidget(m_pDeviceIDEdt, 0, 1);
    user->addWidget(formLabel(m_pUserLabelFrm, "oUsernameLbl", tr("Username")), 1, 0);
    user->addWidget(m_pUsernameEdt, 1, 1);
    user->addWidget(formLabel(m_pUserLabelFrm, "oAccessCodeLbl", tr("Platform Access Code")), 2, 0);
    user->addWidget(m_pAccessCodeEdt, 2, 1);
    page->addWidget(m_pUserLabelFrm);

    m_pImageLabelFrm = new QFrame(m_pFrame);
    m_pImageLabelFrm->setObjectName(QStringLiteral("oImageLabelFrm"));
    auto *image = new QVBoxLayout(m_pImageLabelFrm);
    image->setContentsMargins(0, 10, 0, 0);
    image->setSpacing(14);
    m_pImageTitleLbl = new QLabel(tr("Video&Image Database Settings"), m_pImageLabelFrm);
    m_pImageTitleLbl->setObjectName(QStringLiteral("label_3"));
    image->addWidget(m_pImageTitleLbl);
    auto *imageFields = new QFrame(m_pImageLabelFrm);
    QGridLayout *fields = formGrid(imageFields);
    m_pCoordModeCbo = formEdit<CustomBaseComboBox>(imageFields, "oCoordModeCbo");
    m_pConnModeCbo = formEdit<CustomBaseComboBox>(imageFields, "oConnModeCbo");
    fields->addWidget(formLabel(imageFields, "oCoordModeLbl", tr("Coordinate Mode")), 0, 0);
    fields->addWidget(m_pCoordModeCbo, 0, 1);
    fields->addWidget(formLabel(imageFields, "oConnModeLbl", tr("Connection Mode")), 1, 0);
    fields->addWidget(m_pConnModeCbo, 1, 1);
    fields->addWidget(formLabel(imageFields, "oReportTypeLbl", tr("Report Data Type")), 2, 0);
    auto *boxes = new QHBoxLayout;
    boxes->setSpacing(16);
    // Adds each box to the row at once, so the order of the calls below is the order on screen.
    auto makeBox = [imageFields, boxes](const char *name, const QString &text) {
        auto *box = new QCheckBox(text, imageFields);
        box->setObjectName(QString::fromLatin1(name));
        boxes->addWidget(box);
        return box;
    };
    m_pMotorCheckbx = makeBox("oMotorCheckbx", tr("Motor Vehicle"));
    m_pNonMotorCheckbx = makeBox("oNon_MotorCheckbx", tr("Non-Motor Vehicle"));
    m_pPersonCheckbx = makeBox("oPersonCheckbx", tr("Person"));
    m_pFaceCheckbx = makeBox("oFaceCheckbx", tr("Face"));
    boxes->addStretch(1);
    // Spans columns 1 and 2, since four boxes in a row need more than the width of one field.
    fields->addLayout(boxes, 2, 1, 1, 2);
    image->addWidget(imageFields);
    page->addWidget(m_pImageLabelFrm);
    // Keeps the form at the top when the page is taller than the visible frames.
    page->addStretch(1);
    setStyleSheet(namedStyleSheet(QStringLiteral("serverWgtSheet")));
}

// An index of -1 (no type chosen) changes nothing here, so initServerCfg hides the frames itself
// in that case.
void CAdvServerWgt::soltPlatformTypeChange(int index)
{
    if (index == 0) {
        m_pDevLabelFrm->show();
        m_pUserLabelFrm->hide();
        m_pImageLabelFrm->hide();
    } else if (index == 1) {
        m_pDevLabelFrm->hide();
        m_pUserLabelFrm->show();
        m_pImageLabelFrm->show();
    }
}

void CAdvServerWgt::setServerCfgEnabled(bool enabled)
{
    m_pFrame->setEnabled(enabled);
    for (QLabel *title : {m_pImageTitleLbl, m_pTitleLbl}) {
        title->setProperty("state", enabled ? QStringLiteral("enable") : QStringLiteral("disable"));
        // Qt does not restyle a widget when a dynamic property changes; unpolish and polish make
        // it evaluate the style sheet again for the new state.
        title->style()->unpolish(title);
        title->style()->polish(title);
    }
}

// Compares texts, so typing the loaded number again also counts as untouched: a device port of 80
// can be retyped and is kept.
bool CAdvServerWgt::portUntouched() const
{
    return m_pServerPortEdt->text() == m_strShownPort;
}

// Acts when the focus leaves: an edited port of 1024 or less becomes 1025, and so does an empty
// text, which toInt() reads as 0. Numbers that are too high are left to getServerCfg.
void CAdvServerWgt::slotFocusInOut(bool focused)
{
    // A port the device holds below the range stays as shown until the user edits it.
    if (!focused && !portUntouched() && m_pServerPortEdt->text().toInt() <= 1024)
        m_pServerPortEdt->setText(QString::number(kPortMin));
}

void CAdvServerWgt::onShowTip(const QString &text)
{
    // showText() expects global coordinates, which QCursor::pos() gives.
    QToolTip::showText(QCursor::pos(), text);
}

void CAdvServerWgt::initServerCfg(const CDevServerCfg &server)
{
    // Kept as the base for getServerCfg, which takes from it whatever the page does not show or
    // the user did not change.
    m_cfg = server;
    // The user name and the access code are left out of the log line.
    LOG_INFO(QStringLiteral("Intelligent server: type %1, server %2:%3, device number %4")
                 .arg(server.platformType)
                 .arg(server.serverIp)
                 .arg(quint32(server.serverPort))
                 .arg(server.deviceNo));
    m_pServerIPWgt->setText(server.serverIp);
    // Remembered exactly as displayed, because portUntouched() compares the edit with it. The
    // unsigned conversion avoids a minus sign.
    m_strShownPort = QString::number(quint32(server.serverPort));
    m_pServerPortEdt->setText(m_strShownPort);
    // Restricts typing from here on; the port set above stays even when it lies outside the range.
    m_pServerPortEdt->setValidator(new QIntValidator(kPortMin, kPortMax, m_pServerPortEdt));

    // A type the list does not offer gives -1: the box then shows no choice, and getServerCfg
    // refuses to save until the user picks one.
    const int index = m_pPlatformTypeCbo->findData(server.platformType);
    if (index < 0) {
        m_pFrame->setEnabled(true);
        m_pUserLabelFrm->hide();
        m_pImageLabelFrm->hide();
    }
    // Runs soltPlatformTypeChange only if the index really changes; otherwise the frames already
    // match it.
    m_pPlatformTypeCbo->setCurrentIndex(index);

    m_pDeviceIDEdt->setText(server.deviceId);
    m_pUsernameEdt->setText(server.user);
    // The code read from the device is never shown; the edit only says whether one is set, and a code
    // the user types replaces it.
    m_pAccessCodeEdt->clear();
    // shownFields and getServerCfg take a set flag as a sign of user input, so it has to be false
    // after each filling.
    m_pAccessCodeEdt->setModified(false);
    // Six dots whatever the length of the code, so the length is not given away either.
    m_pAccessCodeEdt->setPlaceholderText(
        server.accessCode.isEmpty() ? QString() : QStringLiteral("\u25CF\u25CF\u25CF\u25CF\u25CF\u25CF"));
    m_pCamerNoEdt->setText(server.cameraNo);
    m_pDevNoEdt->setText(server.deviceNo);
    // An unlisted mode gives -1 and leaves the box without a choice.
    m_pCoordModeCbo->setCurrentIndex(m_pCoordModeCbo->findData(server.coordMode));
    m_pConnModeCbo->setCurrentIndex(m_pConnModeCbo->findData(server.connMode));
    const std::pair<QCheckBox *, int> boxes[] = {{m_pFaceCheckbx, kReportFace},
                                                 {m_pPersonCheckbx, kReportPerson},
                                                 {m_pMotorCheckbx, kReportMotor},
                                                 {m_pNonMotorCheckbx, kReportNonMotor}};
    // A value of 5 ticks face (1) and motor vehicle (4) and clears the other two.
    for (const auto &box : boxes)
        box.first->setChecked((server.reportTypes & box.second) != 0);
}

// Follows the same index and nearly the same conditions as getServerCfg, so a field newly written
// there has to be listed here too. The port is listed even when untouched.
CDevShownFields CAdvServerWgt::shownFields(const QByteArray &saved) const
{
    using Cfg = CDevServerCfg;
    CDevShownFields fields(saved);
    // Address, port and type are shown for both platform types. The plain 4 is the size in bytes
    // of a 32-bit field.
    fields.add(Cfg::kServerIpOffset, Cfg::kServerIpRoom).add(Cfg::kServerPortOffset, 4).add(Cfg::kTypeOffset, 4);
    const int index = m_pPlatformTypeCbo->currentIndex();
    if (index == 0) {
        fields.add(Cfg::kCameraNoOffset, Cfg::kCameraNoRoom).add(Cfg::kDeviceNoOffset, Cfg::kDeviceNoRoom);
    } else if (index == 1) {
        // addBits names just the four report bits (15 together), not the whole field, because its
        // other bits are not on the page.
        fields.add(Cfg::kDeviceIdOffset, Cfg::kDeviceIdRoom)
            .add(Cfg::kUserOffset, Cfg::kUserRoom)
            .addBits(Cfg::kReportTypesOffset, kReportNonMotor | kReportMotor | kReportPerson | kReportFace);
        // A mode the lists do not offer is shown as none and stays each device's own.
        if (m_pCoordModeCbo->currentIndex() >= 0)
            fields.add(Cfg::kCoordModeOffset, 4);
        if (m_pConnModeCbo->currentIndex() >= 0)
            fields.add(Cfg::kConnModeOffset, 4);
        // The same test as in getServerCfg: the code and its set flag are listed together, and
        // only when the user typed a code.
        if (m_pAccessCodeEdt->isModified() && !m_pAccessCodeEdt->text().isEmpty())
            fields.add(Cfg::kAccessCodeSetOffset, 4).add(Cfg::kAccessCodeOffset, Cfg::kAccessCodeRoom);
    }
    return fields;
}

void CAdvServerWgt::refuse(const QString &text)
{
    // exec() returns once the user has closed the box, so the caller's false comes after the
    // explanation.
    auto *box = new CMsgDlg(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box->exec();
    delete box;
}

bool CAdvServerWgt::getServerCfg(CDevServerCfg *server)
{
    // All changes go to a local copy that is handed out at the very end, so a refused input leaves
    // the caller's record untouched. m_cfg is not updated either, and the next call starts again
    // from the loaded record.
    CDevServerCfg r = m_cfg;
    const QString address = m_pServerIPWgt->getText(false);
    if (address != QLatin1String("0.0.0.0") && !checkIPRange(address, false)) {
        refuse(tr("Please enter valid IP addresses."));
        return false;
    }
    r.serverIp = address;
    const int index = m_pPlatformTypeCbo->currentIndex();
    if (index < 0) {
        refuse(tr("Please enter platform communication type."));
        return false;
    }
    // A port left as read goes back as the device holds it, also outside the page's range. The integer
    // validator lets a number of five digits above the range through while it is typed; a port the user
    // edited is saved within the range, and the edit shows it.
    if (!portUntouched()) {
        // 99999 becomes 65535, and an empty edit, read as 0, becomes 1025.
        const int port = qBound(kPortMin, m_pServerPortEdt->text().toInt(), kPortMax);
        // Also rewrites a number with leading zeros: 08080 is shown as 8080 afterwards.
        if (m_pServerPortEdt->text() != QString::number(port))
            m_pServerPortEdt->setText(QString::number(port));
        r.serverPort = port;
    }
    // Takes the type value stored with the item, not the list index.
    r.platformType = m_pPlatformTypeCbo->currentData().toInt();
    if (index == 0) {
        // The camera number may be empty; the device number below may not.
        r.cameraNo = m_pCamerNoEdt->text();
        if (m_pDevNoEdt->text().isEmpty()) {
            refuse(tr("The device number cannot be empty."));
            return false;
        }
        r.deviceNo = m_pDevNoEdt->text();
    } else if (index == 1) {
        if (m_pDeviceIDEdt->text().isEmpty()) {
            refuse(tr("The device ID cannot be empty."));
            return false;
        }
        r.deviceId = m_pDeviceIDEdt->text();
        if (m_pUsernameEdt->text().isEmpty()) {
            refuse(tr("The username cannot be empty."));
            return false;
        }
        r.user = m_pUsernameEdt->text();
        // Only a code the user typed is written; an edit left alone keeps the device's code.
        if (m_pAccessCodeEdt->isModified() && !m_pAccessCodeEdt->text().isEmpty()) {
            // The flag goes with the code: both stay as loaded unless a new one was typed.
            r.accessCode = m_pAccessCodeEdt->text();
            r.accessCodeSet = true;
        }
        // The value already in the record is passed as the fallback for a box without a choice.
        r.coordMode = comboValueOr(m_pCoordModeCbo, r.coordMode);
        r.connMode = comboValueOr(m_pConnModeCbo, r.connMode);
        // The bits above the four the page shows are the device's: they go back as read.
        int mask = r.reportTypes & ~(kReportNonMotor | kReportMotor | kReportPerson | kReportFace);
        // The four bits were cleared above, so adding acts like OR: 21 leaves 16, and ticking
        // motor vehicle and person gives 16 + 4 + 2 = 22.
        mask += m_pNonMotorCheckbx->isChecked() ? kReportNonMotor : 0;
        mask += m_pMotorCheckbx->isChecked() ? kReportMotor : 0;
        mask += m_pPersonCheckbx->isChecked() ? kReportPerson : 0;
        mask += m_pFaceCheckbx->isChecked() ? kReportFace : 0;
        r.reportTypes = mask;
    }
    // A null pointer is allowed: the call then just checks the input and tidies the port edit.
    if (server)
        *server = r;
    return true;
}
