/*
 * Builds the SNMP form, fills it from a device read that runs as a job, and turns it back into a
 * record for saving. setDevList starts the read, whose result reaches showSnmpCfg; that keeps it
 * in m_oCfg and m_bLoaded, fills the widgets and emits sigLoaded. isCfgLoaded is meant to be asked
 * after that signal, and getSNMPCfg then builds the record on top of m_oCfg. The type combo's
 * index doubles as the Version value throughout, so its items have to stay in enum order.
 */
#include "basic/basic_snmpCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Lengths of the community and the SNMPv3 passwords, in characters.
constexpr int kCommunityMin = 1;
constexpr int kCommunityMax = 32;
constexpr int kPswdMin = 8;
// Goes only to the edits' input type. checkInput repeats the minimum but takes its upper bound
// from CDevSnmpCfg::kPasswordRoom, counted in UTF-8 bytes.
constexpr int kPswdMax = 32;
// The one SNMPv3 user the devices offer; it is written into the record as it stands.
const char kSnmpV3User[] = "admin";

} // namespace

CSNMPCfgWgt::CSNMPCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CSNMPCfgWgt"));
    // The width is pinned, minimum and maximum being equal; the height may still grow.
    setMinimumSize(basicpage::kPageWidth, basicpage::kPageHeight);
    setMaximumWidth(basicpage::kPageWidth);
    // Has to come first: everything below dereferences the widget pointers it sets.
    buildForm();

    // SNMPv2 lands at index 0 and SNMPv3 at 1, the same numbers as their item data. getSNMPCfg and
    // slotSNMPTypeChanged read the index as a version, while showSnmpCfg looks the data up.
    m_pTypeCmb->addItem(QStringLiteral("SNMPv2"), SNMPv2);
    m_pTypeCmb->addItem(QStringLiteral("SNMPv3"), SNMPv3);
    m_pTypeCmb->setCurrentIndex(SNMPv2);
    // Hidden by hand, because the combo is not yet connected to the slot that swaps the frames.
    m_pV3Frm->hide();
    m_pUserNameEdt->setText(QString::fromLatin1(kSnmpV3User));
    m_pUserNameEdt->setEnabled(false);
    // This mode and the DES below stand until an SNMPv3 read replaces them. They are also what
    // getSNMPCfg saves when the user moves an SNMPv2 device to SNMPv3.
    m_pAuModeCmb->addItem(QStringLiteral("MD5"), 0);
    m_pAuModeCmb->setEnabled(false);
    m_pEncrypModeCmb->addItem(QStringLiteral("DES"), 0);
    m_pEncrypModeCmb->setEnabled(false);

    // The maximum goes before the minimum in this call.
    m_pReadCmityEdt->setInputType(CVXLineEdit::InputCommunity, kCommunityMax, kCommunityMin);
    // The community is a shared secret: it stays masked and is shown only on demand.
    m_pReadCmityEdt->setPasswordMode(true);
    for (CVXLineEdit *edit : {m_pAuPassWdEdt, m_pAuPassWdConfirmEdt, m_pEncryPassWdEdt, m_pEncryConPasswdEdt})
        edit->setInputType(CVXLineEdit::InputSnmpPassword, kPswdMax, kPswdMin);

    // Connected only after the start values are set; otherwise selecting SNMPv2 above would
    // already ask the user about its risks.
    connect(m_pTypeCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CSNMPCfgWgt::slotSNMPTypeChanged);
    connect(m_pEnableGroup, &QButtonGroup::idToggled, this, &CSNMPCfgWgt::slotEnableButtonToggled);
    for (CustomBaseComboBox *combo : {m_pTypeCmb, m_pAuModeCmb, m_pEncrypModeCmb})
        connect(combo, &QComboBox::textHighlighted, this, &CSNMPCfgWgt::slotShowTips);
}

CSNMPCfgWgt::~CSNMPCfgWgt() = default;

