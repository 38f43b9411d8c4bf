/*
 * Serves a list of device beans to a table view, with ticks kept by device id, a hover row,
 * sorting and a keyword filter that hides rows in the view. The list belongs to the caller, and
 * sorting reorders that list itself. Cell texts come from a column set through VX_ROLE_TEXT, and
 * painting, sorting and searching all read them there. After the first search the texts are joined
 * into one string, a slice per event loop turn, so later searches scan that string instead of
 * every cell. Changes to rows or texts drop the string, while a sort carries it over with its row
 * numbers changed.
 */
#include "widgets/vxtablemodel.h"

#include "common/common_fieldCheck.h"

#include "common/common_def.h"
#include "common/common_func.h"
#include "device/dev_operateStatus.h"
#include "widgets/sortkey.h"
#include "widgets/vxtableview.h"

#include <algorithm>

// Fills m_oColumns but not m_lstHeader, and columnCount() counts the header titles. The
// constructor taking a row list gets its titles through retranslateHeader().
CVXTableModel::CVXTableModel(QTableView *view, QObject *parent)
    : QAbstractTableModel(parent)
    , m_nHoverRow(-1)
    , m_bCheckColumn(true)
    , m_nIpColumn(-1)
    , m_nLastSortColumn(0)
    , m_eLastSortOrder(Qt::AscendingOrder)
    , m_pView(view)
    , m_bAllSelected(false)
    , m_pRowList(nullptr)
    , m_oColumns(deviceColumns())
{
    connectView();
    watchRowChanges();
}

CVXTableModel::CVXTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, parent)
{
    m_bAllSelected = false;
    // No reset is needed around this assignment, because no view can have attached to the model
    // while it is still being constructed.
    m_pRowList = rows;
    retranslateHeader();
}

CVXTableModel::~CVXTableModel() = default;

void CVXTableModel::connectView()
{
    // The cast gives null for a plain QTableView or no view at all; the model then works without
    // the signal that clears the hover row.
    if (auto *vxView = qobject_cast<CVXTableView *>(m_pView.data()))
        connect(vxView, &CVXTableView::mouse_over_reset, this, &CVXTableModel::OnMouseLeaveView);
}

void CVXTableModel::watchRowChanges()
{
    // With interval 0 the timer fires again on each turn of the event loop until it is stopped, so
    // pending window events are handled between two building steps.
    m_oSearchTextTimer.setInterval(0);
    connect(&m_oSearchTextTimer, &QTimer::timeout, this, &CVXTableModel::buildSearchTextStep);
    const auto drop = [this] { dropSearchText(); };
    connect(this, &QAbstractItemModel::modelReset, this, drop);
    connect(this, &QAbstractItemModel::rowsInserted, this, drop);
    connect(this, &QAbstractItemModel::rowsRemoved, this, drop);
    connect(this, &QAbstractItemModel::rowsMoved, this, drop);
    connect(this, &QAbstractItemModel::layoutChanged, this, drop);
    connect(this, &QAbstractItemModel::columnsInserted, this, drop);
    connect(this, &QAbstractItemModel::columnsRemoved, this, drop);
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QVector<int> &roles) {
                // An empty role list means that anything may have changed, so it counts as a text
                // change. Ticks and hover moves announce only these two roles and therefore keep
                // the search text.
                const bool textKept = !roles.isEmpty() && std::all_of(roles.begin(), roles.end(), [](int role) {
                    return role == Qt::CheckStateRole || role == Qt::BackgroundRole;
                });
                if (!textKept)
                    dropSearchText();
            });
}

// Rebuilding starts at once only if a keyword has been searched before, so a table that is never
// searched does not pay for the text. A build under way begins again from row 0.
void CVXTableModel::dropSearchText()
{
    m_oSearchText = SearchText();
    if (m_bSearched)
        m_oSearchTextTimer.start();
    else
        m_oSearchTextTimer.stop();
}

