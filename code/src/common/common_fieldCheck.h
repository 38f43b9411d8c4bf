#pragma once

// Checks of single fields that every reader of outside files shares: ports, dotted IPv4 addresses, host
// names, bounded integers, control and disguising characters (CCsvRowCheck reads a whole row with them). A value is
// checked before it is used in any arithmetic, so a file can never make a reader overflow or send a wrapped value to a
// device.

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

    // A character that lets a text disguise itself: the bidi embeddings, overrides and isolates
    // (U+202A-U+202E, U+2066-U+2069), which reorder what follows them ("Cam\u202Egpj.exe" shows as
    // "Camexe.jpg"), and the invisible U+200B, U+2060 and U+FEFF, which hide inside a name. Every other
    // format character belongs to ordinary text and passes: the joiners U+200C/U+200D of Persian and
    // Indic names and of emoji, the marks U+200E/U+200F of Hebrew and Arabic text, the soft hyphen.
    // The one rule every typed, imported and shown text is held to.
    static bool isDisguisingChar(uint ucs4);
    // The first one in the text, or 0 when there is none.
    static uint firstDisguisingChar(const QString &text);

    // The one rule for a name or text that a user types or imports for a device or a project: empty
    // when the text is acceptable, else the reason for the user (a control character, or a disguising
    // character named by its code point).
    static QString textFault(const QString &text);

    // Text a device supplied, as a table or label shows it: every disguising character written out as
    // "<U+XXXX>", so that it can never disguise a row. The stored value stays unchanged.
    static QString shownText(const QString &text);
    // "U+202E" for a code point.
    static QString codePointText(uint ucs4);

    // A server address: a dotted address as isDottedIPv4 takes it, or a host name of dot-separated
    // labels of 1 to 63 letters, digits and hyphens (no hyphen first or last), at most 253 characters
    // in all, whose last label is not a number (decimal or "0x" hexadecimal), so that no resolver reads
    // a name such as "0x7f.1" as an address. Text of digits and dots only must be an address, so
    // "192.168.1.010" is neither; paths, formulas and blanks are never a host.
    static bool isHostNameOrAddress(const QString &text);

    // A server a device is to report to: a host name as above, or a dotted address that names one
    // host (not "0.0.0.0", the broadcast address, a multicast or reserved address, nor loopback off
    // the simulated site; see checkIPRange).
    static bool isServerAddress(const QString &text);
};
