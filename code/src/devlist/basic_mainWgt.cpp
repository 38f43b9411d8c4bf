#include "devlist/basic_mainWgt.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "config/thread_remoteCfg.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_discovery.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "device/dev_pwzDevLogin.h"
#include "device/thread_devLogin.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_editDevInfo.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPair>
#include <QPointer>
#include <QScrollBar>
#include <QSettings>
#include <QSizeGrip>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const char kPageSheet[] =
    "CBasicMainWgt{background-color:#FFFFFF;}"
    "QPushButton#BasicBtn,QPushButton#ConfigBtn,QPushButton#ClearBtn{background-color:#FFFFFF;color:#333333;"
    "border:1px solid #DBDFE3;border-radius:2px;padding:0 12px;text-align:center;}"
    "QPushButton#BasicBtn:hover,QPushButton#ConfigBtn:hover,QPushButton#ClearBtn:hover{color:#438DE0;"
    "border-color:#438DE0;}"
    "QPushButton#BasicBtn:disabled,QPushButton#ConfigBtn:disabled{color:#B0B0B0;}"
    "QPushButton#ConfigBtn::menu-indicator{image:none;width:0px;}"
    "QPushButton#MovieBtn{background-color:#438DE0;color:#FFFFFF;border:none;border-radius:2px;padding:0 12px;}"
    "QPushButton#MovieBtn:hover{background-color:#58A1F4;}"
    "QMenu{background-color:#FFFFFF;border:1px solid #DBDFE3;padding:4px 0;}"
    "QMenu::item{padding:6px 16px;color:#333333;}"
    "QMenu::item:selected{background-color:#DFEEFF;color:#438DE0;}"
    "QTableView{border:none;background-color:#FFFFFF;}";

// Address and port as one key: a device is a duplicate only when both are equal.
void insertPair(const CUIDeviceBean &bean, QSet<QPair<QString, qint32>> &set)
{
    set.insert(qMakePair(bean.m_strIP, bean.m_nPort));
}

CHoverImgBtn *makeImgBtn(QWidget *parent, const QString &name, const QString &normal, const QString &hover,
                         int minWidth)
{
    auto *btn = new CHoverImgBtn(parent);
    btn->setObjectName(name);
    btn->setMinimumSize(minWidth, 30);
    btn->setFixedHeight(30);
    btn->setIconSize(QSize(24, 24));
    btn->setFocusPolicy(Qt::NoFocus);
    btn->setCursor(Qt::PointingHandCursor);
    if (!normal.isEmpty()) {
        btn->setIcon(QIcon(normal));
        btn->setImages(hover, normal);
    }
    return btn;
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
    m_discoverFn = [](const QString &first, const QString &last) {
        return CDevDiscovery::instance()->discover(first, last);
    };

    buildForm();
    setupTable();

    m_pSizeGrip = new QSizeGrip(this);
    m_pGripLayout->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);

    // The discovery hand-off, the end of a refresh and the end of a search run on these timers.
    m_pDiscoveryTimer = new QTimer(this);
    m_pDiscoveryTimer->setInterval(200);
    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setInterval(2000);
    m_pSearchTimer = new QTimer(this);
    m_pSearchTimer->setInterval(2000);
    // A coarse timer may fire up to 5 % early; a search and a refresh last at least their 2 s.
    m_pSearchTimer->setTimerType(Qt::PreciseTimer);
    m_pRefreshTimer->setTimerType(Qt::PreciseTimer);
    m_pLoginEventTimer = new QTimer(this);
    m_pLoginEventTimer->setInterval(1000);
    connect(m_pDiscoveryTimer, &QTimer::timeout, this, &CBasicMainWgt::slotUptDcvDevTOut);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &CBasicMainWgt::slotCheckRefreshTOut);
    connect(m_pSearchTimer, &QTimer::timeout, this, &CBasicMainWgt::slotCheckSearchTOut);
    connect(m_pLoginEventTimer, &QTimer::timeout, this, &CBasicMainWgt::slotDealWithLoginedEvent);
    m_pLoginEventTimer->start();

    const QString appDir = getAppDirPath();
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    const QString exportPath = ini.value(QStringLiteral("DevInfoExportPath/DevInfoExportPath")).toString();
    m_strDevInfoExportPath = exportPath.isEmpty() ? appDir : exportPath;

    m_pExportBtn->setToolTip(tr("Export"));
    setSelectCount(0);
    m_pTableView->setSortColumn(2);

    setupWorkers();

    m_pPageWgt->setPerPageList({50, 100, 200, 500, 1000, 2000, 5000, 10000});
    m_pPageWgt->setPerPageIndex(3);
    m_nPageSize = m_pPageWgt->getPerNumber();
    connect(m_pPageWgt, &CommonPageWdt::sigPageChange, this, &CBasicMainWgt::slotPageChanged);

    m_pWaitWidget = new WaitWidget(this);
    m_pWaitWidget->setStopBtnVisible(true);
    m_pWaitWidget->setProgressVisible(true);
    m_pWaitWidget->setParentWgt(this);
    m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWidget->hide();
    connect(this, &CBasicMainWgt::sigUpProgress, m_pWaitWidget, &WaitWidget::slotProgress);
    connect(m_pWaitWidget, &WaitWidget::sigStop, this, &CBasicMainWgt::slotCancelTask);
    connect(CDevLoginMgr::instance(), &CDevLoginMgr::sigTaskFinished, this, &CBasicMainWgt::slotTaskFinished,
            Qt::QueuedConnection);

    m_pSqlQueue = new CDevListSqlQueue(this);
    connect(m_pSqlQueue, &CDevListSqlQueue::sigTaskFinished, this, &CBasicMainWgt::onSqlTaskFinished);

    CDevLoginMgr::instance()->m_oSubject.attach(this);

    m_pFilterColumn = new CFilterColumn(this);
    m_pFilterColumn->hide();
    connect(m_pFilterColumn, &CFilterColumn::sigUpdateFilterColumns, this, &CBasicMainWgt::slotUpdateFilterColumns);
    m_pSearchCfg = new CSearchCfg(this);
    m_pSearchCfg->hide();
    m_pSearchCfg->getSearchModeBean(m_oSearchModeBean);
    connect(m_pSearchWgt, &CSearchDevWgt::sigSearchBtnClick, this, &CBasicMainWgt::slotSearchBtnClicked);
    connect(m_pSearchWgt, &CSearchDevWgt::sigSearchSettingClick, this, &CBasicMainWgt::slotSearchSettingClicked);

    setupViewCommands();
    setupAddCommands();
    setupOperationCommands();
    setupMdfIpCommands();
}

