#pragma once

// File names built from outside text (device fields, server replies, URLs): reduced to safe characters
// and kept inside the folder the user chose, so that no name can climb out of it or name a device file.

#include <QString>

// A part of a file name made of outside text: only ASCII letters and digits, '.', '-' and '_' stay,
// every other character becomes '_' (also '@', on which spreadsheets and some file shares trip); a part
// of dots only (or an empty one) becomes "_".
QString safeFileNamePart(const QString &text);

// The folder, "/" and the name, when that file lies directly inside the folder; empty otherwise.
QString fileInFolder(const QString &folder, const QString &name);

// The extension of a device's configuration file exported under a file password; plain configuration
// files end in ".tgz" or ".xml". The import asks for the password of a file without either.
inline QString protectedConfigExtension()
{
    return QStringLiteral(".enc");
}
