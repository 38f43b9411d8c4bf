/*
 * Asks for a password in a modal prompt and, in confirm mode, for the same password twice. The
 * opener picks the mode with setConfirmMode(), runs exec() and calls getPassword() once the result
 * is Accepted. OK closes the prompt only when slotOkBtnClicked() finds nothing to refuse;
 * otherwise the tip label tells why and the prompt stays open. The fields live as long as the
 * dialog, so their text outlasts a single exec().
 */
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
// The prompt's height, and the room the confirmation row adds.
constexpr int kPromptHeight = 200;
constexpr int kConfirmRowHeight = 40;

// Holds the one hook that all prompts share. As a static inside the function it is built on first
// use, so it is ready even for a caller that runs during static initialisation.
CPasswordDlg::ExecHook &execHook()
{
    static CPasswordDlg::ExecHook hook;
    return hook;
}

} // namespace

// An empty function takes the hook away again, and exec() returns to the real event loop.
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
    setFixedSize(380, kPromptHeight);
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

    // Builds one label and field pair. The label and edit parameters are references to the member
    // pointers, so the call itself fills m_pUserLbl, m_pPswdEdt and their confirmation
    // counterparts.
    const auto passwordRow = [this](QLabel *&label, const QString &text, const char *labelName, CVXLineEdit *&edit,
                                    const char *editName) {
        label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setToolTip(label->text());
        edit = new CVXLineEdit(this);
        edit->setObjectName(QString::fromLatin1(editName));
        edit->setFixedSize(160, 25);
        // The maximum comes before the minimum here: 16, then 1.
        edit->setInputType(CVXLineEdit::InputPassword, kPswdMax, kPswdMin);
        edit->setPasswordMode(true);
        label->setBuddy(edit);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addStretch();
        row->addWidget(label);
        row->addWidget(edit);
        row->addStretch();
        return row;
    };
    auto *fieldRow = passwordRow(m_pUserLbl, tr("Please enter the password"), "oUserLbl", m_pPswdEdt, "oPswdEdt");
    outer->addStretch();
    outer->addLayout(fieldRow);
    // The confirmation row is always built and then hidden, so setConfirmMode() merely has to
    // switch its visibility and the dialog height.
    auto *confirmRow =
        passwordRow(m_pConfirmLbl, tr("Confirm the password"), "oConfirmLbl", m_pConfirmEdt, "oConfirmEdt");
    // Both labels take the width of the longer one, so that the two fields stand one above the other.
    const int labelWidth = qMax(m_pUserLbl->sizeHint().width(), m_pConfirmLbl->sizeHint().width());
    m_pUserLbl->setMinimumWidth(labelWidth);
    m_pConfirmLbl->setMinimumWidth(labelWidth);
    m_pConfirmLbl->hide();
    m_pConfirmEdt->hide();
    outer->addLayout(confirmRow);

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
    // As the default button, OK also answers the Enter key.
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
    // Each prompt opens clean: a tip belongs to the answer it was shown for, not to the next prompt.
    m_pTipLbl->hide();
    // The dialog object is reused, so result() may still hold Accepted from an earlier prompt.
    // Resetting it first makes a hook that presses nothing come back as Rejected.
    if (execHook()) {
        setResult(QDialog::Rejected);
        execHook()(this);
        return result();
    }
    return DialogEx::exec();
}

// Call this before exec(). The main password field is left alone while the confirmation is emptied
// in either mode. The height goes from 200 to 240 with the extra row and back to 200 without it.
void CPasswordDlg::setConfirmMode(bool confirm)
{
    m_bConfirm = confirm;
    m_pConfirmEdt->clear();
    m_pConfirmLbl->setVisible(confirm);
    m_pConfirmEdt->setVisible(confirm);
    setFixedSize(380, kPromptHeight + (confirm ? kConfirmRowHeight : 0));
}

// Emptiness is checked first, so two empty fields are refused as empty and not accepted as
// matching. With "abc" and "abd" in confirm mode the first field keeps its text, and only the
// confirmation is cleared and focused for another try.
void CPasswordDlg::slotOkBtnClicked()
{
    if (m_pPswdEdt->text().isEmpty()) {
        m_pTipLbl->setText(tr("The password cannot be empty."));
        m_pTipLbl->show();
        return;
    }
    if (m_bConfirm && m_pConfirmEdt->text() != m_pPswdEdt->text()) {
        m_pTipLbl->setText(tr("The passwords do not match."));
        m_pTipLbl->show();
        m_pConfirmEdt->clear();
        m_pConfirmEdt->setFocus();
        return;
    }
    // The fields are not cleared here, because the opener reads getPassword() after exec() has
    // returned.
    accept();
}

void CPasswordDlg::slotCancelBtnClicked()
{
    // Clearing comes before reject(), so the text is already gone when exec() returns to the
    // opener.
    m_pPswdEdt->clear();
    m_pConfirmEdt->clear();
    m_pTipLbl->hide();
    reject();
}
