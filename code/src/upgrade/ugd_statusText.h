#pragma once

// The upgrade tables' own readings of a status code. Each repeats the device list's text of a code
// (getOperateStatusText) except where its table says otherwise:
// - the custom upgrade page (CCustomUgdTableModel::getOperateStatusText) and the solution tables
//   (CSolutionDevTableModel::getOperateStatusText) read the bean's upgrade status and show the upload
//   and upgrade steps with their percentage;
// - the local and online upgrade tabs read the operation status and show the progress in place of the
//   codes that have no sentence of their own there.
// Texts a table words differently are translated in that table's context.

#include <QString>
#include <QVariant>

class CUIDeviceBean;

// The custom upgrade page's text of the bean's upgrade status (context "CCustomUgdTableModel").
QString customUgdStatusText(const CUIDeviceBean &bean);

// The solution tables' text of the bean's upgrade status (context "CSolutionDevTableModel"); the
// percentage of 17, 20 and 21 shows only for a device with both a package path and channel paths.
QString solutionUgdStatusText(const CUIDeviceBean &bean);

// The progress as the upgrade tabs show it: the number, or "--" for 0.
QString ugdProgressText(const CUIDeviceBean &bean);

// The upgrade tabs' text of the bean's operation status (context "CUgdWgtTableModel"): an invalid
// value (an empty cell) for 13, the progress for the codes without a sentence there.
QVariant ugdWgtStatusText(const CUIDeviceBean &bean);
