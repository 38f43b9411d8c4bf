#pragma once

// Checks of single fields that every reader of outside files shares: ports, dotted IPv4 addresses and
// bounded integers. A value is checked before it is used in any arithmetic, so a file can never make
// a reader overflow or send a wrapped value to a device.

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
};
