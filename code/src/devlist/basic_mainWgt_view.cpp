// The device list page's view share: the filter test with its status keywords, the table page and its
// columns, the header and hover handling, the probe flush, the Export button, and the per-row buttons
// (remote web, cloud service, details) with the steps that open their dialogs after the login.

#include "devlist/basic_mainWgt.h"

#include "common/common_func.h"
#include "config/thread_remoteCfg.h"
#include "devlist/basic_cloudServe.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_devInfoExport.h"
#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/spreadcolumns.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

// Statuses whose text is not searchable: "Function not supported" and the codes from 66 on.
bool isUnsearchableStatus(qint64 status)
{
    return status == OPERATE_NOT_SUPPORTED || status >= 66;
}

// Interval of the flush of devices that discovery completed while adding by hand.
constexpr int kProbeFlushMs = 10000;

} // namespace

void CBasicMainWgt::setupViewCommands()
{
    connect(m_pTableView, &CBasicTableView::sigDetails, this, &CBasicMainWgt::onDetails);
    connect(m_pTableView, &CBasicTableView::sigRemote, this, &CBasicMainWgt::onRemote);
    connect(m_pTableView, &CBasicTableView::sigCloudServe, this, &CBasicMainWgt::onCloudServe);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CBasicMainWgt::onMouseEnterEncView);
    connect(m_pHeaderView, &QHeaderView::sectionPressed, this, &CBasicMainWgt::onEncTableViewHeaderClicked);
    connect(m_pRemoteCfgThread, &CRemoteCfgThread::sigOpenFinish, this, &CBasicMainWgt::OnRemoteCfgFinish);
    connect(m_pExportBtn, &QPushButton::clicked, this, &CBasicMainWgt::on_oExportBtn_clicked);

    m_pProbeTimer = new QTimer(this);
    m_pProbeTimer->setInterval(kProbeFlushMs);
    connect(m_pProbeTimer, &QTimer::timeout, this, &CBasicMainWgt::slotUpdateProbeData);
    m_pProbeTimer->start();
}

// ---- filter and status keywords ----------------------------------------------------------------

QString CBasicMainWgt::operateStatusKeywordText(const CUIDeviceBean &dev)
{
    const qint64 status = dev.m_lOperateStatus;
    const QString progress = QStringLiteral(" %1%").arg(dev.m_lProgress);
    switch (status) {
    case OPERATE_UPLOADING:
        return tr("Uploading:") + progress;
    case OPERATE_UPGRADING:
        return tr("Upgrading:") + progress;
    case OPERATE_CHN_UPGRADING:
        return tr("Upgrading channel%1:").arg(dev.m_lUpgradeChannel) + progress;
    default:
        break;
    }
    // The keywords are the texts the status column shows, so a user finds what they see.
    if (isUnsearchableStatus(status) || !operateStatusSourceText(status))
        return tr("--");
    return getOperateStatusText(status);
}

bool CBasicMainWgt::isOperateStatusMatch(const CUIDeviceBean &dev, const QString &keyword)
{
    return operateStatusKeywordText(dev).contains(keyword, Qt::CaseInsensitive);
}

bool CBasicMainWgt::isDevMatchFilter(const CUIDeviceBean &bean) const
{
    const QString &keyword = m_oFilterCondition.keyword;
    if (!keyword.isEmpty()) {
        const bool found = bean.m_strIP.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strDevName.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strModel.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strSerialNum.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strVersion.contains(keyword, Qt::CaseInsensitive) ||
                           isOperateStatusMatch(bean, keyword);
        if (!found)
            return false;
    }
    // "All" passes every type; otherwise the chosen kinds, and with no kind chosen nothing.
    return filterMatchesDevType(m_oFilterCondition, bean.m_lDevType);
}

void CBasicMainWgt::filterChangedRows(const QList<qint64> &ids)
{
    // The filtered list keeps the map's id order, so each changed device finds its place by halving.
    const auto byId = [](const CUIDeviceBean &bean, qint64 id) { return bean.m_lDevId < id; };
    m_oStore.read([&](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        for (qint64 id : ids) {
            auto place = std::lower_bound(m_oFilterDevList.begin(), m_oFilterDevList.end(), id, byId);
            const bool listed = place != m_oFilterDevList.end() && place->m_lDevId == id;
            const auto held = shown.constFind(id);
            if (held != shown.constEnd() && isDevMatchFilter(held.value())) {
                if (listed)
                    *place = held.value();
                else
                    m_oFilterDevList.insert(place, held.value());
            } else if (listed) {
                m_oFilterDevList.erase(place);
            }
        }
    });
    refreshPage();
    emit sigFilteredListChanged();
}