// rowStart doubles as the progress counter: its size is the number of rows already taken in. With
// 2500 rows, three turns add rows 0-999, 1000-1999 and 2000-2499, and the last one also adds the
// end mark, which makes 2501 entries.
void CVXTableModel::buildSearchTextStep()
{
    // About a thousand rows take a few milliseconds: the window keeps turning while the text is built.
    constexpr int kRowsPerTurn = 1000;
    const int rows = rowCount();
    const int columns = columnCount();
    SearchText &search = m_oSearchText;
    const int last = std::min(rows, search.rowStart.size() + kRowsPerTurn);
    for (int row = search.rowStart.size(); row < last; ++row) {
        search.rowStart << search.text.size();
        search.rowOf << row;
        // Column 0 holds the tick and is left out. Each cell's text ends in a null character, so a
        // keyword without one cannot match across two cells or two rows.
        for (int column = 1; column < columns; ++column) {
            search.text += data(index(row, column), VX_ROLE_TEXT).toString();
            search.text += QChar::Null;
        }
    }
    // The end mark gives the last row an upper bound too. Two rows with the single texts "ab" and
    // "c" give starts 0, 3 and 5.
    if (search.rowStart.size() == rows)
        search.rowStart << search.text.size();
    // The second condition ends the timer when the list has become shorter than the part already
    // built, where the sizes could no longer meet.
    if (searchTextComplete() || search.rowStart.size() > rows)
        m_oSearchTextTimer.stop();
}

bool CVXTableModel::searchTextComplete() const
{
    // One start per row plus the end mark. An empty table is complete with the end mark alone, not
    // before it.
    return m_oSearchText.rowStart.size() == rowCount() + 1;
}

void CVXTableModel::setRowList(QList<CUIDeviceBean> *rows)
{
    // Ticked ids and the keyword outlive the change of list; the reset makes views read the rows
    // again and drops the search text. A null list is allowed and gives an empty table.
    beginResetModel();
    m_pRowList = rows;
    endResetModel();
}

int CVXTableModel::rowCount(const QModelIndex &) const
{
    return m_pRowList ? m_pRowList->size() : 0;
}

int CVXTableModel::columnCount(const QModelIndex &) const
{
    return m_lstHeader.size();
}

qint64 CVXTableModel::rowDevId(int row) const
{
    // The result -1 stands for a row outside the list or for no list.
    if (!m_pRowList || row < 0 || row >= m_pRowList->size())
        return -1;
    return m_pRowList->at(row).m_lDevId;
}

namespace {

// A base device-table cell as the device holds it.
QString storedCellText(const CUIDeviceBean &bean, int column)
{
    switch (column) {
    case CVXTableModel::COL_NAME:
        return bean.m_strDevName;
    case CVXTableModel::COL_IP:
        return bean.m_strIP;
    case CVXTableModel::COL_MODEL:
        return bean.m_strModel;
    case CVXTableModel::COL_VERSION:
        return bean.m_strVersion;
    case CVXTableModel::COL_MAC:
        return bean.m_strMac;
    case CVXTableModel::COL_SERIAL:
        return bean.m_strSerialNum;
    case CVXTableModel::COL_MASK:
        return bean.m_strMask;
    case CVXTableModel::COL_GATEWAY:
        return bean.m_strGateway;
    case CVXTableModel::COL_PORT:
        return QString::number(bean.m_nPort);
    case CVXTableModel::COL_STATUS:
        return getOperateStatusText(bean);
    // Columns with no stored text, such as the one for operations, give an empty string and so add
    // nothing to a search.
    default:
        return QString();
    }
}

} // namespace

QString CVXTableModel::deviceCellText(const CUIDeviceBean &bean, int column)
{
    // The texts come from devices: an invisible format character (a right-to-left override) is shown
    // written out, so it cannot make a row read as another.
    return CFieldCheck::shownText(storedCellText(bean, column));
}

QVariant CVXTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    // Answered before the list is looked at, because the hover colour depends on the row number
    // alone.
    if (role == Qt::BackgroundRole && index.row() == m_nHoverRow)
        return COLOR_SELECT_BG;
    // The list can be changed from outside the model, so an index made earlier may point past its
    // end; it gets an empty value instead of an out-of-range read.
    if (!m_pRowList || index.row() >= m_pRowList->size())
        return QVariant();
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    switch (role) {
    case VX_ROLE_TEXT:
        return m_oColumns.text(bean, index.column());
    case Qt::CheckStateRole:
        // The tick is looked up by device id, not by row, so it stays with its device when the
        // rows are sorted.
        if (index.column() == COL_CHECK && m_bCheckColumn)
            return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case VX_ROLE_LOGIN_STATE:
        return bean.m_nLoginState;
    case VX_ROLE_DEV_TYPE:
        return bean.m_lDevType;
    default:
        return QVariant();
    }
}

