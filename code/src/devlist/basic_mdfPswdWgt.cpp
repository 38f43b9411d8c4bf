/*
 * Lays out the password change form and judges its entries locally, before a caller reads them. A
 * caller hands over devices with setDevList(), which starts a read that ends in showStoredEmail(),
 * and names the device to compare with through setCurDevice(). The stored address kept by that
 * read is the reference against which checkEmail() decides whether the user changed anything, so
 * its result means little while the read is running. The yes/no checks and checkEmail() report
 * through showNote() and leave the entries as they are.
 */
#include "devlist/basic_mdfPswdWgt.h"

#include "common/vx_logThread.h"
#include "widgets/checkpswdstrengthwdt.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>

#include <cstring>

namespace {

const char kEmailPattern[] = "^\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*$";

QLabel *makeStar(QWidget *parent, const char *name)
{
    auto *star = new QLabel(QStringLiteral("*"), parent);
    // The name lets the sheet colour every mark alike; the form's own name is kept for lookups.
    star->setProperty("formName", QString::fromLatin1(name));
    star->setObjectName(QStringLiteral("StarLabel"));
    star->setFixedWidth(10);
    return star;
}

QLabel *makeCaption(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(120, 25);
    return label;
}

} // namespace

// Every widget made here is a child of the form, so Qt deletes them with it and the member
// pointers need no cleanup.
CMdfPswdWgt::CMdfPswdWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CMdfPswdWgt"));
    setMinimumSize(400, 200);
    setMaximumHeight(371);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(40, 16, 40, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);

    m_pUserNameLbl = makeCaption(this, "oUserNameLbl");
    m_pOldPswdLbl = makeCaption(this, "oOldPswdLbl");
    m_pNewPswdLbl = makeCaption(this, "oNewPswdLbl");
    m_pCfmPswdLbl = makeCaption(this, "oCfmPswdLbl");
    m_pMessageLbl = makeCaption(this, "oMessageLbl");

    auto makeEdit = [this](const char *name) {
        auto *edit = new CVXLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumSize(160, 25);
        edit->setFixedHeight(30);
        return edit;
    };
    m_pUserNameEdt = makeEdit("oUserNameEdt");
    m_pOldPswdEdt = makeEdit("oOldPswdEdt");
    m_pNewPswdEdt = makeEdit("oNewPswdEdt");
    m_pCfmPswdEdt = makeEdit("oCfmPswdEdt");
    m_pMessageEdt = new QLineEdit(this);
    m_pMessageEdt->setObjectName(QStringLiteral("oMessageEdt"));
    m_pMessageEdt->setMinimumSize(160, 25);
    m_pMessageEdt->setFixedHeight(30);
    m_pCheckPassWd = new CCheckPswdStrengthWdt(this);
    m_pCheckPassWd->setObjectName(QStringLiteral("oCheckPassWd"));
    m_pCheckPassWd->setMinimumSize(160, 25);

    const char *const stars[] = {"label_Star1", "label_Star2", "label_Star3", "label_Star4"};
    // Both arrays run in step, one index per form line. The nullptr at index 3 belongs to the
    // strength meter, which has no caption; five captions less the e-mail one leave the four marks
    // named above.
    QLabel *captions[] = {m_pUserNameLbl, m_pOldPswdLbl, m_pNewPswdLbl, nullptr, m_pCfmPswdLbl, m_pMessageLbl};
    QWidget *entries[] = {m_pUserNameEdt, m_pOldPswdEdt, m_pNewPswdEdt, m_pCheckPassWd, m_pCfmPswdEdt, m_pMessageEdt};
    int star = 0;
    for (int i = 0; i < 6; ++i) {
        // Content sits on even rows and spacers on the odd rows between, so index 2 is row 4, its
        // spacer row 5 and the meter row 6.
        const int row = i * 2;
        // The meter and the e-mail address carry no mark.
        if (captions[i] && i != 5)
            grid->addWidget(makeStar(this, stars[star++]), row, 0);
        if (captions[i])
            grid->addWidget(captions[i], row, 1);
        grid->addWidget(entries[i], row, 2);
        // The gap below the new password is 4 pixels instead of 12, which keeps the meter visibly
        // attached to the entry it rates.
        if (i < 5)
            grid->addItem(new QSpacerItem(10, i == 2 ? 4 : 12, QSizePolicy::Minimum, QSizePolicy::Fixed), row + 1, 2);
    }
    grid->setColumnStretch(2, 1);
    // The last entry is on row 10. The empty row 11 takes the spare height, so the lines above
    // stay together.
    grid->setRowStretch(11, 1);

    m_pUserNameLbl->setText(tr("Username"));
    m_pOldPswdLbl->setText(tr("Old Password"));
    m_pNewPswdLbl->setText(tr("New Password"));
    m_pCfmPswdLbl->setText(tr("Confirm"));
    m_pMessageLbl->setText(tr("Email"));
    // Copies the captions, so it has to run after their texts are set.
    for (QLabel *caption : {m_pUserNameLbl, m_pOldPswdLbl, m_pNewPswdLbl, m_pCfmPswdLbl, m_pMessageLbl})
        caption->setToolTip(caption->text());

    setTabOrder(m_pUserNameEdt, m_pOldPswdEdt);
    setTabOrder(m_pOldPswdEdt, m_pNewPswdEdt);
    setTabOrder(m_pNewPswdEdt, m_pCfmPswdEdt);

    m_pUserNameEdt->setInputType(CVXLineEdit::InputUserName, 32, 1);
    m_pOldPswdEdt->setInputType(CVXLineEdit::InputPassword, 32, 0);
    m_pOldPswdEdt->setPasswordMode(true);
    m_pNewPswdEdt->setInputType(CVXLineEdit::InputNewDevicePassword, 32, 0);
    m_pNewPswdEdt->setPasswordMode(true);
    m_pCfmPswdEdt->setInputType(CVXLineEdit::InputNewDevicePassword, 32, 0);
    m_pCfmPswdEdt->setPasswordMode(true);

    m_pCheckPassWd->setLevelText();
    connect(m_pNewPswdEdt, &QLineEdit::textChanged, m_pCheckPassWd, &CCheckPswdStrengthWdt::slotChangeStrength);
}

