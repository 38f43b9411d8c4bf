/*
 * Shows one page of a shared device list in a table and starts the configuration operations on its
 * rows. The rows are copies held in m_oShownList, which the model, the delegate and the selection
 * all work on, while the list itself is read under m_oDevListLock. An operation copies beans from
 * those rows, marks them with an event code and hands them to the login manager; a timer slot
 * picks the work up again on the window thread. Import and relationship work is left to two run
 * objects, which ask this page for logins and tell it when a device or the whole run is done.
 */
#include "devcfg/devcfg_mainWgt.h"

#include "devcfg/devcfg_advTableModel.h"
#include "devcfg/devcfg_importBackground.h"
#include "devcfg/devcfg_importRun.h"
#include "devcfg/devcfg_relationRun.h"

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basicimport/basic_importDlg.h"
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "config/thread_configuration.h"
#include "config/thread_remoteCfg.h"
#include "device/dev_devCap.h"
#include "device/dev_devProducer.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "device/dev_loginMgr.h"
#include "device/thread_devLogin.h"
#include "devlist/basic_cloudServe.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_devListColumns.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "nvr/nvr_kvmCfgDlg.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/filedialog.h"
#include "widgets/filtercolumn.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"
#include "widgets/selectcounter.h"
#include "widgets/tablecolumns.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"
#include "widgets/windowturns.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSizeGrip>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Read while the page is being built: the operation icons, the view's cloud flag and the cloud
// signal are settled then and not looked at again here.
bool cloudServiceOn()
{
    return CCustomizedProduct::instance()->product().cloudservice != 0;
}

} // namespace

