#pragma once

// A device's prototype name as the program keeps it, in the bean and in its upgrade files (the device
// template and UpgradeFile.csv): standard Base64 (RFC 4648, "=" padded) of the name the device reports.
// The update check sends that text as "ct" unchanged. Files an earlier release wrote hold the plain name;
// reading a file accepts both and always yields the Base64 form, so "ct" never carries Base64 twice.

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class CDevProtoName
{
    Q_DECLARE_TR_FUNCTIONS(CDevProtoName)
public:
    // The Base64 text lives in a 256-byte area with its terminator: 255 characters, the Base64 of at
    // most 189 bytes of name.
    static constexpr int kMaxBase64 = 255;
    static constexpr int kMaxNameBytes = kMaxBase64 / 4 * 3;

    // The Base64 form of the name a device reports, cut to kMaxNameBytes first.
    static QString fromReported(const QByteArray &name);

    // The Base64 form of a "Device Prototype Name" cell. A cell already in the Base64 form (see
    // isBase64Form) is kept as it is; any other text is the plain name an earlier release wrote and is
    // encoded. False, with the reason, for a name longer than the room the program keeps for it.
    static bool fromFileCell(const QString &cell, QString *base64, QString *reason);

    // Canonical standard Base64 (alphabet, padding and length exact, re-encoding gives the same text)
    // of a printable name: valid UTF-8 without control characters. A plain name is taken for Base64 only
    // when it is all of that, which no name with a blank, "-", "_" or "." is.
    static bool isBase64Form(const QString &text);
};
