#pragma once

// The modify-IP CSV file: one row per device with its current address settings and credentials,
// which the user edits (new address, mask, gateway) and imports again. Ten columns, UTF-8 with a
// byte-order mark, fields joined by ",", every line ended by "\n". The password is quoted (RFC 4180) so
// that any password comes back as it was; the other fields are written without separators and line
// breaks. Written by the configuration engine's export, read back by the device list page's import,
// which also takes the unquoted form older versions wrote.

#include "common/common_csv.h"
#include "device/dev_batchEditNetAddrBean.h"

#include "orvexsdk.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CUIDeviceBean;

class CCsvWriter;

namespace mdfipcsv {

// Number of columns of a row; further fields are ignored on reading.
constexpr int kColumns = 10;
// Files larger than this are not read, nor lines past kMaxLines.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr int kMaxLines = 100000;
// Bytes the device's address-change record holds for the user name and the password.
constexpr int kMaxCredentialBytes = ORVEX_MODIFY_ADDR_TEXT_LEN;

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

// Adds a device's row with the mask and gateway to write to a file in the program's fixed form: ","
// and line breaks dropped from the texts, a formula-like text (a serial number "=1+2") behind a tab,
// the password quoted.
void addRow(CCsvWriter &writer, const CUIDeviceBean &device, const QString &mask, const QString &gateway);

// The same row as text, without line end.
QString rowFor(const CUIDeviceBean &device, const QString &mask, const QString &gateway);

// Parses a file's text, its first line being the header: lines with fewer than ten fields are
// skipped. Every row is read through CCsvRowCheck: the old address dotted, the device type a 32-bit
// code, the port 1 to 65535, the new address, mask and gateway held to the rules of every address
// change (CNetAddressRules), the user name and password within the device record's room; a row that
// breaks one is refused into *errors with its line, column and reason (and logged), so nothing is
// sent for its device. The entry's device id stays -1. *lines, when given, gets the line (1-based) of
// each row returned.
QList<CBatchEditNetAddrBean> parseRows(const QString &text, QList<CsvRowError> *errors = nullptr,
                                       QList<int> *lines = nullptr);

// The same, handing each row to sink with its line as the row is read instead of keeping it, so that a
// reader that keeps only some rows never holds the whole file's.
using RowSink = std::function<void(const CBatchEditNetAddrBean &row, int line)>;
void parseRows(const QString &text, const RowSink &sink, QList<CsvRowError> *errors);

// Reads a file: false when it cannot be opened or is larger than kMaxFileSize. A byte-order mark or
// valid UTF-8 reads as UTF-8; anything else as GBK.
bool readFile(const QString &path, QList<CBatchEditNetAddrBean> *rows, QList<CsvRowError> *errors = nullptr,
              QList<int> *lines = nullptr);
// The same, each row handed to sink as it is read.
bool readFile(const QString &path, const RowSink &sink, QList<CsvRowError> *errors = nullptr);

// Matches every device, in order, with the first row of the same old address and serial number (exact
// text) and MAC (hex digits compared without separators or letter case; CMdfIpRowMatch, which also
// matches while a file is read); the row takes the device's id. Devices without a row are counted in
// *unmatched. *rowIndexes, when given, gets the index in rows of each entry returned.
QList<CBatchEditNetAddrBean> matchDevices(const QList<CBatchEditNetAddrBean> &rows, const QList<CUIDeviceBean> &devices,
                                          int *unmatched, QList<int> *rowIndexes = nullptr);

} // namespace mdfipcsv
