#include "basic/basic_passwordDlg.h"

#include "widgets/formstyle.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Length bounds of a file password.
constexpr int kPswdMax = 16;
constexpr int kPswdMin = 1;

CPasswordDlg::ExecHook &execHook()
{
    static CPasswordDlg::ExecHook hook;
    return hook;
}

} // namespace

void CPasswordDlg::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

CPasswordDlg::CPasswordDlg(QWidget *parent)
    : DialogEx(parent)
{
    buildForm();
    setModal(true);
    setMaxBtnVisible(false);
    setFixedSize(380, 200);
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("passwordDlgExtraSheet")));

    connect(m_pOkBtn, &QPushButton::clicked, this, &CPasswordDlg::slotOkBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CPasswordDlg::slotCancelBtnClicked);
}

CPasswordDlg::~CPasswordDlg() = default;

void CPasswordDlg::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    // Room for the title bar that DialogEx places by hand.
    outer->setContentsMargins(20, 45, 20, 20);
    outer->setSpacing(6);

    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(10);
    m_pUserLbl = new QLabel(tr("Please enter the password"), this);
    m_pUserLbl->setObjectName(QStringLiteral("oUserLbl"));
    m_pUserLbl->setToolTip(m_pUserLbl->text());
    m_pPswdEdt = new CVXLineEdit(this);
    m_pPswdEdt->setObjectName(QStringLiteral("oPswdEdt"));
    m_pPswdEdt->setFixedSize(160, 25);
    m_pPswdEdt->setInputType(CVXLineEdit::InputPassword, kPswdMax, kPswdMin);
    m_pPswdEdt->setPasswordMode(true);
    m_pUserLbl->setBuddy(m_pPswdEdt);
    fieldRow->addStretch();
    fieldRow->addWidget(m_pUserLbl);
    fieldRow->addWidget(m_pPswdEdt);
    fieldRow->addStretch();
    outer->addStretch();
    outer->addLayout(fieldRow);

    auto *tipRow = new QHBoxLayout;
    m_pTipLbl = new QLabel(tr("The password cannot be empty."), this);
    m_pTipLbl->setObjectName(QStringLiteral("oTipLbl"));
    m_pTipLbl->setToolTip(m_pTipLbl->text());
    m_pTipLbl->setAlignment(Qt::AlignCenter);
    m_pTipLbl->hide();
    tipRow->addWidget(m_pTipLbl);
    outer->addLayout(tipRow);
    outer->addStretch();

    auto *btnRow = new QHBoxLayout;
    btnRow->setSpacing(10);
    m_pOkBtn = new QPushButton(tr("OK"), this);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setToolTip(m_pOkBtn->text());
    m_pOkBtn->setFixedSize(90, 30);
    m_pOkBtn->setDefault(true);
    m_pCancelBtn = new QPushButton(tr("Cancel"), this);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    m_pCancelBtn->setToolTip(m_pCancelBtn->text());
    m_pCancelBtn->setFixedSize(90, 30);
    btnRow->addStretch();
    btnRow->addWidget(m_pOkBtn);
    btnRow->addWidget(m_pCancelBtn);
    btnRow->addStretch();
    outer->addLayout(btnRow);
}

QString CPasswordDlg::getPassword() const
{
    return m_pPswdEdt->text();
}

int CPasswordDlg::exec()
{
    if (execHook()) {
        setResult(QDialog::Rejected);
        execHook()(this);
        return result();
    }
    return DialogEx::exec();
}

void CPasswordDlg::slotOkBtnClicked()
{
    if (m_pPswdEdt->text().isEmpty()) {
        m_pTipLbl->show();
        return;
    }
    accept();
}

void CPasswordDlg::slotCancelBtnClicked()
{
    m_pPswdEdt->clear();
    m_pTipLbl->hide();
    reject();
}
