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

// Layout of the intelligent-server record.
namespace serverrec {
constexpr size_t kOffPlatformType = 12;
constexpr size_t kOffCameraNo = 16;
constexpr size_t kCameraNoRoom = 128;
constexpr size_t kOffDeviceNo = 144;
constexpr size_t kDeviceNoRoom = 128;
constexpr size_t kOffServerIp = 272;
constexpr size_t kServerIpRoom = 32;
constexpr size_t kOffServerPort = 304;
constexpr size_t kOffDeviceId = 436;
constexpr size_t kDeviceIdRoom = 128;
constexpr size_t kOffUser = 564;
constexpr size_t kUserRoom = 132;
constexpr size_t kOffAccessCodeSet = 696;
constexpr size_t kOffAccessCode = 700;
constexpr size_t kAccessCodeRoom = 384;
constexpr size_t kOffCoordMode = 1084;
constexpr size_t kOffConnMode = 1152;
constexpr size_t kOffReportTypes = 1156;
constexpr int kPlatformProtocol = 1;
constexpr int kPlatformImageDatabase = 51;
} // namespace serverrec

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

    void initServerCfg(const ORVEX_SERVER_CFG_S *server) override;
    bool getServerCfg(ORVEX_SERVER_CFG_S *server) override;
    void setServerCfgEnabled(bool enabled) override;

public slots:
    void soltPlatformTypeChange(int index);
    void slotFocusInOut(bool focused);
    void onShowTip(const QString &text);

private:
    void setupUi();
    void refuse(const QString &text);

    std::unique_ptr<ORVEX_SERVER_CFG_S> m_pRecord;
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
