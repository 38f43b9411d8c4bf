#pragma once

// Checks of single fields that every reader of outside files shares: ports, dotted IPv4 addresses, host
// names, bounded integers and control characters (CCsvRowCheck reads a whole row with them). A value is checked before
// it is used in any arithmetic, so a file can never make a reader overflow or send a wrapped value to a device.

#include <QCoreApplication>
#include <QString>

class CFieldCheck
{
    Q_DECLARE_TR_FUNCTIONS(CFieldCheck)
public:
    enum PortCheck
    {
        PortOk = 0,
        PortEmpty,
        PortNotNumber,
        PortOutOfRange
    };

    // A port field (blanks around it ignored): PortOk with the port in *port for 1 to 65535.
    static PortCheck checkPort(const QString &text, int *port);

    // The message for a failed check; emptyMessage is the caller's own text for an empty field.
    static QString portMessage(PortCheck check, const QString &emptyMessage);

    // Four dotted decimal parts of 0 to 255, digits only, no leading zero ("010.1.1.1" is refused, so
    // no reader can take it as octal).
    static bool isDottedIPv4(const QString &text);

    // A decimal integer (optional sign, blanks around it ignored) within [min, max]. False leaves
    // *value unchanged.
    static bool toBoundedInt(const QString &text, qint64 min, qint64 max, qint64 *value);

    // A control character: C0, DEL, C1, line or paragraph separator.
    static bool isControlChar(QChar c);
    // Whether the text holds one; no device name or other text for a device may.
    static bool hasControlChar(const QString &text);

    // A server address: a dotted address as isDottedIPv4 takes it, or a host name of dot-separated
    // labels of 1 to 63 letters, digits and hyphens (no hyphen first or last), at most 253 characters
    // in all. Text of digits and dots only must be an address, so "192.168.1.010" is neither; paths,
    // formulas and blanks are never a host.
    static bool isHostNameOrAddress(const QString &text);
};