QVariant CVXTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (section < 0 || section >= m_lstHeader.size())
            return QVariant();
        const QString &title = m_lstHeader.at(section);
        if (title == QStringLiteral("√"))
            return title;
        // The leading spaces are padding for display only; getHeaderText() and the tool tip give
        // the bare title.
        return QStringLiteral("   ") + title;
    }
    // A title cut to its column's width is read whole as the section's tool tip.
    if (orientation == Qt::Horizontal && role == Qt::ToolTipRole) {
        if (section < 0 || section >= m_lstHeader.size() || m_lstHeader.at(section) == QStringLiteral("√"))
            return QVariant();
        return m_lstHeader.at(section);
    }
    // The check mark's title sits in the middle of its narrow column, over the check boxes; at the left
    // edge it looked cut off.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 &&
        section < m_lstHeader.size() && m_lstHeader.at(section) == QStringLiteral("√"))
        return int(Qt::AlignCenter);
    // What is left goes to Qt's default, which numbers the vertical header's rows from 1.
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags CVXTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == 0 && m_bCheckColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

// Ticking is the only edit accepted. Any value other than Qt::Checked, a partial tick included,
// removes the tick.
bool CVXTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != COL_CHECK || !m_bCheckColumn)
        return false;
    if (!m_pRowList || index.row() >= m_pRowList->size())
        return false;
    const qint64 id = rowDevId(index.row());
    const bool checked = value.toInt() == Qt::Checked;
    if (checked) {
        if (!m_lstSelectIds.contains(id))
            m_lstSelectIds.append(id);
    } else {
        m_lstSelectIds.removeAll(id);
        // With one row unticked, the next selectAllRows() must tick everything again rather than
        // clear the rest.
        m_bAllSelected = false;
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit sigChangeSelect();
    return true;
}

CVXColumnSet<CUIDeviceBean> CVXTableModel::deviceColumns()
{
    // The titles must stand in the order of the column enum, with one for each value from COL_NAME
    // up to COL_COUNT, since they are picked by column - COL_NAME.
    const QStringList titles{tr("Device Name"), tr("IP"),          tr("Model"),   tr("Version"), tr("MAC"),
                             tr("Serial No."),  tr("Subnet Mask"), tr("Gateway"), tr("Port"),    tr("Operation Status"),
                             tr("Operation")};
    CVXColumnSet<CUIDeviceBean> columns;
    for (int column = COL_NAME; column < COL_COUNT; ++column)
        columns.add(titles.at(column - COL_NAME),
                    [column](const CUIDeviceBean &bean) { return deviceCellText(bean, column); });
    return columns;
}

// Titles and text getters are replaced together so that columnCount() and data() agree. No model
// signal is sent from here, so the search text has to be dropped by hand.
void CVXTableModel::setColumns(const CVXColumnSet<CUIDeviceBean> &columns)
{
    m_oColumns = columns;
    m_lstHeader = columns.titles();
    dropSearchText();
}

void CVXTableModel::retranslateHeader()
{
    // The titles are translated when the column set is built, so a new language needs a new set.
    // This puts the base device columns in place of any set given to setColumns().
    setColumns(deviceColumns());
}

QString CVXTableModel::getHeaderText(int column) const
{
    // A column outside the header gives an empty string.
    return m_lstHeader.value(column);
}

void CVXTableModel::setHoverRow(int row)
{
    if (row == m_nHoverRow)
        return;
    const int old = m_nHoverRow;
    m_nHoverRow = row;
    // Only the two rows whose background changes are repainted.
    const int lastColumn = columnCount() - 1;
    // Either number may be out of range: -1 means no hover row, and the old row may have left the
    // list since.
    for (int r : {old, row}) {
        if (r >= 0 && r < rowCount() && lastColumn >= 0)
            emit dataChanged(index(r, 0), index(r, lastColumn), {Qt::BackgroundRole});
    }
}

void CVXTableModel::OnMouseLeaveView()
{
    setHoverRow(-1);
}

void CVXTableModel::setIpColumn(int column)
{
    m_nIpColumn = column;
}

