#include "devlist/basic_mainWgt.h"

#include "common/common_dropInWorker.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "config/thread_remoteCfg.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "device/dev_currentRecord.h"
#include "device/dev_devProducer.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_discovery.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "device/dev_pwzDevLogin.h"
#include "device/thread_devLogin.h"
#include "devlist/basic_addCommands.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_devReturnWatch.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_loginEventDispatcher.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_operationCommands.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_rowCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "mdfip/basic_modifyIPWgt.h"
#include "search/dev_searchCfg.h"
#include "search/dev_searchDevWgt.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/filtercolumn.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/moviebtn.h"
#include "widgets/msgdlg.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/waitingdlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Address and port as one key: a device is a duplicate only when both are equal.
void insertPair(const CUIDeviceBean &bean, QSet<QPair<QString, qint32>> &set)
{
    set.insert(qMakePair(bean.m_strIP, bean.m_nPort));
}

// A search hands in a few sessions every few milliseconds; gathered this long, they cost the logout
// thread one wake-up instead of one each, and a session stays open only that much longer.
constexpr int kLogoutGatherMs = 50;

// Hands the gathered sessions to the logout worker in one call and empties the list. A blocking
// hand-off waits until the worker has logged them out: a worker about to stop drops what is queued.
void handOffLogouts(CDevThread *worker, QList<CUIDeviceBean> &pending, Qt::ConnectionType type = Qt::QueuedConnection)
{
    if (pending.isEmpty() || !worker)
        return;
    QMetaObject::invokeMethod(
        worker,
        [worker, beans = std::move(pending)]() mutable {
            for (CUIDeviceBean &bean : beans)
                worker->devLogoutSlot(bean);
        },
        type);
    pending.clear();
}

} // namespace

CBasicMainWgt::CBasicMainWgt(QWidget *parent)
    : QWidget(parent)
{
    registerFilterConditionType();
    // The queued signals to the workers carry beans and records by reference; start-up registers them
    // too.
    registerConfigMetaTypes();
    // Until the main window hands over its filter bar's condition, every device is shown.
    m_oFilterCondition.all = true;
    m_loginHandOff = [](QList<CUIDeviceBean> &devices) { CDevLoginMgr::instance()->login(devices); };

    // Filtered rows beyond a slice go on this timer, a slice a turn of the event loop.
    m_pRowSliceTimer = new QTimer(this);
    m_pRowSliceTimer->setSingleShot(true);
    m_pRowSliceTimer->setInterval(0);
    connect(m_pRowSliceTimer, &QTimer::timeout, this, &CBasicMainWgt::filterRowSlice);

    // Making the 40 login threads holds the thread that starts the first logins: made now, by a helper.
    CDevLoginMgr::instance()->producer()->prestartThreads();

    buildForm();
    setupTable();
    warmCellText();

    m_pSizeGrip = new QSizeGrip(this);
    m_pGripLayout->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);

    m_pDispatcher = new CLoginEventDispatcher(this);

    const QString appDir = getAppDirPath();
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    const QString exportPath = ini.value(QStringLiteral("DevInfoExportPath/DevInfoExportPath")).toString();
    m_strDevInfoExportPath = exportPath.isEmpty() ? appDir : exportPath;

    m_pExportBtn->setToolTip(tr("Export"));
    slotChangeSelectCnt();
    m_pTableView->setSortColumn(2);

    setupWorkers();

    m_pPageWgt->setPerPageList({50, 100, 200, 500, 1000, 2000, 5000, 10000});
    m_pPageWgt->setPerPageIndex(3);
    m_nPageSize = m_pPageWgt->getPerNumber();
    connect(m_pPageWgt, &CommonPageWdt::sigPageChange, this, &CBasicMainWgt::slotPageChanged);

    m_pWaitWidget = new WaitWidget(true, true);
    m_pWaitWidget->setObjectName(QStringLiteral("oWaitWidget"));
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWidget->hide();
    connect(this, &CBasicMainWgt::sigUpProgress, m_pWaitWidget, &WaitWidget::slotProgress);
    connect(m_pWaitWidget, &WaitWidget::sigStop, this, &CBasicMainWgt::slotCancelTask);
    connect(CDevLoginMgr::instance(), &CDevLoginMgr::sigTaskFinished, this, &CBasicMainWgt::slotTaskFinished,
            Qt::QueuedConnection);

    CDevLoginMgr::instance()->m_oSubject.attach(this);
    // The page's store is the program's record of its devices: logins and jobs that waited in a queue
    // take the address a device has when they start from it.
    CDevCurrentRecord::setLookup(this,
                                 [this](qint64 id, CUIDeviceBean *current) { return m_oStore.find(id, *current); });

    m_pFilterColumn = new CFilterColumn(this);
    m_pFilterColumn->hide();
    connect(m_pFilterColumn, &CFilterColumn::sigUpdateFilterColumns, this, &CBasicMainWgt::slotUpdateFilterColumns);

    // Devices that discovery completed while adding by hand are flushed every 10 s.
    m_pProbeTimer = new QTimer(this);
    m_pProbeTimer->setObjectName(QStringLiteral("oProbeTimer"));
    m_pProbeTimer->setInterval(10000);
    connect(m_pProbeTimer, &QTimer::timeout, this, &CBasicMainWgt::slotUpdateProbeData);
    m_pProbeTimer->start();

    setupCommandGroups();
}