CBasicMainWgt::~CBasicMainWgt()
{
    CDevDiscovery::instance()->m_oSubject.detach(this);
    CDevLoginMgr::instance()->m_oSubject.detach(this);
    CDevLoginMgr::instance()->stop();

    delete m_pDiscoveryTimer;
    delete m_pRefreshTimer;
    delete m_pSearchTimer;
    delete m_pLoginEventTimer;

    // The engine waits for its running tasks and reports the waiting ones; its thread has stopped first, so
    // nothing it emits reaches the page any more.
    m_oWorkers.stop();

    // Pending store writes end before the page's members go.
    m_pSqlQueue->waitForDone();
}

void CBasicMainWgt::buildForm()
{
    setObjectName(QStringLiteral("CBasicMainWgt"));
    resize(1145, 613);
    setAttribute(Qt::WA_StyledBackground, true);

    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(16, 12, 0, 0);
    auto *horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setSpacing(0);
    auto *verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(6);
    m_pGripLayout = new QHBoxLayout();
    m_pGripLayout->setSpacing(0);
    horizontalLayout_4->addLayout(verticalLayout);
    horizontalLayout_4->addLayout(m_pGripLayout);
    verticalLayout_2->addLayout(horizontalLayout_4);

    // Tool row.
    auto *horizontalLayout_2 = new QHBoxLayout();
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(8);
    m_pRefreshBtn = new CMovieBtn(this);
    m_pRefreshBtn->setObjectName(QStringLiteral("oRefreshBtn"));
    m_pRefreshBtn->setMinimumSize(100, 30);
    m_pRefreshBtn->setFixedHeight(30);
    m_pRefreshBtn->setFocusPolicy(Qt::NoFocus);
    m_pRefreshBtn->setCursor(Qt::PointingHandCursor);
    m_pSearchWgt = new CSearchDevWgt(this);
    m_pSearchWgt->setObjectName(QStringLiteral("oSearchWgt"));
    m_pManuSearchBtn =
        makeImgBtn(this, QStringLiteral("oManuSearchBtn"), QStringLiteral(":/images/autosearch_add_normal.png"),
                   QStringLiteral(":/images/autosearch_add_active.png"), 100);
    m_pEdtBtn = makeImgBtn(this, QStringLiteral("oEdtBtn"), QStringLiteral(":/images/edit_new_inactive.png"),
                           QStringLiteral(":/images/edit_new_active.png"), 100);
    m_pDeleteBtn = makeImgBtn(this, QStringLiteral("oDeleteBtn"), QStringLiteral(":/images/delete_inactive.png"),
                              QStringLiteral(":/images/delete_active.png"), 100);
    m_pPswdManageBtn =
        makeImgBtn(this, QStringLiteral("oPswdManageBtn"), QStringLiteral(":/images/modifypwd_inactive.png"),
                   QStringLiteral(":/images/modifypwd_active.png"), 140);
    m_pSysCfgBtn = makeImgBtn(this, QStringLiteral("oSysCfgBtn"), QString(), QString(), 140);
    QFont small = m_pPswdManageBtn->font();
    small.setPointSize(9);
    m_pPswdManageBtn->setFont(small);
    m_pSysCfgBtn->setFont(small);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pRefreshBtn, m_pSearchWgt, m_pManuSearchBtn, m_pEdtBtn,
                                                       m_pDeleteBtn, m_pPswdManageBtn, m_pSysCfgBtn})
        horizontalLayout->addWidget(w);
    horizontalLayout_2->addLayout(horizontalLayout);
    horizontalLayout_2->addStretch(1);
    verticalLayout->addLayout(horizontalLayout_2);

    // Second row.
    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    m_pMdfIPWgt = new CModifyIPWgt(this);
    m_pMdfIPWgt->setObjectName(QStringLiteral("oMdfIPWgt"));
    horizontalLayout_3->addWidget(m_pMdfIPWgt);
    m_pExportBtn = makeImgBtn(this, QStringLiteral("oExportBtn"), QStringLiteral(":/images/export_new_inactive.png"),
                              QStringLiteral(":/images/export_new_active.png"), 100);
    horizontalLayout_3->addWidget(m_pExportBtn);
    auto *horizontalLayout_8 = new QHBoxLayout();
    horizontalLayout_8->setSpacing(6);
    horizontalLayout_8->setContentsMargins(12, 0, 15, 0);
    m_pSelectedLbl = new QLabel(this);
    m_pSelectedLbl->setObjectName(QStringLiteral("label_2"));
    m_pSelectedLbl->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);\n"));
    m_pSelectCntLbl = new QLabel(this);
    m_pSelectCntLbl->setObjectName(QStringLiteral("oSelectCntLbl"));
    m_pSelectCntLbl->setMinimumWidth(10);
    QFont bold = m_pSelectCntLbl->font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_pSelectCntLbl->setFont(bold);
    QPalette countPalette = m_pSelectCntLbl->palette();
    countPalette.setColor(QPalette::Active, QPalette::WindowText, QColor(67, 141, 224));
    countPalette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(67, 141, 224));
    countPalette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    m_pSelectCntLbl->setPalette(countPalette);
    m_pDevicesLbl = new QLabel(this);
    m_pDevicesLbl->setObjectName(QStringLiteral("label_3"));
    m_pDevicesLbl->setStyleSheet(QStringLiteral("color: rgb(102, 102, 102);\n"));
    horizontalLayout_8->addWidget(m_pSelectedLbl);
    horizontalLayout_8->addWidget(m_pSelectCntLbl);
    horizontalLayout_8->addWidget(m_pDevicesLbl);
    horizontalLayout_3->addLayout(horizontalLayout_8);
    horizontalLayout_3->addStretch(1);
    m_pClearBtn = makeImgBtn(this, QStringLiteral("oClearBtn"), QStringLiteral(":/images/clear_nomal.png"),
                             QStringLiteral(":/images/clear_active.png"), 100);
    m_pSaveProjectBtn =
        makeImgBtn(this, QStringLiteral("oSaveProjectBtn"), QStringLiteral(":/images/save_dev_normal.png"),
                   QStringLiteral(":/images/save_dev_hover.png"), 100);
    horizontalLayout_3->addWidget(m_pClearBtn);
    horizontalLayout_3->addWidget(m_pSaveProjectBtn);
    horizontalLayout_3->addSpacing(16);
    verticalLayout->addLayout(horizontalLayout_3);

    m_pTableView = new CBasicTableView(this);
    m_pTableView->setObjectName(QStringLiteral("oTableView"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    m_pTableView->setLineWidth(0);
    verticalLayout->addWidget(m_pTableView, 1);
    m_pPageWgt = new CommonPageWdt(this);
    m_pPageWgt->setObjectName(QStringLiteral("oPageWgt"));
    verticalLayout->addWidget(m_pPageWgt);
    verticalLayout->addSpacing(8);
    setTabOrder(m_pExportBtn, m_pTableView);

    retranslateUi();

    // The sheet styles the buttons by kind; the names by form stay in the texts' lookups above.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pManuSearchBtn, m_pEdtBtn, m_pDeleteBtn, m_pExportBtn, m_pPswdManageBtn})
        w->setObjectName(QStringLiteral("BasicBtn"));
    m_pSysCfgBtn->setObjectName(QStringLiteral("ConfigBtn"));
    m_pSaveProjectBtn->setObjectName(QStringLiteral("ClearBtn"));
    m_pClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    m_pRefreshBtn->setObjectName(QStringLiteral("MovieBtn"));
    m_pRefreshBtn->setMovieFile(QStringLiteral(":/gif/refresh_normal.gif"), QStringLiteral(":/gif/refresh_hover.gif"));
    for (CHoverImgBtn *btn :
         {m_pManuSearchBtn, m_pEdtBtn, m_pDeleteBtn, m_pPswdManageBtn, m_pSaveProjectBtn, m_pClearBtn})
        btn->setToolTip(btn->text());

    m_pSysCfgMenu = new QMenu(this);
    m_pSysCfgMenu->setMinimumWidth(140);
    m_pSysCfgMenu->setToolTipsVisible(true);
    m_pSysCfgMenu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    m_pSysCfgMenu->addAction(new QAction(tr("Restart"), this));
    m_pSysCfgMenu->addAction(new QAction(
        tr("Restore Defaults (Restore all factory default settings except network and user settings)"), this));
    m_pSysCfgMenu->addAction(new QAction(tr("Restore Factory Defaults (Restore all factory default settings)"), this));
    m_pSysCfgMenu->addAction(new QAction(tr("Maintenance"), this));
    m_pSysCfgBtn->setMenu(m_pSysCfgMenu);
    m_pSysCfgBtn->setToolTip(m_pSysCfgBtn->text());
    m_pSysCfgBtn->adjustSize();

    QFont pageFont = font();
    pageFont.setPixelSize(12);
    setFont(pageFont);
    setStyleSheet(QString::fromLatin1(kPageSheet));

    connect(m_pRefreshBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotRefreshBtnClicked);
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotDeleteBtnClicked);
    connect(m_pEdtBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotEditBtnClicked);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotClearBtnClicked);
    connect(m_pSaveProjectBtn, &QPushButton::clicked, this, &CBasicMainWgt::sigSaveDefaultProject);
}