void CBasicMainWgt::slotSyncFilter(stFilterCondition condition)
{
    m_oFilterCondition.all = condition.all;
    m_oFilterCondition.ipc = condition.ipc;
    m_oFilterCondition.nvr = condition.nvr;
    m_oFilterCondition.displayControl = condition.displayControl;
    m_oFilterCondition.doorStation = condition.doorStation;
    m_oFilterCondition.indoorStation = condition.indoorStation;
    m_oFilterCondition.others = condition.others;
}

// ---- table page, sort and selection ------------------------------------------------------------

void CBasicMainWgt::refreshPage()
{
    const qint64 perPage = m_pPageWgt->getPerNumber();
    const qint64 page = qMax(1, m_pPageWgt->getCurrentPage());
    qint64 start = perPage * (page - 1);
    // A filter that left fewer devices than the current page starts at shows the first page.
    if (start >= m_oFilterDevList.size())
        start = 0;
    m_devList = m_oFilterDevList.mid(int(start), perPage > 0 ? int(perPage) : -1);
    m_pModel->setRowList(&m_devList);
    m_pTableView->resetHoverState();
    m_pPageWgt->setTotalCount(m_oFilterDevList.size());
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    m_pTableView->setSortIndicator(m_nSortColumn, m_eSortOrder);
    spreadSpareWidth();
}

void CBasicMainWgt::slotPageChanged(int startItem, int pageSize)
{
    QCoreApplication::processEvents();
    m_pPageWgt->setTotalCount(m_oFilterDevList.size());
    // The selection belongs to the page that was shown.
    m_pModel->clearSelectRows();
    m_devList = m_oFilterDevList.mid(qMax(0, startItem), pageSize > 0 ? pageSize : -1);
    m_pModel->setRowList(&m_devList);
    m_pTableView->resetHoverState();
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    QCoreApplication::processEvents();
}

void CBasicMainWgt::clearSelection()
{
    if (!m_pModel->selectedIds().isEmpty())
        m_pModel->clearSelectRows();
    m_pModel->setAllSelected(false);
    setSelectCount(0);
}

void CBasicMainWgt::onEncTableViewHeaderClicked(int column)
{
    if (column == CVXTableModel::COL_CHECK)
        m_pModel->selectAllRows();
    m_pHeaderView->setSortIndicatorShown(column != CVXTableModel::COL_CHECK);
}

void CBasicMainWgt::onMouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

// ---- columns -----------------------------------------------------------------------------------

int CBasicMainWgt::columnWidth(int column, bool cloudService)
{
    static const int widths[CVXTableModel::COL_COUNT] = {30, 110, 100, 120, 170, 120, 175, 130, 130, 50, 120, 170};
    if (column == CVXTableModel::COL_OPERATION)
        return cloudService ? 170 : 145;
    return (column >= 0 && column < CVXTableModel::COL_COUNT) ? widths[column] : 0;
}

