#pragma once

// The device list page's address-change commands: the batch network-address dialog (fed by the
// engine's read of the first device's settings), the switch to DHCP through the page's logins, the
// modify-IP list import and export, and the address results written back into the page's store. Owned
// by the page; talks to the configuration engine through its signals and the engine's results.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"

#include <QList>
#include <QObject>
#include <QString>

class CBasicImportDlg;
class CCfgCenterThread;
class CDevListStore;
class CLoginEventDispatcher;
class CMdfIpDlg;
class CMdfIpFileImport;
class QTimer;
class IDevListCommandHost;

class CDevListMdfIpCommands : public QObject
{
    Q_OBJECT
public:
    CDevListMdfIpCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                          CCfgCenterThread *engine, QObject *parent = nullptr);

    // False for a device the table page shows as a type without address changes (501, management
    // servers).
    bool isModifyIpSupported(const QList<CUIDeviceBean> &devices) const;
    // The address-change history: successful changes since start-up, handed to each new dialog.
    const QList<CBatchEditNetAddrBean> &mdfIpSuccessList() const { return m_oMdfIpSuccessList; }
    // The open network-address dialog and batch import dialog (null while none runs).
    CMdfIpDlg *mdfIpDialog() const { return m_pMdfIpDlg; }
    CBasicImportDlg *importDialog() const { return m_pImportDlg; }
    // The configuration engine the changes and the list export go to (null without one).
    CCfgCenterThread *engine() const { return m_pEngine; }
    CMdfIpFileImport *fileImport() const { return m_pMdfIpFileImport; }
    // Whether the engine has read the devices' network settings for the dialog about to open.
    bool isCfgInfoReady() const { return m_bCfgInfoReady; }
    // The devices the running modify-IP import matches its rows with.
    const QList<CUIDeviceBean> &importDevList() const { return m_importDevList; }
    // The engine's result of a DHCP switch: back to the dialog, and the batch member ends.
    void dhcpResult(CUIDeviceBean &bean);
    // Moves the result's device to its new address in the store (only a success unless anyStatus),
    // then refreshes its row and queues the store update of every device of the page. A burst of
    // results (a file of hundreds of devices) refreshes the table and writes the store once per turn of
    // the event loop: the first result at once, the ones after it on the next tick, together.
    void applyAddressChange(const CBatchEditNetAddrBean &result, bool anyStatus);
    // Shows and writes the results applied and not yet shown and written: the tick, and the page before
    // it leaves a project or goes.
    void flushAppliedResults();

public slots:
    // The address-change button: reads the first device's network settings, then opens the dialog.
    void slotMdfIPBtnClicked();
    void slotGetCfgInfoFinish(QList<CUIDeviceBean> &devices);
    void slotMdfIP(QList<CUIDeviceBean> &devices);
    void slotSaveMdifList(QList<CBatchEditNetAddrBean> &list);
    void slotModifyDHCP(QList<CBatchEditNetAddrBean> &rows, bool dhcp);
    // The import button: the modify-IP import and export dialog over the selected devices.
    void slotImportMdfIP();
    void slotGetDevList(QString strPath, bool bExport);
    void slotModifyIPResult(CBatchEditNetAddrBean &result);

signals:
    // Requests to the configuration engine.
    void sigGetCfgInfo(QList<CUIDeviceBean> &devices);
    void sigMdfIp(QList<CBatchEditNetAddrBean> &entries, bool dhcp);
    void sigModifyDHCP(CUIDeviceBean &bean);
    void sigExportMdfIPCfg(QString path, QList<CUIDeviceBean> &devices);
    // Results to the open dialogs.
    void sigModifyIPResult(CBatchEditNetAddrBean &result);
    void sigModfiyDHCPResult(CUIDeviceBean &bean, OPERATE_STATUS_E status);
    void sigModifyResult();
    void sigImportResult(OPERATE_STATUS_E status, qint32 count);
    void sigSetDevList(QList<CUIDeviceBean> &devices);

private:
    // The selected devices of an address change; false (with the user told why) when it cannot start.
    bool collectModifyIpDevs(QList<CUIDeviceBean> &devices);
    // Seeds the address-change history (and the store's mask, gateway and handle) with device d.
    void syncMdfIpAddress(const CUIDeviceBean &d);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    CCfgCenterThread *m_pEngine = nullptr;

    CMdfIpDlg *m_pMdfIpDlg = nullptr;
    CBasicImportDlg *m_pImportDlg = nullptr;
    CMdfIpFileImport *m_pMdfIpFileImport = nullptr;
    bool m_bCfgInfoReady = false;
    QList<CBatchEditNetAddrBean> m_oMdfIpSuccessList;
    QList<CUIDeviceBean> m_importDevList;
    // The results applied since the last refresh: their devices' rows, and whether a store write is due.
    QTimer *m_pAppliedTick = nullptr;
    QList<qint64> m_lstAppliedIds;
    bool m_bStoreWriteDue = false;
};