// Entry i of the result is the present row that belongs at place i: texts c, a, b sorted ascending
// give 1, 2, 0. Nothing is moved here. With fewer than two rows or an unknown column the order
// stays as it is.
QVector<int> CVXTableModel::sortedOrder(int column, Qt::SortOrder order) const
{
    const int rows = rowCount();
    QVector<int> positions(rows);
    for (int i = 0; i < rows; ++i)
        positions[i] = i;
    if (rows < 2 || column < 0 || column >= columnCount())
        return positions;

    // Keys are extracted once per row; comparisons never go back to the model.
    if (column == m_nIpColumn) {
        QVector<quint32> keys(rows);
        for (int i = 0; i < rows; ++i)
            keys[i] = ipStrToULong(data(index(i, column), VX_ROLE_TEXT).toString().trimmed());
        auto less = [&keys](int a, int b) { return keys[a] < keys[b]; };
        // Descending order swaps the arguments instead of reversing the result, so rows with equal
        // keys keep their present order in both directions.
        if (order == Qt::AscendingOrder)
            std::stable_sort(positions.begin(), positions.end(), less);
        else
            std::stable_sort(positions.begin(), positions.end(), [&less](int a, int b) { return less(b, a); });
    } else {
        QVector<CTableSortKey> keys(rows);
        for (int i = 0; i < rows; ++i)
            keys[i] = CTableSortKey(data(index(i, column), VX_ROLE_TEXT).toString());
        auto less = [&keys](int a, int b) { return keys[a] < keys[b]; };
        if (order == Qt::AscendingOrder)
            std::stable_sort(positions.begin(), positions.end(), less);
        else
            std::stable_sort(positions.begin(), positions.end(), [&less](int a, int b) { return less(b, a); });
    }
    return positions;
}

// The order must hold every row position exactly once, as the inner loop ends only when a cycle
// returns to its start. For c, a, b and order 1, 2, 0 it swaps places 0 and 1, then 1 and 2, which
// gives a, b, c. No signal is sent; sort() does the reset.
void CVXTableModel::applyRowOrder(const QVector<int> &order)
{
    if (!m_pRowList || order.size() != m_pRowList->size())
        return;
    // Follows each cycle of the permutation with item swaps, so no bean is copied.
    QVector<bool> placed(order.size(), false);
    for (int start = 0; start < order.size(); ++start) {
        if (placed.at(start))
            continue;
        int j = start;
        while (order.at(j) != start) {
            m_pRowList->swapItemsAt(j, order.at(j));
            placed[j] = true;
            j = order.at(j);
        }
        placed[j] = true;
    }
}

void CVXTableModel::sort(int column, Qt::SortOrder order)
{
    const QVector<int> positions = sortedOrder(column, order);
    bool moved = false;
    for (int i = 0; i < positions.size() && !moved; ++i)
        moved = positions.at(i) != i;
    // The rows' texts only change places: the search text goes along rather than being built again.
    SearchText reordered = reorderedSearchText(positions);
    if (moved)
        applyRowOrder(positions);
    if (m_pView)
        m_pView->update();
    beginResetModel();
    endResetModel();
    // The reset has just dropped the search text and perhaps started the timer, so the reordered
    // copy is put back only now, before the keyword is applied. An empty copy means the text was
    // incomplete, and the timer is left to build it.
    if (!reordered.rowStart.isEmpty()) {
        m_oSearchText = std::move(reordered);
        m_oSearchTextTimer.stop();
    }
    // Hidden flags belong to row positions in the view, not to devices, so the keyword has to be
    // matched again after rows have moved.
    if (!m_strKeyword.isEmpty())
        applyKeywordToView();
    // Sorting by column 0 is neither remembered nor reported, and repeating the last column and
    // direction sends no signal.
    if (column != 0 && (column != m_nLastSortColumn || order != m_eLastSortOrder)) {
        m_nLastSortColumn = column;
        m_eLastSortOrder = order;
        emit sigSortColumnChanged(column, order);
    }
}

void CVXTableModel::resetWithFilter()
{
    beginResetModel();
    endResetModel();
    if (!m_strKeyword.isEmpty())
        applyKeywordToView();
}

// Works as a toggle. With five rows, two of them hidden by the filter, the first call ticks the
// three visible ones and the next call clears them. Earlier ticks on hidden rows are lost either
// way.
void CVXTableModel::selectAllRows()
{
    m_lstSelectIds.clear();
    if (!m_bAllSelected) {
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            if (m_pView && m_pView->isRowHidden(row))
                continue;
            m_lstSelectIds.append(rowDevId(row));
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    emit sigChangeSelect();
    checksChanged();
}

void CVXTableModel::clearSelectRows()
{
    m_lstSelectIds.clear();
    m_bAllSelected = false;
    emit sigChangeSelect();
    checksChanged();
}

void CVXTableModel::checksChanged()
{
    // Only the check marks change: the view keeps its current row, scroll position and hidden rows,
    // and the kept keyword need not be applied to every row again.
    const int rows = rowCount();
    if (rows > 0 && m_bCheckColumn)
        emit dataChanged(index(0, COL_CHECK), index(rows - 1, COL_CHECK), {Qt::CheckStateRole});
}

void CVXTableModel::selectRowsByData(qint64 id)
{
    // One entry per device id: a second call for the same device must not count it twice.
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (rowDevId(row) == id && !m_lstSelectIds.contains(id))
            m_lstSelectIds.append(id);
    }
    // Sent even when no row has this id and nothing was added.
    emit sigChangeSelect();
    resetWithFilter();
}