CBasicMainWgt::~CBasicMainWgt()
{
    CDevCurrentRecord::clearLookup(this);
    // The search ends first: its timers stop and discovery no longer reaches the page's store.
    delete m_pSearch;
    m_pSearch = nullptr;
    CDevLoginMgr::instance()->m_oSubject.detach(this);
    CDevLoginMgr::instance()->stop();
    // Gathered sessions are logged out before the logout thread stops.
    handOffLogouts(m_pDevThread, m_oPendingLogouts, Qt::BlockingQueuedConnection);

    // The engine waits for its running tasks and reports the waiting ones; its thread has stopped first, so
    // nothing it emits reaches the page any more.
    m_oWorkers.stop();

    // Pending store writes end before the page's members go; address results not yet written join them.
    m_pMdfIpCommands->flushAppliedResults();
    m_pProjects->sqlQueue()->waitForDone();
    // The widget's own destructor hides the table after the rows it shows are gone; the header then
    // counts the rows once more.
    m_pModel->setRowList(nullptr);
}

void CBasicMainWgt::setupWorkers()
{
    m_pPwzLogin = m_oWorkers.add(new CPWZDevLogin());
    connect(this, &CBasicMainWgt::sigPwzLogin, m_pPwzLogin, &CPWZDevLogin::slotStartLogin);

    m_pDevThread = m_oWorkers.add(new CDevThread());
    m_pLogoutTimer = new QTimer(this);
    m_pLogoutTimer->setSingleShot(true);
    m_pLogoutTimer->setInterval(kLogoutGatherMs);
    connect(m_pLogoutTimer, &QTimer::timeout, this, [this] { handOffLogouts(m_pDevThread, m_oPendingLogouts); });
    connect(this, &CBasicMainWgt::sigLogout, this, [this](CUIDeviceBean &bean) {
        m_oPendingLogouts.append(bean);
        if (!m_pLogoutTimer->isActive())
            m_pLogoutTimer->start();
    });

    m_pRemoteCfgThread = m_oWorkers.add(new CRemoteCfgThread());
    connect(this, &CBasicMainWgt::sigRemoteCfg, m_pRemoteCfgThread, &CRemoteCfgThread::devRecoteCfgSlot);

    m_pCfgCenterThread = m_oWorkers.add(new CCfgCenterThread());
    CCfgCenterThread *engine = m_pCfgCenterThread;
    using Engine = CCfgCenterThread;
    using Page = CBasicMainWgt;
    connect(this, &Page::sigMtnRestart, engine, &Engine::onReadyRebootDevice);
    connect(this, &Page::sigMtnDevReset, engine, &Engine::onReadyResetDevice);
    connect(this, qOverload<quint32, QString, CUIDeviceBean &>(&Page::sigDevMtn), engine,
            qOverload<quint32, QString, CUIDeviceBean &>(&Engine::onReadyDeviceMtn));
    connect(this, qOverload<QString, QString, CUIDeviceBean &>(&Page::sigDevMtn), engine,
            qOverload<QString, QString, CUIDeviceBean &>(&Engine::onReadyDeviceMtn));
    connect(this, qOverload<QString, CUIDeviceBean &>(&Page::sigDevMtnExport), engine,
            qOverload<QString, CUIDeviceBean &>(&Engine::onReadyDeviceMtnExport));
    connect(this, qOverload<QString, QString, CUIDeviceBean &>(&Page::sigDevMtnExport), engine,
            qOverload<QString, QString, CUIDeviceBean &>(&Engine::onReadyDeviceMtnExport));
    connect(this, qOverload<QString, CUIDeviceBean &>(&Page::sigModifyPasswd), engine,
            qOverload<QString, CUIDeviceBean &>(&Engine::onReadyModifyPswd));
    connect(this, qOverload<QString, QString, CUIDeviceBean &>(&Page::sigModifyPasswd), engine,
            qOverload<QString, QString, CUIDeviceBean &>(&Engine::onReadyModifyPswd));
    connect(this, &Page::sigMdfIp, engine, &Engine::onReadyBasicModifyIP);
    connect(this, &Page::sigModifyDHCP, engine, &Engine::slotModifyDHCP);
    connect(this, &Page::sigImportOSDCfg, engine, &Engine::slotImportOSDCfg);
    connect(this, &Page::sigImportDevName, engine, &Engine::slotImportDevName);
    connect(this, &Page::sigGetCfgInfo, engine, &Engine::slotGetCfgInfo);
    connect(this, &Page::sigExportMdfIPCfg, engine, &Engine::slotExportMdfIpConfig);
    connect(engine, &Engine::sigUpdateCfgStatus, this, &Page::slotUpdateDeviceCfgStatus);
    connect(engine, &Engine::sigFinishedResult, this, &Page::slotDevCfgFinished);
    connect(engine, &Engine::sigConfigFinished, this, &Page::hideWaitDlg);
}

