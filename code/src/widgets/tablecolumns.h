#pragma once

// Column helpers of the device tables (device list and device configuration pages).

#include <QList>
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
// header and the rows of the page). When room is short, every data column keeps what it needs except the
// status column, which gives up width down to its title; what still does not fit scrolls sideways, so no
// title, name, address, model, version or MAC is ever cut. A hidden table is left as it is.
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
