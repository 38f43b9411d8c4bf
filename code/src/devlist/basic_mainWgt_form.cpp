// The device list page's form: its rows of commands, the table with its header and paging, and the
// texts.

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
#include "devlist/basic_devInfoExport.h"
#include "devlist/basic_devListCache.h"
#include "devlist/basic_devListColumns.h"
#include "devlist/basic_editDevInfo.h"
#include "devlist/basic_loginEventDispatcher.h"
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
#include "widgets/selectcounter.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/tipinfo.h"
#include "widgets/vxnofocusdelegate.h"
#include "widgets/vxstylesheet.h"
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

namespace {} // namespace

// Lays out the device list page and then brings its table to life. buildForm creates the buttons,
// labels, table view and paging bar, names them for the style sheet and wires four plain commands;
// setupTable then puts the header, model and delegate on that view and restores the columns.
// buildForm has to run first, because setupTable uses the table view and the export button it
// made. The model and the delegate both get the address of m_devList, so the member list is shared
// with them and must stay in place as long as they live.
void CBasicMainWgt::buildForm()
{
    setObjectName(QStringLiteral("CBasicMainWgt"));
    resize(1145, 613);
    // A plain QWidget subclass does not paint a style sheet background by itself; this attribute
    // makes it do so.
    setAttribute(Qt::WA_StyledBackground, true);

    // The nesting is outer column, then a row, then the content column with the grip layout beside
    // it. Everything below goes into the content column, so the grip layout stays at the right
    // edge over the full height.
    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setSpacing(6);
    verticalLayout_2->setContentsMargins(16, 12, 0, 0);
    auto *horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setSpacing(0);
    auto *verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(6);
    // Kept as a member because it is still empty when this method ends; with nothing in it and no
    // spacing it takes no width.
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
    // Fixes the height only: the minimum width of 100 stays a lower bound, so a longer translated
    // caption can still widen the button.
    m_pRefreshBtn->setFixedHeight(30);
    m_pRefreshBtn->setFocusPolicy(Qt::NoFocus);
    m_pRefreshBtn->setCursor(Qt::PointingHandCursor);
    m_pSearchWgt = new CSearchDevWgt(this);
    m_pSearchWgt->setObjectName(QStringLiteral("oSearchWgt"));
    m_pManuSearchBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oManuSearchBtn"),
                                                    QStringLiteral(":/images/autosearch_add_normal.png"),
                                                    QStringLiteral(":/images/autosearch_add_active.png"), 100);
    m_pEdtBtn =
        CHoverImgBtn::makeToolButton(this, QStringLiteral("oEdtBtn"), QStringLiteral(":/images/edit_new_inactive.png"),
                                     QStringLiteral(":/images/edit_new_active.png"), 100);
    m_pDeleteBtn =
        CHoverImgBtn::makeToolButton(this, QStringLiteral("oDeleteBtn"), QStringLiteral(":/images/delete_inactive.png"),
                                     QStringLiteral(":/images/delete_active.png"), 100);
    m_pPswdManageBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oPswdManageBtn"),
                                                    QStringLiteral(":/images/modifypwd_inactive.png"),
                                                    QStringLiteral(":/images/modifypwd_active.png"), 140);
    m_pSysCfgBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oSysCfgBtn"), QString(), QString(), 140);
    // Both buttons get the same 9 point font, copied from the password button so that the other
    // font properties stay as they were there. The size set here is explicit, so the page font set
    // further down does not replace it.
    QFont small = m_pPswdManageBtn->font();
    small.setPointSize(9);
    m_pPswdManageBtn->setFont(small);
    m_pSysCfgBtn->setFont(small);
    // The order of this list is the order of the buttons from left to right.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pRefreshBtn, m_pSearchWgt, m_pManuSearchBtn, m_pEdtBtn,
                                                       m_pDeleteBtn, m_pPswdManageBtn, m_pSysCfgBtn})
        horizontalLayout->addWidget(w);
    horizontalLayout_2->addLayout(horizontalLayout);
    // The stretch takes the spare width, which keeps the commands together on the left.
    horizontalLayout_2->addStretch(1);
    verticalLayout->addLayout(horizontalLayout_2);

    // Second row.
    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setSpacing(6);
    m_pMdfIPWgt = new CModifyIPWgt(this);
    m_pMdfIPWgt->setObjectName(QStringLiteral("oMdfIPWgt"));
    horizontalLayout_3->addWidget(m_pMdfIPWgt);
    m_pExportBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oExportBtn"),
                                                QStringLiteral(":/images/export_new_inactive.png"),
                                                QStringLiteral(":/images/export_new_active.png"), 100);
    horizontalLayout_3->addWidget(m_pExportBtn);
    auto *horizontalLayout_8 = new QHBoxLayout();
    horizontalLayout_8->setSpacing(6);
    horizontalLayout_8->setContentsMargins(12, 0, 15, 0);
    // The helper puts its labels into the given layout and hands back the three pointers; the page
    // keeps them so that captions and count can be set later.
    const stSelectCounter counter = addSelectCounter(this, horizontalLayout_8);
    m_pSelectedLbl = counter.selected;
    m_pSelectCntLbl = counter.count;
    m_pDevicesLbl = counter.devices;
    horizontalLayout_3->addLayout(horizontalLayout_8);
    // Splits the row: address change, export and the counter stay left, while clear and save are
    // pushed to the right, 16 pixels from the edge.
    horizontalLayout_3->addStretch(1);
    m_pClearBtn =
        CHoverImgBtn::makeToolButton(this, QStringLiteral("oClearBtn"), QStringLiteral(":/images/clear_nomal.png"),
                                     QStringLiteral(":/images/clear_active.png"), 100);
    m_pSaveProjectBtn = CHoverImgBtn::makeToolButton(this, QStringLiteral("oSaveProjectBtn"),
                                                     QStringLiteral(":/images/save_dev_normal.png"),
                                                     QStringLiteral(":/images/save_dev_hover.png"), 100);
    horizontalLayout_3->addWidget(m_pClearBtn);
    horizontalLayout_3->addWidget(m_pSaveProjectBtn);
    horizontalLayout_3->addSpacing(16);
    verticalLayout->addLayout(horizontalLayout_3);

    m_pTableView = new CBasicTableView(this);
    m_pTableView->setObjectName(QStringLiteral("oTableView"));
    m_pTableView->setFrameShape(QFrame::NoFrame);
    m_pTableView->setLineWidth(0);
    // The stretch factor of 1 gives spare height to the table, while the rows above and the paging
    // bar below keep their own height.
    verticalLayout->addWidget(m_pTableView, 1);
    m_pPageWgt = new CommonPageWdt(this);
    m_pPageWgt->setObjectName(QStringLiteral("oPageWgt"));
    verticalLayout->addWidget(m_pPageWgt);
    verticalLayout->addSpacing(8);
    setTabOrder(m_pExportBtn, m_pTableView);

    // The texts.
    m_pRefreshBtn->setText(tr("Refresh"));
    m_pManuSearchBtn->setText(tr("Add"));
    m_pEdtBtn->setText(tr("Edit"));
    m_pDeleteBtn->setText(tr("Delete"));
    m_pPswdManageBtn->setText(tr("Change Password"));
    m_pSysCfgBtn->setText(tr("System Config"));
    m_pExportBtn->setText(tr("Export"));
    m_pSelectedLbl->setText(tr("Selected:"));
    // The count starts blank rather than as 0, between its two captions.
    m_pSelectCntLbl->setText(QString());
    m_pDevicesLbl->setText(tr("device(s)"));
    m_pClearBtn->setText(tr("Clear"));
    m_pSaveProjectBtn->setText(tr("Save Device"));

    // The sheet styles the buttons by kind; the names by form stay in the texts' lookups above.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pManuSearchBtn, m_pEdtBtn, m_pDeleteBtn, m_pExportBtn, m_pPswdManageBtn})
        w->setObjectName(QStringLiteral("BasicBtn"));
    // From here on the creation names are gone, and several buttons share one name, so a lookup by
    // object name can no longer tell them apart; use the members instead. The names have to be
    // final before the style sheet is set below, since its name selectors are matched when the
    // widgets are polished.
    m_pSysCfgBtn->setObjectName(QStringLiteral("ConfigBtn"));
    m_pSaveProjectBtn->setObjectName(QStringLiteral("SaveProjectBtn"));
    m_pClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    m_pRefreshBtn->setObjectName(QStringLiteral("MovieBtn"));
    m_pRefreshBtn->setMovieFile(QStringLiteral(":/gif/refresh_normal.gif"), QStringLiteral(":/gif/refresh_hover.gif"));
    // Copies the captions, so it must come after the setText calls. A caption changed later does
    // not update its tooltip.
    for (CHoverImgBtn *btn :
         {m_pManuSearchBtn, m_pEdtBtn, m_pDeleteBtn, m_pPswdManageBtn, m_pSaveProjectBtn, m_pClearBtn})
        btn->setToolTip(btn->text());

    m_pSysCfgMenu = new QMenu(this);
    m_pSysCfgMenu->setMinimumWidth(140);
    // QMenu hides action tooltips by default. An action without a tooltip of its own shows its
    // text, which helps with the long restore entries.
    m_pSysCfgMenu->setToolTipsVisible(true);
    m_pSysCfgMenu->setWindowFlag(Qt::NoDropShadowWindowHint, true);
    // QMenu does not take ownership of an action added this way; the page is the parent of these
    // four and deletes them. They are not connected here, so whoever handles the menu has to find
    // them through it.
    m_pSysCfgMenu->addAction(new QAction(tr("Restart"), this));
    m_pSysCfgMenu->addAction(new QAction(
        tr("Restore Defaults (Restore all factory default settings except network and user settings)"), this));
    m_pSysCfgMenu->addAction(new QAction(tr("Restore Factory Defaults (Restore all factory default settings)"), this));
    m_pSysCfgMenu->addAction(new QAction(tr("Maintenance"), this));
    // With a menu set, the button opens it on a press, so no clicked connection is needed. setMenu
    // does not take ownership either, hence the page as the menu's parent.
    m_pSysCfgBtn->setMenu(m_pSysCfgMenu);
    m_pSysCfgBtn->setToolTip(m_pSysCfgBtn->text());
    // Done after the caption and the menu are set, because both count in the button's size hint.
    m_pSysCfgBtn->adjustSize();

    QFont pageFont = font();
    // Children without an explicit font size inherit these 12 pixels, unless the style sheet gives
    // them another size.
    pageFont.setPixelSize(12);
    setFont(pageFont);
    setStyleSheet(namedStyleSheet(QStringLiteral("deviceListPage")));

    connect(m_pDeleteBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotDeleteBtnClicked);
    connect(m_pEdtBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotEditBtnClicked);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CBasicMainWgt::slotClearBtnClicked);
    // Signal to signal: the page saves nothing here and only passes the click on to whoever
    // listens to it.
    connect(m_pSaveProjectBtn, &QPushButton::clicked, this, &CBasicMainWgt::sigSaveDefaultProject);
}