void CBasicMainWgt::retranslateUi()
{
    m_pRefreshBtn->setText(tr("Refresh"));
    m_pManuSearchBtn->setText(tr("Add"));
    m_pEdtBtn->setText(tr("Edit"));
    m_pDeleteBtn->setText(tr("Delete"));
    m_pPswdManageBtn->setText(tr("Change Password"));
    m_pSysCfgBtn->setText(tr("System Config"));
    m_pExportBtn->setText(tr("Export"));
    m_pSelectedLbl->setText(tr("Selected:"));
    m_pSelectCntLbl->setText(QString());
    m_pDevicesLbl->setText(tr("device(s)"));
    m_pClearBtn->setText(tr("Clear"));
    m_pSaveProjectBtn->setText(tr("Save Device"));
}

void CBasicMainWgt::setupTable()
{
    m_pHeaderView = new CBasicTableHeaderView(Qt::Horizontal, m_pTableView);
    m_pTableView->setHorizontalHeader(m_pHeaderView);
    CBasicTableModel::registerModelTypes();
    m_pModel = static_cast<CBasicTableModel *>(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_BASIC, m_pTableView, &m_devList));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, &m_devList, CVXNoFocusDelegate::KIND_DEVICE_LIST, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pModel->setIpColumn(2);
    const bool cloud = CCustomizedProduct::instance()->product().cloudservice != 0;
    m_pTableView->setCloudService(cloud);
    m_pTableView->setOperateIconCount(cloud ? 5 : 4);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    m_pTableView->setSortingEnabled(true);

    // The spare width goes to the data columns (spreadSpareWidth), not to the last one.
    m_pHeaderView->setStretchLastSection(false);
    m_pTableView->viewport()->installEventFilter(this);
    CUICustomMadeBean columns;
    loadListItems(columns);
    applyColumnLayout(columns);

    connect(m_pModel, qOverload<>(&CVXTableModel::sigChangeSelect), this, &CBasicMainWgt::slotChangeSelectCnt);
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CBasicMainWgt::slotSortColumnChanged);
    connect(m_pHeaderView, &CBasicTableHeaderView::sigFilterBtnClicked, this, &CBasicMainWgt::slotFilterColumn);
    connect(m_pTableView, &CBasicTableView::sigEdit, this, &CBasicMainWgt::slotEditBtnClicked);
}

void CBasicMainWgt::setupWorkers()
{
    m_pPwzLogin = m_oWorkers.add(new CPWZDevLogin());
    connect(this, &CBasicMainWgt::sigPwzLogin, m_pPwzLogin, &CPWZDevLogin::slotStartLogin);

    m_pDevThread = m_oWorkers.add(new CDevThread());
    connect(this, &CBasicMainWgt::sigLogout, m_pDevThread, &CDevThread::devLogoutSlot);

    m_pRemoteCfgThread = m_oWorkers.add(new CRemoteCfgThread());
    connect(this, &CBasicMainWgt::sigRemoteCfg, m_pRemoteCfgThread, &CRemoteCfgThread::devRecoteCfgSlot);

    m_pCfgCenterThread = m_oWorkers.add(new CCfgCenterThread());
    CCfgCenterThread *engine = m_pCfgCenterThread;
    using Engine = CCfgCenterThread;
    using Page = CBasicMainWgt;
    connect(this, &Page::sigMtnRestart, engine, &Engine::onReadyRebootDevice);
    connect(this, &Page::sigMtnDevReset, engine, &Engine::onReadyResetDevice);
    connect(this, qOverload<ULONG, QString, CUIDeviceBean &>(&Page::sigDevMtn), engine,
            qOverload<ULONG, QString, CUIDeviceBean &>(&Engine::onReadyDeviceMtn));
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

QWidget *CBasicMainWgt::clearButton() const
{
    return m_pClearBtn;
}

QWidget *CBasicMainWgt::saveProjectButton() const
{
    return m_pSaveProjectBtn;
}

// ---- observers --------------------------------------------------------------------------------

void CBasicMainWgt::Update(CUIDeviceBean &bean)
{
    // Logins of other pages share the manager; their results are not ours.
    if (isOtherPageLoginEvent(bean.m_nEventType))
        return;
    {
        QWriteLocker locker(&m_oLoginEventLock);
        if (!m_bAcceptLoginEvent)
            return;
        m_oLoginEventList.append(bean);
    }
    // Shown as soon as a place is free, not at the next tick: the tick only catches what is left.
    postDispatch();
}

void CBasicMainWgt::setLoginEventTickInterval(int ms)
{
    m_pLoginEventTimer->setInterval(ms);
}

void CBasicMainWgt::postDispatch()
{
    if (m_bDispatchPosted.exchange(true))
        return;
    // Posted to the page itself: a page destroyed meanwhile drops the call with its other events.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_bDispatchPosted = false;
            dispatchWaitingEvents();
        },
        Qt::QueuedConnection);
}