void CBasicMainWgt::setupCommandGroups()
{
    using Page = CBasicMainWgt;

    // A recorder's channel list goes to the adding commands, which keep the channel tree.
    const auto keepChannels = [this](CUIDeviceBean &bean) { m_pAddCommands->getNvrChannelList(bean); };
    m_pSearch = new CDevListSearchCommands(*this, m_oStore, *m_pDispatcher, keepChannels, this);
    using Search = CDevListSearchCommands;
    connect(m_pSearchWgt, &CSearchDevWgt::sigSearchBtnClick, m_pSearch, &Search::slotSearchBtnClicked);
    connect(m_pSearchWgt, &CSearchDevWgt::sigSearchSettingClick, m_pSearch, &Search::slotSearchSettingClicked);
    connect(m_pRefreshBtn, &QPushButton::clicked, m_pSearch, &Search::slotRefreshBtnClicked);
    connect(m_pSearch, &Search::sigSearchRunning, this,
            [this](bool running) { running ? m_pSearchWgt->startMovie() : m_pSearchWgt->stopMovie(); });
    connect(m_pSearch, &Search::sigRefreshRunning, this, [this](bool running) {
        running ? m_pRefreshBtn->startMovie() : m_pRefreshBtn->stopMovie();
        if (!running)
            m_pModel->keepSorted(m_nSortColumn, m_eSortOrder);
    });
    connect(m_pSearch, &Search::sigDevicesChanged, this, [this](const QList<qint64> &ids) { filterChangedRows(ids); });
    connect(m_pSearch, &Search::sigUpdateDevCount, this, &Page::sigUpdateDevCount);
    connect(m_pSearch, &Search::sigDevChange, this, &Page::sigDevChange);
    connect(m_pSearch, &Search::sigPwzLogin, this, &Page::sigPwzLogin);
    connect(m_pSearch, &Search::sigLogout, this, &Page::sigLogout);

    m_pAddCommands = new CDevListAddCommands(*this, m_oStore, *m_pDispatcher, *m_pSearch, m_pPwzLogin, this);
    using Add = CDevListAddCommands;
    connect(m_pManuSearchBtn, &QPushButton::clicked, m_pAddCommands, &Add::slotManualBtnClicked);
    connect(m_pAddCommands, &Add::sigUpdateDevCount, this, &Page::sigUpdateDevCount);
    connect(m_pAddCommands, &Add::sigDevChange, this, &Page::sigDevChange);
    connect(m_pAddCommands, &Add::sigPwzLogin, this, &Page::sigPwzLogin);
    connect(m_pAddCommands, &Add::sigUpdateDevChannelFinished, this, &Page::sigUpdateDevChannelFinished);

    m_pOperations = new CDevListOperationCommands(*this, m_oStore, *m_pDispatcher, this);
    using Ops = CDevListOperationCommands;
    connect(m_pPswdManageBtn, &QPushButton::clicked, m_pOperations, &Ops::slotPswdManage);
    const QList<QAction *> actions = m_pSysCfgMenu->actions();
    if (actions.size() >= 4) {
        connect(actions.at(0), &QAction::triggered, m_pOperations, &Ops::slotRestart);
        connect(actions.at(1), &QAction::triggered, m_pOperations, &Ops::slotEasyRestore);
        connect(actions.at(2), &QAction::triggered, m_pOperations, &Ops::slotAllRestore);
        connect(actions.at(3), &QAction::triggered, m_pOperations, &Ops::slotMaintain);
    }
    connect(m_pTableView, &CBasicTableView::sigPreview, m_pOperations, &Ops::slotPreviewBtnClicked);
    connect(m_pCfgCenterThread, &CCfgCenterThread::sigMdfPswdFinished, m_pOperations, &Ops::slotMdfPswdFinished);
    connect(m_pOperations, &Ops::sigDevCfgFinished, this, &Page::slotDevCfgFinished);
    connect(m_pOperations, &Ops::sigMtnRestart, this, &Page::sigMtnRestart);
    connect(m_pOperations, &Ops::sigMtnDevReset, this, &Page::sigMtnDevReset);
    connect(m_pOperations, &Ops::sigMaintenance, this, &Page::sigMaintenance);
    connect(m_pOperations, qOverload<QString, CUIDeviceBean &>(&Ops::sigModifyPasswd), this,
            qOverload<QString, CUIDeviceBean &>(&Page::sigModifyPasswd));
    connect(m_pOperations, qOverload<QString, QString, CUIDeviceBean &>(&Ops::sigModifyPasswd), this,
            qOverload<QString, QString, CUIDeviceBean &>(&Page::sigModifyPasswd));
    connect(m_pOperations, qOverload<quint32, QString, CUIDeviceBean &>(&Ops::sigDevMtn), this,
            qOverload<quint32, QString, CUIDeviceBean &>(&Page::sigDevMtn));
    connect(m_pOperations, qOverload<QString, QString, CUIDeviceBean &>(&Ops::sigDevMtn), this,
            qOverload<QString, QString, CUIDeviceBean &>(&Page::sigDevMtn));
    connect(m_pOperations, qOverload<QString, CUIDeviceBean &>(&Ops::sigDevMtnExport), this,
            qOverload<QString, CUIDeviceBean &>(&Page::sigDevMtnExport));
    connect(m_pOperations, qOverload<QString, QString, CUIDeviceBean &>(&Ops::sigDevMtnExport), this,
            qOverload<QString, QString, CUIDeviceBean &>(&Page::sigDevMtnExport));
    connect(m_pOperations, &Ops::sigLoginAllResultCap, this, &Page::sigLoginAllResultCap);
    connect(m_pOperations, &Ops::sigloginResultCap, this, &Page::sigloginResultCap);

    m_pReturnWatch = new CDevReturnWatch(*this, m_oStore, *m_pDispatcher, this);
    connect(m_pReturnWatch, &CDevReturnWatch::sigLogout, this, &Page::sigLogout);

    m_pMdfIpCommands = new CDevListMdfIpCommands(*this, m_oStore, *m_pDispatcher, m_pCfgCenterThread, this);
    using MdfIp = CDevListMdfIpCommands;
    connect(m_pMdfIPWgt, &CModifyIPWgt::sigMdfIPBtnClick, m_pMdfIpCommands, &MdfIp::slotMdfIPBtnClicked);
    connect(m_pMdfIPWgt, &CModifyIPWgt::sigImportClick, m_pMdfIpCommands, &MdfIp::slotImportMdfIP);
    connect(m_pMdfIpCommands, &MdfIp::sigGetCfgInfo, this, &Page::sigGetCfgInfo);
    connect(m_pMdfIpCommands, &MdfIp::sigMdfIp, this, &Page::sigMdfIp);
    connect(m_pMdfIpCommands, &MdfIp::sigModifyDHCP, this, &Page::sigModifyDHCP);
    connect(m_pMdfIpCommands, &MdfIp::sigExportMdfIPCfg, this, &Page::sigExportMdfIPCfg);
    connect(m_pMdfIpCommands, &MdfIp::sigModifyIPResult, this, &Page::sigModifyIPResult);
    connect(m_pMdfIpCommands, &MdfIp::sigModfiyDHCPResult, this, &Page::sigModfiyDHCPResult);
    connect(m_pMdfIpCommands, &MdfIp::sigModifyResult, this, &Page::sigModifyResult);
    connect(m_pMdfIpCommands, &MdfIp::sigImportResult, this, &Page::sigImportResult);
    connect(m_pMdfIpCommands, &MdfIp::sigSetDevList, this, &Page::sigSetDevList);

    m_pRowCommands = new CDevListRowCommands(*this, m_oStore, *m_pDispatcher, this);
    using Rows = CDevListRowCommands;
    connect(m_pTableView, &CBasicTableView::sigDetails, m_pRowCommands, &Rows::onDetails);
    connect(m_pTableView, &CBasicTableView::sigRemote, m_pRowCommands, &Rows::onRemote);
    connect(m_pTableView, &CBasicTableView::sigCloudServe, m_pRowCommands, &Rows::onCloudServe);
    connect(m_pRowCommands, &Rows::sigRemoteCfg, this, &Page::sigRemoteCfg);
    connect(m_pRemoteCfgThread, &CRemoteCfgThread::sigOpenFinish, m_pRowCommands, &Rows::OnRemoteCfgFinish);

    m_pProjects = new CDevListProjectCommands(*this, m_oStore, *m_pDispatcher, *m_pSearch, *m_pAddCommands, this);
    using Projects = CDevListProjectCommands;
    connect(m_pProjects, &Projects::sigProjectShown, this, [this](bool defaultProject) {
        m_pClearBtn->setVisible(!defaultProject);
        m_pSaveProjectBtn->setVisible(defaultProject);
    });
    connect(m_pProjects, &Projects::sigUpdateDevCount, this, &Page::sigUpdateDevCount);
    connect(m_pProjects, &Projects::sigDevChange, this, &Page::sigDevChange);
    connect(m_pProjects, &Projects::sigDeleteProFinished, this, &Page::sigDeleteProFinished);
    // The logins of a batch stop with the project it ran in: the batch ends there, as Stop ends it,
    // or its overlay would stay over the next project for good.
    connect(m_pProjects, &Projects::sigLeavingProject, this, &Page::endBatch);
    // Address results still to be written belong to the project being left.
    connect(m_pProjects, &Projects::sigLeavingProject, m_pMdfIpCommands, &MdfIp::flushAppliedResults);
    connect(m_pProjects, &Projects::sigLeavingProject, m_pReturnWatch, &CDevReturnWatch::clear);

    setupLoginHandlers();
}

