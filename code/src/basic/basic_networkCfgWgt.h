#pragma once

// The network page of the basic configuration dialog, offered for one device at a time: how the card
// gets its address (static, PPPoE or DHCP), address, mask and gateway, the PPPoE account, and the
// port's operating mode, or on a recorder the card chosen among its cards. It reads the network cards
// and the NIC capability once, when the dialog gets its device, and edits the cards record in place;
// the dialog sends the edited record to the configuration engine.

#include "basic/basic_cfgJobs.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"

#include <QList>
#include <QWidget>

class CustomBaseComboBox;
class CVXLineEdit;
class IpWidget;
class QLabel;

class CNetworkCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CNetworkCfgWgt(QWidget *parent = nullptr);
    ~CNetworkCfgWgt() override;

    // Takes the first device and starts loading the page from it as a job; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    // Opening the page: tells what could not be read and locks the inputs by it; answers whether the
    // device can be saved (its cards and its capability were read).
    bool checkCfgLoaded();
    // Checks the inputs and writes the edited 29,228-byte cards record; false, after a warning, when a
    // check failed (nothing is written then). The address, mask and gateway are held, in canonical
    // form, to the page's own checks and then to the rules of every address change (CNetAddressRules).
    bool getNetworkCfg(QByteArray &record);
    bool isDhcpMode() const;
    // Rewrites the three address editors in canonical form.
    void normalizeAddrFields();

    CustomBaseComboBox *ipTypeCombo() const { return m_pIpTypeCmb; }
    CustomBaseComboBox *netCardCombo() const { return m_pNetCardCbo; }
    CustomBaseComboBox *operatingModeCombo() const { return m_pOprModeCmb; }
    CustomBaseComboBox *portTypeCombo() const { return m_pPortTypeCmb; }
    IpWidget *addressEdit() const { return m_pIpAddrWgt; }
    IpWidget *maskEdit() const { return m_pSubnetWgt; }
    IpWidget *gatewayEdit() const { return m_pGatewayWgt; }
    CVXLineEdit *userEdit() const { return m_pUseEdt; }
    CVXLineEdit *passwordEdit() const { return m_pPswdEdt; }
    QWidget *netCardRow() const { return m_pNetCardWgt; }
    QWidget *workModeRow() const { return m_pWorkModeWgt; }

signals:
    void sigCheckIP();
    void sigLoaded();

public slots:
    void slotSetByIpType();
    void slotDisplayNetCardInfo();
    void showTip(const QString &text);
    void IPerase();

private:
    void buildForm();
    void showNetwork(const basicjobs::CNetworkLoad &load);
    // Shows the card's address, mask, gateway and PPPoE account.
    void showCard(int card);
    bool isRecorder() const;

    CUIDeviceBean m_oDev;
    CDevNetCards m_oCards;
    CDevJob m_loadJob;
    bool m_bCardsRead = false;
    bool m_bCapRead = false;

    QWidget *m_pNetCardWgt = nullptr;
    QLabel *m_pNetCardLbl = nullptr;
    CustomBaseComboBox *m_pNetCardCbo = nullptr;
    QLabel *m_pIpTypeLbl = nullptr;
    CustomBaseComboBox *m_pIpTypeCmb = nullptr;
    QLabel *m_pIpAddrLbl = nullptr;
    IpWidget *m_pIpAddrWgt = nullptr;
    QLabel *m_pSubnetLbl = nullptr;
    IpWidget *m_pSubnetWgt = nullptr;
    QLabel *m_pGatewayLbl = nullptr;
    IpWidget *m_pGatewayWgt = nullptr;
    QLabel *m_pUserLbl = nullptr;
    CVXLineEdit *m_pUseEdt = nullptr;
    QLabel *m_pPswdLbl = nullptr;
    CVXLineEdit *m_pPswdEdt = nullptr;
    QLabel *m_pPortTypeLbl = nullptr;
    CustomBaseComboBox *m_pPortTypeCmb = nullptr;
    QWidget *m_pWorkModeWgt = nullptr;
    QLabel *m_pOprModeLbl = nullptr;
    CustomBaseComboBox *m_pOprModeCmb = nullptr;
};
