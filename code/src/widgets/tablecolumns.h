#pragma once

// Column helpers of the program's tables: the device tables of the device list and configuration pages,
// and the smaller tables that share their widths the same way.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class CUICustomMadeBean;
class QTableView;

// Gives every column of a device table its width and hides the optional columns the choice leaves out
// (version, MAC, serial number, subnet mask, gateway, port), then shares the spare width.
void applyDeviceColumns(QTableView *view, const CUICustomMadeBean &choice, const QSet<int> &fixedColumns,
                        const std::function<int(int)> &width);

// Shares a device table's width among its columns: the fixed columns (check marks, operation icons) keep
// their widths and the data columns share the rest, each in proportion to what its texts need (its
// header and the rows of the page). When room is short the columns still fit: the longest texts are cut
// first, down to a width that every column's title keeps, and a cut text shows whole as its cell's tool
// tip; only titles that do not fit scroll sideways. A hidden table is left as it is.
void spreadSpareColumnWidth(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth);

// Widens each of the columns that is narrower than its title and the texts of its first rows need (in
// the 12 px cell font the delegates draw with). For tables whose widths are shares of the page: columns
// of the list wider than their texts then give back what the table would otherwise scroll, and what
// still does not fit scrolls sideways rather than being cut.
void widenColumnsToTexts(QTableView *view, const QList<int> &columns);

// The width a cell of the table needs to show the text whole (in the 12 px cell font the delegates
// draw with, their insets included): for columns whose texts change while the table is shown, such
// as addresses typed in place or statuses still to come.
int cellWidthForText(const QTableView *view, const QString &text);

// The width a table needs to show every title and the texts of its first rows whole: the fixed
// columns' widths and each shown data column's need. For dialogs that grow to their table.
int neededTableWidth(const QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth);

// Keeps a table's columns shared over its width as spreadSpareColumnWidth does, whenever its viewport is
// resized or shown and whenever its rows change: for tables whose page or dialog gives them a width of
// their own. Made after the view has its model; a child of the view.
class CColumnFitter : public QObject
{
    Q_OBJECT
public:
    CColumnFitter(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth);

    // Shares the width now (after columns were hidden or shown).
    void fit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QTableView> m_pView;
    QSet<int> m_fixedColumns;
    std::function<int(int)> m_fixedWidth;
};
