/*
 * Keeps a table's whole-row selection, its check marks in column 0 and the hover state of its row
 * buttons in step as mouse and keyboard events arrive. A press is first offered to
 * takeButtonPress; only one that hits no button goes on to Qt's selection code, after which the
 * checks are written from the resulting selection. m_bButtonPress carries that decision from the
 * press or double click to the release that follows. Button rectangles and hover states sit in two
 * vectors indexed by row, which grow together in ensureRowState and are emptied when a model is
 * set.
 */
#include "widgets/vxtableview.h"

#include "common/common_def.h"
#include "widgets/vxstylesheet.h"
#include "widgets/vxtablemodel.h"

#include <QApplication>

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QToolTip>

namespace {
// The tool tip of column 9 is left out for plain numbers (the port column of the device tables).
constexpr int kNumberColumn = 9;
} // namespace

CVXTableView::CVXTableView(QWidget *parent)
    : QTableView(parent)
    , m_bCursorReset(true)
    , m_bCheckColumn(true)
    , m_nHoverRow(0)
    , m_nBtnCount(0)
    , m_nOperateWidth(0)
{
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->hide();
    // syncChecksToSelection relies on whole-row selection: selectedRows(0) lists only rows that
    // are selected in full.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setShowGrid(false);
    setAttribute(Qt::WA_MouseTracking);
    // Without tracking, move events would come only while a button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    setSortingEnabled(true);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CVXTableView::onHeaderClicked);

    // Selected rows take the palette's light selection blue, so the delegate's dark text stays legible.
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, COLOR_SELECT_BG);
    pal.setColor(QPalette::HighlightedText, COLOR_TEXT_BLACK);
    setPalette(pal);
    // Our flat header, used while the application style sheet has no rules for headers.
    if (!qApp->styleSheet().contains(QLatin1String("QHeaderView")))
        horizontalHeader()->setStyleSheet(namedStyleSheet(QStringLiteral("tableHeaderFallback")));
}

CVXTableView::~CVXTableView() = default;

// Null when no model is set or the model is not a CVXTableModel.
CVXTableModel *CVXTableView::getModel() const
{
    return qobject_cast<CVXTableModel *>(model());
}

void CVXTableView::setModel(QAbstractItemModel *model)
{
    QTableView::setModel(model);
    m_operateRects.clear();
    m_hoverStates.clear();
    if (model) {
        // Rows change places on a reset (sorting): a hover state must not stay with the old position.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            // Zeroes the states but keeps the vector's size; the rectangles stay until the rows
            // are painted again.
            m_hoverStates.fill(0);
            m_bCursorReset = true;
        });
    }
}

void CVXTableView::ensureRowState(int row)
{
    // Grows with the rows the delegate paints; never a fixed bound that a large table could pass.
    if (row >= m_operateRects.size()) {
        // Sizing to the whole model at once avoids a resize for each further row: with 500 rows,
        // painting row 0 already gives 500 entries. New entries start as a null rectangle and
        // state 0.
        const int size = qMax(row + 1, model() ? model()->rowCount() : 0);
        m_operateRects.resize(size);
        m_hoverStates.resize(size);
    }
}

QRect CVXTableView::operateRect(int row) const
{
    return (row >= 0 && row < m_operateRects.size()) ? m_operateRects.at(row) : QRect();
}

int CVXTableView::hoverState(int row) const
{
    return (row >= 0 && row < m_hoverStates.size()) ? m_hoverStates.at(row) : 0;
}

void CVXTableView::setHoverState(int row, int state)
{
    // Rows past the model's end are refused, so a stale row number cannot make the vectors grow.
    if (row < 0 || !model() || row >= model()->rowCount())
        return;
    ensureRowState(row);
    m_hoverStates[row] = state;
}

void CVXTableView::clearHoverOfHoverRow()
{
    if (m_nHoverRow >= 0 && m_nHoverRow < m_hoverStates.size())
        m_hoverStates[m_nHoverRow] = 0;
}

void CVXTableView::resetHoverState()
{
    clearHoverOfHoverRow();
    setCursor(Qt::ArrowCursor);
    m_bCursorReset = true;
}