void CMdfPswdWgt::setDevList(const QList<CUIDeviceBean> &devices)
{
    // Cleared before the entry is filled from storedEmail() below, so an address from an earlier
    // device does not show up for the new one.
    m_strStoredEmail.clear();
    m_oDevList = devices;

    m_pMessageLbl->setText(tr("Email"));
    m_pMessageEdt->setMaxLength(kEmailMaxLength);
    m_pMessageEdt->setText(storedEmail());
    // A validator lets incomplete text stand while the user types, which is why checkEmail()
    // matches the finished entry again.
    m_pMessageEdt->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kEmailPattern)), m_pMessageEdt));
    m_pMessageEdt->setToolTip(tr("You can use letters, digits, and special characters (@ - _ + .), and the first "
                                 "character must be a letter, digit or underscore."));

    if (m_oDevList.isEmpty())
        return;
    const CUIDeviceBean &first = m_oDevList.constFirst();
    // Until the device has answered, the entry holds nothing the user could take for the stored address.
    m_pMessageEdt->setEnabled(false);
    // What is still read for a device handed over before goes nowhere.
    m_emailJob.cancel();
    // The handle, channel and address are captured by value because first refers into m_oDevList,
    // which a later setDevList() replaces.
    m_emailJob = CDevJobRunner::run(
        this,
        [handle = first.m_lpUserID, channel = int(first.m_lChannelId)] { return CDevEmailCfg::read(handle, channel); },
        [this, address = first.m_strIP](const CDevRead<CDevEmailCfg> &read) { showStoredEmail(read, address); });
}

void CMdfPswdWgt::showStoredEmail(const CDevRead<CDevEmailCfg> &read, const QString &address)
{
    // Unlocked on failure too, so an address can still be typed. The stored one then stays empty,
    // and a valid entry counts as EmailChanged.
    m_pMessageEdt->setEnabled(true);
    if (read.ok) {
        m_strStoredEmail = read.value.address;
        m_pMessageEdt->setText(storedEmail());
    } else {
        LOG_WARN(QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig failed, ErrorCode:%2").arg(address).arg(read.error));
    }
    emit sigLoaded();
}

void CMdfPswdWgt::setCurDevice(const CUIDeviceBean &device)
{
    m_oCurDevice = device;
}

QString CMdfPswdWgt::storedEmail() const
{
    return m_strStoredEmail;
}

void CMdfPswdWgt::showNote(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    box.exec();
}

bool CMdfPswdWgt::checkRequiredEntries()
{
    // QT_TR_NOOP only marks the texts for translation; tr() looks up the one needed when its box
    // is shown.
    const struct
    {
        const QLineEdit *entry;
        const char *text;
    } required[] = {
        {m_pUserNameEdt, QT_TR_NOOP("The username cannot be empty.")},
        {m_pOldPswdEdt, QT_TR_NOOP("The old password cannot be empty.")},
    };
    for (const auto &field : required) {
        if (field.entry->text().isEmpty()) {
            showNote(CMsgDlg::MsgWarning, tr(field.text));
            return false;
        }
    }
    return true;
}

// Compares with the copy from setCurDevice(), which must therefore be called first. The match is
// exact, including case.
bool CMdfPswdWgt::checkOldPassword()
{
    if (m_pUserNameEdt->text() != m_oCurDevice.m_strUser || m_pOldPswdEdt->text() != m_oCurDevice.m_strPassword) {
        showNote(CMsgDlg::MsgNote, tr("Note: Incorrect username or password."));
        return false;
    }
    return true;
}

bool CMdfPswdWgt::checkConfirmPassword()
{
    if (m_pNewPswdEdt->text() != m_pCfmPswdEdt->text()) {
        showNote(CMsgDlg::MsgNote, tr("Note: The entered passwords do not match. Please try again."));
        return false;
    }
    return true;
}

int CMdfPswdWgt::checkEmail()
{
    const QString entry = m_pMessageEdt->text();
    if (entry == storedEmail())
        return entry.isEmpty() ? EmailUnchangedEmpty : EmailUnchanged;
    static const QRegularExpression pattern(QString::fromLatin1(kEmailPattern));
    if (pattern.match(entry).hasMatch())
        return EmailChanged;
    showNote(CMsgDlg::MsgWarning, tr("Invalid format of verification info."));
    return EmailInvalid;
}

QString CMdfPswdWgt::getUserName() const
{
    return m_pUserNameEdt->text();
}

QString CMdfPswdWgt::getOldPassword() const
{
    return m_pOldPswdEdt->text();
}

QString CMdfPswdWgt::getNewPassword() const
{
    return m_pNewPswdEdt->text();
}

QString CMdfPswdWgt::getEmail() const
{
    // Returns the entry whatever its state; the password command uses it only after EmailChanged.
    return m_pMessageEdt->text();
}
