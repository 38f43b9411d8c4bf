// The device list page's view share: the filter test with its status keywords, the changed rows shown
// without a reset, the table page and its columns, and the probe flush.

#include "devlist/basic_mainWgt.h"

#include "common/common_func.h"
#include "devlist/basic_devListColumns.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_tableHeaderView.h"
#include "devlist/basic_tableModel.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/tablecolumns.h"
#include "widgets/waitingdlg.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <vector>

// ---- filter and status keywords ----------------------------------------------------------------

bool CBasicMainWgt::isDevMatchFilter(const CUIDeviceBean &bean) const
{
    const QString &keyword = m_oFilterCondition.keyword;
    if (!keyword.isEmpty()) {
        const bool found = bean.m_strIP.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strDevName.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strModel.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strSerialNum.contains(keyword, Qt::CaseInsensitive) ||
                           bean.m_strVersion.contains(keyword, Qt::CaseInsensitive) ||
                           devlistcolumns::isOperateStatusMatch(bean, keyword);
        if (!found)
            return false;
    }
    // "All" passes every type; otherwise the chosen kinds, and with no kind chosen nothing.
    return filterMatchesDevType(m_oFilterCondition, bean.m_lDevType);
}

void CBasicMainWgt::filterChangedRows(const QList<qint64> &ids)
{
    // What else the store saw change since the last filter (results, the intake) goes along, each once.
    const QList<qint64> noted = m_oStore.takeChangedIds();
    m_lstRowsToFilter += noted;
    if (noted.isEmpty()) {
        m_lstRowsToFilter += ids;
    } else if (!ids.isEmpty()) {
        const QSet<qint64> seen(noted.cbegin(), noted.cend());
        for (qint64 id : ids) {
            if (!seen.contains(id))
                m_lstRowsToFilter.append(id);
        }
    }
    // A few rows are shown at once; more take their turns of the event loop, a slice each, so that
    // a hand-off of thousands of devices never holds the window.
    if (m_lstRowsToFilter.size() <= kRowsPerTurn && !m_pRowSliceTimer->isActive())
        filterRowSlice();
    else
        m_pRowSliceTimer->start();
}