// ---- observers --------------------------------------------------------------------------------

void CBasicMainWgt::Update(CUIDeviceBean &bean)
{
    // Logins of other pages share the manager; their results are not ours.
    if (!isOtherPageLoginEvent(bean.m_nEventType))
        m_pDispatcher->post(bean);
}

// ---- cancel ----------------------------------------------------------------------------------

void CBasicMainWgt::slotCancelTask()
{
    if (m_bDeviceWait) {
        stopDeviceWait();
        return;
    }
    m_pWaitWidget->setStopBtnVisible(false);
    CDevLoginMgr::instance()->stop();
    m_bCancelRequested = true;
}

void CBasicMainWgt::slotTaskFinished()
{
    if (!m_bCancelRequested)
        return;
    endBatch();
}

void CBasicMainWgt::endBatch()
{
    m_nBatchDoneCount = 0;
    m_nBatchTotalCount = 0;
    m_pDispatcher->resetInFlight();
    m_pOperations->batchCancelled();
    m_bCancelRequested = false;
    m_pDispatcher->clearBatch();
    // Devices an add had logged in are kept like the edited ones.
    m_oBatchUpdateList.append(m_pAddCommands->takeLoggedInAdds());
    QList<qint64> kept;
    m_oStore.edit([this, &kept](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (const CUIDeviceBean &bean : qAsConst(m_oBatchUpdateList)) {
            shown.insert(bean.m_lDevId, bean);
            kept.append(bean.m_lDevId);
        }
    });
    filterChangedRows(kept);
    emit sigUpdateDevCount(m_oStore.size());
    if (!m_oBatchUpdateList.isEmpty())
        addSqlTask(SQL_MODIFY, m_oBatchUpdateList);
    m_oBatchUpdateList.clear();
    hideWaitDlg();
}

