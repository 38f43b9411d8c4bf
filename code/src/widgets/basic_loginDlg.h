#pragma once

// The small modal dialog that asks for the user name and password a device is logged in with and, in
// its address mode, for the device's IPv4 address and port. The NVR page opens it to add a device by
// hand: it presets the product's default credentials, runs it and, only when it was accepted, reads
// the input back. The dialog checks the input on OK; it never talks to a device and stores nothing.

#include "device/dev_plainBeans.h"
#include "widgets/dialogex.h"

class CVXLineEdit;
class IpWidget;
class QFrame;
class QLabel;
class QPushButton;

class CLoginDlg : public DialogEx
{
    Q_OBJECT
public:
    // With a non-zero note flag the dialog shows its note on correct credentials.
    explicit CLoginDlg(int showNote = 0, QWidget *parent = nullptr);

    // Shows or hides the address and port; switched on, presets "0.0.0.0" and port 80.
    void showAddrInput(bool show);
    // Puts the product's default user name and password into the edits.
    void setDefaultUserInfo();
    // The address (empty while its first part is 0), the port (0 when empty), user name and password
    // as typed.
    void getLoginInfo(stDevLoginInfo &info) const;

    bool isAddrMode() const { return m_bAddrMode; }
    IpWidget *ipWidget() const { return m_pIpWgt; }
    QFrame *ipFrame() const { return m_pIPFrame; }
    QLabel *portLabel() const { return m_pPortLbl; }
    CVXLineEdit *portEdit() const { return m_pPortEdt; }
    CVXLineEdit *userEdit() const { return m_pUserEdt; }
    CVXLineEdit *passwordEdit() const { return m_pPswdEdt; }
    QLabel *noteLabel() const { return m_pNoteLbl; }
    QPushButton *okButton() const { return m_pOkBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

public slots:
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();

private:
    void warn(const QString &text);

    bool m_bAddrMode = false;
    QString m_strDefUser;
    QString m_strDefPsw;

    QFrame *m_pLoginFrame = nullptr;
    QFrame *m_pIPFrame = nullptr;
    QLabel *m_pIpLbl = nullptr;
    IpWidget *m_pIpWgt = nullptr;
    QFrame *m_pPortFrame = nullptr;
    QLabel *m_pPortLbl = nullptr;
    CVXLineEdit *m_pPortEdt = nullptr;
    QLabel *m_pUserLbl = nullptr;
    CVXLineEdit *m_pUserEdt = nullptr;
    QLabel *m_pPswdLbl = nullptr;
    CVXLineEdit *m_pPswdEdt = nullptr;
    QLabel *m_pNoteLbl = nullptr;
    QFrame *m_pBottomFrm = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