// The order matters: the header is replaced first, then the model is set, and the column layout
// comes after that, since a header has no sections until its view has a model.
void CBasicMainWgt::setupTable()
{
    m_pHeaderView = new CBasicTableHeaderView(Qt::Horizontal, m_pTableView);
    // The view takes over the new header and drops its old one, so header connections must be made
    // on m_pHeaderView after this point.
    m_pTableView->setHorizontalHeader(m_pHeaderView);
    CBasicTableModel::registerModelTypes();
    // The cast is unchecked and relies on TYPE_BASIC yielding a CBasicTableModel; change the type
    // constant and the cast together.
    m_pModel = static_cast<CBasicTableModel *>(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_BASIC, m_pTableView, &m_devList));
    // setModel does not take ownership, so the page becomes the parent and deletes the model.
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, &m_devList, CVXNoFocusDelegate::KIND_DEVICE_LIST, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    // Columns count from 0, so this is the third one; it has to follow if the column order in the
    // model changes.
    m_pModel->setIpColumn(2);
    const bool cloud = CCustomizedProduct::instance()->product().cloudservice != 0;
    m_pTableView->setCloudService(cloud);
    // The delegate's icon area depends on the product: a cloudservice of 1 gives 5 icons a row, a
    // value of 0 gives 4.
    m_pTableView->setOperateIconCount(cloud ? 5 : 4);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    // Qt sorts at once when sorting is switched on. The sort signal is connected further down, so
    // that first sort does not touch m_nSortColumn or m_eSortOrder.
    m_pTableView->setSortingEnabled(true);

    // The spare width goes to the data columns (spreadSpareWidth), not to the last one.
    m_pHeaderView->setStretchLastSection(false);
    // Resize and mouse events of the table area arrive at the viewport, not at the view, so the
    // page's event filter has to sit there.
    m_pTableView->viewport()->installEventFilter(this);
    CUICustomMadeBean columns;
    devlistcolumns::loadListItems(columns);
    applyColumnLayout(columns);

    connect(m_pModel, qOverload<>(&CVXTableModel::sigChangeSelect), this, &CBasicMainWgt::slotChangeSelectCnt);
    // Remembers column and order in the page, so that they are known outside the model.
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, [this](int column, Qt::SortOrder order) {
        m_nSortColumn = column;
        m_eSortOrder = order;
        // The sorted column's title makes room for the sort indicator.
        spreadSpareWidth();
    });
    connect(m_pHeaderView, &CBasicTableHeaderView::sigFilterBtnClicked, this, &CBasicMainWgt::slotFilterColumn);
    connect(m_pTableView, &CBasicTableView::sigEdit, this, &CBasicMainWgt::slotEditRowClicked);
    // The check column's header selects the page's rows and shows no sort indicator.
    connect(m_pHeaderView, &QHeaderView::sectionPressed, this, [this](int column) {
        // Runs on each header press: the check column hides the indicator, and a press on another
        // column brings it back.
        if (column == CVXTableModel::COL_CHECK)
            m_pModel->selectAllRows();
        m_pHeaderView->setSortIndicatorShown(column != CVXTableModel::COL_CHECK);
    });
    // Qt emits entered only while the view tracks the mouse; without tracking the hover row would
    // not follow the pointer.
    connect(m_pTableView, &QAbstractItemView::entered, this,
            [this](const QModelIndex &index) { m_pModel->setHoverRow(index.row()); });
    // Connected here rather than in buildForm because it needs the model. The lambda captures the
    // page, so the list and path are the ones current at the click.
    connect(m_pExportBtn, &QPushButton::clicked, this,
            [this] { CDevInfoExport::exportSelected(this, m_pModel, m_devList, m_strDevInfoExportPath); });
}
