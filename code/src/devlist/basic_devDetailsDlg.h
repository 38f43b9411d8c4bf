#pragma once

// Read-only dialog with one device's identity and network settings. The values come from the bean
// it is given; subnet mask and gateway are read fresh from the device when the bean carries a login
// handle, as a job off the window thread while the values show the busy overlay (the dialog can be
// closed meanwhile). Destroying the dialog logs the device out through its own copy of the bean (after
// a read still running has ended), so an opener that keeps another copy must clear that copy's handle
// afterwards (see releasedHandle()).

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_netAddr.h"
#include "widgets/dialogex.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class WaitWidget;

class CDevDetailsDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CDevDetailsDlg(QWidget *parent = nullptr);
    ~CDevDetailsDlg() override;

    // The pages' opening sequence: shows the dialog modally for the bean and deletes it, which logs
    // the device out. The caller clears the handle in its own copies afterwards and never logs it
    // out again.
    static void execForDevice(QWidget *parent, const CUIDeviceBean &bean);

    // Shows the bean's values at once; with a login handle, the fresh mask and gateway replace them
    // when the read ends (a failed read keeps them and is logged).
    void setDevInfo(const CUIDeviceBean &bean);

    // The handle the dialog will log out when destroyed (null when it has none). The opener clears
    // its own copy of that handle so the same handle is never logged out twice.
    void *releasedHandle() const { return m_devInfo.m_lpUserID; }

    // Twelve hex digits become six colon-separated pairs; a MAC with colons stays as it is.
    static QString formatMac(const QString &mac);

    QLabel *nameLabel() const { return m_pNameLbl; }
    QLabel *modelLabel() const { return m_pModelLbl; }
    QLabel *serialLabel() const { return m_pSerialLbl; }
    QLabel *versionLabel() const { return m_pVersionLbl; }
    QLabel *macLabel() const { return m_pMACLbl; }
    QLabel *portLabel() const { return m_pPortLbl; }
    QLabel *ipLabel() const { return m_pIPLbl; }
    QLabel *maskLabel() const { return m_pMaskLbl; }
    QLabel *gatewayLabel() const { return m_pGatewayLbl; }
    QPushButton *closeButton() const { return m_pOkBtn; }

private:
    QLabel *addRow(QGridLayout *grid, int row, const QString &objectName);
    void showNetAddr(const CDevRead<CDevNetAddr> &read);

    CUIDeviceBean m_devInfo;
    CDevJob m_readJob;
    WaitWidget *m_pWaitWidget;
    QFrame *m_pFrame;
    QLabel *m_pNameLbl;
    QLabel *m_pModelLbl;
    QLabel *m_pSerialLbl;
    QLabel *m_pVersionLbl;
    QLabel *m_pMACLbl;
    QLabel *m_pPortLbl;
    QLabel *m_pIPLbl;
    QLabel *m_pMaskLbl;
    QLabel *m_pGatewayLbl;
    QFrame *m_pBottomFrm;
    QPushButton *m_pOkBtn;
};