void CVXTableView::setOperateRect(const QRect &rect, const QModelIndex &index)
{
    if (!index.isValid() || index.row() < 0)
        return;
    ensureRowState(index.row());
    m_operateRects[index.row()] = rect;
}

// Sorting is enabled, so moving the indicator also sorts the model by that column.
void CVXTableView::setSortColumn(int column)
{
    horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

void CVXTableView::setSortIndicator(int column, Qt::SortOrder order)
{
    horizontalHeader()->setSortIndicator(column, order);
}

void CVXTableView::setColumnWidthsFittingTitles(const QVector<int> &widths, int padding)
{
    // The style sheet's font applies only once the header is polished; measuring earlier could use
    // the wrong font.
    horizontalHeader()->ensurePolished();
    const QFontMetrics titleMetrics(horizontalHeader()->font());
    for (int column = 0; column < widths.size(); ++column) {
        const QString title = model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
        // A wanted width of 80 with a title of 90 pixels and a padding of 20 gives 110; a title of
        // 40 pixels leaves it at 80. Without a model the title counts as empty.
        setColumnWidth(column, qMax(widths.at(column), titleMetrics.horizontalAdvance(title) + padding));
    }
}

void CVXTableView::setOperateIconCount(int count)
{
    m_nBtnCount = count;
    // Each icon takes 32 pixels, less 8 after the last one: 3 icons give 88, 1 gives 24, and none
    // gives 0 rather than -8.
    m_nOperateWidth = count < 1 ? 0 : 32 * count - 8;
}

void CVXTableView::onHeaderClicked(int section)
{
    // Pressing the check column's title hides the sort arrow, and pressing another title brings it
    // back. With m_bCheckColumn off, column 0 keeps the arrow too.
    horizontalHeader()->setSortIndicatorShown(!(section == 0 && m_bCheckColumn));
}

void CVXTableView::syncChecksToSelection()
{
    QAbstractItemModel *m = model();
    if (!m || !selectionModel())
        return;
    // A set keeps the lookup for each row constant, so a large selection does not make the loop
    // below quadratic.
    QSet<int> selectedRows;
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    for (const QModelIndex &index : selected)
        selectedRows.insert(index.row());
    const int rows = m->rowCount();
    for (int row = 0; row < rows; ++row) {
        const QModelIndex cell = m->index(row, 0);
        const int wanted = selectedRows.contains(row) ? Qt::Checked : Qt::Unchecked;
        // With rows 1 and 3 selected and rows 1 and 2 checked, only row 2 (to unchecked) and row 3
        // (to checked) are written; row 1 causes no model change.
        if (m->data(cell, Qt::CheckStateRole).toInt() != wanted)
            m->setData(cell, wanted, Qt::CheckStateRole);
    }
}

bool CVXTableView::syncChecksOnClick(QMouseEvent *event, QModelIndex &index)
{
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)
        return false;
    index = indexAt(event->pos());
    if (!index.isValid()) {
        // mouseMoveEvent takes a missing current index as the sign to drop the hover state and the
        // cursor shape.
        if (selectionModel())
            selectionModel()->clearCurrentIndex();
        return false;
    }
    // A click in column 0 must not sync, or the selection would overwrite the check marks there.
    if (event->button() == Qt::RightButton || index.column() == 0)
        return false;
    syncChecksToSelection();
    return true;
}

int CVXTableView::cellBtnAt(int, int, const QModelIndex &) const
{
    // With no buttons by default, takeButtonPress declines each press and the ordinary selection
    // path runs.
    return -1;
}

bool CVXTableView::takeButtonPress(QMouseEvent *event, QModelIndex &index)
{
    // Presses with Ctrl or Shift are left to Qt, so they still extend the selection even over a
    // button.
    if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier)
        return false;
    index = indexAt(event->pos());
    if (!index.isValid() || cellBtnAt(event->pos().x(), event->pos().y(), index) < 0)
        return false;
    // The row's commands read the current row; making it current must neither select nor scroll.
    if (selectionModel()) {
        // The earlier auto-scroll setting is put back afterwards, as the view may have had it off.
        const bool scroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(scroll);
    }
    event->accept();
    return true;
}

