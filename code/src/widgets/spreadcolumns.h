#pragma once

// Shares a device table's width among its columns so that every column shows and no horizontal scroll
// bar appears: the fixed columns (check marks, operation icons) keep their widths and the data columns
// share the rest, each in proportion to what its texts need (its header and the rows of the page). When
// room is short, the columns that need least keep all they need and the widest give up the rest. A
// hidden table is left as it is.

#include <QSet>

#include <functional>

class QTableView;

void spreadSpareColumnWidth(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth);
