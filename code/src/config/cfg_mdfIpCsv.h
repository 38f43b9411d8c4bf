#pragma once

// The modify-IP CSV file: one row per device with its current address settings and credentials,
// which the user edits (new address, mask, gateway) and imports again. Ten columns, UTF-8 with a
// byte-order mark, fields joined by "," without quoting, every line ended by "\n". Written by the
// configuration engine's export, read back by the device list page's import.

#include "device/dev_batchEditNetAddrBean.h"

#include <QList>
#include <QString>
#include <QStringList>

class CUIDeviceBean;

namespace mdfipcsv {

// Number of columns of a row; further fields are ignored on reading.
constexpr int kColumns = 10;
// Files larger than this are not read.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// The ten translated column titles (translation context "CCfgCenterThread").
QStringList headerLabels();

// A MAC without ":" gets one before the characters at positions 2, 5, 8, 11 and 14 (each insertion
// counted), so twelve hex digits become six groups; a MAC with a ":" is returned unchanged.
QString macWithColons(const QString &mac);

// Whether a mask or gateway read from a device counts as present (not empty, not "0.0.0.0").
bool isPresentAddress(const QString &text);

// The class mask of an address: empty when the first or last part is 0 or less (or no number),
// "255.0.0.0" for a first part of 1 to 126, "255.255.0.0" for 128 to 191, "255.255.255.0" for 127 and
// above 191.
QString classMask(const QString &ip);

// The gateway proposed for an address and mask: the network address with its last part replaced by
// "1". An empty or unparsable mask reads as all ones.
QString proposedGateway(const QString &ip, const QString &mask);

// Derives mask and gateway for an address whose own are missing; false when the address does not
// have exactly four dotted parts (the device then gets no row).
bool deriveMaskGateway(const QString &ip, QString *mask, QString *gateway);

// A field as written: "," and line breaks would shift the columns of the fixed format, so they are
// dropped from the value.
QString cleanField(const QString &text);

// One row (without line end) for a device and the mask and gateway to write.
QString rowFor(const CUIDeviceBean &device, const QString &mask, const QString &gateway);

// Parses the lines after the header: lines with fewer than ten fields are skipped. The entry's device
// id stays -1.
QList<CBatchEditNetAddrBean> parseRows(const QString &textAfterHeader);

// Reads a file: false when it cannot be opened or is larger than kMaxFileSize. A byte-order mark
// selects UTF-8; a file without one is read as GBK.
bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows);

// Matches every device, in order, with the first row of the same old address, serial number and MAC
// (exact text); the row takes the device's id. Devices without a row are counted in *unmatched.
QList<CBatchEditNetAddrBean> matchDevices(const QList<CBatchEditNetAddrBean> &rows, const QList<CUIDeviceBean> &devices,
                                          int *unmatched);

} // namespace mdfipcsv