// The steps build on each other: the form makes the view and the paging widget that the model and
// view set-up use, and the workers must exist before the runs are attached to the engine. The page
// attaches itself to the login manager last, so no login result can reach it half built.
CDevCfgMainWgt::CDevCfgMainWgt(QWidget *parent)
    : QWidget(parent)
{
    // The queued signals to the workers carry beans and records by reference; start-up registers them
    // too.
    registerConfigMetaTypes();
    m_loginHandOff = [](QList<CUIDeviceBean> &devices) { CDevLoginMgr::instance()->login(devices); };
    // This page hands whole batches to the logins (an import's 200 cameras on one OK): the 40 login
    // threads are made now by a helper, not on this thread by the first batch. Once for the program.
    CDevLoginMgr::instance()->producer()->prestartThreads();

    buildForm();
    m_pSizeGrip = new QSizeGrip(this);
    m_pGripLayout->addWidget(m_pSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
    initTableModel();
    initTableView();
    initMenus();

    connect(m_pBasicCfgBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::slotBasicCfgBtnClicked);
    connect(m_pAdvanceCfgBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::slotAdvanceCfgBtnClicked);
    connect(m_pModifyDevNameBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::slotModifyDevNameBtnClicked);
    connect(m_pModifyOSDBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::slotoModifyOSDBtnClicked);
    connect(m_pAduBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::slotAduBtnClicked);
    connect(this, &CDevCfgMainWgt::sigGetAduCfgInfoFinish, this, &CDevCfgMainWgt::slotAduMdfCfg);

    // The tick runs for the whole life of the page, whether or not a batch is pending, and it runs
    // on the window thread. A login result may therefore wait up to about a second before its
    // operation goes on.
    m_pLoginEventTimer = new QTimer(this);
    m_pLoginEventTimer->setInterval(1000);
    connect(m_pLoginEventTimer, &QTimer::timeout, this, &CDevCfgMainWgt::slotDealWithLoginedEvent);
    m_pLoginEventTimer->start();

    connect(m_pToDevManagerBtn, &QPushButton::clicked, this, &CDevCfgMainWgt::sigToDevManager);
    // retranslateUi left the count label empty; this puts the 0 there.
    setSelectCount(0);

    m_pFilterColumn = new CFilterColumn(this);
    m_pFilterColumn->hide();
    connect(m_pFilterColumn, &CFilterColumn::sigUpdateFilterColumns, this, &CDevCfgMainWgt::slotUpdateFilterColumns);

    // The page sizes are set before the signal is connected, so choosing the first size does not
    // call slotPageChanged.
    m_pPageWgt->setPerPageList({50, 100, 200, 500, 1000, 2000, 5000, 10000});
    m_pPageWgt->setPerPageIndex(3);
    connect(m_pPageWgt, &CommonPageWdt::sigPageChange, this, &CDevCfgMainWgt::slotPageChanged);

    m_pWaitWidget = new WaitWidget(true, true, false, false);
    m_pWaitWidget->setParentWgt(this);
    // The overlay is in no layout and is made larger than the page, by 32 and 50 pixels.
    // resizeEvent repeats the same two margins, so change them in both places.
    m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    m_pWaitWidget->hide();
    connect(this, &CDevCfgMainWgt::sigUpProgress, m_pWaitWidget, &WaitWidget::slotProgress);
    connect(m_pWaitWidget, &WaitWidget::sigStop, this, &CDevCfgMainWgt::slotStopWait);

    initThreads();
    initRuns();
    CDevLoginMgr::instance()->m_oSubject.attach(this);
}

CDevCfgMainWgt::~CDevCfgMainWgt()
{
    // No login result may reach a page that is going away.
    CDevLoginMgr::instance()->m_oSubject.detach(this);
    // The workers stop before the dialogs they answer go.
    m_oWorkers.stop();
    // Deleting a null pointer does nothing, so a dialog that was not open needs no test here.
    delete m_pAdvCfgDlg.data();
    delete m_pBasicCfgDlg.data();
    // Made without a parent in openImportDlg, so no parent widget deletes it; the page has to.
    delete m_pImportDlg;
    m_pImportDlg = nullptr;
    // The widget's own destructor hides a page still shown after the rows its table shows are gone;
    // whatever lays the table out then finds no rows rather than freed ones.
    m_pModel->setRowList(nullptr);
}

// ---- form ------------------------------------------------------------------------------------------

void CDevCfgMainWgt::buildForm()
{
    setObjectName(QStringLiteral("CDevCfgMainWgt"));
    // A page of the window's stack: its title is never shown, it only names the page.
    setWindowTitle(objectName());
    resize(1145, 613);
    setAttribute(Qt::WA_StyledBackground, true);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(16, 12, 0, 0);
    auto *body = new QHBoxLayout();
    body->setSpacing(0);
    auto *column = new QVBoxLayout();
    column->setSpacing(6);
    m_pGripLayout = new QHBoxLayout();
    m_pGripLayout->setSpacing(0);
    body->addLayout(column);
    body->addLayout(m_pGripLayout);
    outer->addLayout(body);

    // Buttons row.
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(6);
    m_pBasicCfgBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oBasicCfgBtn"),
                                                  QStringLiteral(":/images/config_inactive.png"),
                                                  QStringLiteral(":/images/config_active.png"), 140);
    m_pAdvanceCfgBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oAdvanceCfgBtn"),
                                                    QStringLiteral(":/images/advance_cfg_normal.png"),
                                                    QStringLiteral(":/images/advance_cfg_hover.png"), 140);
    m_pModifyDevNameBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oModifyDevNameBtn"),
                                                       QStringLiteral(":/images/edit_devname_normal.png"),
                                                       QStringLiteral(":/images/edit_devname_hover.png"), 140);
    m_pModifyOSDBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oModifyOSDBtn"),
                                                   QStringLiteral(":/images/edit_osd_normal.png"),
                                                   QStringLiteral(":/images/edit_osd_hover.png"), 140);
    m_pImportBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oImportBtn"), QString(), QString(), 150);
    m_pAduBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oAduBtn"),
                                             QStringLiteral(":/image/images/display_manager_inactive.png"),
                                             QStringLiteral(":/image/images/display_manager_active.png"), 140);
    m_pServerCfgBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oServerCfgBtn"), QString(), QString(), 140);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBasicCfgBtn, m_pAdvanceCfgBtn, m_pModifyDevNameBtn,
                                                       m_pModifyOSDBtn, m_pImportBtn})
        buttons->addWidget(w);
    buttons->addStretch(1);
    buttons->addSpacing(16);
    column->addLayout(buttons);

    // Counter line.
    auto *counter = new QHBoxLayout();
    counter->setSpacing(6);
    const stSelectCounter labels = addSelectCounter(this, counter);
    m_pSelectedLbl = labels.selected;
    m_pSelectCntLbl = labels.count;
    m_pDevicesLbl = labels.devices;
    counter->addStretch(1);
    // On the right of the counter line: the first row is full with the configuration buttons, and at the
    // window's smallest width these two would cut the names of the others.
    counter->addWidget(m_pAduBtn);
    counter->addWidget(m_pServerCfgBtn);
    counter->addSpacing(16);
    column->addLayout(counter);

    // Empty page.
    m_pEmptyFrame = new QFrame(this);
    m_pEmptyFrame->setObjectName(QStringLiteral("oEmptyFrame"));
    auto *emptyLayout = new QVBoxLayout(m_pEmptyFrame);
    emptyLayout->addStretch(1);
    m_pEmptyPic = new QLabel(m_pEmptyFrame);
    m_pEmptyPic->setObjectName(QStringLiteral("ToDevManager"));
    m_pEmptyPic->setFixedSize(100, 100);
    emptyLayout->addWidget(m_pEmptyPic, 0, Qt::AlignHCenter);
    auto *emptyLine = new QHBoxLayout();
    emptyLine->addStretch(1);
    m_pEmptyText = new QLabel(m_pEmptyFrame);
    m_pEmptyText->setObjectName(QStringLiteral("labelText"));
    m_pEmptyText->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @textSoft@;")));
    m_pToDevManagerBtn = new QPushButton(m_pEmptyFrame);
    m_pToDevManagerBtn->setObjectName(QStringLiteral("ToDevManagerBtn"));
    m_pToDevManagerBtn->setCursor(Qt::PointingHandCursor);
    m_pToDevManagerBtn->setFlat(true);
    emptyLine->addWidget(m_pEmptyText);
    emptyLine->addWidget(m_pToDevManagerBtn);
    emptyLine->addStretch(1);
    emptyLayout->addLayout(emptyLine);
    emptyLayout->addStretch(2);
    column->addWidget(m_pEmptyFrame, 1);

    // Table.
    m_pTableFrame = new QFrame(this);
    m_pTableFrame->setObjectName(QStringLiteral("oTableFrame"));
    auto *tableLayout = new QVBoxLayout(m_pTableFrame);
    tableLayout->setContentsMargins(0, 0, 16, 0);
    tableLayout->setSpacing(0);
    m_pTableView = new CBasicTableView(m_pTableFrame);
    m_pTableView->setObjectName(QStringLiteral("oTableView"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    tableLayout->addWidget(m_pTableView, 1);
    m_pPageWgt = new CommonPageWdt(m_pTableFrame);
    m_pPageWgt->setObjectName(QStringLiteral("oPageWgt"));
    tableLayout->addWidget(m_pPageWgt);
    tableLayout->addSpacing(8);
    column->addWidget(m_pTableFrame, 1);
    // No device list yet: the empty page until the window hands one over.
    m_pTableFrame->hide();

    retranslateUi();

    // The tips copy the button texts, so this loop has to come after retranslateUi. A button too
    // narrow for its name still tells it in full.
    for (CHoverImgBtn *btn : {m_pBasicCfgBtn, m_pAdvanceCfgBtn, m_pModifyDevNameBtn, m_pModifyOSDBtn, m_pImportBtn,
                              m_pAduBtn, m_pServerCfgBtn})
        btn->setToolTip(btn->text());
    // The sheet styles the buttons by kind.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pBasicCfgBtn, m_pAdvanceCfgBtn, m_pModifyDevNameBtn,
                                                       m_pModifyOSDBtn, m_pAduBtn})
        w->setObjectName(QStringLiteral("BasicBtn"));
    m_pServerCfgBtn->setObjectName(QStringLiteral("ServerCfgBtn"));
    m_pImportBtn->setObjectName(QStringLiteral("ImportBtn"));

    QFont pageFont = font();
    pageFont.setPixelSize(12);
    setFont(pageFont);
    // Applied after the object names are final, as the sheet's rules go by them. Five buttons now
    // share the name BasicBtn, so a lookup by object name can no longer tell them apart; use the
    // member pointers.
    setStyleSheet(namedStyleSheet(QStringLiteral("deviceConfigPage")));
}

