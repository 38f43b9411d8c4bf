#pragma once

// The small modal dialog in which the user types the login user name and password to be stored for
// the selected devices. The caller sets the title ("Edit", "Edit Password"), optionally fills the
// fields, runs it and, only when it was accepted, reads the values back; the dialog changes nothing.

#include "device/dev_plainBeans.h"
#include "widgets/dialogex.h"

class CVXLineEdit;
class QLabel;
class QPushButton;
class QFrame;

class CEditDevInfo : public DialogEx
{
    Q_OBJECT
public:
    explicit CEditDevInfo(QWidget *parent = nullptr);

    void setUserInfo(const QString &user, const QString &password);
    void getLoginInfo(stDevLoginInfo &info) const;

    CVXLineEdit *userEdit() const { return m_pUserEdt; }
    CVXLineEdit *passwordEdit() const { return m_pPwdEdt; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

public slots:
    void slotOkBtn();
    void slotCancelBtn();

private:
    QLabel *m_pUserLbl;
    CVXLineEdit *m_pUserEdt;
    QLabel *m_pPwdLbl;
    CVXLineEdit *m_pPwdEdt;
    QFrame *m_pBottomFrm;
    QPushButton *m_pOkBtn;
    QPushButton *m_pCancelBtn;
};