void CBasicMainWgt::stopDeviceWait()
{
    if (!m_bDeviceWait)
        return;
    m_bDeviceWait = false;
    LOG_INFO(QStringLiteral("The user stopped waiting: %1").arg(m_pWaitWidget->caption()));
    // An edit keeps the credentials the user gave for the devices whose login has not answered yet, as
    // it keeps them for those that did.
    for (const CUIDeviceBean &member : m_pDispatcher->batch()) {
        CUIDeviceBean held;
        if (member.m_nEventType != loginEventCode(ELoginEvent::Edit) || !m_oStore.find(member.m_lDevId, held))
            continue;
        held.m_strUser = member.m_strUser;
        held.m_strPassword = member.m_strPassword;
        held.m_lpUserID = nullptr;
        m_oBatchUpdateList.append(held);
    }
    m_pOperations->stopWaiting();
    // The logins still running answer to no step: the dispatcher logs their sessions out.
    endBatch();
}

void CBasicMainWgt::hideEvent(QHideEvent *event)
{
    // Another page was chosen: a wait for a device ends with it (a minimised window keeps it).
    if (!event->spontaneous())
        stopDeviceWait();
    QWidget::hideEvent(event);
}

// ---- filter, table page and selection --------------------------------------------------------

void CBasicMainWgt::slotFilter(stFilterCondition condition)
{
    m_oFilterCondition = condition;
    // The list before the pass may hold the last reference to thousands of devices a project switch
    // let go: they are freed off the window thread.
    dropInWorker(std::exchange(m_oFilterDevList, CSharedBeanList()));
    // A full pass: what the intake changed meanwhile, and the rows still to filter, are part of it.
    m_oStore.takeChangedIds();
    m_lstRowsToFilter.clear();
    m_pRowSliceTimer->stop();
    // Tested on the map itself; the list shares the map's beans.
    m_oStore.read([this](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        m_oFilterDevList.reserve(shown.size());
        for (const CSharedBean &bean : shown) {
            if (isDevMatchFilter(bean))
                m_oFilterDevList.append(bean);
        }
    });
    refreshPage();
    emit sigFilteredListChanged();
}