// Sets texts only. The count label is emptied as well, so whoever calls this has to put the number
// back with setSelectCount, as the constructor does.
void CDevCfgMainWgt::retranslateUi()
{
    m_pBasicCfgBtn->setText(tr("Basic Config"));
    m_pAdvanceCfgBtn->setText(tr("Advanced Config"));
    m_pModifyDevNameBtn->setText(tr("Modify Device Name"));
    m_pModifyOSDBtn->setText(tr("Modify OSD"));
    m_pImportBtn->setText(tr("Building Config"));
    m_pAduBtn->setText(tr("Display and Control Config"));
    m_pServerCfgBtn->setText(tr("Server Config"));
    m_pSelectedLbl->setText(tr("Selected:"));
    m_pSelectCntLbl->setText(QString());
    m_pDevicesLbl->setText(tr("device(s)"));
    m_pEmptyPic->setText(QString());
    m_pEmptyText->setText(tr("No devices. Please add in"));
    m_pToDevManagerBtn->setText(tr("Device Management"));
}

// Must run before initTableView: the cloud flag set on the view here decides the column widths
// that applyColumnFilter works out there. The model and the delegate both receive the address of
// m_oShownList, so that list is refilled in place and must live as long as they do.
void CDevCfgMainWgt::initTableModel()
{
    CBasicTableModel::registerModelTypes();
    // The advanced device table's model is this area's too.
    CAdvTableModel::registerModelTypes();
    m_pModel = CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_DEVICE_CONFIG, m_pTableView,
                                                                &m_oShownList);
    m_pModel->setParent(this);
    const bool cloud = cloudServiceOn();
    m_pTableView->setCloudService(cloud);
    // The third icon is the cloud service entry; initTableView connects its signal under the same
    // condition, so the two must change together.
    m_pTableView->setOperateIconCount(cloud ? 3 : 2);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, &m_oShownList, CVXNoFocusDelegate::KIND_DEVICE_CONFIG, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pModel->setIpColumn(CVXTableModel::COL_IP);
    connect(m_pModel, qOverload<>(&CVXTableModel::sigChangeSelect), this, &CDevCfgMainWgt::slotChangeSelectCnt);
}

// The header view has to be in place before the column filter and the sort indicator are set,
// since both work on the header the view has at that moment.
void CDevCfgMainWgt::initTableView()
{
    m_pTableView->setViewType(CTableModelFactory::TYPE_DEVICE_CONFIG);
    CUICustomMadeBean columns;
    devlistcolumns::loadListItems(columns);
    m_pHeaderView = new CBasicTableHeaderView(Qt::Horizontal, m_pTableView);
    m_pTableView->setHorizontalHeader(m_pHeaderView);
    connect(m_pHeaderView, &CBasicTableHeaderView::sigFilterBtnClicked, this, &CDevCfgMainWgt::slotFilterColumn);
    applyColumnFilter(columns);
    m_pTableView->setSortingEnabled(true);
    m_pTableView->setSortIndicator(m_nSortColumn, m_eSortOrder);
    // The spare width goes to the data columns (spreadSpareWidth), not to the last one.
    m_pHeaderView->setStretchLastSection(false);
    m_pTableView->viewport()->installEventFilter(this);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CDevCfgMainWgt::onMouseEnterEncView);
    connect(m_pHeaderView, &QHeaderView::sectionPressed, this, &CDevCfgMainWgt::onEncTableViewHeaderClicked);
    connect(m_pTableView, &CBasicTableView::sigDetails, this, &CDevCfgMainWgt::onDetails);
    connect(m_pTableView, &CBasicTableView::sigRemote, this, &CDevCfgMainWgt::onRemote);
    if (cloudServiceOn())
        connect(m_pTableView, &CBasicTableView::sigCloudServe, this, &CDevCfgMainWgt::onCloudServe);
    // Connected last, so the sort settings made above cannot write over the remembered column and
    // order.
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CDevCfgMainWgt::slotSortColumnChanged);
}

