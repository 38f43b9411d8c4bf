/*
 * Supplies the custom upgrade page's table with its column titles, status wording and sorting, on
 * top of the base table model. Sorting works on the row list reached through m_pRowList: it builds
 * one key per row, orders row positions by those keys, and then swaps the reordered beans into
 * that list. The view is reset once and a changed sort column or order is announced. The status
 * text serves as both cell text and sort key, so the two agree.
 */
#include "upgrade/ugd_customUgdTableModel.h"

#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "upgrade/ugd_statusText.h"
#include "widgets/tablemodelfactory.h"

#include <algorithm>

CCustomUgdTableModel::CCustomUgdTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CUgdTableModel(view, rows, parent)
{
    m_bSignalSelectAll = true;
    retranslateHeader();
}

CCustomUgdTableModel::~CCustomUgdTableModel() = default;

void CCustomUgdTableModel::registerModelTypes()
{
    CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_CUSTOM_UPGRADE,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CCustomUgdTableModel(view, rows); });
}

QString CCustomUgdTableModel::getOperateStatusText(const CUIDeviceBean &bean)
{
    return customUgdStatusText(bean);
}

QString CCustomUgdTableModel::getSortKeyText(const CUIDeviceBean &bean, int column)
{
    switch (column) {
    case COL_IP:
        return bean.m_strIP;
    case COL_MODEL:
        return bean.m_strModel;
    case COL_SERIAL:
        return bean.m_strSerialNum;
    case COL_VERSION:
        return bean.m_strVersion;
    case COL_NEW_VERSION:
        return bean.m_strNewVersion;
    // The placeholder "--" becomes an empty key, so rows without a status are grouped with the
    // other empty rows.
    case COL_STATUS: {
        const QString text = getOperateStatusText(bean);
        return text == QLatin1String("--") ? QString() : text;
    }
    default:
        return CFieldCheck::shownText(bean.m_strDevName);
    }
}

void CCustomUgdTableModel::retranslateHeader()
{
    // The columns are added in the order of the Column enum from COL_NAME on; getSortKeyText
    // relies on that order.
    CVXColumnSet<CUIDeviceBean> columns;
    columns.add(tr("Device/Channel Name"), &CUIDeviceBean::m_strDevName)
        .add(tr("IP/Channel"), &CUIDeviceBean::m_strIP)
        .add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Serial No."), &CUIDeviceBean::m_strSerialNum)
        .add(tr("Current Version"), &CUIDeviceBean::m_strVersion)
        .add(tr("Target Version"), &CUIDeviceBean::m_strNewVersion)
        .add(tr("Status"), &getOperateStatusText);
    setColumns(columns);
}

void CCustomUgdTableModel::sort(int column, Qt::SortOrder order)
{
    if (column == 0 || !m_pRowList)
        return;
    const int rows = m_pRowList->size();
    QVector<int> positions;
    positions.reserve(rows);
    if (column == m_nIpColumn) {
        QVector<quint32> keys(rows);
        for (int i = 0; i < rows; ++i) {
            keys[i] = ipStrToULong(m_pRowList->at(i).m_strIP);
            positions.append(i);
        }
        // Equal addresses come out last-listed first; the descending order is that sequence reversed.
        std::sort(positions.begin(), positions.end(),
                  [&keys](int a, int b) { return keys[a] != keys[b] ? keys[a] < keys[b] : a > b; });
        if (order == Qt::DescendingOrder)
            std::reverse(positions.begin(), positions.end());
    } else {
        QVector<QString> keys(rows);
        QVector<int> empty;
        for (int i = 0; i < rows; ++i) {
            keys[i] = getSortKeyText(m_pRowList->at(i), column);
            (keys[i].isEmpty() ? empty : positions).append(i);
        }
        // With no text in the whole column, the rows, the remembered sort column and the order
        // stay as they were.
        if (positions.isEmpty())
            return;
        // Keys "b", "", "a", "b" in rows 0 to 3 give positions 2, 3, 0; ascending puts row 1 in
        // front, descending yields 0, 3, 2, 1.
        std::sort(positions.begin(), positions.end(),
                  [&keys](int a, int b) { return keys[a] != keys[b] ? keys[a] < keys[b] : a > b; });
        if (order == Qt::AscendingOrder) {
            positions = empty + positions;
        } else {
            std::reverse(positions.begin(), positions.end());
            positions += empty;
        }
    }
    QList<CUIDeviceBean> sorted;
    sorted.reserve(rows);
    for (int i : qAsConst(positions))
        sorted.append(m_pRowList->at(i));
    m_pRowList->swap(sorted);
    if (m_pView) {
        m_pView->update();
        resetWithFilter();
    }
    if (column != m_nLastSortColumn || order != m_eLastSortOrder) {
        m_nLastSortColumn = column;
        m_eLastSortOrder = order;
        emit sigSortColumnChanged(column, order);
    }
}