void CBasicMainWgt::slotRefreList()
{
    // The window asks after another page's result went into the store, which noted the devices it
    // changed: only their rows are filtered again, the rest of the table keeps its order, check marks
    // and current row.
    filterChangedRows({});
}

void CBasicMainWgt::setFilterCondition(const stFilterCondition &condition)
{
    m_oFilterCondition = condition;
    slotFilter(condition);
}

void CBasicMainWgt::setFrameFilter(const stFilterCondition &condition)
{
    clearSelection();
    emit sigDeleteDev();
    slotFilter(condition);
}

QMap<qint64, CUIDeviceBean> CBasicMainWgt::getDevMap()
{
    QMap<qint64, CUIDeviceBean> copies;
    m_oStore.read([&copies](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
            copies.insert(it.key(), it.value());
    });
    return copies;
}

void CBasicMainWgt::slotChangeSelectCnt()
{
    m_pSelectCntLbl->setText(QStringLiteral("%1").arg(m_pModel->selectedIds().size()));
}

void CBasicMainWgt::setBatchCfgList(const QList<CUIDeviceBean> &devices)
{
    m_pDispatcher->setBatch(devices);
    resetBatchProgress(devices.size());
}

void CBasicMainWgt::updateDevInfo(CUIDeviceBean &bean)
{
    const bool present = m_oStore.update(bean);
    if (present && (bean.m_lOperateStatus == 4 || bean.m_lOperateStatus == 28 || bean.m_lOperateStatus == 34)) {
        // The store write goes through the queue, never on the GUI thread.
        QList<CUIDeviceBean> devices{bean};
        addSqlTask(SQL_MODIFY, devices);
    }
}

// ---- guards and results ----------------------------------------------------------------------

int CBasicMainWgt::showMessage(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    return box.exec();
}

bool CBasicMainWgt::isDevUpgrading(const CUIDeviceBean &bean)
{
    if (!isUpgradeBusyStatus(bean.m_lUpgradeStatus))
        return false;
    if (m_pWaitWidget) {
        m_pWaitWidget->hide();
        emit sigUpProgress(1);
    }
    showMessage(CMsgDlg::MsgNote, tr("Please do not operate the device that is upgrading."));
    return true;
}

void CBasicMainWgt::finishLoginEvent(CUIDeviceBean &bean)
{
    bool empty = false;
    // Not a member (the batch was cancelled or already ended it): nothing to give back.
    if (!m_pDispatcher->leaveBatch(bean.m_lDevId, empty))
        return;
    if (empty) {
        hideWaitDlg();
        m_pOperations->batchEnded();
        m_nBatchDoneCount = 0;
        m_nBatchTotalCount = 0;
        // The batch's results are in the store's changed ids: their rows, not the whole list.
        filterChangedRows({});
    }
    m_pDispatcher->release();
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // The handle is logged out once: no stored copy may hand it out again.
        bean.m_lpUserID = nullptr;
        m_oStore.forgetHandle(bean.m_lDevId, copy.m_lpUserID);
    }
}

void CBasicMainWgt::slotDevCfgFinished(CUIDeviceBean &bean, bool)
{
    CUIDeviceBean copy = bean;
    // The engine logged in with the old password and set the new one: the device is reachable with the
    // credentials it now carries, so its row stays logged in rather than greyed until a refresh.
    if (bean.m_nEventType == loginEventCode(ELoginEvent::PasswordChange) &&
        bean.m_lOperateStatus == OPERATE_MODIFY_SUCCEED)
        copy.m_nLoginState = 1;
    CUIDeviceBean held;
    if (m_oStore.find(bean.m_lDevId, held)) {
        if (held.m_lOperateStatus == OPERATE_IMPORT_FAILED && bean.m_lOperateStatus == OPERATE_IMPORT_SUCCEED) {
            if (bean.m_nEventType != 35 && bean.m_nEventType != 36)
                copy.m_lOperateStatus = OPERATE_IMPORT_FAILED;
        } else if (bean.m_lOperateStatus == OPERATE_IMPORT_FAILED) {
            copy.m_strDevName = held.m_strDevName;
        }
    }
    updateDevInfo(copy);
    if (bean.m_nEventType == loginEventCode(ELoginEvent::Maintenance))
        m_pOperations->noteMtnResult(copy.m_lDevId, copy.m_lOperateStatus);
    // A restarted device is logged in again once it answers; its row says so meanwhile.
    qint64 finalStatus = 0;
    if (CDevReturnWatch::restartsDevice(copy, finalStatus))
        m_pReturnWatch->watch(copy, finalStatus);

    const int code = bean.m_nEventType;
    if (code > 37) {
        finishLoginEvent(copy);
    } else if (code == 3 || code == 9 || code == 19 || code == 20 || code == 21) {
        stepBatchProgress();
        finishLoginEvent(copy);
    } else if (code == 32) {
        m_pMdfIpCommands->dhcpResult(copy);
    } else {
        if (code == 37) {
            m_pWaitWidget->hide();
            emit sigUpProgress(1);
            if (copy.m_lpUserID)
                emit sigLogout(copy);
        }
        finishLoginEvent(copy);
    }
}

