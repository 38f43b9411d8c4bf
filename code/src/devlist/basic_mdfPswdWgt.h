#pragma once

// The password form of the password change dialog: user name, old password, new password with a
// strength meter, confirmation and the device's verification e-mail address. It reads the stored
// address from the first device it is given and checks the entries against the current device's
// stored credentials; it sends nothing to the devices.

#include "device/dev_deviceBean.h"
#include "device/dev_emailCfg.h"
#include "device/dev_jobRunner.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class CCheckPswdStrengthWdt;
class CVXLineEdit;
class QLabel;
class QLineEdit;

class CMdfPswdWgt : public QWidget
{
    Q_OBJECT
public:
    // E-mail states of checkEmail.
    enum EmailState
    {
        EmailUnchangedEmpty = 0,
        EmailUnchanged = 1,
        EmailInvalid = 2,
        EmailChanged = 3
    };
    // Size of the device's verification record (command 496); its first field is the address.
    static constexpr int kEmailRecordSize = CDevEmailCfg::kRecordSize;
    static constexpr int kEmailMaxLength = 48;

    explicit CMdfPswdWgt(QWidget *parent = nullptr);

    // Starts reading the stored e-mail address of the first device as a job; the address entry waits,
    // locked, until it has been read, and sigLoaded() tells the end.
    void setDevList(const QList<CUIDeviceBean> &devices);
    bool isLoading() const { return m_emailJob.isRunning(); }
    void setCurDevice(const CUIDeviceBean &device);

    // Each shows its own message box when the check fails.
    // The user name and old password, which identify the device's account: the first empty one is named
    // in a message box. (An empty new password with an empty confirmation is the device's to judge.)
    bool checkRequiredEntries();
    bool checkOldPassword();
    bool checkConfirmPassword();
    int checkEmail();

    QString getUserName() const;
    QString getOldPassword() const;
    QString getNewPassword() const;
    QString getEmail() const;
    // The address the device returned, empty when it could not be read.
    QString storedEmail() const;

    CVXLineEdit *userNameEdit() const { return m_pUserNameEdt; }
    CVXLineEdit *oldPasswordEdit() const { return m_pOldPswdEdt; }
    CVXLineEdit *newPasswordEdit() const { return m_pNewPswdEdt; }
    CVXLineEdit *confirmEdit() const { return m_pCfmPswdEdt; }
    QLineEdit *emailEdit() const { return m_pMessageEdt; }
    CCheckPswdStrengthWdt *strengthMeter() const { return m_pCheckPassWd; }

signals:
    void sigLoaded();

private:
    void showNote(int kind, const QString &text);
    void showStoredEmail(const CDevRead<CDevEmailCfg> &read, const QString &address);

    QLabel *m_pUserNameLbl = nullptr;
    QLabel *m_pOldPswdLbl = nullptr;
    QLabel *m_pNewPswdLbl = nullptr;
    QLabel *m_pCfmPswdLbl = nullptr;
    QLabel *m_pMessageLbl = nullptr;
    CVXLineEdit *m_pUserNameEdt = nullptr;
    CVXLineEdit *m_pOldPswdEdt = nullptr;
    CVXLineEdit *m_pNewPswdEdt = nullptr;
    CVXLineEdit *m_pCfmPswdEdt = nullptr;
    QLineEdit *m_pMessageEdt = nullptr;
    CCheckPswdStrengthWdt *m_pCheckPassWd = nullptr;

    CUIDeviceBean m_oCurDevice;
    QList<CUIDeviceBean> m_oDevList;
    QString m_strStoredEmail;
    CDevJob m_emailJob;
};