void CVXTableView::mousePressEvent(QMouseEvent *event)
{
    QModelIndex index;
    m_bButtonPress = takeButtonPress(event, index);
    if (m_bButtonPress) {
        onCellBtnClicked(event->pos().x(), event->pos().y(), index);
        return;
    }
    // Qt must update the selection before syncChecksOnClick reads it; in the other order the
    // checks would lag one click behind.
    QAbstractItemView::mousePressEvent(event);
    if (syncChecksOnClick(event, index))
        onCellBtnClicked(event->pos().x(), event->pos().y(), index);
}

void CVXTableView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of a button press ends here. Passed on, it would reach syncChecksOnClick and
    // rewrite the check marks from the selection, though the press left both alone.
    if (m_bButtonPress) {
        m_bButtonPress = false;
        event->accept();
        return;
    }
    QAbstractItemView::mouseReleaseEvent(event);
    QModelIndex index;
    // Syncs again because dragging may have extended the selection since the press. The result is
    // ignored, so onCellBtnClicked does not run a second time.
    syncChecksOnClick(event, index);
}

void CVXTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double click on a button is taken like the first (its command runs once).
    QModelIndex index;
    // Sets the flag again, since the first release cleared it and a second release is still to
    // come.
    m_bButtonPress = takeButtonPress(event, index);
    if (!m_bButtonPress)
        QTableView::mouseDoubleClickEvent(event);
}

void CVXTableView::keyPressEvent(QKeyEvent *event)
{
    QItemSelectionModel *selection = selectionModel();
    const QModelIndexList before = selection ? selection->selectedRows(0) : QModelIndexList();
    QTableView::keyPressEvent(event);
    // Syncs only if the key changed the selected rows, so check marks that differ from the
    // selection survive other keys. The pointer comparison skips the case where handling the key
    // replaced the selection model, as the earlier list would then belong to another one.
    if (selection && selection == selectionModel() && selection->selectedRows(0) != before)
        syncChecksToSelection();
}

void CVXTableView::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseMoveEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!currentIndex().isValid()) {
        clearHoverOfHoverRow();
        setCursor(Qt::ArrowCursor);
        m_bCursorReset = true;
    }
    if (index.isValid()) {
        if (index.row() != m_nHoverRow) {
            // The old row is cleared before m_nHoverRow moves on; afterwards its number would be
            // lost and its button would stay marked as hovered.
            clearHoverOfHoverRow();
            m_nHoverRow = index.row();
        }
        onCellBtnHover(event->pos().x(), event->pos().y(), index);
    } else {
        emit mouse_over_reset();
    }
}

void CVXTableView::leaveEvent(QEvent *event)
{
    clearHoverOfHoverRow();
    setCursor(Qt::ArrowCursor);
    m_bCursorReset = true;
    emit mouse_over_reset();
    // Drawn with whatever else the turn changes: a click right after leaving the table (on a button
    // beside it) would otherwise pay for drawing every visible row first.
    viewport()->update();
    QTableView::leaveEvent(event);
}

bool CVXTableView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        event->accept();
        return true;
    }
    return QTableView::viewportEvent(event);
}

void CVXTableView::showToolTip(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.column() == 0) {
        // An empty text makes QToolTip hide a tip still showing from another cell.
        QToolTip::showText(QPoint(), QString(), nullptr);
        return;
    }
    const QString text = index.data(VX_ROLE_TEXT).toString();
    bool isNumber = false;
    const qlonglong value = text.toLongLong(&isNumber);
    // The text must read back unchanged to count as a plain number: "8000" does, while "080" reads
    // back as "80" and keeps its tip.
    const bool plainNumber = isNumber && QString::number(value) == text;
    if (text.isEmpty() || (index.column() == kNumberColumn && plainNumber)) {
        QToolTip::showText(QPoint(), QString(), nullptr);
        return;
    }
    // A blank tip first makes the tool tip move to the new cell.
    QToolTip::showText(QCursor::pos(), QStringLiteral(" "), this);
    QToolTip::showText(QCursor::pos(), text, this);
}
