/*
 * Turns the page's device tree into a flat row list and handles the mouse on it. refreshRows()
 * walks the tree, lets the page and then the keyword narrow the result, and resets the model,
 * which reads m_lstShownRows through a pointer. Expanding a row writes the new state back to the
 * tree and runs the same rebuild, so the tree remains the source of the rows. Hover and click on
 * the operation cell choose the action from the row's upgrade status. initModel() has to run
 * before the table can show rows.
 */
#include "solution/ugd_solutionDevTableView.h"

#include "device/dev_operateStatus.h"
#include "solution/ugd_solutionDevTableModel.h"
#include "upgrade/ugd_beanFields.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QSet>
#include <QToolTip>

namespace {
// The expand box covers x from 5 to 15 in the name cell, moved right by 15 for each level; at
// depth 2 it covers 35 to 45.
constexpr int kIndentPx = 15;
constexpr int kBoxLeft = 5;
constexpr int kBoxRight = 15;

// Decides which button a row offers. Hover and click both test this list before the ReUpgrade one,
// so they agree on the action.
bool isReDownloadStatus(qint64 status)
{
    return status == 41 || status == 67;
}

bool isReUpgradeStatus(qint64 status)
{
    return status == 66 || status == 16 || status == 8 || status == 19 || status == 68 ||
           status == OPERATE_LOGIN_TIMEOUT;
}

// Must hold the same values as the list in the model, which packs a number into the status cell
// for these.
bool isProgressStatus(qint64 status)
{
    return status == 15 || status == 17 || status == 20 || status == 21;
}
} // namespace

CSolutionDevTableView::CSolutionDevTableView(QWidget *parent)
    : CVXTableView(parent)
    , m_nKind(CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE)
{
    // Without mouse tracking the entered signal would come only while a button is held down, and
    // no tool tip would appear on hover.
    setMouseTracking(true);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::entered, this, &CSolutionDevTableView::showToolTip);
    // A header press never shows a sort indicator in this table.
    horizontalHeader()->setSortIndicatorShown(false);
    // Takes the base class's handler off header presses for this table.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CVXTableView::onHeaderClicked);
    connect(this, &CSolutionDevTableView::sigExpandRow, this, &CSolutionDevTableView::soltExpandRow);
}

CSolutionDevTableView::~CSolutionDevTableView() = default;

void CSolutionDevTableView::initModel(SolutionDevTree *tree, int kind)
{
    m_pDevTree = tree;
    m_nKind = kind;
    // The factory must know the type before it is asked for a model of it in the next step.
    CSolutionDevTableModel::registerModelTypes();
    CVXTableModel *model =
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_SOLUTION_DEV, this, &m_lstShownRows);
    m_pModel = qobject_cast<CSolutionDevTableModel *>(model);
    Q_ASSERT(m_pModel);
    model->setParent(this);
    // View and logical columns differ from here on: view column 5 shows logical column 7, the
    // target version. Code that needs the meaning of a column must go through logicalColumn().
    if (kind == CVXNoFocusDelegate::KIND_SOLUTION_CHECK)
        m_pModel->setShowColumns({0, 1, 2, 3, 4, 7, 9});
    setModel(model);
}

// Adds the rows depth first, so each child follows its parent directly. Under key {A}, an expanded
// row with key B leads to the group stored under {A, B}; a key without a group adds nothing.
void CSolutionDevTableView::appendChildRows(const SolutionDevTree &tree, const QStringList &parentKey,
                                            QList<CUIDeviceBean> &rows) const
{
    // The tree is at most a few levels deep (device, channel or child, grandchild); a key only ever
    // grows, so the recursion ends with the longest key present.
    const auto group = tree.find(parentKey);
    if (group == tree.end())
        return;
    for (const CUIDeviceBean &bean : *group) {
        rows.append(bean);
        if (isRowExpanded(bean))
            appendChildRows(tree, parentKey + QStringList{deviceRowKey(bean)}, rows);
    }
}

void CSolutionDevTableView::refreshRows(const QString &keyword)
{
    m_strKeyword = keyword;
    m_lstShownRows.clear();
    const SolutionDevTree tree = m_pDevTree ? *m_pDevTree : SolutionDevTree();
    QList<CUIDeviceBean> flat;
    m_lstAllDevs.clear();
    for (const CUIDeviceBean &top : tree.value(QStringList())) {
        flat.append(top);
        const QStringList childKey{deviceRowKey(top)};
        if (isRowExpanded(top))
            appendChildRows(tree, childKey, flat);
        // Collected apart from the shown rows: top devices, and the direct children of managed
        // ones, are listed whether or not they are expanded or pass a filter.
        m_lstAllDevs.append(top);
        if (top.m_lDevType == CSolutionMatcher::kManagedDevType)
            m_lstAllDevs.append(tree.value(childKey));
    }
    // The page shortens flat by reference, so this must come after the flattening and before the
    // keyword loop.
    if (m_nKind == CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE)
        emit sigGetFilterDevList(flat);
    // Each row is tested alone, so a matching child stays even when its parent is filtered out.
    // Children of a collapsed row are not in flat and are not searched.
    for (const CUIDeviceBean &bean : qAsConst(flat)) {
        if (!isFilteredOut(bean, keyword))
            m_lstShownRows.append(bean);
    }
    if (m_pModel)
        m_pModel->rowsRebuilt();
}

