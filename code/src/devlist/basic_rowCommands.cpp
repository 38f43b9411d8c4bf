// The device list page's per-row buttons: web page, cloud service and details.

#include "devlist/basic_rowCommands.h"

#include "device/dev_loginEvent.h"
#include "devlist/basic_cloudServe.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "widgets/waitingdlg.h"

#include <QApplication>

CDevListRowCommands::CDevListRowCommands(IDevListCommandHost &host, CDevListStore &store,
                                         CLoginEventDispatcher &dispatcher, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
{
    using Kind = CLoginEventDispatcher::EHandlerKind;
    m_dispatcher.setHandler(ELoginEvent::CloudService, Kind::BatchMember, [this](CUIDeviceBean &bean) {
        onCloudLogin(bean);
        m_host.finishLoginEvent(bean);
    });
    m_dispatcher.setHandler(ELoginEvent::Details, Kind::BatchMember, [this](CUIDeviceBean &bean) {
        onDetailsLogin(bean);
        m_host.finishLoginEvent(bean);
    });
}

void CDevListRowCommands::onRemote()
{
    const int row = m_host.currentRow();
    const QList<CUIDeviceBean> &rows = m_host.pageDevices();
    if (row < 0 || row >= rows.size())
        return;
    // Busy until the worker has asked the browser to open the page; override cursors stack, so each
    // request's answer takes back its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CUIDeviceBean bean = rows.at(row);
    emit sigRemoteCfg(bean);
}

void CDevListRowCommands::OnRemoteCfgFinish()
{
    QApplication::restoreOverrideCursor();
}

bool CDevListRowCommands::startRowLoginEvent(int eventType)
{
    const int row = m_host.currentRow();
    const QList<CUIDeviceBean> &rows = m_host.pageDevices();
    if (row < 0 || row >= rows.size())
        return false;
    CUIDeviceBean bean = rows.at(row);
    bean.m_nEventType = eventType;
    m_dispatcher.setBatch({bean});
    m_dispatcher.setAccepting(true);
    m_host.showDeviceWait(WaitWidget::loginCaption({bean.m_strIP}), false);
    QList<CUIDeviceBean> one{bean};
    m_host.handToLogin(one);
    return true;
}

void CDevListRowCommands::onCloudServe()
{
    startRowLoginEvent(loginEventCode(ELoginEvent::CloudService));
}

void CDevListRowCommands::onDetails()
{
    startRowLoginEvent(loginEventCode(ELoginEvent::Details));
}

void CDevListRowCommands::forgetDialogHandle(CUIDeviceBean &bean)
{
    void *const handle = bean.m_lpUserID;
    if (!handle)
        return;
    bean.m_lpUserID = nullptr;
    m_store.forgetHandle(bean.m_lDevId, handle);
    m_dispatcher.forgetBatchHandle(handle);
}

void CDevListRowCommands::onCloudLogin(CUIDeviceBean &bean)
{
    m_host.hideWaitDlg();
    // The dialog owns the handle from here: it logs the device out when it closes (or keeps the
    // session while an upgrade needs it). The dispatcher's end of the event must not log it out again.
    CCloudServeDlg::execForDevice(m_host.dialogParent(), bean);
    forgetDialogHandle(bean);
}

void CDevListRowCommands::onDetailsLogin(CUIDeviceBean &bean)
{
    m_host.hideWaitDlg();
    // The dialog opens whether or not the login succeeded; deleting it logs the device out.
    CDevDetailsDlg::execForDevice(m_host.dialogParent(), bean);
    forgetDialogHandle(bean);
}
