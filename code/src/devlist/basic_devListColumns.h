#pragma once

// What the device list table and the configuration page's table share about the device columns: the
// width of each column, the column choice stored in res/config.ini, and the status text the filter's
// keyword is matched against.

#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"

#include <QString>

namespace devlistcolumns {

// Width of a device-table column in pixels.
int columnWidth(int column, bool cloudService);
// Column flags from group [ListItems] of res/config.ini; unchanged when "ShowVersion" is unset.
void loadListItems(CUICustomMadeBean &bean);
// The status text the keyword is matched against: the table's text with the progress of uploads and
// upgrades, "--" for statuses without a text of their own.
QString operateStatusKeywordText(const CUIDeviceBean &dev);
// Whether the keyword text of the device's operation status contains the keyword (any case).
bool isOperateStatusMatch(const CUIDeviceBean &dev, const QString &keyword);

} // namespace devlistcolumns
