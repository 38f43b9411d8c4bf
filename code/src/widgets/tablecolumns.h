#pragma once

// Column helpers of the device tables (device list and device configuration pages).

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
