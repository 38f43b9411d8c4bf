/*
 * Builds the credentials form in code and lets it close as accepted only with a username present.
 * The constructor lays out the fields and buttons and connects the buttons to the two slots, which
 * end the modal run through accept() or reject(). The fields themselves hold the only state, so a
 * caller fills them before running the dialog and reads them after it was accepted.
 */
#include "devlist/basic_editDevInfo.h"

#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CEditDevInfo::CEditDevInfo(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CEditDevInfo"));
    resize(400, 218);
    setMinimumSize(400, 218);
    // Only the height is capped; the width may grow freely.
    setMaximumHeight(350);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The title bar is placed by hand along the top edge; the form starts below it.
    outer->setContentsMargins(0, 46, 0, 0);

    // The grid has no parent until addLayout() below hands it to the outer layout; the widgets
    // belong to the dialog from the start.
    auto *grid = new QGridLayout();
    grid->setContentsMargins(30, 14, 30, 14);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    m_pUserLbl = new QLabel(this);
    m_pUserLbl->setObjectName(QStringLiteral("label_3"));
    m_pUserEdt = new CVXLineEdit(this);
    m_pUserEdt->setObjectName(QStringLiteral("oUserEdt"));
    m_pUserEdt->setMinimumSize(200, 30);
    m_pUserEdt->setMaximumSize(270, 30);
    m_pPwdLbl = new QLabel(this);
    m_pPwdLbl->setObjectName(QStringLiteral("label_4"));
    m_pPwdEdt = new CVXLineEdit(this);
    m_pPwdEdt->setObjectName(QStringLiteral("oPwdEdt"));
    m_pPwdEdt->setMinimumSize(200, 30);
    m_pPwdEdt->setMaximumSize(270, 30);
    grid->addWidget(m_pUserLbl, 0, 0);
    grid->addWidget(m_pUserEdt, 0, 1);
    grid->addWidget(m_pPwdLbl, 1, 0);
    grid->addWidget(m_pPwdEdt, 1, 1);
    outer->addLayout(grid);
    // Takes up extra height, so the fields stay at the top and the button bar at the bottom.
    outer->addStretch(1);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setContentsMargins(0, 10, 10, 10);
    bottom->setSpacing(10);
    bottom->addStretch(1);
    m_pOkBtn = new QPushButton(m_pBottomFrm);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setFixedSize(100, 30);
    m_pCancelBtn = new QPushButton(m_pBottomFrm);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setFixedSize(100, 30);
    // OK before Cancel, as in every other dialog of the program.
    bottom->addWidget(m_pOkBtn);
    bottom->addWidget(m_pCancelBtn);
    outer->addWidget(m_pBottomFrm);

    m_pUserLbl->setText(tr("Username"));
    m_pPwdLbl->setText(tr("Password"));
    m_pOkBtn->setText(tr("OK"));
    m_pCancelBtn->setText(tr("Cancel"));

    // The sheet draws the buttons by role.
    m_pOkBtn->setObjectName(QStringLiteral("oSaveBtn"));
    // These names replace the ones given at creation, so a lookup by object name must use oSaveBtn
    // and BasicBtn.
    m_pCancelBtn->setObjectName(QStringLiteral("BasicBtn"));
    applyVxFormLook(this);

    setMaxBtnVisible(false);
    // Enter in a field acts as OK; Cancel, first in the focus chain, must not be the default button.
    m_pCancelBtn->setAutoDefault(false);
    m_pOkBtn->setDefault(true);

    m_pUserEdt->setInputType(CVXLineEdit::InputUserName, 32, 1);
    m_pPwdEdt->setInputType(CVXLineEdit::InputPassword, 32, 0);
    m_pPwdEdt->setPasswordMode(true);

    connect(m_pOkBtn, &QPushButton::clicked, this, &CEditDevInfo::slotOkBtn);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CEditDevInfo::slotCancelBtn);
}

// With several devices selected, the page passes the first one's credentials, and what is accepted
// then goes to all of them.
void CEditDevInfo::setUserInfo(const QString &user, const QString &password)
{
    m_pUserEdt->setText(user);
    m_pPwdEdt->setText(password);
}

// Copies the fields as they stand, without checking them; the username is known to be filled only
// after slotOkBtn() accepted. The password may be empty.
void CEditDevInfo::getLoginInfo(stDevLoginInfo &info) const
{
    info.strUser = m_pUserEdt->text();
    info.strPassword = m_pPwdEdt->text();
}

void CEditDevInfo::slotOkBtn()
{
    // Returning without accept() keeps the dialog open with the typed text, so the user can
    // correct it.
    if (m_pUserEdt->text().isEmpty()) {
        CMsgDlg box(tr("Message"), tr("The username cannot be empty."), CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    accept();
}

void CEditDevInfo::slotCancelBtn()
{
    // The page's edit stops on this result before storing anything or starting a login.
    reject();
}