// Creates and places the widgets only. Start values, input rules and connections are left to the
// constructor, which relies on each pointer being set here.
void CSNMPCfgWgt::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(m_pFrame);
    auto *frameLayout = new QVBoxLayout(m_pFrame);
    // Nine rows of SNMPv3 settings fit the page with a tighter spacing than the other pages use.
    frameLayout->setContentsMargins(30, 15, 30, 10);
    frameLayout->setSpacing(6);

    auto *enableRow = new QHBoxLayout;
    enableRow->setSpacing(10);
    QLabel *snmpLbl = basicpage::makeLabel(QStringLiteral("SNMP"), "label", m_pFrame);
    snmpLbl->setMinimumWidth(190);
    m_pOnRaBtn = new QRadioButton(tr("On"), m_pFrame);
    m_pOnRaBtn->setObjectName(QStringLiteral("OnRaBtn"));
    m_pOffRaBtn = new QRadioButton(tr("Off"), m_pFrame);
    m_pOffRaBtn->setObjectName(QStringLiteral("OffRaBtn"));
    m_pEnableGroup = new QButtonGroup(this);
    // Neither button starts checked. The first check comes from showSnmpCfg, and until then the
    // settings frame keeps its initial visibility.
    m_pEnableGroup->setExclusive(true);
    m_pEnableGroup->addButton(m_pOnRaBtn, 0);
    m_pEnableGroup->addButton(m_pOffRaBtn, 1);
    enableRow->addWidget(snmpLbl);
    for (QRadioButton *radio : {m_pOnRaBtn, m_pOffRaBtn}) {
        radio->setToolTip(radio->text());
        radio->setMinimumWidth(80);
        enableRow->addWidget(radio);
    }
    enableRow->addStretch();
    frameLayout->addLayout(enableRow);

    // Holds everything below the On/Off row, so one setVisible hides it all while the SNMPv2 and
    // SNMPv3 frames remember which of them was shown.
    m_pCfgFrm = new QFrame(m_pFrame);
    m_pCfgFrm->setObjectName(QStringLiteral("oCfgFrm"));
    auto *cfgLayout = new QVBoxLayout(m_pCfgFrm);
    cfgLayout->setContentsMargins(0, 0, 0, 0);
    cfgLayout->setSpacing(6);
    frameLayout->addWidget(m_pCfgFrm);
    // Takes the height that hidden frames give up, so the remaining rows stay at the top.
    frameLayout->addStretch();

    const auto makeCombo = [](const char *name, QWidget *parent) {
        auto *combo = new CustomBaseComboBox(parent);
        combo->setObjectName(QString::fromLatin1(name));
        // With this delegate, style sheet rules for items also reach the popup list; the combo is
        // its parent and deletes it.
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        return combo;
    };
    const auto makeEdit = [](const char *name, QWidget *parent) {
        auto *edit = new CVXLineEdit(parent);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setFixedSize(160, 30);
        return edit;
    };
    const auto addRow = [](QGridLayout *grid, int row, const QString &text, const char *labelName, QWidget *field) {
        // The label gets the field's parent, so it appears and disappears with that version's
        // frame. The field must therefore already sit in the widget that owns the grid.
        QLabel *label = basicpage::makeLabel(text, labelName, field->parentWidget());
        // The type, SNMPv2 and SNMPv3 rows live in three separate grids; the common minimum keeps
        // their fields in one column while no label needs more than 200 pixels.
        label->setMinimumWidth(200);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    const auto makeGrid = [](QWidget *parent) {
        auto *grid = new QGridLayout(parent);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(6);
        // Column 2 stays empty and absorbs the spare width, which keeps each field next to its
        // label.
        grid->setColumnStretch(2, 1);
        return grid;
    };

    auto *typeHolder = new QWidget(m_pCfgFrm);
    QGridLayout *typeGrid = makeGrid(typeHolder);
    m_pTypeCmb = makeCombo("SNMPTypeCmb", typeHolder);
    m_pTypeCmb->setFixedSize(161, 30);
    addRow(typeGrid, 0, tr("SNMP Type"), "SNMPTypeLbl", m_pTypeCmb);
    cfgLayout->addWidget(typeHolder);

    m_pV2Frm = new QFrame(m_pCfgFrm);
    m_pV2Frm->setObjectName(QStringLiteral("oSNMPV2Frm"));
    QGridLayout *v2Grid = makeGrid(m_pV2Frm);
    m_pReadCmityEdt = makeEdit("oReadCmityEdt", m_pV2Frm);
    addRow(v2Grid, 0, tr("Read Community"), "oReadCmityLbl", m_pReadCmityEdt);
    cfgLayout->addWidget(m_pV2Frm);

    m_pV3Frm = new QFrame(m_pCfgFrm);
    m_pV3Frm->setObjectName(QStringLiteral("oSNMPV3Frm"));
    QGridLayout *v3Grid = makeGrid(m_pV3Frm);
    m_pUserNameEdt = makeEdit("oUserNameEdt", m_pV3Frm);
    m_pAuModeCmb = makeCombo("oAuModeCmb", m_pV3Frm);
    m_pAuModeCmb->setFixedSize(160, 30);
    m_pAuPassWdEdt = makeEdit("oAuPassWdEdt", m_pV3Frm);
    m_pAuPassWdConfirmEdt = makeEdit("oAuPassWdConfirmEdt", m_pV3Frm);
    m_pEncrypModeCmb = makeCombo("oEncrypModeCmb", m_pV3Frm);
    m_pEncrypModeCmb->setFixedSize(160, 30);
    m_pEncryPassWdEdt = makeEdit("oEncryPassWdEdt", m_pV3Frm);
    m_pEncryConPasswdEdt = makeEdit("oEncryConPasswdEdt", m_pV3Frm);
    addRow(v3Grid, 0, tr("Username"), "oUserNameLbl", m_pUserNameEdt);
    addRow(v3Grid, 1, tr("Authentication Mode"), "oAuModeLbl", m_pAuModeCmb);
    addRow(v3Grid, 2, tr("Authentication Password"), "oAuPassWdLbl", m_pAuPassWdEdt);
    addRow(v3Grid, 3, tr("Confirm Authentication Password"), "oAuPassWdConfirmLbl", m_pAuPassWdConfirmEdt);
    addRow(v3Grid, 4, tr("Encryption Mode"), "oEncrypModeLbl", m_pEncrypModeCmb);
    addRow(v3Grid, 5, tr("Encryption Password"), "oEncryPassWdLbl", m_pEncryPassWdEdt);
    addRow(v3Grid, 6, tr("Confirm Encryption Password"), "oEncryPassWdConfirmLbl", m_pEncryConPasswdEdt);
    cfgLayout->addWidget(m_pV3Frm);
}