void CBasicMainWgt::Update(stDiscoveryBean &answer)
{
    // A stored device that moved keeps its stored row current; the write goes through the queue.
    QList<CUIDeviceBean> moved = m_oStore.intake(answer);
    for (const CUIDeviceBean &bean : qAsConst(moved)) {
        QList<CUIDeviceBean> one{bean};
        addSqlTask(SQL_MODIFY_IP, one);
    }
}

int CBasicMainWgt::queuedLoginEvents()
{
    QReadLocker locker(&m_oLoginEventLock);
    return m_oLoginEventList.size();
}

// ---- timers: hand-off, dispatch, end of search and refresh, cancel -------------------------------

void CBasicMainWgt::slotUptDcvDevTOut()
{
    QList<CUIDeviceBean> taken;
    if (!m_oStore.takePending(taken))
        return;
    if (!m_oStore.isDefaultProject())
        addSqlTask(SQL_ADD, taken);
    slotFilter(m_oFilterCondition);
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_bAcceptLoginEvent = true;
    }
    QList<CUIDeviceBean> servers;
    QList<CUIDeviceBean> others;
    for (const CUIDeviceBean &bean : qAsConst(taken))
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : others).append(bean);
    if (m_loginHandOff)
        m_loginHandOff(others);
    emit sigUpdateDevCount(m_oStore.size());
    emit sigPwzLogin(servers);
}

void CBasicMainWgt::slotDealWithLoginedEvent()
{
    // A modal step runs the event loop, and this timer with it: the nested tick must not dispatch.
    if (m_bDispatching)
        return;
    if (queuedLoginEvents() == 0) {
        // Results are dispatched as they come, so an empty queue alone does not mean the logins are
        // over: drained is a whole tick without a result.
        if (!m_bDispatchedSinceTick)
            m_bEventQueueDrained = true;
        m_bDispatchedSinceTick = false;
        return;
    }
    dispatchWaitingEvents();
}

void CBasicMainWgt::dispatchWaitingEvents()
{
    if (m_bDispatching || m_nCurrentBatchCfgNum >= kMaxEventsInFlight || queuedLoginEvents() == 0)
        return;
    m_bDispatching = true;
    QList<CUIDeviceBean> events;
    {
        QWriteLocker locker(&m_oLoginEventLock);
        const int n = qMin(kMaxEventsInFlight - m_nCurrentBatchCfgNum, m_oLoginEventList.size());
        events = m_oLoginEventList.mid(0, n);
        m_oLoginEventList.erase(m_oLoginEventList.begin(), m_oLoginEventList.begin() + n);
    }
    m_oStore.read([&events](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        for (int i = events.size() - 1; i >= 0; --i) {
            const int type = events.at(i).m_nEventType;
            const bool ownRow =
                type == loginEventCode(ELoginEvent::Refresh) || type == loginEventCode(ELoginEvent::Search);
            if (ownRow && !shown.contains(events.at(i).m_lDevId))
                events.removeAt(i);
        }
    });
    using E = ELoginEvent;
    static const QSet<int> batchTypes = [] {
        QSet<int> codes;
        for (E event :
             {E::PasswordChange, E::Restart, E::UpgradeCheck, E::UpgradeCheckBatch, E::UpgradeCheckCustom,
              E::CapacityImport, E::RestoreDefaults, E::RestoreFactoryDefaults, E::Maintenance, E::CloudService,
              E::Details, E::ManualAdd, E::SwitchToDhcp, E::UpgradeCheckInfo, E::ChannelList, E::Edit, E::LivePreview})
            codes.insert(loginEventCode(event));
        return codes;
    }();
    bool dispatched = false;
    // Search and refresh results change their own rows only; any other step may change more.
    bool onlyOwnRows = true;
    QList<qint64> changed;
    for (CUIDeviceBean &event : events) {
        const int type = event.m_nEventType;
        if (batchTypes.contains(type)) {
            bool member = false;
            for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
                if (bean.m_lDevId == event.m_lDevId) {
                    member = true;
                    break;
                }
            }
            if (!member)
                continue;
        } else if (type == loginEventCode(ELoginEvent::Refresh)) {
            LOG_INFO(QStringLiteral("dealLoginEvent devid:%1, devip:%2").arg(event.m_lDevId).arg(event.m_strIP));
        } else if (type != loginEventCode(ELoginEvent::Search)) {
            continue;
        }
        if (batchTypes.contains(type))
            onlyOwnRows = false;
        ++m_nCurrentBatchCfgNum;
        dispatched = true;
        m_bDispatchedSinceTick = true;
        changed.append(event.m_lDevId);
        dealLoginEvent(event, loginEventOf(type));
    }
    if (dispatched) {
        emit sigUpdateDevCount(m_oStore.size());
        if (onlyOwnRows)
            filterChangedRows(changed);
        else
            slotFilter(m_oFilterCondition);
    }
    m_bDispatching = false;
    if (m_nCurrentBatchCfgNum < kMaxEventsInFlight && queuedLoginEvents() > 0)
        postDispatch();
}

void CBasicMainWgt::releaseEventUnit()
{
    if (m_nCurrentBatchCfgNum > 0)
        --m_nCurrentBatchCfgNum;
    // A freed place takes the next waiting event now rather than at the tick.
    if (queuedLoginEvents() > 0)
        postDispatch();
}