void CDevCfgMainWgt::initMenus()
{
    m_pIntegServerAction = new QAction(tr("Intelligent Server"), this);
    m_pManagServerAction = new QAction(tr("Management Server"), this);
    m_pServerMenu = new QMenu(this);
    m_pServerMenu->setMinimumWidth(140);
    m_pServerMenu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    m_pServerMenu->addAction(m_pManagServerAction);
    m_pServerMenu->addAction(m_pIntegServerAction);
    // A push button with a menu opens it by itself, which is why the constructor connects no click
    // for this button or for the Building Config one.
    m_pServerCfgBtn->setMenu(m_pServerMenu);
    connect(m_pIntegServerAction, &QAction::triggered, this, &CDevCfgMainWgt::slotIntegServerTriggered);
    connect(m_pManagServerAction, &QAction::triggered, this, &CDevCfgMainWgt::sloyManagServerTriggered);

    // The Building Config entries: the relationship template and its import.
    m_pDownloadTemplateAction = new QAction(tr("Download Template"), this);
    m_pImportAction = new QAction(tr("Import"), this);
    m_pImportMenu = new QMenu(this);
    m_pImportMenu->setMinimumWidth(150);
    m_pImportMenu->setToolTipsVisible(true);
    m_pImportMenu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    m_pImportMenu->addAction(m_pDownloadTemplateAction);
    m_pImportMenu->addAction(m_pImportAction);
    m_pImportBtn->setMenu(m_pImportMenu);
    connect(m_pDownloadTemplateAction, &QAction::triggered, this, &CDevCfgMainWgt::slotDownloadTemplateTriggered);
    connect(m_pImportAction, &QAction::triggered, this, &CDevCfgMainWgt::slotImportTriggered);
}

// The workers are made without a parent and handed to m_oWorkers, which the destructor stops
// before it deletes the dialogs. The page talks to them through signals, so its own thread does
// not wait for a device: requests go out as sigRemoteCfg, sigLogout and sigGetAduCfgInfo, and
// results come back to its slots.
void CDevCfgMainWgt::initThreads()
{
    m_pRemoteCfg = m_oWorkers.add(new CRemoteCfgThread());
    connect(this, &CDevCfgMainWgt::sigRemoteCfg, m_pRemoteCfg, &CRemoteCfgThread::devRecoteCfgSlot);
    connect(m_pRemoteCfg, &CRemoteCfgThread::sigOpenFinish, this, &CDevCfgMainWgt::OnRemoteCfgFinish);

    m_pDevThread = m_oWorkers.add(new CDevThread());
    connect(this, &CDevCfgMainWgt::sigLogout, m_pDevThread, &CDevThread::devLogoutSlot);

    m_pCfgCenter = m_oWorkers.add(new CCfgCenterThread());
    using Engine = CCfgCenterThread;
    using Page = CDevCfgMainWgt;
    connect(this, &Page::sigGetAduCfgInfo, m_pCfgCenter, &Engine::slotReadyModifyQZCfg);
    connect(m_pCfgCenter, &Engine::sigFinishedResult, this, &Page::slotDevCfgFinished);
}

// Needs m_pCfgCenter, so it runs after initThreads. Both runs share the page's login hand-over,
// its end-of-device handling and its idle handling; what differs is how they report, the import
// run through its dialog and the relation run through this page's progress and message box.
void CDevCfgMainWgt::initRuns()
{
    // The runs' jobs go to this page's engine; the page logs their devices in and takes the results.
    m_pImportRun = new CDevCfgImportRun(this);
    // The run asks for the selection when a request arrives, not when the dialog opens, so rows
    // checked or unchecked in between count.
    m_pImportRun->setSelectionSource([this]() { return selectedDevices(); });
    m_pImportRun->attachEngine(m_pCfgCenter);
    connect(m_pImportRun, &CDevCfgImportRun::sigLogin, this,
            [this](QList<CUIDeviceBean> devices) { handToLogin(devices); });
    connect(m_pImportRun, &CDevCfgImportRun::sigDeviceFinished, this, &CDevCfgMainWgt::onRunDeviceFinished);
    connect(m_pImportRun, &CDevCfgImportRun::sigRunIdle, this, &CDevCfgMainWgt::onRunIdle);
    connect(m_pImportRun, &CDevCfgImportRun::sigUpdateDevice, this, &CDevCfgMainWgt::updateDevice);
    connect(m_pImportRun, &CDevCfgImportRun::sigRefreshTable, this, &CDevCfgMainWgt::requestRefresh);
    connect(m_pImportRun, &CDevCfgImportRun::sigCfgFinish, this, &CDevCfgMainWgt::sigCfgFinish);

    m_pRelationRun = new CDevCfgRelationRun(this);
    m_pRelationRun->attachEngine(m_pCfgCenter);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigImportFile, this, &CDevCfgMainWgt::sigImportFile);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigImportFaild, this, &CDevCfgMainWgt::slotRelationImportFaild);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigLogin, this,
            [this](QList<CUIDeviceBean> devices) { handToLogin(devices); });
    connect(m_pRelationRun, &CDevCfgRelationRun::sigDeviceFinished, this, &CDevCfgMainWgt::onRunDeviceFinished);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigUpdateDevice, this, &CDevCfgMainWgt::updateDevice);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigUpProgress, this, &CDevCfgMainWgt::sigUpProgress);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigRunIdle, this, &CDevCfgMainWgt::onRunIdle);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigSummary, this,
            [this](QString text, bool allOk) { showMessage(allOk ? CMsgDlg::MsgNote : CMsgDlg::MsgWarning, text); });
    // Connected before the forwarding line that follows: Qt calls slots in the order of their
    // connections, so moveDevice has handled the new address before the page's own listeners hear
    // of it.
    connect(m_pRelationRun, &CDevCfgRelationRun::sigRelationMdfIpSuccess, this,
            [this](CBatchEditNetAddrBean &moved) { moveDevice(moved); });
    connect(m_pRelationRun, &CDevCfgRelationRun::sigRelationMdfIpSuccess, this,
            &CDevCfgMainWgt::sigRelationMdfIpSuccess);
    connect(m_pRelationRun, &CDevCfgRelationRun::sigCfgFinish, this, &CDevCfgMainWgt::sigCfgFinish);
}

// May be null, when there is no such dialog at the moment; callers have to test the result. The
// same holds for the two functions that follow.
CBasicCfgDlg *CDevCfgMainWgt::basicDialog() const
{
    return m_pBasicCfgDlg.data();
}

