/*
 * Builds the login form in code and checks what was typed before the dialog may be accepted. The
 * constructor creates every widget, loads the product's default credentials into members and
 * leaves the address and port inputs hidden. showAddrInput() reveals them and sets m_bAddrMode,
 * the flag that makes the OK handler check address and port as well. setDefaultUserInfo() copies
 * the kept defaults into the edits. getLoginInfo() checks nothing itself, so its values have
 * passed the checks only after exec() reported acceptance.
 */
#include "widgets/basic_loginDlg.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "widgets/formstyle.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fixed width of 120 lines up the editors: address and port sit in row frames of their own,
// user name and password directly in the grid, and no shared column aligns the two kinds.
QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(120, 25);
    return label;
}

CVXLineEdit *makeEdit(QWidget *parent, const char *name)
{
    auto *edit = new CVXLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setFixedSize(160, 25);
    return edit;
}

// A row container: label and editor side by side without spacing, as the grid's other rows.
QHBoxLayout *rowLayout(QFrame *frame)
{
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

CLoginDlg::CLoginDlg(int showNote, QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CLoginDlg"));
    setFixedSize(380, 310);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The title bar is placed by hand along the top edge; the form starts below it.
    outer->setContentsMargins(0, 46, 0, 0);

    m_pLoginFrame = new QFrame(this);
    m_pLoginFrame->setObjectName(QStringLiteral("oLoginFrame"));
    auto *grid = new QGridLayout(m_pLoginFrame);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(10);
    // The margins leave 380 - 40 - 20 = 320 pixels for a row, enough for a label of 120 and an
    // editor of 160 or 161.
    grid->setContentsMargins(40, 20, 20, 0);

    m_pIPFrame = new QFrame(m_pLoginFrame);
    m_pIPFrame->setObjectName(QStringLiteral("oIPFrame"));
    QHBoxLayout *ipRow = rowLayout(m_pIPFrame);
    m_pIpLbl = makeLabel(m_pIPFrame, "oIpLbl");
    m_pIpWgt = new IpWidget(m_pIPFrame);
    m_pIpWgt->setObjectName(QStringLiteral("oIpWgt"));
    m_pIpWgt->setFixedSize(161, 25);
    QFont ipFont = m_pIpWgt->font();
    ipFont.setFamily(QStringLiteral("微软雅黑"));
    m_pIpWgt->setFont(ipFont);
    ipRow->addWidget(m_pIpLbl);
    ipRow->addWidget(m_pIpWgt);
    ipRow->addStretch(1);
    grid->addWidget(m_pIPFrame, 0, 0, 1, 2);

    m_pPortFrame = new QFrame(m_pLoginFrame);
    m_pPortFrame->setObjectName(QStringLiteral("oPortFrame"));
    m_pPortFrame->setFixedHeight(26);
    QHBoxLayout *portRow = rowLayout(m_pPortFrame);
    m_pPortLbl = makeLabel(m_pPortFrame, "oPortLbl");
    m_pPortEdt = makeEdit(m_pPortFrame, "oPortEdt");
    portRow->addWidget(m_pPortLbl);
    portRow->addWidget(m_pPortEdt);
    portRow->addStretch(1);
    grid->addWidget(m_pPortFrame, 1, 0, 1, 2);

    m_pUserLbl = makeLabel(m_pLoginFrame, "oUserLbl");
    m_pUserEdt = makeEdit(m_pLoginFrame, "oUserEdt");
    grid->addWidget(m_pUserLbl, 2, 0);
    grid->addWidget(m_pUserEdt, 2, 1, Qt::AlignLeft);
    m_pPswdLbl = makeLabel(m_pLoginFrame, "oPswdLbl");
    m_pPswdEdt = makeEdit(m_pLoginFrame, "oPswdEdt");
    grid->addWidget(m_pPswdLbl, 3, 0);
    grid->addWidget(m_pPswdEdt, 3, 1, Qt::AlignLeft);
    // Not made with makeLabel(), whose fixed 120 by 25 would keep the note from wrapping over both
    // columns.
    m_pNoteLbl = new QLabel(m_pLoginFrame);
    m_pNoteLbl->setObjectName(QStringLiteral("oNoteLbl"));
    m_pNoteLbl->setWordWrap(true);
    grid->addWidget(m_pNoteLbl, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The empty row 5 takes the spare height, so the rows above stay together at the top.
    grid->setRowStretch(5, 1);
    outer->addWidget(m_pLoginFrame, 1);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    m_pBottomFrm->setFixedHeight(51);
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setSpacing(10);
    bottom->setContentsMargins(0, 8, 10, 8);
    bottom->addStretch(1);
    m_pOkBtn = new QPushButton(m_pBottomFrm);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setFixedSize(120, 30);
    m_pCancelBtn = new QPushButton(m_pBottomFrm);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setFixedSize(120, 30);
    bottom->addWidget(m_pOkBtn);
    bottom->addWidget(m_pCancelBtn);
    outer->addWidget(m_pBottomFrm);

    m_pIpLbl->setText(tr("IP Address"));
    m_pPortLbl->setText(tr("Port"));
    m_pUserLbl->setText(tr("Username"));
    m_pPswdLbl->setText(tr("Password"));
    m_pNoteLbl->setText(tr("Note: Please enter the correct username and password."));
    m_pOkBtn->setText(tr("OK"));
    m_pCancelBtn->setText(tr("Cancel"));
    // Must follow the setText() calls, as it copies the texts. A translation too long for the
    // fixed width can still be read in the tool tip.
    for (QLabel *label : {m_pIpLbl, m_pPortLbl, m_pUserLbl, m_pPswdLbl, m_pNoteLbl})
        label->setToolTip(label->text());
    for (QPushButton *button : {m_pOkBtn, m_pCancelBtn})
        button->setToolTip(button->text());
    setWindowTitle(tr("Login"));

    setTabOrder(m_pPortEdt, m_pUserEdt);
    setTabOrder(m_pUserEdt, m_pPswdEdt);
    setTabOrder(m_pPswdEdt, m_pOkBtn);
    setTabOrder(m_pOkBtn, m_pCancelBtn);

    applyVxFormLook(this, namedStyleSheet(QStringLiteral("loginDialog")));
    setMaxBtnVisible(false);

    m_pUserEdt->setInputType(CVXLineEdit::InputUserName, 32, 1);
    m_pPswdEdt->setInputType(CVXLineEdit::InputPassword, 32, 0);
    m_pPswdEdt->setPasswordMode(true);

    // The defaults are product data (product.xml and the remembered credentials), never built in.
    const stProductInfo product = CCustomizedProduct::instance()->product();
    // Only kept here; the edits stay empty until setDefaultUserInfo() is called.
    m_strDefUser = product.defuser;
    m_strDefPsw = product.defpsw;

    m_pNoteLbl->setVisible(showNote != 0);
    // The address row is hidden as a whole frame, but of the port row only the label and the edit:
    // its frame of height 26 stays in the grid and keeps its space.
    m_pIPFrame->hide();
    m_pPortLbl->hide();
    m_pPortEdt->hide();

    // The slot names follow Qt's on_<object>_<signal> pattern and match the buttons' object names,
    // so adding a connectSlotsByName() call would connect them a second time and run the OK checks
    // twice per click.
    connect(m_pOkBtn, &QPushButton::clicked, this, &CLoginDlg::on_oOkBtn_clicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CLoginDlg::on_oCancelBtn_clicked);
}

// Each call with true overwrites an address and port typed before. A call with false only hides
// the fields: their texts stay and getLoginInfo() still returns them.
void CLoginDlg::showAddrInput(bool show)
{
    m_pIPFrame->setVisible(show);
    m_pPortLbl->setVisible(show);
    m_pPortEdt->setVisible(show);
    m_bAddrMode = show;
    if (!show)
        return;
    m_pIpWgt->setText(QStringLiteral("0.0.0.0"));
    m_pPortEdt->setText(QStringLiteral("80"));
    m_pPortEdt->setRange(65535, 1);
}

void CLoginDlg::setDefaultUserInfo()
{
    m_pUserEdt->setText(m_strDefUser);
    m_pPswdEdt->setText(m_strDefPsw);
}

// Reads all four inputs in either mode, hidden ones included. A port text that is no decimal
// number gives 0, as toUInt() does on failure.
void CLoginDlg::getLoginInfo(stDevLoginInfo &info) const
{
    info.strIP = m_pIpWgt->getText(true);
    info.nPort = m_pPortEdt->text().toUInt(nullptr, 10);
    info.strUser = m_pUserEdt->text();
    info.strPassword = m_pPswdEdt->text();
}

// Blocks until the message is closed. The callers return afterwards without accept(), so the login
// dialog stays open with the input kept.
void CLoginDlg::warn(const QString &text)
{
    CMsgDlg box(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box.exec();
}

// Stops at the first failed check, so one message is shown per click. An empty password passes; an
// empty user name does not.
void CLoginDlg::on_oOkBtn_clicked()
{
    if (m_bAddrMode) {
        if (!isValidIP(m_pIpWgt->getText(true))) {
            warn(tr("Please enter valid IP addresses."));
            return;
        }
        if (m_pPortEdt->text().isEmpty()) {
            warn(tr("The port cannot be empty."));
            return;
        }
    }
    if (m_pUserEdt->text().isEmpty()) {
        warn(tr("The username cannot be empty."));
        return;
    }
    // Compared as a number, so "081" is refused like "81". This runs in both modes; an empty port
    // edit reads as 0 and passes.
    if (m_pPortEdt->text().toUInt(nullptr, 10) == 81) {
        warn(tr("The port 81 is disabled."));
        return;
    }
    accept();
}

// Closing a QDialog this way ends exec() with Rejected, so the caller can tell it from OK.
void CLoginDlg::on_oCancelBtn_clicked()
{
    close();
}
