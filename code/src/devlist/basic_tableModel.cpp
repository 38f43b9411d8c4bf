/*
 * Feeds the device table from the page's own row list: it turns beans into cell texts, keeps ticks
 * by device id and puts the rows in column order. cellText() serves both display and sorting, so
 * apart from addresses a column sorts by what it shows. basicSortOrder() only computes an order;
 * sort() applies it on request and refreshes the view, while keepSorted() applies it as a layout
 * change that keeps selection and current cell. The row methods change the list and notify the
 * view in one step, so a caller must not alter the list itself as well.
 */
#include "devlist/basic_tableModel.h"

#include "widgets/tablemodelfactory.h"

#include "common/common_func.h"
#include "device/dev_operateStatus.h"

#include <QColor>
#include <algorithm>

CBasicTableModel::CBasicTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    // Inside a constructor this virtual call runs the version of this class, not that of a
    // subclass.
    retranslateHeader();
}

void CBasicTableModel::registerModelTypes()
{
    // The model is created without a parent, so whoever asks the factory for one has to delete it
    // or give it a parent.
    for (int type : {CTableModelFactory::TYPE_BASIC, CTableModelFactory::TYPE_DEVICE_CONFIG})
        CTableModelFactory::instance()->registerModel<CUIDeviceBean>(
            type,
            [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CBasicTableModel(view, rows, nullptr); });
}

int CBasicTableModel::columnCount(const QModelIndex &) const
{
    return COL_COUNT;
}

QString CBasicTableModel::getOperateStatusText(const CUIDeviceBean &bean)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::getOperateStatusText(bean);
}

QString CBasicTableModel::macDisplayText(const QString &mac)
{
    if (mac.isEmpty() || mac.contains(QLatin1Char(':')))
        return mac;
    QString text = mac;
    // The positions already count the colons inserted before them: 001122AABBCC becomes
    // 00:1122AABBCC, then 00:11:22AABBCC, and ends as 00:11:22:AA:BB:CC. The size test keeps a
    // short text from ending in a colon, so 0011 becomes 00:11.
    for (int pos : {2, 5, 8, 11, 14}) {
        if (pos < text.size())
            text.insert(pos, QLatin1Char(':'));
    }
    return text;
}

QString CBasicTableModel::cellText(const CUIDeviceBean &bean, int column)
{
    // This table shows the MAC in colon pairs and the port as an unsigned number; the rest as the base.
    switch (column) {
    case COL_MAC:
        return macDisplayText(bean.m_strMac);
    case COL_PORT:
        // The cast makes a negative value large: -1 would show as 4294967295.
        return QString::number(static_cast<quint32>(bean.m_nPort));
    default:
        return deviceCellText(bean, column);
    }
}

QVariant CBasicTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    // The list belongs to the page and can change size outside the model, so the row is checked on
    // each call.
    if (!m_pRowList || index.row() >= m_pRowList->size())
        return QVariant();
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    switch (role) {
    case Qt::ForegroundRole:
        return (bean.m_nLoginState == 2 || bean.m_nLoginState == 3) ? QColor(102, 102, 102) : QColor(0, 0, 0);
    case Qt::CheckStateRole:
        // The tick is looked up by device id, not by row, so it stays with its device when rows
        // are reordered or replaced.
        if (index.column() == COL_CHECK)
            return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
        return CVXTableModel::data(index, role);
    case VX_ROLE_TEXT:
        return cellText(bean, index.column());
    case VX_ROLE_LOGIN_STATE:
        return static_cast<int>(bean.m_nLoginState);
    case VX_ROLE_DEV_TYPE:
        return static_cast<qint64>(bean.m_lDevType);
    default:
        return CVXTableModel::data(index, role);
    }
}

bool CBasicTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (role == Qt::CheckStateRole && index.column() == COL_CHECK && m_pRowList && index.row() < m_pRowList->size()) {
        const qint64 id = m_pRowList->at(index.row()).m_lDevId;
        const int state = value.toInt();
        if (state == Qt::Unchecked) {
            m_lstSelectIds.removeAll(id);
            // Unticking a single row is enough to end the all-selected state; ticking rows one by
            // one does not set it here.
            m_bAllSelected = false;
            emit dataChanged(index, index);
        } else if (state == Qt::Checked) {
            // One entry per device, so the page's count never counts a device twice.
            if (!m_lstSelectIds.contains(id))
                m_lstSelectIds.append(id);
            emit dataChanged(index, index);
        }
    }
    // Sent after the id list has changed, so a listener that counts the ticks sees the new state.
    emit sigChangeSelect();
    return true;
}

void CBasicTableModel::retranslateHeader()
{
    // Cleared first so that a repeated call does not double the titles. A title's place in the
    // list has to match its COL_ value.
    m_lstHeader.clear();
    m_lstHeader << QStringLiteral("√") << tr("Device Name") << tr("IP") << tr("Model") << tr("Version") << tr("MAC")
                << tr("Serial No.") << tr("Subnet Mask") << tr("Gateway") << tr("Port") << tr("Operation Status")
                << tr("Operation");
}