void CBasicMainWgt::loadListItems(CUICustomMadeBean &bean)
{
    QSettings ini(cfgFilePath(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ListItems"));
    if (ini.value(QStringLiteral("ShowVersion")).toString().isEmpty())
        return;
    bean.m_bShowVersion = ini.value(QStringLiteral("ShowVersion")).toBool();
    bean.m_bShowMac = ini.value(QStringLiteral("ShowMAC")).toBool();
    bean.m_bShowSerialNo = ini.value(QStringLiteral("ShowSerialNo")).toBool();
    bean.m_bShowSubnetMask = ini.value(QStringLiteral("ShowSubnetMask")).toBool();
    bean.m_bShowGateway = ini.value(QStringLiteral("ShowGateway")).toBool();
    bean.m_bShowPort = ini.value(QStringLiteral("ShowPort")).toBool();
}

void CBasicMainWgt::applyColumnLayout(const CUICustomMadeBean &bean)
{
    const bool cloud = m_pTableView->cloudService();
    // The style's minimum section size would widen the narrow check column.
    QHeaderView *header = m_pTableView->horizontalHeader();
    header->setMinimumSectionSize(qMin(header->minimumSectionSize(), columnWidth(CVXTableModel::COL_CHECK, cloud)));
    for (int column = 0; column < CVXTableModel::COL_COUNT; ++column)
        m_pTableView->setColumnWidth(column, columnWidth(column, cloud));
    m_pTableView->setColumnHidden(CVXTableModel::COL_VERSION, !bean.m_bShowVersion);
    m_pTableView->setColumnHidden(CVXTableModel::COL_MAC, !bean.m_bShowMac);
    m_pTableView->setColumnHidden(CVXTableModel::COL_SERIAL, !bean.m_bShowSerialNo);
    m_pTableView->setColumnHidden(CVXTableModel::COL_MASK, !bean.m_bShowSubnetMask);
    m_pTableView->setColumnHidden(CVXTableModel::COL_GATEWAY, !bean.m_bShowGateway);
    m_pTableView->setColumnHidden(CVXTableModel::COL_PORT, !bean.m_bShowPort);
    spreadSpareWidth();
}

void CBasicMainWgt::spreadSpareWidth()
{
    const bool cloud = m_pTableView->cloudService();
    spreadSpareColumnWidth(m_pTableView, {CVXTableModel::COL_CHECK, CVXTableModel::COL_OPERATION},
                           [cloud](int column) { return columnWidth(column, cloud); });
}

bool CBasicMainWgt::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport, not the view: a scroll bar that comes or goes changes only the viewport's width.
    if (watched == m_pTableView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        spreadSpareWidth();
    return QWidget::eventFilter(watched, event);
}

void CBasicMainWgt::setColumnFilter(CUICustomMadeBean &bean)
{
    applyColumnLayout(bean);
}

// ---- probe flush -------------------------------------------------------------------------------

void CBasicMainWgt::slotUpdateProbeData()
{
    CDevListStore::DevMap probed;
    if (!m_oStore.takeProbe(probed))
        return;
    QList<CUIDeviceBean> devices;
    if (!m_oStore.isDefaultProject())
        devices = probed.values();
    if (!devices.isEmpty())
        addSqlTask(SQL_PROBE, devices);
    slotFilter(m_oFilterCondition);
}

// ---- Export ------------------------------------------------------------------------------------

void CBasicMainWgt::on_oExportBtn_clicked()
{
    CDevInfoExport::exportSelected(this, m_pModel, m_devList, m_strDevInfoExportPath);
}

// ---- per-row buttons ---------------------------------------------------------------------------

void CBasicMainWgt::onRemote()
{
    const QModelIndex current = m_pTableView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (row < 0 || row >= m_devList.size())
        return;
    // Busy until the worker has asked the browser to open the page; override cursors stack, so each
    // request's answer takes back its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CUIDeviceBean bean = m_devList.at(row);
    emit sigRemoteCfg(bean);
}

void CBasicMainWgt::OnRemoteCfgFinish()
{
    QApplication::restoreOverrideCursor();
}

bool CBasicMainWgt::startRowLoginEvent(int eventType)
{
    const QModelIndex current = m_pTableView->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (row < 0 || row >= m_devList.size())
        return false;
    CUIDeviceBean bean = m_devList.at(row);
    bean.m_nEventType = eventType;
    {
        QWriteLocker locker(&m_oLoginEventLock);
        m_oBatchCfgList.clear();
        m_oBatchCfgList.append(bean);
        m_bAcceptLoginEvent = true;
    }
    if (m_pWaitWidget) {
        m_pWaitWidget->setStopBtnVisible(false);
        m_pWaitWidget->setProgressVisible(false);
        m_pWaitWidget->show();
        m_pWaitWidget->raise();
    }
    QList<CUIDeviceBean> one{bean};
    handToLogin(one);
    return true;
}

void CBasicMainWgt::onCloudServe()
{
    startRowLoginEvent(22);
}

void CBasicMainWgt::onDetails()
{
    startRowLoginEvent(23);
}

void CBasicMainWgt::forgetDialogHandle(CUIDeviceBean &bean)
{
    void *const handle = bean.m_lpUserID;
    if (!handle)
        return;
    bean.m_lpUserID = nullptr;
    m_oStore.forgetHandle(bean.m_lDevId, handle);
    QWriteLocker locker(&m_oLoginEventLock);
    for (CUIDeviceBean &member : m_oBatchCfgList) {
        if (member.m_lpUserID == handle)
            member.m_lpUserID = nullptr;
    }
}

void CBasicMainWgt::onCloudLogin(CUIDeviceBean &bean)
{
    hideWaitDlg();
    // The dialog owns the handle from here: it logs the device out when it closes (or keeps the
    // session while an upgrade needs it). The dispatcher's end of the event must not log it out again.
    CCloudServeDlg::execForDevice(this, bean);
    forgetDialogHandle(bean);
}

void CBasicMainWgt::onDetailsLogin(CUIDeviceBean &bean)
{
    hideWaitDlg();
    // The dialog opens whether or not the login succeeded; deleting it logs the device out.
    CDevDetailsDlg::execForDevice(this, bean);
    forgetDialogHandle(bean);
}
