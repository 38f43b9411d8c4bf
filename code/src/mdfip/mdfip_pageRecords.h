#pragma once

// What the device list page needs to open the batch network-address dialog and keep its history of
// address changes: the dialog's rows built from the selected devices, the history seeded with the
// first device, the history merged with the rows a dialog hands back, and the dialog's title.

#include "device/dev_batchEditNetAddrBean.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QString>

namespace mdfippage {

// The "Device Status" a row starts with, as the device list shows the device: the result of its last
// address change (33 to 37); else 0 "Logged in" when its last login succeeded and 1 "Not logged in" when
// it failed (by the login state where the status tells neither); -1 (empty) for a device never logged in.
qint64 rowStatus(const CUIDeviceBean &d);
// The table's code of "Not logged in".
constexpr qint64 kRowNotLoggedIn = 1;

// One row per device, in order: id, status (rowStatus), key text
// model + "_" + address, type, old address, mask, gateway, credentials, MAC, serial number, model,
// version, port, channel and login handle; the new address stays empty.
QList<CBatchEditNetAddrBean> recordsFor(const QList<CUIDeviceBean> &devices);

// Seeds the history with device d: the first record whose new address, port and serial number are
// d's takes d's mask and gateway; without one a record (status 34, old and new address d's) is added.
void seedHistory(QList<CBatchEditNetAddrBean> &history, const CUIDeviceBean &d);

// Merges a dialog's rows into the history: an empty history becomes a copy of the rows; otherwise
// each row with status 34 updates every record whose new address is the row's old address, or is
// appended when there is none.
void mergeHistory(QList<CBatchEditNetAddrBean> &history, const QList<CBatchEditNetAddrBean> &rows);

// The dialog's title for the devices (one device: its address; several: their number).
QString dialogTitle(const QList<CUIDeviceBean> &devices);

} // namespace mdfippage