void CSNMPCfgWgt::setDevList(QList<CUIDeviceBean> &list)
{
    // An empty list changes nothing: a running read goes on and no new one is started.
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The handle and address are captured by value, so the read itself does not touch this widget.
    // m_oCfg and m_bLoaded keep the previous answer until the second lambda delivers the new one;
    // isLoading() covers the time between.
    m_loadJob = CDevJobRunner::run(
        this, [handle = m_oDev.m_lpUserID, address = m_oDev.m_strIP] { return CDevSnmpCfg::read(handle, address); },
        [this](const CDevRead<CDevSnmpCfg> &read) { showSnmpCfg(read); });
}

// Shows at most one of the two frames; a version that is neither hides both.
void CSNMPCfgWgt::showVersionFrame(int version)
{
    m_pV3Frm->setVisible(version == SNMPv3);
    m_pV2Frm->setVisible(version == SNMPv2);
}

// A failed read takes the same path: its value is stored and shown, m_bLoaded turns false and
// sigLoaded still goes out, so listeners learn of the end either way.
void CSNMPCfgWgt::showSnmpCfg(const CDevRead<CDevSnmpCfg> &read)
{
    m_bLoaded = read.ok;
    m_oCfg = read.value;
    const int version = m_oCfg.version;
    {
        // Showing the device's version never asks the SNMPv2 question.
        const QSignalBlocker quiet(m_pTypeCmb);
        // An unknown version makes findData return -1, which leaves the combo without a selection;
        // neither branch below then runs, and the frames and edits stay as they were.
        m_pTypeCmb->setCurrentIndex(m_pTypeCmb->findData(version));
    }
    if (version == SNMPv3) {
        // Called directly because the blocked combo does not reach slotSNMPTypeChanged.
        showVersionFrame(SNMPv3);
        m_pUserNameEdt->setText(m_oCfg.user);
        // The combo is reduced to the one mode the device reported, and its text is what
        // getSNMPCfg writes back.
        m_pAuModeCmb->clear();
        m_pAuModeCmb->addItem(m_oCfg.authMode, 0);
        m_pAuPassWdEdt->setText(m_oCfg.authPassword);
        // The confirmation is filled as well, so that saving untouched passwords passes the
        // comparison in checkInput.
        m_pAuPassWdConfirmEdt->setText(m_oCfg.authPassword);
        m_pEncrypModeCmb->clear();
        m_pEncrypModeCmb->addItem(m_oCfg.encMode, 0);
        m_pEncryPassWdEdt->setText(m_oCfg.encPassword);
        m_pEncryConPasswdEdt->setText(m_oCfg.encPassword);
    } else if (version == SNMPv2) {
        showVersionFrame(SNMPv2);
        m_pReadCmityEdt->setText(m_oCfg.community);
    }
    (m_oCfg.enabled ? m_pOnRaBtn : m_pOffRaBtn)->setChecked(true);
    // Comes last, so that a connected slot finds the flag, the stored configuration and the
    // widgets up to date.
    emit sigLoaded();
}

// More than a getter: each call with the flag unset shows the error again, and that includes a
// call made before the first read has finished.
bool CSNMPCfgWgt::isCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get SNMP configuration."), CMsgDlg::MsgError);
    // Disabling the outer frame reaches every field. Enabling it again leaves the user name and
    // mode fields disabled, since those were disabled on their own.
    m_pFrame->setEnabled(m_bLoaded);
    return m_bLoaded;
}