void CBasicMainWgt::slotUpdateDeviceCfgStatus(CUIDeviceBean &bean)
{
    updateDevInfo(bean);
    filterChangedRows({bean.m_lDevId});
}

void CBasicMainWgt::hideWaitDlg()
{
    m_bDeviceWait = false;
    m_pWaitWidget->hide();
    emit sigUpProgress(1);
}

void CBasicMainWgt::resizeEvent(QResizeEvent *event)
{
    if (m_pWaitWidget)
        m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    QWidget::resizeEvent(event);
}

// ---- commands --------------------------------------------------------------------------------

QList<CUIDeviceBean> CBasicMainWgt::selectedDevsOfPage() const
{
    const QList<qint64> &ids = m_pModel->selectedIds();
    QList<CUIDeviceBean> devices;
    for (const CUIDeviceBean &bean : m_devList) {
        if (ids.contains(bean.m_lDevId))
            devices.append(bean);
    }
    return devices;
}

bool CBasicMainWgt::collectSelectedDevs(QList<CUIDeviceBean> &devices)
{
    devices.clear();
    if (m_pModel->selectedIds().isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return false;
    }
    for (const CUIDeviceBean &bean : selectedDevsOfPage()) {
        if (isDevUpgrading(bean)) {
            devices.clear();
            return false;
        }
        devices.append(bean);
    }
    return true;
}

void CBasicMainWgt::showWaitDlg(bool stopButton, bool progress)
{
    m_bDeviceWait = false;
    m_pWaitWidget->setCaption(QString());
    m_pWaitWidget->setStopText(QString());
    m_pWaitWidget->setStopBtnVisible(stopButton);
    m_pWaitWidget->setProgressVisible(progress);
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

void CBasicMainWgt::showDeviceWait(const QString &what, bool progress)
{
    m_bDeviceWait = true;
    m_pWaitWidget->showStoppable(what, progress);
}

void CBasicMainWgt::resetBatchProgress(int total)
{
    m_nBatchDoneCount = 0;
    m_nBatchTotalCount = total;
}

void CBasicMainWgt::stepBatchProgress()
{
    ++m_nBatchDoneCount;
    if (m_nBatchTotalCount != 0)
        emit sigUpProgress(m_nBatchDoneCount * 100 / m_nBatchTotalCount);
}

int CBasicMainWgt::selectedCount() const
{
    return m_pModel->selectedIds().size();
}

int CBasicMainWgt::currentRow() const
{
    return m_pTableView->currentIndex().row();
}

void CBasicMainWgt::addSqlTask(int kind, QList<CUIDeviceBean> &devices)
{
    m_pProjects->addSqlTask(kind, devices);
}

void CBasicMainWgt::handToLogin(QList<CUIDeviceBean> &devices)
{
    if (!devices.isEmpty() && m_loginHandOff)
        m_loginHandOff(devices);
}

void CBasicMainWgt::slotEditBtnClicked()
{
    if (m_pModel->selectedIds().isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return;
    }
    m_pDispatcher->clearBatch();
    QList<CUIDeviceBean> devices;
    if (!collectSelectedDevs(devices))
        return;
    if (devices.isEmpty()) {
        LOG_INFO(QStringLiteral("Edit deveice oCheckedList size:%1").arg(0));
        return;
    }
    editDevices(devices);
}

void CBasicMainWgt::slotEditRowClicked()
{
    // The row's Edit icon edits that row's device; the ticked devices stay ticked for what comes next.
    const int row = currentRow();
    if (row < 0 || row >= m_devList.size())
        return;
    const CUIDeviceBean bean = m_devList.at(row);
    if (isDevUpgrading(bean))
        return;
    m_pDispatcher->clearBatch();
    QList<CUIDeviceBean> devices{bean};
    editDevices(devices);
}

void CBasicMainWgt::editDevices(QList<CUIDeviceBean> &devices)
{
    if (devices.size() == 1) {
        const CUIDeviceBean &one = devices.first();
        const int matches = m_oStore.read([&one](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
            int found = 0;
            for (const CUIDeviceBean &bean : shown) {
                if (bean.m_strIP == one.m_strIP && bean.m_nPort == one.m_nPort && ++found == 2)
                    break;
            }
            return found;
        });
        if (matches >= 2) {
            showMessage(CMsgDlg::MsgWarning, tr("An added device has the same IP and port as this device. "
                                                "Please modify the IP before editing."));
            return;
        }
    } else {
        QSet<QPair<QString, qint32>> pairs;
        for (const CUIDeviceBean &bean : qAsConst(devices))
            insertPair(bean, pairs);
        LOG_INFO(QStringLiteral("Edit deveice oCheckedList size:%1, oIPAndPortSet size:%2")
                     .arg(devices.size())
                     .arg(pairs.size()));
        if (pairs.size() != devices.size()) {
            showMessage(CMsgDlg::MsgWarning, tr("Some of the selected devices have the same IP and port. "
                                                "Please modify the IP before editing."));
            return;
        }
    }

    CEditDevInfo dialog(this);
    dialog.setWindowTitle(tr("Edit"));
    dialog.setUserInfo(devices.first().m_strUser, devices.first().m_strPassword);
    if (dialog.exec() != QDialog::Accepted) {
        // Cancelled: nothing is stored and nothing goes to the login manager, so a device never
        // repeats the command its pending code still names.
        return;
    }
    resetBatchProgress(devices.size());
    QStringList addresses;
    for (const CUIDeviceBean &bean : qAsConst(devices))
        addresses.append(bean.m_strIP);
    showDeviceWait(WaitWidget::loginCaption(addresses), true);
    stDevLoginInfo info;
    dialog.getLoginInfo(info);
    for (CUIDeviceBean &bean : devices) {
        bean.m_strUser = info.strUser;
        bean.m_strPassword = info.strPassword;
        bean.m_nEventType = loginEventCode(ELoginEvent::Edit);
    }
    addSqlTask(SQL_USER_INFO, devices);

    QList<CUIDeviceBean> normal;
    QList<CUIDeviceBean> servers;
    for (const CUIDeviceBean &bean : qAsConst(devices))
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : normal).append(bean);
    m_pDispatcher->setAccepting(true);
    m_pDispatcher->setBatch(devices);
    handToLogin(normal);
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
}