CAdvCfgDlg *CDevCfgMainWgt::advDialog() const
{
    return m_pAdvCfgDlg.data();
}

CKVMCfgDlg *CDevCfgMainWgt::kvmDialog() const
{
    return m_pKvmCfgDlg.data();
}

// On a running timer the wait starts again from zero with the new interval.
void CDevCfgMainWgt::setLoginEventTickInterval(int ms)
{
    m_pLoginEventTimer->setInterval(ms);
}

// ---- device list, paging, sorting, selection ---------------------------------------------------------

void CDevCfgMainWgt::setFilteredList(CSharedBeanList *list)
{
    // A null list is ignored and leaves the page as it is.
    if (!list)
        return;
    if (list->isEmpty()) {
        m_pEmptyFrame->show();
        m_pTableFrame->hide();
        return;
    }
    m_pEmptyFrame->hide();
    m_pTableFrame->show();
    // Kept as a pointer, not as a copy: the list must stay alive while the page uses it, and each
    // later refresh reads it again.
    m_pDevList = list;
    refreshPage();
}

// Joins many requests into one rebuild. While work is running, the first request posts a turn and
// the others only find m_bRefreshPosted set: 40 results handled in one tick cost one rebuild, not
// 40. With no run and no batch left, the table is rebuilt before the call returns.
void CDevCfgMainWgt::requestRefresh()
{
    // The result that ends a run shows as the run ends: with nothing left running, at once.
    if (!m_pImportRun->isRunning() && m_pRelationRun->batchList().isEmpty() && m_oBatchCfgList.isEmpty()) {
        refreshPage();
        return;
    }
    m_bRefreshWanted = true;
    if (m_bRefreshPosted)
        return;
    m_bRefreshPosted = true;
    // In a turn of its own: not with the login tick or the burst of engine results that asked for it,
    // nor with the paint that follows them.
    runInQuietTurn(this, [this] {
        m_bRefreshPosted = false;
        // A direct refreshPage may have come in between and cleared the wish; the posted turn then
        // has nothing left to do.
        if (m_bRefreshWanted)
            refreshPage();
    });
}

// Rebuilds the shown page from the device list and keeps the page number, the sort column and the
// order. Does nothing until setFilteredList has handed over a list that is not empty.
void CDevCfgMainWgt::refreshPage()
{
    m_bRefreshWanted = false;
    if (!m_pDevList)
        return;
    const int perPage = m_pPageWgt->getPerNumber();
    const int page = qMax(1, m_pPageWgt->getCurrentPage());
    // Pages count from 1: with 200 rows a page, page 3 starts at row 400. If the list has shrunk
    // to 350 devices meanwhile, that start lies past its end and the rows from 0 on are shown
    // instead of none.
    int start = perPage * (page - 1);
    QList<CUIDeviceBean> shown;
    {
        QReadLocker locker(&m_oDevListLock);
        if (start >= m_pDevList->size())
            start = 0;
        // A length of -1 makes mid take everything to the end, so a page size of zero shows the
        // whole list. The copy is made under the lock and given to the model after its release, so
        // writers do not wait for the table.
        shown = toBeanList(m_pDevList->mid(start, perPage > 0 ? perPage : -1));
    }
    m_oShownList = shown;
    m_pModel->setRowList(&m_oShownList);
    // The row under the mouse may now be another device, so the old hover state must not stay.
    m_pTableView->resetHoverState();
    m_pPageWgt->setTotalCount(m_pDevList->size());
    // The model holds this page's rows only, so the sort orders them among themselves. Which
    // devices belong to the page depends on the order of the device list, not on the sort column.
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    spreadSpareWidth();
}

// Loads the rows of a newly chosen page behind the wait overlay. The checked rows are dropped,
// because the selection stands for rows the user can see and those are about to be replaced.
void CDevCfgMainWgt::slotPageChanged(int startItem, int count)
{
    if (!m_pDevList)
        return;
    showWaitDlg(false, false);
    // Gives the overlay a chance to be painted before the work below holds the thread. Other slots
    // may run inside this call, so the rows are read from the list only after it.
    QCoreApplication::processEvents();
    m_pPageWgt->setTotalCount(m_pDevList->size());
    m_pModel->clearSelectRows();
    {
        QReadLocker locker(&m_oDevListLock);
        m_oShownList = toBeanList(m_pDevList->mid(qMax(0, startItem), count > 0 ? count : -1));
    }
    m_pModel->setRowList(&m_oShownList);
    m_pTableView->resetHoverState();
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    // Lets the table lay out and paint its new rows while the overlay still covers them.
    QCoreApplication::processEvents();
    hideWaitDlg();
}

// Remembers the user's choice, so refreshPage and slotPageChanged sort newly loaded rows the same
// way.
void CDevCfgMainWgt::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    m_nSortColumn = column;
    m_eSortOrder = order;
}

// A press on the check column selects rows instead of sorting, so the sort arrow is hidden for it;
// the next press on another column brings it back.
void CDevCfgMainWgt::onEncTableViewHeaderClicked(int column)
{
    if (column == CVXTableModel::COL_CHECK)
        m_pModel->selectAllRows();
    m_pHeaderView->setSortIndicatorShown(column != CVXTableModel::COL_CHECK);
}

void CDevCfgMainWgt::slotChangeSelectCnt()
{
    setSelectCount(m_pModel->selectedIds().size());
}

void CDevCfgMainWgt::setSelectCount(int count)
{
    m_pSelectCntLbl->setText(QStringLiteral("%1").arg(count));
}

