#pragma once

// The modal dialog in which the user changes the network addresses of the selected devices in one go.
// Static mode hands consecutive addresses to the rows from one first address and proposes a class
// mask and a ".1" gateway; DHCP mode only collects the devices to switch. The device list page sets
// it up, forwards the emitted lists to the configuration engine and feeds the results back; the
// address rules themselves live in mdfip_addressRules.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_operateStatus.h"
#include "mdfip/mdfip_addressRules.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CBasicMdfIpTableModel;
class CBasicMdfIpTableView;
class CHoverImgBtn;
class CMdfIpDelegate;
class CUIDeviceBean;
class IpWidget;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class WaitWidget;

class CMdfIpDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CMdfIpDlg(QWidget *parent = nullptr);
    ~CMdfIpDlg() override;

    void showOkBtn();
    void hideRangeEnd();
    void showRangeEnd();
    void setRangeLabel();
    void setNewIpLabel();
    // Fills the table from the page's rows and works out the default mask and gateway.
    void setDevList(QList<CBatchEditNetAddrBean> &rows, QList<CBatchEditNetAddrBean> &remembered);
    // The addresses of every device the page lists: the allocation never hands one of them to another
    // device. Set before the first address.
    void setListedAddresses(const QStringList &addresses);
    // Writes the first address, which starts the allocation.
    void setFirstIp(const QString &ip);

    // Asks for the user name and password of "Edit Password"; true when accepted. The device list
    // page sets its edit-device dialog here; without one a small built-in form asks.
    using PasswordPrompt = std::function<bool(QWidget *parent, QString *user, QString *password)>;
    void setPasswordPrompt(PasswordPrompt prompt) { m_fnPasswordPrompt = std::move(prompt); }

    const QList<CBatchEditNetAddrBean> &rows() const { return m_lstRows; }
    bool isDhcpMode() const { return m_bDHCP; }
    bool isModified() const { return m_bModified; }
    QString defaultGateway() const { return m_strDefGateway; }
    QString defaultMask() const { return m_strDefMask; }
    CBasicMdfIpTableModel *model() const { return m_pModel; }
    CBasicMdfIpTableView *tableView() const { return m_pTable; }
    IpWidget *firstIpEdit() const { return m_pIpStart; }
    IpWidget *rangeEndEdit() const { return m_pIpEnd; }
    IpWidget *maskEdit() const { return m_pSubnet; }
    IpWidget *gatewayEdit() const { return m_pGateway; }
    WaitWidget *waitWidget() const { return m_pWait; }

signals:
    void sigModifyIP(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);
    void sigModifyDHCP(QList<CBatchEditNetAddrBean> &oList, bool bDHCP);
    void sigSaveMdifList(QList<CBatchEditNetAddrBean> &oList);

public slots:
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();
    void OnCloseWindow();
    void onInitFirstIp_slot(QString strIp);
    void onInitLastIp_slot(QString strIp);
    void onInitSubIp_slot(QString strMask);
    void onGatewayIp_slot(QString strGateway);
    void onGetModifyRltSlot(CBatchEditNetAddrBean &oNetAddrBean);
    void slotModfiyDHCPResult(CUIDeviceBean &oBean, OPERATE_STATUS_E eStatus);
    void slotModifyResult();
    void slotIPBtn();
    void slotDHCPBtn();
    void slotPswdModifyBtn();
    void onEncTableViewHeaderClicked(int section);

private:
    void buildForm();
    void warn(const QString &text);
    void refreshTable();
    // Widens the columns to the longest address, the rows' user names and the longest status, and
    // the dialog with them, so that every column shows without scrolling sideways.
    void fitColumns();
    // Writes the editor's own normalised text back into it.
    static void normaliseEditor(IpWidget *edit);

    QList<CBatchEditNetAddrBean> m_lstRows;
    QList<CBatchEditNetAddrBean> m_lstRemembered;
    QStringList m_lstListedAddresses;
    // What the allocation skips: the listed devices' and the rows' own addresses, kept up to date by
    // setDevList and setListedAddresses.
    mdfiprules::HeldAddresses m_oHeld;
    bool m_bDHCP = false;
    bool m_bModified = false;
    QString m_strDefGateway;
    QString m_strDefMask;
    PasswordPrompt m_fnPasswordPrompt;

    CBasicMdfIpTableModel *m_pModel = nullptr;
    CMdfIpDelegate *m_pDelegate = nullptr;
    CBasicMdfIpTableView *m_pTable = nullptr;
    WaitWidget *m_pWait = nullptr;
    QLabel *m_pModeLbl = nullptr;
    QRadioButton *m_pIpBtn = nullptr;
    QRadioButton *m_pDhcpBtn = nullptr;
    QLabel *m_pRangeLbl = nullptr;
    IpWidget *m_pIpStart = nullptr;
    QLabel *m_pSplitLbl = nullptr;
    IpWidget *m_pIpEnd = nullptr;
    QLabel *m_pSubnetLbl = nullptr;
    IpWidget *m_pSubnet = nullptr;
    QLabel *m_pGatewayLbl = nullptr;
    IpWidget *m_pGateway = nullptr;
    CHoverImgBtn *m_pPswdBtn = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