void CBasicMainWgt::slotDeleteBtnClicked()
{
    QList<CUIDeviceBean> devices;
    if (!collectSelectedDevs(devices))
        return;
    // Rows of a project go with their stored devices: asked first, as Clear is.
    if (devices.isEmpty() ||
        showMessage(CMsgDlg::MsgQuery,
                    tr("Are you sure you want to delete the %1 selected device(s)?").arg(devices.size())) !=
            QDialog::Accepted)
        return;
    resetBatchProgress(devices.size());
    showWaitDlg(false, true);
    QCoreApplication::processEvents();
    const int remaining = m_oStore.remove(devices);
    const bool mapEmpty = remaining == 0;
    clearSelection();
    emit sigDeleteDev();
    slotFilter(m_oFilterCondition);
    emit sigUpdateDevCount(remaining);
    if (m_pWaitWidget) {
        m_pWaitWidget->hide();
        emit sigUpProgress(1);
    }
    if (!m_oStore.isDefaultProject()) {
        addSqlTask(SQL_DELETE, devices);
        if (mapEmpty)
            m_pSearch->resetPageActivity();
    } else if (!mapEmpty) {
        emit sigDevChange(true);
    } else {
        emit sigDevChange(false);
        m_pSearch->resetPageActivity();
    }
}

void CBasicMainWgt::slotClearBtnClicked()
{
    if (m_oStore.isEmpty())
        return;
    if (showMessage(CMsgDlg::MsgQuery, tr("Are you sure you want to clear all devices under the project?")) !=
        QDialog::Accepted)
        return;
    m_pSearch->resetPageActivity();
    QList<CUIDeviceBean> removed = toBeanList(m_oStore.takeAll().values());
    emit sigDeleteDev();
    slotFilter(m_oFilterCondition);
    emit sigUpdateDevCount(0);
    addSqlTask(SQL_DELETE, removed);
}

void CBasicMainWgt::keyPressEvent(QKeyEvent *event)
{
    if (!event->matches(QKeySequence::Copy))
        return;
    QPoint pos = m_pTableView->mapFromGlobal(QCursor::pos());
    pos.setY(pos.y() - m_pTableView->horizontalHeader()->height());
    const QModelIndex index = m_pTableView->indexAt(pos);
    if (index.isValid() && index.row() >= 0 && index.column() >= 0 && index.model())
        QApplication::clipboard()->setText(index.model()->data(index, VX_ROLE_TEXT).toString());
}

void CBasicMainWgt::slotFilterColumn()
{
    if (m_pFilterColumn->isVisible()) {
        slotUpdateFilterColumns();
        return;
    }
    m_pFilterColumn->showUnderHeader(this, m_pTableView, m_pTableView->geometry().top());
}

void CBasicMainWgt::slotUpdateFilterColumns()
{
    CUICustomMadeBean bean;
    m_pFilterColumn->getColumnState(bean);
    applyColumnLayout(bean);
    emit sigUpdateColumn(bean);
    m_pFilterColumn->hide();
}