void CBasicMainWgt::filterRowSlice()
{
    if (m_lstRowsToFilter.isEmpty())
        return;
    const QList<qint64> ids = m_lstRowsToFilter.mid(0, kRowsPerTurn);
    // The filtered list keeps the map's id order, so each changed device finds its place by halving.
    const auto byId = [](const CUIDeviceBean &bean, qint64 id) { return bean.m_lDevId < id; };
    // While the discovery thread lists thousands of answers it holds the store nearly all the time, and
    // a reader waiting behind it holds the window: the slice waits for a later turn instead.
    const bool readNow = m_oStore.tryRead([&](const CDevListStore::DevMap &shown, const CDevListStore::DevMap &) {
        for (qint64 id : ids) {
            auto place = std::lower_bound(m_oFilterDevList.begin(), m_oFilterDevList.end(), id, byId);
            const bool listed = place != m_oFilterDevList.end() && (*place)->m_lDevId == id;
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
    // A timer, not a posted call: posted calls run back to back in one turn, timers one a turn.
    if (!readNow) {
        m_pRowSliceTimer->start();
        return;
    }
    m_lstRowsToFilter.erase(m_lstRowsToFilter.begin(), m_lstRowsToFilter.begin() + ids.size());
    if (!m_lstRowsToFilter.isEmpty())
        m_pRowSliceTimer->start();
    showChangedRows(ids);
    emit sigFilteredListChanged();
}

void CBasicMainWgt::showChangedRows(const QList<qint64> &ids)
{
    // A keyword hides rows in the view, which only a reset applies again.
    if (!m_pModel->keyword().isEmpty()) {
        refreshPage();
        return;
    }
    const int total = m_oFilterDevList.size();
    const int perPage = m_pPageWgt->getPerNumber();
    int start = perPage * (qMax(1, m_pPageWgt->getCurrentPage()) - 1);
    if (start >= total)
        start = 0;
    const int end = perPage > 0 ? qMin(total, start + perPage) : total;
    // The table page's slice of the filtered list is in id order: a device is found in it by halving.
    const auto sliceBegin = m_oFilterDevList.cbegin() + start;
    const auto sliceEnd = m_oFilterDevList.cbegin() + end;
    const auto sliceAt = [&](qint64 id) -> const CSharedBean * {
        const auto it = std::lower_bound(sliceBegin, sliceEnd, id,
                                         [](const CSharedBean &bean, qint64 key) { return bean->m_lDevId < key; });
        return it != sliceEnd && (*it)->m_lDevId == id ? &*it : nullptr;
    };

    // Rows that left the table page go, the ones that came are added, the changed ones are rewritten:
    // only those rows reach the view.
    bool layoutChanged = false;
    for (int row = m_devList.size() - 1; row >= 0; --row) {
        if (!sliceAt(m_devList.at(row).m_lDevId)) {
            m_pModel->removeRowAt(row);
            layoutChanged = true;
        }
    }
    // Every row left is in the slice, so as many rows as the slice holds means none came.
    QList<CUIDeviceBean> came;
    if (m_devList.size() != end - start) {
        std::vector<qint64> shown;
        shown.reserve(size_t(m_devList.size()));
        for (const CUIDeviceBean &row : qAsConst(m_devList))
            shown.push_back(row.m_lDevId);
        std::sort(shown.begin(), shown.end());
        for (auto it = sliceBegin; it != sliceEnd; ++it) {
            if (!std::binary_search(shown.cbegin(), shown.cend(), (*it)->m_lDevId))
                came.append(it->bean());
        }
    }
    if (!came.isEmpty()) {
        m_pModel->appendRows(came);
        layoutChanged = true;
    }
    bool orderMayChange = layoutChanged;
    for (qint64 id : ids) {
        const CSharedBean *held = sliceAt(id);
        if (!held)
            continue;
        for (int row = 0; row < m_devList.size(); ++row) {
            const CUIDeviceBean &shown = m_devList.at(row);
            if (shown.m_lDevId != id)
                continue;
            orderMayChange = orderMayChange || CBasicTableModel::cellText(shown, m_nSortColumn) !=
                                                   CBasicTableModel::cellText(held->bean(), m_nSortColumn);
            m_pModel->replaceRow(row, held->bean());
            break;
        }
    }
    // While a refresh brings its answers the rows stay where the user sees them; they are sorted again
    // when it ends.
    if (orderMayChange && !m_pSearch->isRefreshing())
        m_pModel->keepSorted(m_nSortColumn, m_eSortOrder);
    if (layoutChanged)
        m_pTableView->resetHoverState();
    // The page bar lays itself out again on every count, and the widths follow the page's texts: both
    // once the last slice of a hand-off is in, and only when something changed.
    if (!m_lstRowsToFilter.isEmpty())
        return;
    if (m_pPageWgt->getTotalCount() != total)
        m_pPageWgt->setTotalCount(total);
    scheduleSpreadSpareWidth();
}

void CBasicMainWgt::scheduleSpreadSpareWidth()
{
    // The widths follow the texts of the page, but measuring them is the dearest step of showing a
    // result (shaping every new text of the sampled rows): once a turn of the event loop at most,
    // however many rows changed, and while results stream in at most every kSpreadEveryMs.
    if (m_bSpreadPending)
        return;
    m_bSpreadPending = true;
    const qint64 since = m_oSpreadClock.isValid() ? m_oSpreadClock.elapsed() : qint64(kSpreadEveryMs);
    QTimer::singleShot(int(qMax<qint64>(0, kSpreadEveryMs - since)), this, [this]() {
        m_bSpreadPending = false;
        m_oSpreadClock.start();
        spreadSpareWidth();
    });
}

void CBasicMainWgt::warmCellText()
{
    // The first rows the table shows would load the fonts of the cells and draw each character for
    // the first time, some 20 ms of the window thread in the middle of the first search: done here,
    // once, while the page is made. The delegate draws the cells at 12 px of the table's font.
    QString sample;
    for (char c = ' '; c <= '~'; ++c)
        sample.append(QLatin1Char(c));
    QFont cell = m_pTableView->font();
    cell.setPixelSize(12);
    // Wide enough for the whole sample: glyphs outside the image are never drawn.
    QImage scratch(1024, 32, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const QFont &font : {m_pTableView->font(), cell, m_pHeaderView->font()}) {
        painter.setFont(font);
        painter.drawText(scratch.rect(), Qt::AlignLeft | Qt::AlignVCenter, sample);
    }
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
    m_devList = toBeanList(m_oFilterDevList.mid(int(start), perPage > 0 ? int(perPage) : -1));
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
    m_devList = toBeanList(m_oFilterDevList.mid(qMax(0, startItem), pageSize > 0 ? pageSize : -1));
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
    slotChangeSelectCnt();
}

// ---- columns -----------------------------------------------------------------------------------

void CBasicMainWgt::applyColumnLayout(const CUICustomMadeBean &bean)
{
    const bool cloud = m_pTableView->cloudService();
    applyDeviceColumns(m_pTableView, bean, {CVXTableModel::COL_CHECK, CVXTableModel::COL_OPERATION},
                       [cloud](int column) { return devlistcolumns::columnWidth(column, cloud); });
}

void CBasicMainWgt::spreadSpareWidth()
{
    const bool cloud = m_pTableView->cloudService();
    spreadSpareColumnWidth(m_pTableView, {CVXTableModel::COL_CHECK, CVXTableModel::COL_OPERATION},
                           [cloud](int column) { return devlistcolumns::columnWidth(column, cloud); });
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
        devices = toBeanList(probed.values());
    if (!devices.isEmpty())
        addSqlTask(SQL_PROBE, devices);
    filterChangedRows(probed.keys());
}
