/*
 * Shows devices in a sortable table whose rows can be ticked, and hands out the ticked ones. The
 * widget owns the list m_lstDevices; the model and the delegate are given its address, so
 * setDevList changes the data they were built on. Ticks are kept in the model as row keys and
 * matched against m_lstDevices when they are asked for. The sort column and order are remembered
 * here, reported through sigSortChanged when the model's sort changes, and applied when setDevList
 * brings new rows.
 */
#include "upgrade/ugd_offlineWgt.h"

#include "upgrade/ugd_ugdTableView.h"
#include "upgrade/ugd_ugdWgtTableModel.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"

#include <QHeaderView>
#include <QMutexLocker>
#include <QSet>
#include <QVBoxLayout>

CUgdOfflineWgt::CUgdOfflineWgt(QWidget *parent)
    : CUgdOfflineWgt(QStringLiteral("oOfflineTbv"), parent)
{}

CUgdOfflineWgt::CUgdOfflineWgt(const QString &tableName, QWidget *parent)
    : QWidget(parent)
{
    // Has to come before createTableModel below: the factory must know TYPE_UPGRADE, and the
    // static_cast relies on getting a CUgdWgtTableModel back.
    CUgdWgtTableModel::registerModelTypes();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTableView = new CUgdWgtTableView(this);
    m_pTableView->setObjectName(tableName);
    layout->addWidget(m_pTableView);
    m_pModel = static_cast<CUgdWgtTableModel *>(CTableModelFactory::instance()->createTableModel(
        CTableModelFactory::TYPE_UPGRADE, m_pTableView, &m_lstDevices));
    m_pModel->setParent(this);
    m_pTableView->setModel(m_pModel);
    m_pDelegate = new CVXNoFocusDelegate(m_pTableView, &m_lstDevices, CVXNoFocusDelegate::KIND_UPGRADE, this);
    m_pTableView->setItemDelegate(m_pDelegate);
    m_pModel->setIpColumn(2);
    connect(m_pModel, qOverload<>(&CVXTableModel::sigChangeSelect), this, &CUgdOfflineWgt::sigChangeSelect);
    setColumnFlags(CUICustomMadeBean());
    m_pTableView->setSortingEnabled(true);
    m_pTableView->setSortColumn(2);
    m_pTableView->verticalHeader()->setDefaultSectionSize(48);
    connect(m_pTableView, &QAbstractItemView::entered, this, &CUgdOfflineWgt::onMouseEnterEncView);
    connect(m_pTableView->horizontalHeader(), &QHeaderView::sectionPressed, this,
            &CUgdOfflineWgt::onEncTableViewHeaderClicked);
    connect(m_pModel, &CVXTableModel::sigSortColumnChanged, this, &CUgdOfflineWgt::slotSortColumnChanged);
    // From here on setSortOrder also moves the indicator in the view; before that it only stores
    // the sort.
    m_bShowSortIndicator = true;
}

CUgdOfflineWgt::~CUgdOfflineWgt()
{
    m_bShowSortIndicator = false;
}

void CUgdOfflineWgt::setColumnFlags(const CUICustomMadeBean &flags)
{
    QHeaderView *header = m_pTableView->horizontalHeader();
    // Columns 6 and 7 have no entry and keep their width; the others go back to these widths on
    // every call.
    const int widths[][2] = {{0, 30},  {1, 110}, {2, 100}, {3, 120},  {4, 170},
                             {5, 120}, {8, 175}, {9, 75},  {10, 140}, {11, 120}};
    for (const auto &width : widths)
        header->resizeSection(width[0], width[1]);
    m_pTableView->setColumnHidden(4, !flags.m_bShowVersion);
    m_pTableView->setColumnHidden(5, !flags.m_bShowMac);
    m_pTableView->setColumnHidden(8, !flags.m_bShowSerialNo);
    m_pTableView->setColumnHidden(6, !flags.m_bShowSubnetMask);
    m_pTableView->setColumnHidden(7, !flags.m_bShowGateway);
    m_pTableView->setColumnHidden(9, !flags.m_bShowDeviceStatus);
}

void CUgdOfflineWgt::getSelectedDevList(QList<CUIDeviceBean> &devices)
{
    devices.clear();
    const QList<qint64> &ticked = m_pModel->selectedIds();
    if (ticked.isEmpty())
        return;
    // Going through the devices rather than the keys leaves out ticks whose device is not in the
    // list.
    const QSet<qint64> ids(ticked.cbegin(), ticked.cend());
    QMutexLocker locker(&m_oMutex);
    for (const CUIDeviceBean &device : qAsConst(m_lstDevices)) {
        if (ids.contains(device.m_lDevId))
            devices.append(device);
    }
}

int CUgdOfflineWgt::selectedCount() const
{
    const QList<qint64> &ticked = m_pModel->selectedIds();
    const QSet<qint64> ids(ticked.cbegin(), ticked.cend());
    // With ticks 5, 7 and 9 and only devices 5 and 9 in the list, the result is 2.
    int count = 0;
    for (const CUIDeviceBean &device : m_lstDevices)
        count += ids.contains(device.m_lDevId) ? 1 : 0;
    return count;
}

void CUgdOfflineWgt::setDevList(const QList<CUIDeviceBean> &devices)
{
    m_lstDevices = devices;
    m_pModel->sort(m_nSortColumn, m_eSortOrder);
    m_pModel->setRowList(&m_lstDevices);
}

void CUgdOfflineWgt::setSortOrder(int column, Qt::SortOrder order)
{
    if (m_bShowSortIndicator)
        m_pTableView->setSortIndicator(column, order);
    m_nSortColumn = column;
    m_eSortOrder = order;
}

void CUgdOfflineWgt::onEncTableViewHeaderClicked(int column)
{
    if (column == 0)
        m_pModel->selectAllRows();
}

void CUgdOfflineWgt::onMouseEnterEncView(const QModelIndex &index)
{
    m_pModel->setHoverRow(index.row());
}

void CUgdOfflineWgt::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    // Sent before the fields change, so a slot that runs directly and calls setDevList still sorts
    // by the earlier column.
    emit sigSortChanged(column, order);
    m_nSortColumn = column;
    m_eSortOrder = order;
}

CUgdOnlineWgt::CUgdOnlineWgt(QWidget *parent)
    : CUgdOfflineWgt(QStringLiteral("oOnlineTbv"), parent)
{}
