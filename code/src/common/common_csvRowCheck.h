#pragma once

// Checked reading of the cells of one imported row: numbers within their range, choices of an
// enumeration, texts within their field's room and free of control characters, addresses, host names
// and ports. The first cell that fails gives the row's refusal (its line, its column and the reason for
// the user); a reader asks ok() once it has read every cell it needs and never uses a refused row, so no
// value is ever cut, wrapped or read as 0 in place of what the user typed. Every reader of imported
// files reads its cells through it.

#include "common/common_csv.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class CCsvRowCheck
{
    Q_DECLARE_TR_FUNCTIONS(CCsvRowCheck)
public:
    explicit CCsvRowCheck(const CsvRecord &record);

    // The cell of a column (0-based) as it is; empty past the end of the row.
    QString cell(int column) const;

    // A decimal integer within [min, max] (blanks around it ignored); rangeReason, when given, replaces
    // the reason for a number out of the range.
    qint64 number(int column, qint64 min, qint64 max, const QString &rangeReason = QString());
    // The same, and an empty cell gives emptyValue.
    qint64 optionalNumber(int column, qint64 min, qint64 max, qint64 emptyValue);
    // A decimal integer that is one of the choices (in ascending order).
    qint64 choice(int column, const QVector<qint64> &choices);
    // A text of at most maxBytes UTF-8 bytes without control characters or disguising characters
    // (CFieldCheck::textFault). The tab a fixed-format file puts before a formula-like text is removed.
    QString text(int column, int maxBytes);
    // A secret (a password may hold any character) of at most maxBytes UTF-8 bytes.
    QString secret(int column, int maxBytes);
    // A dotted IPv4 address without leading zeros.
    QString address(int column);
    // A server address (CFieldCheck::isServerAddress: a host name, or a dotted address of one host) of
    // at most maxBytes bytes.
    QString host(int column, int maxBytes);
    // An address a row only stores for a device (its present mask or gateway, as the device holds it):
    // empty, or a dotted IPv4 address as isDottedIPv4 takes it, whatever its value ("0.0.0.0", an
    // address outside the device's subnet). Nothing is sent to the device, so the rules of changing an
    // address do not apply; kindReason is the refusal of a cell that is no address.
    QString storedAddress(int column, const QString &kindReason);
    // A port of 1 to 65535.
    int port(int column);
    // A device-type code as the device reports it and the login record carries it: 0 to 2^31 - 1.
    qint64 deviceType(int column);

    // A device's new address, subnet mask and gateway, read from three columns and held to the rules
    // every address change keeps (CNetAddressRules); a fault refuses the row at the column it is about.
    struct NetAddress
    {
        QString ip, mask, gateway;
    };
    NetAddress netAddress(int ipColumn, int maskColumn, int gatewayColumn);

    // Refuses the row for a column with the reader's own reason; only the first refusal is kept.
    void refuse(int column, const QString &reason);

    bool ok() const { return m_error.strReason.isEmpty(); }
    // The refusal: the row's line, the column (1-based) and the reason.
    const CsvRowError &error() const { return m_error; }

private:
    // False once the row is refused: later cells are not read.
    bool reading() const { return ok(); }
    bool fitsRoom(int column, const QString &value, int maxBytes);
    // The cell, trimmed, into *value when it is an integer of any size; else the row is refused.
    bool isInteger(int column, QString *value);

    const CsvRecord &m_record;
    CsvRowError m_error;
};