void CBasicMainWgt::dealLoginEvent(CUIDeviceBean &bean, ELoginEvent type)
{
    const bool loggedIn = bean.m_lpUserID != nullptr;
    switch (type) {
    case ELoginEvent::Search:
        onSearchLogin(bean);
        break;
    case ELoginEvent::Refresh:
        // The child-device list, not the channels: the refresh step records a recorder's channels.
        bean.m_vecChildDevs.clear();
        onRefreshLogin(bean);
        break;
    case ELoginEvent::Edit:
        onEditLogin(bean);
        break;
    case ELoginEvent::Restart:
    case ELoginEvent::RestoreDefaults:
    case ELoginEvent::RestoreFactoryDefaults:
        if (!loggedIn) {
            updateDevInfo(bean);
            finishLoginEvent(bean);
        } else if (m_nConfirmState == 1) {
            if (type == ELoginEvent::Restart)
                emit sigMtnRestart(bean);
            else
                emit sigMtnDevReset(type == ELoginEvent::RestoreDefaults ? 0 : 1, bean);
        } else {
            // Not confirmed: nothing goes to the device; the unit and the handle are given back.
            finishLoginEvent(bean);
        }
        break;
    case ELoginEvent::Maintenance:
        if (!loggedIn) {
            updateDevInfo(bean);
            finishLoginEvent(bean);
        } else {
            emit sigMaintenance(bean);
            dispatchMtnRequest(bean);
        }
        break;
    case ELoginEvent::SwitchToDhcp:
        if (!loggedIn) {
            updateDevInfo(bean);
            finishLoginEvent(bean);
            emit sigModfiyDHCPResult(bean, OPERATE_MODIFY_FAILED);
            bool empty = false;
            {
                QReadLocker locker(&m_oLoginEventLock);
                empty = m_oBatchCfgList.isEmpty();
            }
            if (empty)
                emit sigModifyResult();
        } else {
            emit sigModifyDHCP(bean);
        }
        break;
    case ELoginEvent::UpgradeCheck:
    case ELoginEvent::UpgradeCheckBatch:
    case ELoginEvent::UpgradeCheckCustom:
        emit sigCheckUpgrade(bean);
        finishLoginEvent(bean);
        break;
    case ELoginEvent::UpgradeCheckInfo:
        emit sigGetUgdCheckInfoFinish(bean);
        finishLoginEvent(bean);
        break;
    case ELoginEvent::PasswordChange:
        onPswdLogin(bean);
        break;
    case ELoginEvent::CapacityImport:
        onCapacityLogin(bean);
        break;
    case ELoginEvent::CloudService:
        onCloudLogin(bean);
        finishLoginEvent(bean);
        break;
    case ELoginEvent::Details:
        onDetailsLogin(bean);
        finishLoginEvent(bean);
        break;
    case ELoginEvent::ManualAdd:
        onAddLogin(bean);
        break;
    case ELoginEvent::ChannelList:
        onChannelListLogin(bean);
        break;
    case ELoginEvent::LivePreview:
        onPreviewLogin(bean);
        break;
    default:
        updateDevInfo(bean);
        finishLoginEvent(bean);
        break;
    }
}

void CBasicMainWgt::onSearchLogin(CUIDeviceBean &bean)
{
    keepLoggedInDevice(bean, m_oSearchUpdateList);
}

void CBasicMainWgt::onRefreshLogin(CUIDeviceBean &bean)
{
    keepLoggedInDevice(bean, m_oRefreshUpdateList);
}

void CBasicMainWgt::keepLoggedInDevice(CUIDeviceBean &bean, QList<CUIDeviceBean> &updates)
{
    replaceSpaceCode(bean.m_strModel, bean.m_strDevName);
    getNvrChannelList(bean);
    updates.append(bean);
    releaseEventUnit();
    if (bean.m_lpUserID) {
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        // Logged out once: no stored copy keeps the handle.
        bean.m_lpUserID = nullptr;
        updates.last().m_lpUserID = nullptr;
    }
    m_oStore.put(bean);
    m_bEventQueueDrained = false;
}

void CBasicMainWgt::onEditLogin(CUIDeviceBean &bean)
{
    ++m_nBatchDoneCount;
    if (m_nBatchTotalCount != 0)
        emit sigUpProgress(m_nBatchDoneCount * 100 / m_nBatchTotalCount);
    getNvrChannelList(bean);
    CUIDeviceBean stored = bean;
    stored.m_lpUserID = nullptr;
    m_oBatchUpdateList.append(stored);
    finishLoginEvent(bean);
    {
        QReadLocker locker(&m_oLoginEventLock);
        if (!m_oBatchCfgList.isEmpty())
            return;
    }
    QList<CUIDeviceBean> loggedIn;
    const bool defaultProject = m_oStore.isDefaultProject();
    for (const CUIDeviceBean &edited : qAsConst(m_oBatchUpdateList)) {
        m_oStore.put(edited);
        if (!defaultProject && edited.m_lOperateStatus == 0)
            loggedIn.append(edited);
    }
    startSavePjtDevList();
    if (!defaultProject && !loggedIn.isEmpty())
        addSqlTask(SQL_MODIFY, loggedIn);
    m_oBatchUpdateList.clear();
    slotFilter(m_oFilterCondition);
}

void CBasicMainWgt::slotCheckSearchTOut()
{
    if (!m_bEventQueueDrained)
        return;
    CDevDiscovery::instance()->m_oSubject.detach(this);
    m_pDiscoveryTimer->stop();
    m_oStore.clearPending();
    m_bSearching = false;
    m_pSearchTimer->stop();
    if (!m_oStore.isDefaultProject() && !m_oSearchUpdateList.isEmpty())
        addSqlTask(SQL_MODIFY, m_oSearchUpdateList);
    emit sigUpdateDevCount(m_oStore.size());
    startSavePjtDevList();
    m_oStore.clearDiscovered();
    m_oSearchUpdateList.clear();
    m_pSearchWgt->stopMovie();
}

void CBasicMainWgt::slotCheckRefreshTOut()
{
    if (!m_bEventQueueDrained)
        return;
    m_bRefreshing = false;
    m_pRefreshTimer->stop();
    if (!m_oStore.isDefaultProject() && !m_oRefreshUpdateList.isEmpty())
        addSqlTask(SQL_MODIFY, m_oRefreshUpdateList);
    startSavePjtDevList();
    m_oRefreshUpdateList.clear();
    m_refreshDevList.clear();
    m_pRefreshBtn->stopMovie();
}

void CBasicMainWgt::slotCancelTask()
{
    m_pWaitWidget->setStopBtnVisible(false);
    CDevLoginMgr::instance()->stop();
    m_bCancelRequested = true;
}

void CBasicMainWgt::slotTaskFinished()
{
    if (!m_bCancelRequested)
        return;
    m_nBatchDoneCount = 0;
    m_nBatchTotalCount = 0;
    m_nCurrentBatchCfgNum = 0;
    m_nConfirmState = -1;
    m_bCancelRequested = false;
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_oBatchCfgList.clear();
    }
    m_oStore.edit([this](CDevListStore::DevMap &shown, CDevListStore::DevMap &) {
        for (const CUIDeviceBean &bean : qAsConst(m_oBatchUpdateList))
            shown.insert(bean.m_lDevId, bean);
    });
    slotFilter(m_oFilterCondition);
    emit sigUpdateDevCount(m_oStore.size());
    if (!m_oBatchUpdateList.isEmpty())
        addSqlTask(SQL_MODIFY, m_oBatchUpdateList);
    m_oBatchUpdateList.clear();
    hideWaitDlg();
}

