#pragma once

// The intelligent-server page of the advanced dialog: how a device reports to an intelligent server
// (address, port, platform communication type and the account fields that type needs). It keeps a copy
// of the device's server record, shows it, checks the input and writes it back on the dialog's Save.
// The platform access code is never shown: the edit starts empty and a code is written only when the
// user types a new one; otherwise the code read from the device travels back unchanged.

#include "adv/adv_serverPage.h"
#include "widgets/vxlineedit.h"

#include <memory>

class CustomBaseComboBox;
class IpWidget;
class QCheckBox;
class QFrame;
class QLabel;

// The access-code edit: a password field of 1 to 32 characters with the eye button. A click never
// moves the cursor, and taking the focus selects what it holds, so that typing replaces it.
class CustomEdt : public CVXLineEdit
{
    Q_OBJECT
public:
    explicit CustomEdt(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};

class CAdvServerWgt : public CAdvServerPage
{
    Q_OBJECT
public:
    explicit CAdvServerWgt(QWidget *parent = nullptr);
    ~CAdvServerWgt() override;

    // Makes the page known to the advanced dialog.
    static void registerPage();

    void initServerCfg(const CDevServerCfg &server) override;
    bool getServerCfg(CDevServerCfg *server) override;
    void setServerCfgEnabled(bool enabled) override;
    // The address, port and platform type, and the fields of the platform type shown; the access code
    // only when the user typed one, the report data types by their four shown bits.
    CDevShownFields shownFields(const QByteArray &saved) const override;

public slots:
    void soltPlatformTypeChange(int index);
    void slotFocusInOut(bool focused);
    void onShowTip(const QString &text);

private:
    void setupUi();
    void refuse(const QString &text);
    // True while the port edit still shows the port as read.
    bool portUntouched() const;

    CDevServerCfg m_cfg;
    // The port as the edit showed it after the read.
    QString m_strShownPort;
    QFrame *m_pFrame = nullptr;
    QLabel *m_pTitleLbl = nullptr;
    IpWidget *m_pServerIPWgt = nullptr;
    CVXLineEdit *m_pServerPortEdt = nullptr;
    CustomBaseComboBox *m_pPlatformTypeCbo = nullptr;
    QFrame *m_pDevLabelFrm = nullptr;
    CVXLineEdit *m_pCamerNoEdt = nullptr;
    CVXLineEdit *m_pDevNoEdt = nullptr;
    QFrame *m_pUserLabelFrm = nullptr;
    CVXLineEdit *m_pDeviceIDEdt = nullptr;
    CVXLineEdit *m_pUsernameEdt = nullptr;
    CustomEdt *m_pAccessCodeEdt = nullptr;
    QFrame *m_pImageLabelFrm = nullptr;
    QLabel *m_pImageTitleLbl = nullptr;
    CustomBaseComboBox *m_pCoordModeCbo = nullptr;
    CustomBaseComboBox *m_pConnModeCbo = nullptr;
    QCheckBox *m_pMotorCheckbx = nullptr;
    QCheckBox *m_pNonMotorCheckbx = nullptr;
    QCheckBox *m_pPersonCheckbx = nullptr;
    QCheckBox *m_pFaceCheckbx = nullptr;
};
