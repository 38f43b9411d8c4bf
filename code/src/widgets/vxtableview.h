#pragma once

// Base of the program's table views: whole-row extended selection, no grid, no vertical header,
// sorting by header clicks, check marks in column 0 that follow the selection, a tool tip with the full
// text of the cell under the mouse, and an operation cell in which each row shows small icon buttons.
// The base keeps, per row, where the delegate painted the buttons and which one is hovered; derived
// views say which icons to show and what a click does.

#include <QTableView>
#include <QVector>

class CVXTableModel;

class CVXTableView : public QTableView
{
    Q_OBJECT
public:
    explicit CVXTableView(QWidget *parent = nullptr);
    ~CVXTableView() override;

    CVXTableModel *getModel() const;
    void setModel(QAbstractItemModel *model) override;

    void resetHoverState();
    void setOperateRect(const QRect &rect, const QModelIndex &index);
    void setSortColumn(int column);
    void setSortIndicator(int column, Qt::SortOrder order);
    void setOperateIconCount(int count);
    // Gives the columns their widths, each at least as wide as its title with `padding` to spare (room
    // for the sort arrow), measured in the header's font once its look is applied; the table scrolls
    // sideways where the columns do not fit.
    void setColumnWidthsFittingTitles(const QVector<int> &widths, int padding);
    int operateIconCount() const { return m_nBtnCount; }
    int operateWidth() const { return m_nOperateWidth; }
    void setCheckColumnOn(bool on) { m_bCheckColumn = on; }

    // Per-row state, sized to the rows; rows outside it read as empty and are never written.
    QRect operateRect(int row) const;
    int hoverState(int row) const;
    void setHoverState(int row, int state);
    int hoverRow() const { return m_nHoverRow; }
    bool cursorReset() const { return m_bCursorReset; }

    // Resource path of the icon of button `type` in `row`, empty for types the view does not show.
    virtual QString getBtnIconPath(int row, int type) = 0;
    // "#58A1F4" for the hovered button of the row, else empty.
    virtual QString getBtnTextColor(int row, int type) = 0;
    virtual void onCellBtnClicked(int x, int y, const QModelIndex &index) = 0;
    virtual void onCellBtnHover(int x, int y, const QModelIndex &index) = 0;
    // The operation button of the cell under (x, y), or -1. A press on a button acts on its row alone:
    // the selection, the check marks and the scroll position stay as they are.
    virtual int cellBtnAt(int x, int y, const QModelIndex &index) const;

signals:
    void mouse_over_reset();

public slots:
    void onHeaderClicked(int section);
    void showToolTip(const QModelIndex &index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The arrows, paging keys and Ctrl+A select rows as clicks do, and the checks follow them the same way.
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The view shows its own tips as the pointer moves (cell texts, operation buttons). Qt's delayed
    // tool-tip request would answer the model's empty tool-tip role and hide them while the pointer
    // rests; the request is taken here, so a tip stays as long as the pointer does.
    bool viewportEvent(QEvent *event) override;

    // Sets the check column to follow the selected rows; only rows whose state changes are written.
    void syncChecksToSelection();
    // A left or right click on a cell: clears the current index off the cells, and for a left click
    // outside the check column syncs the checks and answers true with the clicked cell.
    bool syncChecksOnClick(QMouseEvent *event, QModelIndex &index);
    bool m_bCursorReset;

private:
    void clearHoverOfHoverRow();
    void ensureRowState(int row);
    // Whether a left press is on an operation button; the row becomes current without scrolling.
    bool takeButtonPress(QMouseEvent *event, QModelIndex &index);

    bool m_bCheckColumn;
    // The press being handled went to an operation button: its release and double click are ours too.
    bool m_bButtonPress = false;
    QVector<QRect> m_operateRects;
    QVector<int> m_hoverStates;
    int m_nHoverRow;
    int m_nBtnCount;
    int m_nOperateWidth;
};
