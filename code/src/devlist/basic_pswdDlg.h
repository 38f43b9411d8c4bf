#pragma once

// The password change dialog of the device list page: one page, the password form, and OK and Cancel.
// The page opens it for the first device of a password batch that has logged in, and after acceptance
// reads the entered values; the dialog itself changes nothing on the devices.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>

class CMdfPswdWgt;
class QFrame;
class QPushButton;
class QStackedWidget;

class CBasicPswdDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CBasicPswdDlg(QWidget *parent = nullptr);

    void setDevList(const QList<CUIDeviceBean> &devices);

    QString getUserName() const;
    QString getOldPassword() const;
    QString getNewPassword() const;
    QString getEmail() const;
    // Runs the form's e-mail check again: 0 to 3 as CMdfPswdWgt::EmailState.
    int getEmailState();

    CMdfPswdWgt *passwordForm() const { return m_pMdfPswdWgt; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

public slots:
    void slotOkBtn();
    void slotCancelBtn();

private:
    QFrame *m_pBasicPFrame = nullptr;
    QStackedWidget *m_pBasicPswdFace = nullptr;
    QFrame *m_pBottomFrm = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    CMdfPswdWgt *m_pMdfPswdWgt = nullptr;
    QList<CUIDeviceBean> m_oDevList;
};