// Returns false so that a check can warn and reject in a single return statement.
bool CSNMPCfgWgt::refuse(const QString &text)
{
    basicpage::showMsg(this, tr("Message"), text, CMsgDlg::MsgWarning);
    return false;
}

// Stops at the first broken rule, so the user sees one warning per attempt. A version that is
// neither of the two passes, having no fields to check.
bool CSNMPCfgWgt::checkInput(int version)
{
    if (version == SNMPv2) {
        if (m_pReadCmityEdt->text().isEmpty())
            return refuse(tr("The content cannot be empty."));
        return true;
    }
    if (version != SNMPv3)
        return true;
    const QString authPassword = m_pAuPassWdEdt->text();
    const QString encPassword = m_pEncryPassWdEdt->text();
    // Comparison comes before the empty test: "abcdefgh" with a blank confirmation is reported as
    // a mismatch, while two blank fields match and are caught further down.
    if (authPassword != m_pAuPassWdConfirmEdt->text())
        return refuse(tr("Note: The entered authentication passwords do not match. Please try again."));
    if (encPassword != m_pEncryConPasswdEdt->text())
        return refuse(tr("Note: The entered encryption passwords do not match. Please try again."));
    if (authPassword.isEmpty() || encPassword.isEmpty())
        return refuse(tr("The content cannot be empty."));
    // A password the device's field cannot hold whole would be cut into another password.
    const auto fits = [](const QString &password) {
        // The two limits use different units. Ten characters of three UTF-8 bytes each count as 10
        // against the minimum and as 30 against the room, and the strict comparison keeps at least
        // one byte of the room free.
        return password.size() >= kPswdMin && password.toUtf8().size() < CDevSnmpCfg::kPasswordRoom;
    };
    if (!fits(authPassword) || !fits(encPassword))
        return refuse(tr("The valid password should have 8~32 characters, Please try again."));
    return true;
}

bool CSNMPCfgWgt::getSNMPCfg(QByteArray &record)
{
    const int version = m_pTypeCmb->currentIndex();
    // This branch comes before checkInput, so half-typed passwords do not stop the user from
    // switching SNMP off.
    if (m_pOffRaBtn->isChecked()) {
        // Off: the device keeps its other settings, its passwords included, exactly as it gave them.
        CDevSnmpCfg built = m_oCfg;
        built.enabled = false;
        // The version is the combo's, so a type changed before switching off is sent too.
        built.version = version;
        record = built.toRecord();
        return true;
    }
    // On refusal the caller's record is left untouched.
    if (!checkInput(version))
        return false;
    // On: the version's own settings as the page has them (the record takes the texts of its version
    // alone). The other version's, which the page does not show, stay as the device gave them while
    // the version is the device's; a version the user changed starts from a record of its own alone.
    CDevSnmpCfg built = version == m_oCfg.version ? m_oCfg : CDevSnmpCfg();
    built.enabled = true;
    built.version = version;
    built.user = m_pUserNameEdt->text();
    built.authMode = m_pAuModeCmb->currentText();
    built.authPassword = m_pAuPassWdEdt->text();
    built.encMode = m_pEncrypModeCmb->currentText();
    built.encPassword = m_pEncryPassWdEdt->text();
    built.community = m_pReadCmityEdt->text();
    record = built.toRecord();
    return true;
}

// Runs when the combo's index really changes. The SNMPv2 frame appears only after the user agrees;
// until then the SNMPv3 frame stays in view.
void CSNMPCfgWgt::slotSNMPTypeChanged(int index)
{
    if (index == SNMPv3) {
        showVersionFrame(SNMPv3);
        return;
    }
    if (index != SNMPv2)
        return;
    // Only a result of 1 counts as consent; any other answer goes back to SNMPv3.
    if (basicpage::showMsg(this, tr("Message"),
                           tr("Note: There are risks using SNMPv2. SNMPv3 is recommended. Continue to use SNMPv2?"),
                           CMsgDlg::MsgQuery) == 1) {
        showVersionFrame(SNMPv2);
        return;
    }
    // Changes the index from 0 to 1, which enters this slot again and shows the SNMPv3 frame
    // through its first branch.
    m_pTypeCmb->setCurrentIndex(SNMPv3);
}

// Switching raises the signal for both buttons, one unchecked and one checked. Reading the On
// button instead of the arguments gives the same result whichever arrives last.
void CSNMPCfgWgt::slotEnableButtonToggled(int, bool)
{
    m_pCfgFrm->setVisible(m_pOnRaBtn->isChecked());
}

void CSNMPCfgWgt::slotShowTips(const QString &text)
{
    basicpage::showTipAtCursor(text);
}
