#pragma once

// The SNMP page of the basic configuration dialog: SNMP on or off in the first device, its version and
// that version's settings (the read community of SNMPv2, or the SNMPv3 user with its authentication and
// encryption passwords). Choosing SNMPv2 by hand asks first; SNMPv3 is recommended. Switching SNMP off
// sends the device's own record back with only the switch changed, passwords as the device gave them.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_snmpCfg.h"

#include <QList>
#include <QWidget>

class CustomBaseComboBox;
class CVXLineEdit;
class QButtonGroup;
class QFrame;
class QLabel;
class QRadioButton;

class CSNMPCfgWgt : public QWidget
{
    Q_OBJECT
public:
    enum Version
    {
        SNMPv2 = 0,
        SNMPv3 = 1
    };

    explicit CSNMPCfgWgt(QWidget *parent = nullptr);
    ~CSNMPCfgWgt() override;

    // Copies the first device and starts reading its agent as a job; sigLoaded() tells the end.
    void setDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    // Opening the page: tells a failed read and enables the page by it; answers the load flag.
    bool isCfgLoaded();
    // Builds the 912-byte record of a save; false, after a warning, when the input is refused.
    bool getSNMPCfg(QByteArray &record);
    // The input rules of a save of the version.
    bool checkInput(int version);

    QRadioButton *onButton() const { return m_pOnRaBtn; }
    QRadioButton *offButton() const { return m_pOffRaBtn; }
    CustomBaseComboBox *typeCombo() const { return m_pTypeCmb; }
    QFrame *settingsFrame() const { return m_pCfgFrm; }
    QFrame *v2Frame() const { return m_pV2Frm; }
    QFrame *v3Frame() const { return m_pV3Frm; }
    CVXLineEdit *communityEdit() const { return m_pReadCmityEdt; }
    CVXLineEdit *userEdit() const { return m_pUserNameEdt; }
    CustomBaseComboBox *authModeCombo() const { return m_pAuModeCmb; }
    CustomBaseComboBox *encryptModeCombo() const { return m_pEncrypModeCmb; }
    CVXLineEdit *authPasswordEdit() const { return m_pAuPassWdEdt; }
    CVXLineEdit *authConfirmEdit() const { return m_pAuPassWdConfirmEdt; }
    CVXLineEdit *encryptPasswordEdit() const { return m_pEncryPassWdEdt; }
    CVXLineEdit *encryptConfirmEdit() const { return m_pEncryConPasswdEdt; }

signals:
    void sigLoaded();

public slots:
    void slotSNMPTypeChanged(int index);
    void slotEnableButtonToggled(int id, bool checked);
    void slotShowTips(const QString &text);

private:
    void buildForm();
    void showVersionFrame(int version);
    bool refuse(const QString &text);
    void showSnmpCfg(const CDevRead<CDevSnmpCfg> &read);

    CUIDeviceBean m_oDev;
    CDevSnmpCfg m_oCfg;
    CDevJob m_loadJob;
    bool m_bLoaded = false;

    QFrame *m_pFrame = nullptr;
    QButtonGroup *m_pEnableGroup = nullptr;
    QRadioButton *m_pOnRaBtn = nullptr;
    QRadioButton *m_pOffRaBtn = nullptr;
    QFrame *m_pCfgFrm = nullptr;
    CustomBaseComboBox *m_pTypeCmb = nullptr;
    QFrame *m_pV2Frm = nullptr;
    QFrame *m_pV3Frm = nullptr;
    CVXLineEdit *m_pReadCmityEdt = nullptr;
    CVXLineEdit *m_pUserNameEdt = nullptr;
    CustomBaseComboBox *m_pAuModeCmb = nullptr;
    CVXLineEdit *m_pAuPassWdEdt = nullptr;
    CVXLineEdit *m_pAuPassWdConfirmEdt = nullptr;
    CustomBaseComboBox *m_pEncrypModeCmb = nullptr;
    CVXLineEdit *m_pEncryPassWdEdt = nullptr;
    CVXLineEdit *m_pEncryConPasswdEdt = nullptr;
};
