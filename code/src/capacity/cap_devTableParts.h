#pragma once

// What the capacity import dialog and the two device panels build alike: the keyword field with its
// embedded clear button, and the device table made by the factory (type 2) with its delegate.

#include "device/dev_deviceBean.h"

#include <QList>

class CCapWgtTableModel;
class CCapWgtTableView;
class CEmbedBtn;
class QLineEdit;

namespace CapDevTable {

// Placeholder "Please enter keywords" and an embedded clear button at the right end (inactive icon,
// disabled, arrow cursor).
CEmbedBtn *setUpKeywordField(QLineEdit *edit);

// With a keyword the button shows the clear icon and is enabled; without one it is inactive.
void showKeywordState(CEmbedBtn *button, bool hasKeyword);

// The table's model over the rows (the factory's type 2, column 1 compared as addresses), its delegate,
// sorting with the indicator on column 1, 48-pixel rows and the given column widths.
CCapWgtTableModel *setUpTable(CCapWgtTableView *view, QList<CUIDeviceBean> *rows, const QList<int> &widths);

// True when the keyword is empty or the device's address or model holds it (any letter case).
bool matchesKeyword(const CUIDeviceBean &device, const QString &keyword);

} // namespace CapDevTable