bool CSolutionDevTableView::isFilteredOut(const CUIDeviceBean &bean, const QString &keyword) const
{
    if (keyword.isEmpty())
        return false;
    QStringList texts{bean.m_strDevName,      bean.m_strIP,      bean.m_strModel,
                      getTargetVersion(bean), bean.m_strVersion, CSolutionDevTableModel::getOperateStatusText(bean)};
    // These two versions have no column in the update check page, so a match there would have no
    // visible cause.
    if (m_nKind == CVXNoFocusDelegate::KIND_SOLUTION_UPGRADE)
        texts << bean.m_oSolutionCase.m_strSolution1 << bean.m_oSolutionCase.m_strSolution2;
    for (const QString &text : qAsConst(texts)) {
        if (text.contains(keyword, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QList<CUIDeviceBean> CSolutionDevTableView::getSelectedDevList() const
{
    QList<CUIDeviceBean> result;
    if (!m_pDevTree || !m_pModel)
        return result;
    const QList<qint64> &selected = m_pModel->selectedIds();
    // A tick can belong to a row that the filter or a collapsed parent now hides; this set keeps
    // such devices out of the result.
    QSet<qint64> shown;
    for (const CUIDeviceBean &row : m_lstShownRows)
        shown.insert(row.m_lDevId);
    for (auto it = m_pDevTree->cbegin(); it != m_pDevTree->cend(); ++it) {
        for (const CUIDeviceBean &bean : it.value()) {
            if (selected.contains(bean.m_lDevId) && shown.contains(bean.m_lDevId))
                result.append(bean);
        }
    }
    return result;
}

bool CSolutionDevTableView::getRowDev(int row, CUIDeviceBean &bean) const
{
    if (row < 0 || row >= m_lstShownRows.size())
        return false;
    bean = m_lstShownRows.at(row);
    return true;
}

void CSolutionDevTableView::soltExpandRow(int row)
{
    if (row < 0 || row >= m_lstShownRows.size())
        return;
    // A copy, because refreshRows() below empties the list this row comes from.
    CUIDeviceBean copy = m_lstShownRows.at(row);
    // Only a row with children expands (its name cell draws the box); a press beside a channel's name
    // changes nothing.
    if (!m_pModel || m_pModel->index(row, 1).data(VX_ROLE_EXPAND).toInt() == 0)
        return;
    setRowExpanded(copy, !isRowExpanded(copy));
    if (m_pDevTree) {
        auto group = m_pDevTree->find(copy.m_lstParentKeys);
        if (group != m_pDevTree->end()) {
            // Channel rows share their recorder's address: the row is found by its id and channel.
            for (CUIDeviceBean &bean : *group) {
                if (bean.m_lDevId == copy.m_lDevId && bean.m_lChannelId == copy.m_lChannelId) {
                    // The copy was toggled above, so it already holds the new state. It goes into
                    // the tree because the rebuild reads the expansion from there; changing the
                    // shown row alone would be lost.
                    setRowExpanded(bean, isRowExpanded(copy));
                    break;
                }
            }
        }
    }
    refreshRows(m_strKeyword);
}

void CSolutionDevTableView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const QModelIndex index = indexAt(event->pos());
        // A press on the empty area drops the current cell and does not reach the base class.
        if (!index.isValid()) {
            if (selectionModel())
                selectionModel()->clearCurrentIndex();
            return;
        }
        viewport()->update();
        // The position inside the name cell: the expand box sits after the row's indent.
        const int x = event->pos().x() - columnViewportPosition(index.column());
        bool ok = false;
        int depth = index.data(VX_ROLE_INDENT).toInt(&ok);
        if (!ok)
            depth = 0;
        // At depth 1 the box answers to x from 20 to 30. The slot rebuilds the rows and resets the
        // model before emit returns, so index must not be used after this.
        if (index.column() == 1 && depth * kIndentPx + kBoxLeft <= x && x <= depth * kIndentPx + kBoxRight)
            emit sigExpandRow(index.row());
    }
    CVXTableView::mousePressEvent(event);
}

int CSolutionDevTableView::logicalColumn(const QModelIndex &index) const
{
    // An invalid index yields no number, so ok stays false and the result is -1, which is no
    // logical column.
    bool ok = false;
    const int logical = index.data(VX_ROLE_CELL_TYPE).toInt(&ok);
    return ok ? logical : -1;
}

qint64 CSolutionDevTableView::rowStatus(int row) const
{
    return (row >= 0 && row < m_lstShownRows.size()) ? m_lstShownRows.at(row).m_lUpgradeStatus : -1;
}

// Button kinds and hover states are separate codes that overlap: 12 is BTN_REUPGRADE but also
// HOVER_REDOWNLOAD. Compare type with the first set and hoverState() with the second.
QString CSolutionDevTableView::getBtnIconPath(int row, int type)
{
    if (type == BTN_REDOWNLOAD)
        return hoverState(row) == HOVER_REDOWNLOAD ? QStringLiteral(":/images/retry_download_active.png")
                                                   : QStringLiteral(":/images/retry_download.png");
    if (type == BTN_REUPGRADE)
        return hoverState(row) == HOVER_REUPGRADE ? QStringLiteral(":/images/retry_upgrade_active.png")
                                                  : QStringLiteral(":/images/retry_upgrade.png");
    return QString();
}

// An empty string means no special colour; just the button under the mouse gets one.
QString CSolutionDevTableView::getBtnTextColor(int row, int type)
{
    if ((type == BTN_REDOWNLOAD && hoverState(row) == HOVER_REDOWNLOAD) ||
        (type == BTN_REUPGRADE && hoverState(row) == HOVER_REUPGRADE))
        return QStringLiteral("#58A1F4");
    return QString();
}

void CSolutionDevTableView::onCellBtnHover(int x, int y, const QModelIndex &index)
{
    if (logicalColumn(index) != CSolutionDevTableModel::COL_OPERATION) {
        resetHoverState();
        return;
    }
    const int row = index.row();
    const QRect rect = operateRect(row);
    const bool inside = rect.left() < x && x < rect.left() + operateWidth() && rect.top() < y && y < rect.bottom();
    if (!inside) {
        update(index);
        return;
    }
    // Only the first kBtnSize pixels form the button. Farther right, up to operateWidth(), the
    // hand cursor still appears but no hover state or tip is set.
    if (x < rect.left() + CVXNoFocusDelegate::kBtnSize) {
        const qint64 status = rowStatus(row);
        if (isReDownloadStatus(status)) {
            setHoverState(row, HOVER_REDOWNLOAD);
            QToolTip::showText(QCursor::pos(), tr("ReDownload"), this);
        } else if (isReUpgradeStatus(status)) {
            setHoverState(row, HOVER_REUPGRADE);
            QToolTip::showText(QCursor::pos(), tr("ReUpgrade"), this);
        }
    }
    setCursor(Qt::PointingHandCursor);
    m_bCursorReset = false;
    update(index);
}

void CSolutionDevTableView::onCellBtnClicked(int x, int, const QModelIndex &index)
{
    if (logicalColumn(index) != CSolutionDevTableModel::COL_OPERATION)
        return;
    const int row = index.row();
    const QRect rect = operateRect(row);
    // The same strip as in onCellBtnHover, with its left edge excluded, so a click acts where the
    // button lights up. Both must change together.
    if (!(rect.left() < x && x < rect.left() + CVXNoFocusDelegate::kBtnSize))
        return;
    // Read at the time of the click; a status in neither list sends no signal. The signals carry
    // the shown row number, which getRowDev() turns into a device.
    const qint64 status = rowStatus(row);
    if (isReDownloadStatus(status))
        emit sigReDownload(row);
    else if (isReUpgradeStatus(status))
        emit sigReUpgrade(row);
}

void CSolutionDevTableView::showToolTip(QModelIndex index)
{
    if (!index.isValid())
        return;
    // The tick column has no tip; showing an empty text hides the one left from the previous cell.
    if (index.column() == 0) {
        QToolTip::showText(QPoint(), QString(), nullptr);
        return;
    }
    QString text;
    const int row = index.row();
    // The text role of such a cell may hold the packed number, so the status text is built from
    // the row instead. rowStatus() gives -1 for a row out of range, which is no progress status,
    // so at(row) is reached with a valid row.
    if (logicalColumn(index) == CSolutionDevTableModel::COL_STATUS && isProgressStatus(rowStatus(row)))
        text = CSolutionDevTableModel::getOperateStatusText(m_lstShownRows.at(row));
    else
        text = index.data(VX_ROLE_TEXT).toString();
    if (text.isEmpty()) {
        QToolTip::showText(QPoint(), QString(), nullptr);
        return;
    }
    // A blank tip first makes the tool tip follow the cursor to the new cell.
    QToolTip::showText(QCursor::pos(), QStringLiteral(" "), this);
    QToolTip::showText(QCursor::pos(), text, this);
}