// The all-selected flag and the count are reset even when no id is selected, so the header and the
// label cannot keep an old state.
void CDevCfgMainWgt::slotClearCheckList()
{
    if (!m_pModel->selectedIds().isEmpty())
        m_pModel->clearSelectRows();
    m_pModel->setAllSelected(false);
    setSelectCount(0);
}

void CDevCfgMainWgt::onMouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

// Returns copies in the order of the table rows, not in the order they were checked; the import
// run keeps this order for its results. A selected id that has no row on the shown page yields
// nothing.
QList<CUIDeviceBean> CDevCfgMainWgt::selectedDevices() const
{
    const QList<qint64> &ids = m_pModel->selectedIds();
    QList<CUIDeviceBean> devices;
    for (const CUIDeviceBean &bean : m_oShownList) {
        if (ids.contains(bean.m_lDevId))
            devices.append(bean);
    }
    return devices;
}

// ---- columns -----------------------------------------------------------------------------------------

int CDevCfgMainWgt::columnWidth(int column, bool cloudService)
{
    // The list page's widths; this Operation cell holds only details, cloud service and web page.
    if (column == CVXTableModel::COL_OPERATION)
        return cloudService ? 140 : 115;
    return devlistcolumns::columnWidth(column, cloudService);
}

void CDevCfgMainWgt::applyColumnFilter(const CUICustomMadeBean &bean)
{
    // The cloud flag comes from the view, where initTableModel put it, so the widths and the
    // operation icons follow one setting.
    const bool cloud = m_pTableView->cloudService();
    applyDeviceColumns(m_pTableView, bean, {CVXTableModel::COL_CHECK, CVXTableModel::COL_OPERATION},
                       [cloud](int column) { return columnWidth(column, cloud); });
}

// Starts from the same columnWidth values as applyColumnFilter, so the two cannot disagree about a
// column's base width. It is run again after each refresh and whenever the viewport is resized or
// shown.
void CDevCfgMainWgt::spreadSpareWidth()
{
    const bool cloud = m_pTableView->cloudService();
    spreadSpareColumnWidth(m_pTableView, {CVXTableModel::COL_CHECK, CVXTableModel::COL_OPERATION},
                           [cloud](int column) { return columnWidth(column, cloud); });
}

bool CDevCfgMainWgt::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport, not the view: a scroll bar that comes or goes changes only the viewport's width.
    if (watched == m_pTableView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        spreadSpareWidth();
    // The filter only watches: the base class answers false, so the viewport still gets its resize
    // and show events.
    return QWidget::eventFilter(watched, event);
}

// The way in for a column choice made elsewhere. It does not emit sigUpdateColumn, so a choice
// handed to the page is not sent back out by it.
void CDevCfgMainWgt::setColumnFilter(CUICustomMadeBean &bean)
{
    applyColumnFilter(bean);
}

// A second click on the filter button closes the open panel and takes over its choice, just as the
// panel's own signal does; it does not cancel.
void CDevCfgMainWgt::slotFilterColumn()
{
    if (m_pFilterColumn->isVisible()) {
        slotUpdateFilterColumns();
        return;
    }
    m_pFilterColumn->showUnderHeader(this, m_pTableView, m_pTableFrame->geometry().top());
}

// Applies the panel's choice here first, then tells the outside through sigUpdateColumn, and hides
// the panel last.
void CDevCfgMainWgt::slotUpdateFilterColumns()
{
    CUICustomMadeBean bean;
    m_pFilterColumn->getColumnState(bean);
    applyColumnFilter(bean);
    emit sigUpdateColumn(bean);
    m_pFilterColumn->hide();
}

// ---- overlay, messages, guards -------------------------------------------------------------------------

void CDevCfgMainWgt::showWaitDlg(bool bStop, bool bProgress)
{
    // A plain wait is not a wait for a device. With the flag off, slotStopWait returns at once, so
    // changing the page does not drop the running work. The caption and the stop text are cleared
    // because showDeviceWait uses the same widget.
    m_bDeviceWait = false;
    m_pWaitWidget->setCaption(QString());
    m_pWaitWidget->setStopText(QString());
    m_pWaitWidget->setStopBtnVisible(bStop);
    m_pWaitWidget->setProgressVisible(bProgress);
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
}

void CDevCfgMainWgt::showWaitDlg(bool bStop)
{
    showWaitDlg(bStop, false);
}

void CDevCfgMainWgt::showWaitDlg()
{
    showWaitDlg(false, false);
}

// Ends both kinds of wait. The progress goes back to 1 as well, because the same overlay serves
// the next wait and would otherwise open with the old value.
void CDevCfgMainWgt::hideWaitDlg()
{
    m_bDeviceWait = false;
    m_pWaitWidget->hide();
    emit sigUpProgress(1);
}

// The counterpart of the plain showWaitDlg: the flag set here is what allows the stop button, or
// leaving the page, to abandon the batch.
void CDevCfgMainWgt::showDeviceWait(const QString &what)
{
    m_bDeviceWait = true;
    m_pWaitWidget->showStoppable(what, false);
}

void CDevCfgMainWgt::slotStopWait()
{
    // hideEvent calls this at each change of page, so without the test it would abandon work that
    // nobody is waiting for behind a device overlay.
    if (!m_bDeviceWait)
        return;
    LOG_INFO(QStringLiteral("The user stopped waiting: %1").arg(m_pWaitWidget->caption()));
    if (m_pAdvCfgDlg && !m_pAdvCfgDlg->isVisible()) {
        // The dialog being prepared goes with the reads still to come; its device is logged out.
        const CUIDeviceBean device = m_oPreparingDev;
        // The copy above is needed: the field is emptied and the dialog closed before abandonBatch
        // gets the device to log out.
        m_oPreparingDev = CUIDeviceBean();
        closeAdvDlg();
        abandonBatch(&device);
        return;
    }
    // The first device's login is still under way: its result, whenever it comes, is only logged out.
    if (!m_oBatchCfgList.isEmpty())
        m_oAbandonedIds.insert(m_oBatchCfgList.first().m_lDevId);
    abandonBatch(nullptr);
}

