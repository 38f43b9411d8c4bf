/*
 * Wraps a single password form in a dialog and leaves judging the entries to that form. setDevList
 * hands the form its devices and keeps OK disabled while the form is loading; OK then runs the
 * form's checks and accepts only if none of them stops it. The getters keep no copies but ask the
 * form at the time of the call, so the dialog must still exist when the entries are read.
 */
#include "devlist/basic_pswdDlg.h"

#include "devlist/basic_mdfPswdWgt.h"
#include "widgets/formstyle.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

CBasicPswdDlg::CBasicPswdDlg(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CBasicPswdDlg"));
    resize(530, 360);
    setMinimumSize(400, 330);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The title bar is placed by hand along the top edge; the form starts below it.
    outer->setContentsMargins(0, 46, 0, 0);

    m_pBasicPFrame = new QFrame(this);
    m_pBasicPFrame->setObjectName(QStringLiteral("oBasicPFrame"));
    m_pBasicPFrame->setMinimumWidth(441);
    auto *frameLayout = new QVBoxLayout(m_pBasicPFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_pBasicPswdFace = new QStackedWidget(m_pBasicPFrame);
    m_pBasicPswdFace->setObjectName(QStringLiteral("oBasicPswdFace"));
    m_pBasicPswdFace->setMinimumWidth(441);
    m_pMdfPswdWgt = new CMdfPswdWgt(m_pBasicPswdFace);
    // The first widget added to a stack becomes its current page, so the form shows without a
    // further call.
    m_pBasicPswdFace->addWidget(m_pMdfPswdWgt);
    frameLayout->addWidget(m_pBasicPswdFace);
    outer->addWidget(m_pBasicPFrame, 1);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    m_pBottomFrm->setFixedHeight(50);
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setContentsMargins(0, 10, 20, 10);
    bottom->setSpacing(10);
    bottom->addStretch(1);
    m_pOkBtn = new QPushButton(tr("OK"), m_pBottomFrm);
    m_pOkBtn->setFixedSize(120, 30);
    m_pCancelBtn = new QPushButton(tr("Cancel"), m_pBottomFrm);
    m_pCancelBtn->setFixedSize(120, 30);
    bottom->addWidget(m_pOkBtn);
    bottom->addWidget(m_pCancelBtn);
    outer->addWidget(m_pBottomFrm);

    // The sheet draws the buttons by role; the marks of required entries are red.
    m_pOkBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pCancelBtn->setObjectName(QStringLiteral("BasicBtn"));
    // Applied after the object names are set: a name changed later does not by itself make Qt
    // match the sheet's selectors again.
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("passwordResetDialog")));

    setMaxBtnVisible(false);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CBasicPswdDlg::slotOkBtn);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CBasicPswdDlg::slotCancelBtn);
    // Counterpart to setDevList, which may leave OK disabled; without this it would stay so after
    // loading ends.
    connect(m_pMdfPswdWgt, &CMdfPswdWgt::sigLoaded, m_pOkBtn, [this] { m_pOkBtn->setEnabled(true); });
}

void CBasicPswdDlg::setDevList(const QList<CUIDeviceBean> &devices)
{
    m_oDevList = devices;
    m_pMdfPswdWgt->setDevList(devices);
    // OK waits for the stored address, against which the entry is judged.
    m_pOkBtn->setEnabled(!m_pMdfPswdWgt->isLoading());
    // constFirst needs a non-empty list; an empty one sets no current device here.
    if (!devices.isEmpty())
        m_pMdfPswdWgt->setCurDevice(devices.constFirst());
}

// The first check that fails returns, which leaves the dialog open with its entries for
// correction.
void CBasicPswdDlg::slotOkBtn()
{
    // The slot is public, so a disabled button alone does not keep it from running during loading.
    if (m_pMdfPswdWgt->isLoading())
        return;
    // The form's own required entries come first: an empty entry is no wrong password.
    if (!m_pMdfPswdWgt->checkRequiredEntries())
        return;
    if (!m_pMdfPswdWgt->checkOldPassword())
        return;
    if (!m_pMdfPswdWgt->checkConfirmPassword())
        return;
    // Only EmailInvalid holds the dialog open; every other state passes.
    if (m_pMdfPswdWgt->checkEmail() == CMdfPswdWgt::EmailInvalid)
        return;
    accept();
}

void CBasicPswdDlg::slotCancelBtn()
{
    reject();
}

QString CBasicPswdDlg::getUserName() const
{
    return m_pMdfPswdWgt->getUserName();
}

QString CBasicPswdDlg::getOldPassword() const
{
    return m_pMdfPswdWgt->getOldPassword();
}

QString CBasicPswdDlg::getNewPassword() const
{
    return m_pMdfPswdWgt->getNewPassword();
}

QString CBasicPswdDlg::getEmail() const
{
    return m_pMdfPswdWgt->getEmail();
}

int CBasicPswdDlg::getEmailState()
{
    return m_pMdfPswdWgt->checkEmail();
}