// ---- filter, table page and selection --------------------------------------------------------

void CBasicMainWgt::slotFilter(stFilterCondition condition)
{
    m_oFilterCondition = condition;
    m_oFilterDevList.clear();
    // Tested on the map itself: a device is copied once, and only when it is shown.
    m_oStore.read([this](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        m_oFilterDevList.reserve(shown.size());
        for (const CUIDeviceBean &bean : shown) {
            if (isDevMatchFilter(bean))
                m_oFilterDevList.append(bean);
        }
    });
    refreshPage();
    emit sigFilteredListChanged();
}

void CBasicMainWgt::slotRefreList()
{
    slotFilter(m_oFilterCondition);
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
    return m_oStore.devMap();
}

void CBasicMainWgt::setSelectCount(int count)
{
    m_pSelectCntLbl->setText(QStringLiteral("%1").arg(count));
}

void CBasicMainWgt::slotChangeSelectCnt()
{
    setSelectCount(m_pModel->selectedIds().size());
}

void CBasicMainWgt::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    m_nSortColumn = column;
    m_eSortOrder = order;
}

void CBasicMainWgt::setDevicesForTest(const QList<CUIDeviceBean> &devices)
{
    m_oStore.replaceAll(devices);
    slotFilter(m_oFilterCondition);
    emit sigUpdateDevCount(m_oStore.size());
}

void CBasicMainWgt::setBatchCfgList(const QList<CUIDeviceBean> &devices)
{
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_oBatchCfgList = devices;
    }
    m_nBatchDoneCount = 0;
    m_nBatchTotalCount = devices.size();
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

bool CBasicMainWgt::isSupportDevType(const QList<CUIDeviceBean> &devices, const QSet<qint64> &extraTypes)
{
    for (const CUIDeviceBean &bean : devices) {
        const qint64 type = bean.m_lDevType;
        const bool known = (type >= 1 && type <= 6) || (type >= 101 && type <= 103) || extraTypes.contains(type);
        if (!known)
            return false;
    }
    return true;
}

bool CBasicMainWgt::isModifyIpSupported(const QList<CUIDeviceBean> &devices) const
{
    QHash<qint64, qint64> typeById;
    for (const CUIDeviceBean &row : m_devList)
        typeById.insert(row.m_lDevId, row.m_lDevType);
    for (const CUIDeviceBean &bean : devices) {
        const auto it = typeById.constFind(bean.m_lDevId);
        if (it != typeById.constEnd() && (it.value() == DEV_TYPE_OTHER_501 || it.value() == DEV_TYPE_MANAGEMENT_SERVER))
            return false;
    }
    return true;
}

bool CBasicMainWgt::leaveBatch(qint64 devId, bool &batchEmpty)
{
    QWriteLocker locker(&m_oLoginEventLock);
    for (int i = 0; i < m_oBatchCfgList.size(); ++i) {
        if (m_oBatchCfgList.at(i).m_lDevId == devId) {
            m_oBatchCfgList.removeAt(i);
            batchEmpty = m_oBatchCfgList.isEmpty();
            return true;
        }
    }
    return false;
}