// Puts the page back to idle. The pending list, both id sets, the batch state and the round flag
// belong together and are reset together. inHand is the device whose login is already open and has
// to be released; null means no login has come back yet, so there is nothing to release.
void CDevCfgMainWgt::abandonBatch(const CUIDeviceBean *inHand)
{
    m_oBatchCfgList.clear();
    m_oDoneIds.clear();
    m_oSucceededIds.clear();
    m_nBatchState = BatchIdle;
    m_bRoundOpen = false;
    hideWaitDlg();
    // No row changed: the tables stay as they are (this page's with the user's current row).
    if (inHand)
        releaseDevice(*inHand);
}

void CDevCfgMainWgt::hideEvent(QHideEvent *event)
{
    // Another page was chosen: a wait for a device ends with it (a minimised window keeps it).
    if (!event->spontaneous())
        slotStopWait();
    QWidget::hideEvent(event);
}

void CDevCfgMainWgt::resizeEvent(QResizeEvent *event)
{
    // The overlay follows the page by hand, with the margins from the constructor: a page of 1145
    // by 613 gets an overlay of 1177 by 663.
    if (m_pWaitWidget)
        m_pWaitWidget->setGeometry(0, 0, width() + 32, height() + 50);
    QWidget::resizeEvent(event);
}

// Blocks the caller but not the program: the box runs its own event loop, so login ticks and
// engine results are still handled while it is open. A caller that goes on afterwards must not
// count on the batch or the rows being as they were before.
int CDevCfgMainWgt::showMessage(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    return box.exec();
}

// More than a test: for a device that is upgrading it also takes the overlay away and tells the
// user. A caller that gets true has only to stop, without a message of its own.
bool CDevCfgMainWgt::isDevUpgrading(const CUIDeviceBean &bean)
{
    if (!isUpgradeBusyStatus(bean.m_lUpgradeStatus))
        return false;
    hideWaitDlg();
    showMessage(CMsgDlg::MsgNote, tr("Please do not operate the device that is upgrading."));
    return true;
}

// ---- per-row operations ----------------------------------------------------------------------------------

void CDevCfgMainWgt::startRowLogin(int code)
{
    // The view's row serves directly as an index into m_oShownList, so the model must show the
    // rows in the order of that list. With no current row, or one past the end of the list,
    // nothing is started.
    const QModelIndex current = m_pTableView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (row < 0 || row >= m_oShownList.size())
        return;
    m_oBatchCfgList.clear();
    CUIDeviceBean bean = m_oShownList.at(row);
    // The code travels with the bean through the login and tells which operation the result
    // belongs to.
    bean.m_nEventType = code;
    // The batch is exactly this one device; slotStopWait relies on it when it marks the first id
    // as abandoned.
    m_oBatchCfgList.append(bean);
    showDeviceWait(WaitWidget::loginCaption({bean.m_strIP}));
    handToLogin(bean);
}

// Only starts the login. The details dialog opens in onDetailsLogined, once the result is there.
void CDevCfgMainWgt::onDetails()
{
    startRowLogin(loginEventCode(ELoginEvent::Details));
}

void CDevCfgMainWgt::onCloudServe()
{
    startRowLogin(loginEventCode(ELoginEvent::CloudService));
}

void CDevCfgMainWgt::onDetailsLogined(CUIDeviceBean &bean)
{
    // The overlay has to go before the dialog opens: execForDevice returns only when the dialog is
    // closed, and the page would stay covered until then.
    hideWaitDlg();
    // The dialog opens whether or not the login succeeded; deleting it logs the device out, so the end
    // of the operation must not log the handle out a second time.
    CDevDetailsDlg::execForDevice(this, bean);
    bean.m_lpUserID = nullptr;
    finishDevice(bean);
}

void CDevCfgMainWgt::onCloudLogined(CUIDeviceBean &bean)
{
    hideWaitDlg();
    CCloudServeDlg::execForDevice(this, bean);
    // With the handle cleared, finishDevice ends the operation without logging out through it, as
    // in onDetailsLogined.
    bean.m_lpUserID = nullptr;
    finishDevice(bean);
}

// Opens the device's remote configuration through the worker, without a login by this page and
// without the overlay; the wait cursor is the only sign that something is going on.
void CDevCfgMainWgt::onRemote()
{
    const QModelIndex current = m_pTableView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (row < 0 || row >= m_oShownList.size())
        return;
    // Qt keeps override cursors on a stack, so each one set here needs exactly one
    // OnRemoteCfgFinish to take it off again. The row is checked before this line, so an early
    // return leaves no cursor behind.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CUIDeviceBean bean = m_oShownList.at(row);
    emit sigRemoteCfg(bean);
}

void CDevCfgMainWgt::OnRemoteCfgFinish()
{
    QApplication::restoreOverrideCursor();
}

// ---- import dialog -----------------------------------------------------------------------------------------

void CDevCfgMainWgt::slotIntegServerTriggered()
{
    // The number is a CDevCfgImportRun::ImportType, here IntelligentServer. The four entries that
    // open the import dialog differ only in this value.
    openImportDlg(3);
}

void CDevCfgMainWgt::sloyManagServerTriggered()
{
    openImportDlg(4);
}

void CDevCfgMainWgt::slotModifyDevNameBtnClicked()
{
    openImportDlg(1);
}

void CDevCfgMainWgt::slotoModifyOSDBtnClicked()
{
    openImportDlg(2);
}