// Leaves the rows untouched. An already sorted list can give the identity order 0, 1, 2 and so on,
// which is why both callers compare each position with its index before moving anything.
QVector<int> CBasicTableModel::basicSortOrder(int column, Qt::SortOrder order) const
{
    const int rows = m_pRowList ? m_pRowList->size() : 0;
    QVector<int> positions;
    if (column <= COL_CHECK || column >= COL_OPERATION || rows < 2)
        return positions;
    positions.reserve(rows);

    // A negative m_nIpColumn means none was set, and COL_IP is taken instead.
    if (column == m_nIpColumn || (m_nIpColumn < 0 && column == COL_IP)) {
        QVector<quint32> keys(rows);
        for (int i = 0; i < rows; ++i) {
            positions.append(i);
            keys[i] = ipStrToULong(m_pRowList->at(i).m_strIP.trimmed());
        }
        // Descending swaps the comparison instead of reversing the result; a reversal would also
        // turn round the rows with equal keys.
        if (order == Qt::AscendingOrder)
            std::stable_sort(positions.begin(), positions.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        else
            std::stable_sort(positions.begin(), positions.end(), [&keys](int a, int b) { return keys[b] < keys[a]; });
        return positions;
    }

    // Rows without text stay together in list order: before the others ascending, after them descending.
    const QString none = tr("--");
    QVector<QString> keys(rows);
    QVector<int> empty;
    QVector<int> filled;
    for (int i = 0; i < rows; ++i) {
        QString text = cellText(m_pRowList->at(i), column);
        // Only in the status column does the placeholder count as no text; elsewhere it sorts like
        // any other text.
        if (column == COL_STATUS && text == none)
            text.clear();
        keys[i] = text;
        (text.isEmpty() ? empty : filled).append(i);
    }
    // With no text in the whole column there is nothing to order, and the empty result tells the
    // callers to move nothing.
    if (filled.isEmpty())
        return QVector<int>();
    // QString's operator< compares UTF-16 code units, case-sensitively; ports compare as text.
    if (order == Qt::AscendingOrder) {
        // For the texts "", "b", "a" the filled rows 1 and 2 sort to 2, 1, so ascending gives 0,
        // 2, 1 and descending gives 1, 2, 0.
        std::stable_sort(filled.begin(), filled.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
        positions << empty << filled;
    } else {
        std::stable_sort(filled.begin(), filled.end(), [&keys](int a, int b) { return keys[b] < keys[a]; });
        positions << filled << empty;
    }
    return positions;
}

void CBasicTableModel::replaceRow(int row, const CUIDeviceBean &bean)
{
    if (!m_pRowList || row < 0 || row >= m_pRowList->size())
        return;
    (*m_pRowList)[row] = bean;
    // Cell by cell: a view repaints a changed cell only where it shows, but any range changed in one
    // call anywhere in the whole viewport.
    for (int column = 0; column < columnCount(); ++column) {
        const QModelIndex cell = index(row, column);
        emit dataChanged(cell, cell);
    }
}

void CBasicTableModel::removeRowAt(int row)
{
    if (!m_pRowList || row < 0 || row >= m_pRowList->size())
        return;
    // The list may change only between the begin and end calls; otherwise the view's row count and
    // indexes no longer fit the model.
    beginRemoveRows(QModelIndex(), row, row);
    m_pRowList->removeAt(row);
    endRemoveRows();
}

void CBasicTableModel::appendRows(const QList<CUIDeviceBean> &beans)
{
    if (!m_pRowList || beans.isEmpty())
        return;
    const int first = m_pRowList->size();
    // The last row is inclusive: 3 beans added to 10 rows announce 10 to 12. An empty list would
    // put the last row before the first, hence the check above.
    beginInsertRows(QModelIndex(), first, first + beans.size() - 1);
    m_pRowList->append(beans);
    endInsertRows();
}

void CBasicTableModel::keepSorted(int column, Qt::SortOrder order)
{
    const QVector<int> positions = basicSortOrder(column, order);
    bool moved = false;
    for (int i = 0; i < positions.size() && !moved; ++i)
        moved = positions.at(i) != i;
    // Without a move no signal goes out, so the view does no needless layout work.
    if (!moved)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Old row positions.at(i) moves to row i; the view's current and selected indexes follow.
    QVector<int> newRow(positions.size());
    // This inverts the order: with positions 2, 0, 1 the old row 2 goes to 0, old row 0 to 1 and
    // old row 1 to 2.
    for (int i = 0; i < positions.size(); ++i)
        newRow[positions.at(i)] = i;
    // Has to be read after layoutAboutToBeChanged, because views and selection models store
    // persistent indexes in answer to that signal.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &old : before)
        after.append(index(newRow.value(old.row(), old.row()), old.column()));
    applyRowOrder(positions);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CBasicTableModel::sort(int column, Qt::SortOrder order)
{
    // A column of -1, Qt's value for no sort column, also ends here and leaves the remembered sort
    // as it was.
    if (column <= COL_CHECK || column >= COL_OPERATION)
        return;
    const QVector<int> positions = basicSortOrder(column, order);
    bool moved = false;
    for (int i = 0; i < positions.size() && !moved; ++i)
        moved = positions.at(i) != i;
    if (moved)
        applyRowOrder(positions);
    if (m_pView) {
        m_pView->update();
        resetWithFilter();
    }
    // Remembered and announced even when no row moved, since the chosen column or direction may
    // still be new.
    m_nLastSortColumn = column;
    m_eLastSortOrder = order;
    emit sigSortColumnChanged(column, order);
}