void CBasicMainWgt::finishLoginEvent(CUIDeviceBean &bean)
{
    bool empty = false;
    // Not a member (the batch was cancelled or already ended it): nothing to give back.
    if (!leaveBatch(bean.m_lDevId, empty))
        return;
    if (empty) {
        hideWaitDlg();
        m_nConfirmState = 2;
        m_nBatchDoneCount = 0;
        m_nBatchTotalCount = 0;
        slotFilter(m_oFilterCondition);
    }
    releaseEventUnit();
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

    const int code = bean.m_nEventType;
    if (code > 37) {
        finishLoginEvent(copy);
    } else if (code == 3 || code == 9 || code == 19 || code == 20 || code == 21) {
        ++m_nBatchDoneCount;
        if (m_nBatchTotalCount != 0)
            emit sigUpProgress(m_nBatchDoneCount * 100 / m_nBatchTotalCount);
        finishLoginEvent(copy);
    } else if (code == 32) {
        emit sigModfiyDHCPResult(copy, static_cast<OPERATE_STATUS_E>(copy.m_lOperateStatus));
        finishLoginEvent(copy);
        bool empty = false;
        {
            QReadLocker locker(&m_oLoginEventLock);
            empty = m_oBatchCfgList.isEmpty();
        }
        if (empty)
            emit sigModifyResult();
        slotFilter(m_oFilterCondition);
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
    slotFilter(m_oFilterCondition);
}

void CBasicMainWgt::hideWaitDlg()
{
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

void CBasicMainWgt::showProgress(int total)
{
    m_nBatchDoneCount = 0;
    m_nBatchTotalCount = total;
    if (m_pWaitWidget) {
        m_pWaitWidget->setStopBtnVisible(false);
        m_pWaitWidget->setProgressVisible(true);
        m_pWaitWidget->show();
        m_pWaitWidget->raise();
    }
}

void CBasicMainWgt::stopAcceptingLoginEvents()
{
    QWriteLocker locker(&m_oLoginEventLock);
    m_bAcceptLoginEvent = false;
    m_oLoginEventList.clear();
}

void CBasicMainWgt::resetPageActivity()
{
    clearSelection();
    stopAcceptingLoginEvents();
    m_pDiscoveryTimer->stop();
    m_oStore.clearPending();
    m_pRefreshTimer->stop();
    m_pRefreshBtn->stopMovie();
    m_bRefreshing = false;
    m_pSearchTimer->stop();
    m_pSearchWgt->stopMovie();
    m_bSearching = false;
}

void CBasicMainWgt::handToLogin(QList<CUIDeviceBean> &devices)
{
    if (!devices.isEmpty() && m_loginHandOff)
        m_loginHandOff(devices);
}

void CBasicMainWgt::loadStoredDevices()
{
    QList<CUIDeviceBean> stored = CDevManager::instance()->GetAllDevList();
    setAllDevList(stored);
    qint64 maxId = 0;
    if (CDevManager::instance()->GetMaxDevId(maxId) != 0) {
        // A failed query is not an id: keep the ids handed out so far, never go back below them.
        maxId = m_oStore.lastDevId();
        LOG_WARN(QStringLiteral("GetMaxDevId failed; keeping the last device id %1").arg(maxId));
    }
    // The next id lies above every id the page holds, shown or unsaved in the default project, so a
    // new device never takes the id of one that is listed but not stored.
    m_oStore.resetLastDevId(maxId);
}

void CBasicMainWgt::startDiscovery()
{
    m_oStore.setDiscoveryLogin(m_oSearchModeBean.m_strUser, m_oSearchModeBean.m_strPassword);
    CDevDiscovery::instance()->m_oSubject.attach(this);
    for (const auto &range : qAsConst(m_oSearchModeBean.m_lstRanges)) {
        if (m_discoverFn)
            m_discoverFn(range.first, range.second);
    }
    m_pDiscoveryTimer->start();
    m_pSearchTimer->start();
    m_pSearchWgt->startMovie();
}

bool CBasicMainWgt::isSearchOrRefreshRunning()
{
    if (m_bRefreshing) {
        showMessage(CMsgDlg::MsgWarning, tr("Refreshing... Please try again later."));
        return true;
    }
    if (m_bSearching) {
        showMessage(CMsgDlg::MsgWarning, tr("Searching... Please try again later."));
        return true;
    }
    return false;
}

void CBasicMainWgt::slotSearchBtnClicked()
{
    if (isSearchOrRefreshRunning())
        return;
    m_oStore.setManualAddMode(false);
    // The stored list and the next id change only while discovery cannot see the page.
    CDevDiscovery::instance()->m_oSubject.detach(this);
    m_bSearching = true;
    m_bEventQueueDrained = false;
    m_searchDevList.clear();
    m_oSearchUpdateList.clear();
    loadStoredDevices();
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_bAcceptLoginEvent = true;
    }
    startDiscovery();
    emit sigDevChange(true);
}

void CBasicMainWgt::slotSearchSettingClicked()
{
    m_pSearchCfg->loadSearchCfg(m_oSearchModeBean);
    if (m_pSearchCfg->exec() == QDialog::Accepted)
        m_pSearchCfg->getSearchModeBean(m_oSearchModeBean);
}

void CBasicMainWgt::slotRefreshBtnClicked()
{
    if (isSearchOrRefreshRunning())
        return;
    const QList<CUIDeviceBean> candidates =
        m_pModel->selectedIds().isEmpty() ? m_oStore.devices() : m_oStore.heldCopies(selectedDevsOfPage());
    QList<CUIDeviceBean> normal;
    QList<CUIDeviceBean> servers;
    for (const CUIDeviceBean &bean : qAsConst(candidates)) {
        if (isUpgradeBusyStatus(bean.m_lUpgradeStatus))
            continue;
        (bean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? servers : normal).append(bean);
    }
    QSet<QPair<QString, qint32>> pairs;
    for (const CUIDeviceBean &bean : qAsConst(normal))
        insertPair(bean, pairs);
    LOG_INFO(
        QStringLiteral("Normal device list size:%1, normal device set size:%2").arg(normal.size()).arg(pairs.size()));
    if (pairs.size() != normal.size()) {
        showMessage(CMsgDlg::MsgWarning, tr("There are duplicate IPs and ports among the devices awaiting refresh. "
                                            "Please edit the IP and then refresh."));
        return;
    }
    m_bRefreshing = true;
    m_bEventQueueDrained = false;
    m_refreshDevList.clear();
    m_oRefreshUpdateList.clear();
    m_pRefreshBtn->startMovie();
    for (QList<CUIDeviceBean> *list : {&normal, &servers}) {
        for (CUIDeviceBean &bean : *list) {
            bean.m_nEventType = loginEventCode(ELoginEvent::Refresh);
            m_refreshDevList.append(bean);
        }
    }
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_bAcceptLoginEvent = true;
    }
    handToLogin(normal);
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
    m_pRefreshTimer->start();
}

void CBasicMainWgt::slotEditBtnClicked()
{
    if (m_pModel->selectedIds().isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return;
    }
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_oBatchCfgList.clear();
    }
    QList<CUIDeviceBean> devices;
    if (!collectSelectedDevs(devices))
        return;
    if (devices.isEmpty()) {
        LOG_INFO(QStringLiteral("Edit deveice oCheckedList size:%1").arg(0));
        return;
    }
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
    showProgress(devices.size());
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
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_bAcceptLoginEvent = true;
        m_oBatchCfgList = devices;
    }
    handToLogin(normal);
    if (!servers.isEmpty())
        emit sigPwzLogin(servers);
}

void CBasicMainWgt::slotDeleteBtnClicked()
{
    QList<CUIDeviceBean> devices;
    if (!collectSelectedDevs(devices))
        return;
    showProgress(devices.size());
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
            resetPageActivity();
    } else if (!mapEmpty) {
        emit sigDevChange(true);
    } else {
        emit sigDevChange(false);
        resetPageActivity();
    }
}

void CBasicMainWgt::slotClearBtnClicked()
{
    if (m_oStore.isEmpty())
        return;
    if (showMessage(CMsgDlg::MsgQuery, tr("Are you sure you want to clear all devices under the project?")) !=
        QDialog::Accepted)
        return;
    resetPageActivity();
    QList<CUIDeviceBean> removed = m_oStore.takeAll();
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
    m_pFilterColumn->loadColumnConfig();
    m_pFilterColumn->adjustSize();
    const int scrollWidth =
        m_pTableView->verticalScrollBar()->isVisible() ? m_pTableView->verticalScrollBar()->width() : 0;
    const QPoint pagePos(width() - m_pFilterColumn->width() - scrollWidth,
                         m_pTableView->geometry().top() + m_pTableView->horizontalHeader()->height());
    QWidget *owner = m_pFilterColumn->parentWidget();
    m_pFilterColumn->move(owner ? owner->mapFromGlobal(mapToGlobal(pagePos)) : pagePos);
    m_pFilterColumn->show();
    m_pFilterColumn->raise();
}

void CBasicMainWgt::slotUpdateFilterColumns()
{
    CUICustomMadeBean bean;
    m_pFilterColumn->getColumnState(bean);
    applyColumnLayout(bean);
    emit sigUpdateColumn(bean);
    m_pFilterColumn->hide();
}

// ---- database queue and projects -------------------------------------------------------------

void CBasicMainWgt::addSqlTask(int kind, QList<CUIDeviceBean> &devices)
{
    stSqlTask task;
    task.nType = kind;
    switch (kind) {
    case SQL_DELETE:
        task.devices = devices;
        task.lProjectId = m_oStore.currentProjectId();
        break;
    case SQL_SAVE_PROJECT:
        task.devices = m_saveDevList;
        task.lProjectId = m_saveProjectId;
        break;
    case SQL_DEL_PROJECTS:
    case SQL_CLEAR_DEVICE:
        task.projects = m_delProjectList;
        break;
    default:
        task.devices = devices;
        break;
    }
    m_pSqlQueue->addSqlTask(task);
}