// Checks the selection for the kind and opens the import dialog. The list collected here serves
// the checks alone and is cleared before the dialog appears. The first device that does not fit
// ends the attempt with a message, so the dialog never opens for part of a selection.
void CDevCfgMainWgt::openImportDlg(int kind)
{
    // A run closed away mid-way goes on; its kind and devices must not change under it.
    if (m_pImportRun->isRunning()) {
        showMessage(CMsgDlg::MsgWarning, CDevCfgImportRun::busyText());
        return;
    }
    m_nImportType = kind;
    // A true answer has to mean at least one device in the batch, since first() below needs one.
    if (!collectBatch(loginEventCode(ELoginEvent::NameOsdFirstLogin)))
        return;
    const auto isIpcOrEc = [](qint64 type) { return type >= 1 && type <= 6; };
    // Names allow more than the server kinds: a device of type 102 passes here, while isIpcOrEc,
    // which is all the server kinds accept, takes only 1 to 6.
    const auto nameOsdType = [&](qint64 type) {
        return isIpcOrEc(type) || (type >= 101 && type <= 103) || type == DEV_TYPE_DECODER;
    };
    // A reference into the batch list, so it must not be used after the clear() further down.
    const CUIDeviceBean &first = m_oBatchCfgList.first();
    // For OSD the first device sets the standard: it has to be of type 1 to 6 or a decoder, and
    // the loop further down then holds the others to its model.
    if (kind == 2 && !isIpcOrEc(first.m_lDevType) && first.m_lDevType != DEV_TYPE_DECODER) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select IPC or EC devices of the same model."));
        return;
    }
    if (kind == 3 || kind == 4) {
        for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
            if (!isIpcOrEc(bean.m_lDevType)) {
                showMessage(CMsgDlg::MsgWarning, tr("This operation only applies to IPC."));
                return;
            }
        }
    }
    if (kind == 1 || kind == 2) {
        for (const CUIDeviceBean &bean : qAsConst(m_oBatchCfgList)) {
            if (!nameOsdType(bean.m_lDevType)) {
                showMessage(CMsgDlg::MsgWarning, tr("This operation only applies to IPC,NVR or EC."));
                return;
            }
            // Comparing with the first device is enough: models that all equal the first one also
            // equal each other.
            if (kind == 2 && bean.m_strModel != first.m_strModel) {
                showMessage(CMsgDlg::MsgWarning, tr("Please select IPC or EC devices of the same model."));
                return;
            }
        }
    }
    // The run builds its own list from the checked devices when the dialog asks for it.
    m_oBatchCfgList.clear();
    if (!m_pImportDlg) {
        // Kept for the page's life; the import run reads and writes the files it asks for and reports
        // through it.
        m_pImportDlg = new CBasicImportDlg();
        m_pImportRun->attachDialog(m_pImportDlg);
    }
    // The run and the dialog get the same kind before the dialog is shown. The dialog's request
    // carries only a path and the export flag, so the run has to know the kind beforehand.
    m_pImportRun->setImportType(kind);
    m_pImportDlg->setType(kind);
    m_pImportDlg->show();
    m_pImportDlg->activateWindow();
}

// ---- building relationships ----------------------------------------------------------------------------

void CDevCfgMainWgt::slotDownloadTemplateTriggered()
{
    const QString path = CVXFileDialog::getSaveFileName(this, tr("Download Template"), QStringLiteral("Template"),
                                                        QStringLiteral("csv Files(*.csv)"));
    // An empty path means the user closed the file dialog without a choice; that is no error, so
    // no tip is shown.
    if (path.isEmpty())
        return;
    if (!ImportBackground::writeTemplate(path)) {
        TipInfo::instance()->showTip(TipInfo::TIP_WARNING, tr("Failed to open file."));
        return;
    }
    TipInfo::instance()->showTip(TipInfo::TIP_SUCCESS, tr("Template downloaded successfully."));
}

// Checks the whole selection before asking for a file: one upgrading device or one of another type
// stops the import for all of them. That way the user does not pick a file for nothing.
void CDevCfgMainWgt::slotImportTriggered()
{
    if (m_pModel->selectedIds().isEmpty()) {
        showMessage(CMsgDlg::MsgWarning, tr("Please select devices."));
        return;
    }
    QList<CUIDeviceBean> devices;
    for (const CUIDeviceBean &bean : selectedDevices()) {
        if (isDevUpgrading(bean))
            return;
        devices.append(bean);
    }
    // Only intercom stations take a building relationship.
    for (const CUIDeviceBean &bean : qAsConst(devices)) {
        // Both ends of the range count as valid, so the test depends on the type numbers between
        // the two constants belonging to such stations.
        if (bean.m_lDevType < DEV_TYPE_ACCESS_CONTROL || bean.m_lDevType > DEV_TYPE_INDOOR_STATION) {
            showMessage(CMsgDlg::MsgError, tr("Unsupported device type."));
            return;
        }
    }
    const QString path =
        CVXFileDialog::getOpenFileName(this, tr("Select File"), QString(), QStringLiteral("csv Files(*.csv)"));
    if (path.isEmpty())
        return;
    // The overlay shows progress but no stop button. It is up before startImport, so a failure
    // reported during that call finds it there and slotRelationImportFaild can take it away.
    showWaitDlg(false, true);
    m_pRelationRun->startImport(devices, path);
}

// Handles an import that failed as a whole. The overlay goes first so that the tip is not shown
// over a covered page, and the text passes through withRefusedRows so that rows the reader turned
// down can be named with the reason.
void CDevCfgMainWgt::slotRelationImportFaild(int code)
{
    hideWaitDlg();
    TipInfo::instance()->showTip(TipInfo::TIP_ERROR,
                                 m_pRelationRun->withRefusedRows(CDevCfgRelationRun::failureText(code)));
}
