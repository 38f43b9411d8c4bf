#pragma once

// The file-password prompt of the maintenance dialog: one masked field (with the eye button), a tip
// that refuses an empty password, OK and Cancel. The opener sets the window title ("Decrypt File",
// "Encrypt File") before each exec() and reads the password after Accepted. In confirm mode (a password
// that encrypts) a second field asks for it again and OK needs both to match. The typed password stays
// in the field for the next prompt of the same owner until Cancel clears it; the confirmation is asked
// anew each time; a tip shown for an earlier answer is not shown again at the next prompt. Neither
// password is ever logged.

#include "widgets/dialogex.h"

#include <functional>

class CVXLineEdit;
class QLabel;
class QPushButton;

class CPasswordDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CPasswordDlg(QWidget *parent = nullptr);
    ~CPasswordDlg() override;

    // The field's text as typed.
    QString getPassword() const;
    // Shows or hides the confirmation row; the confirmation field starts empty.
    void setConfirmMode(bool confirm);
    bool isConfirmMode() const { return m_bConfirm; }

    // Test seam: while a hook is set, exec() runs no event loop; the hook may type and click, and
    // exec() returns the result the prompt's buttons left (Rejected when none was pressed).
    using ExecHook = std::function<void(CPasswordDlg *)>;
    static void setExecHook(ExecHook hook);

    int exec() override;

    CVXLineEdit *passwordEdit() const { return m_pPswdEdt; }
    CVXLineEdit *confirmEdit() const { return m_pConfirmEdt; }
    QLabel *tipLabel() const { return m_pTipLbl; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

public slots:
    void slotOkBtnClicked();
    void slotCancelBtnClicked();

private:
    void buildForm();

    QLabel *m_pUserLbl = nullptr;
    CVXLineEdit *m_pPswdEdt = nullptr;
    QLabel *m_pConfirmLbl = nullptr;
    CVXLineEdit *m_pConfirmEdt = nullptr;
    bool m_bConfirm = false;
    QLabel *m_pTipLbl = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