void CBasicMainWgt::onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects)
{
    const bool projectDeletion = kind == SQL_DEL_PROJECTS || kind == SQL_CLEAR_DEVICE;
    if (status != 0) {
        // A write that did not reach the store is never shown as done. The projects of a failed
        // deletion stay, since their devices still name them.
        TipInfo::instance()->showTip(TipInfo::TIP_ERROR, projectDeletion ? tr("Failed to delete the project.")
                                                                         : tr("Failed to save devices."));
        return;
    }
    if (kind == SQL_SAVE_PROJECT) {
        emit sigDevChange(false);
        if (m_bSaveLimitHit)
            TipInfo::instance()->showTip(
                TipInfo::TIP_ERROR, tr("The number of devices to be added cannot exceed %1").arg(kProjectDevLimit));
        else
            TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Saved successfully."));
    }
    if (projectDeletion)
        emit sigDeleteProFinished(projects);
}

void CBasicMainWgt::switchProject(int projectId)
{
    CDevDiscovery::instance()->m_oSubject.detach(this);
    CDevLoginMgr::instance()->stop();
    resetPageActivity();
    m_refreshDevList.clear();
    m_oRefreshUpdateList.clear();
    m_searchDevList.clear();
    m_oSearchUpdateList.clear();
    m_bEventQueueDrained = false;
    m_oStore.takeAll();
    slotFilter(m_oFilterCondition);
    m_oStore.setCurrentProjectId(projectId);

    if (projectId == kDefaultProjectId) {
        m_pClearBtn->hide();
        m_pSaveProjectBtn->show();
        if (m_oStore.isDefaultProjectEmpty()) {
            m_oStore.setManualAddMode(false);
            loadStoredDevices();
            {
                QWriteLocker locker(&m_oLoginEventLock);
                m_bAcceptLoginEvent = true;
            }
            m_bSearching = true;
            startDiscovery();
            emit sigDevChange(true);
        } else {
            const QList<CUIDeviceBean> stored = CDevManager::instance()->GetAllDevList();
            const int count = m_oStore.edit([&stored](CDevListStore::DevMap &shown, CDevListStore::DevMap &defaults) {
                for (CUIDeviceBean &bean : defaults)
                    bean.m_setProjectIds.clear();
                for (const CUIDeviceBean &bean : stored) {
                    auto it = defaults.find(bean.m_lDevId);
                    if (it == defaults.end())
                        continue;
                    it->m_strDevName = bean.m_strDevName;
                    it->m_strIP = bean.m_strIP;
                    it->m_strUser = bean.m_strUser;
                    it->m_strPassword = bean.m_strPassword;
                    it->m_setProjectIds = bean.m_setProjectIds;
                    it->m_lUpgradeStatus = bean.m_lUpgradeStatus;
                }
                shown = defaults;
                return shown.size();
            });
            slotFilter(m_oFilterCondition);
            emit sigUpdateDevCount(count);
        }
    } else {
        m_pClearBtn->show();
        m_pSaveProjectBtn->hide();
        QList<CUIDeviceBean> devices = CDevManager::instance()->GetProDevList(projectId);
        for (CUIDeviceBean &bean : devices) {
            bean.m_lOperateStatus = 2;
            bean.m_nLoginState = 3;
            m_oStore.put(bean);
        }
        slotFilter(m_oFilterCondition);
        emit sigUpdateDevCount(m_oStore.size());
    }
}

int CBasicMainWgt::prepareSaveDevList()
{
    m_saveDevList = m_pModel->selectedIds().isEmpty() ? m_oStore.devices() : m_oStore.heldCopies(selectedDevsOfPage());
    return m_saveDevList.size();
}

void CBasicMainWgt::slotSaveToPro(qlonglong projectId)
{
    m_saveDevList.clear();
    m_saveProjectId = projectId;
    const QList<CUIDeviceBean> held = CDevManager::instance()->GetProDevList(projectId);
    const int existing = held.size();
    const QString limitText = tr("The number of devices to be added cannot exceed %1").arg(kProjectDevLimit);
    if (existing >= kProjectDevLimit) {
        TipInfo::instance()->showTip(2, limitText);
        return;
    }
    QSet<qint64> heldIds;
    for (const CUIDeviceBean &bean : held)
        heldIds.insert(bean.m_lDevId);

    QList<CUIDeviceBean> candidates;
    if (!m_oStore.isDefaultProject())
        candidates = m_oStore.defaultProjectMap().values();
    else if (m_pModel->selectedIds().isEmpty())
        candidates = m_oStore.devices();
    else
        candidates = m_oStore.heldCopies(selectedDevsOfPage());
    bool limitHit = false;
    for (const CUIDeviceBean &bean : qAsConst(candidates)) {
        if (m_saveDevList.size() + existing >= kProjectDevLimit) {
            limitHit = true;
            break;
        }
        if (!heldIds.contains(bean.m_lDevId))
            m_saveDevList.append(bean);
    }
    // The outcome is shown when the store has answered (onSqlTaskFinished).
    m_bSaveLimitHit = limitHit;
    QList<CUIDeviceBean> none;
    addSqlTask(SQL_SAVE_PROJECT, none);
}

void CBasicMainWgt::deleteProjects(QList<CProjectBean> &projects)
{
    QList<CProjectBean> all;
    CProManager::instance()->GetProElements(all);
    m_delProjectList = projects;
    QList<CUIDeviceBean> none;
    if (projects.size() + 1 == all.size())
        addSqlTask(SQL_CLEAR_DEVICE, none);
    else
        addSqlTask(SQL_DEL_PROJECTS, none);
}

void CBasicMainWgt::slotDefaultProjectDevIsNull(bool &isNull)
{
    isNull = m_oStore.isDefaultProjectEmpty();
}

// ---- device-list cache -----------------------------------------------------------------------

void CBasicMainWgt::startSavePjtDevList()
{
    const QList<CUIDeviceBean> devices = m_oStore.devices();
    const QMap<qint64, QList<CUIDeviceBean>> channels = m_oNvrChannelMap;
    const QMap<QString, QList<CUIDeviceBean>> members = m_pPwzLogin->getDevMap();
    QPointer<CBasicMainWgt> page(this);
    QtConcurrent::run([page, devices, channels, members] {
        CDevListCache::savePjtDevList(devices, channels, members);
        // The next reader loads the new file. The page is checked on the GUI thread, where it can go.
        QMetaObject::invokeMethod(
            qApp,
            [page] {
                if (page)
                    page->m_oCachedDevList.clear();
            },
            Qt::QueuedConnection);
    });
}

QList<CUIDeviceBean> CBasicMainWgt::readPjtDevList() const
{
    return CDevListCache::readPjtDevList();
}