// Returns how many rows stay visible. An empty or blank keyword shows every row again; without a
// view nothing can be hidden, so all rows are counted.
int CVXTableModel::filterByKeyword(const QString &keyword)
{
    m_strKeyword = keyword.trimmed();
    if (!m_pView)
        return rowCount();
    applyKeywordToView();
    int visible = 0;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row)
        visible += m_pView->isRowHidden(row) ? 0 : 1;
    return visible;
}

void CVXTableModel::applyKeywordToView()
{
    if (!m_pView)
        return;
    const int rows = rowCount();
    const QVector<bool> matches = keywordMatches();
    // Without this every hidden row would schedule its own repaint; one update follows at the end.
    const bool updates = m_pView->updatesEnabled();
    m_pView->setUpdatesEnabled(false);
    for (int row = 0; row < rows; ++row) {
        // Equal values mean the row is in the wrong state, hidden though it matches or shown
        // though it does not. Only such rows are touched.
        if (m_pView->isRowHidden(row) == matches.at(row))
            m_pView->setRowHidden(row, !matches.at(row));
    }
    // Puts back the earlier setting rather than true, so a caller that had switched updates off
    // keeps them off.
    m_pView->setUpdatesEnabled(updates);
}

QVector<bool> CVXTableModel::keywordMatches()
{
    const int rows = rowCount();
    QVector<bool> matches(rows, m_strKeyword.isEmpty());
    if (m_strKeyword.isEmpty())
        return matches;
    if (m_strKeyword.contains(QChar::Null) || !searchTextComplete()) {
        // Cell by cell until the search text is built (the following window turns build it) and for a
        // keyword holding the cells' separator.
        if (!m_bSearched) {
            // From here on dropSearchText() restarts the build after each change.
            m_bSearched = true;
            m_oSearchTextTimer.start();
        }
        const int columns = columnCount();
        for (int row = 0; row < rows; ++row) {
            for (int column = 1; column < columns && !matches.at(row); ++column)
                matches[row] =
                    data(index(row, column), VX_ROLE_TEXT).toString().contains(m_strKeyword, Qt::CaseInsensitive);
        }
        return matches;
    }
    const SearchText &search = m_oSearchText;
    int from = 0;
    int part = 0;
    // With starts 0, 3 and 5, a hit at 3 finds 5 as the first greater start, so it belongs to part
    // 1. The search resumes at 5, since one hit is enough for a row.
    while ((from = search.text.indexOf(m_strKeyword, from, Qt::CaseInsensitive)) >= 0) {
        // The hit's part is the last one that begins at or before it; the search goes on from the next part.
        part = int(std::upper_bound(search.rowStart.begin() + part, search.rowStart.end(), from) -
                   search.rowStart.begin()) -
               1;
        matches[search.rowOf.at(part)] = true;
        from = search.rowStart.at(part + 1);
    }
    return matches;
}

// The joined text and its starts stay in the order they were built; only rowOf, which leads from a
// part to its present row, is rewritten. Order 1, 2, 0 gives movedTo 2, 0, 1, so the part of old
// row 0 now reports row 2.
CVXTableModel::SearchText CVXTableModel::reorderedSearchText(const QVector<int> &order) const
{
    const SearchText &old = m_oSearchText;
    // An empty result tells sort() that there is nothing to carry over.
    if (!searchTextComplete() || old.rowStart.size() != order.size() + 1)
        return SearchText();
    // Row order[row] moves to row.
    QVector<int> movedTo(order.size());
    for (int row = 0; row < order.size(); ++row)
        movedTo[order.at(row)] = row;
    SearchText reordered{old.text, old.rowStart, QVector<int>(old.rowOf.size())};
    for (int part = 0; part < old.rowOf.size(); ++part)
        reordered.rowOf[part] = movedTo.at(old.rowOf.at(part));
    return reordered;
}
