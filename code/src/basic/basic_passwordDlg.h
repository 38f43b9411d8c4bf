#pragma once

// The file-password prompt of the maintenance dialog: one masked field (with the eye button), a tip
// that refuses an empty password, OK and Cancel. The opener sets the window title ("Decrypt File",
// "Encrypt File") before each exec() and reads the password after Accepted. The typed password stays
// in the field for the next prompt of the same owner until Cancel clears it; it is never logged.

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

    // Test seam: while a hook is set, exec() runs no event loop; the hook may type and click, and
    // exec() returns the result the prompt's buttons left (Rejected when none was pressed).
    using ExecHook = std::function<void(CPasswordDlg *)>;
    static void setExecHook(ExecHook hook);

    int exec() override;

    CVXLineEdit *passwordEdit() const { return m_pPswdEdt; }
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
    QLabel *m_pTipLbl = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
