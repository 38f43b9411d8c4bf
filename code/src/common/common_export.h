#pragma once

// What the program's exports for people share: the folder remembered for them and the CSV field rules.
// The device information export and the capacity export keep one folder between them (group and key
// "DevInfoExportPath" of res/config.ini).

#include <QString>

// The remembered export folder, ending in "/"; the user's home folder when none is stored.
QString readExportPath();

// Remembers the folder of the chosen file (up to and including its last "/") and answers it.
QString writeExportPath(const QString &chosenFile);

// RFC 4180: a field holding a comma, a double quote, CR or LF is enclosed in double quotes with its
// quotes doubled; other fields are written as they are.
QString csvField(const QString &text);

// A field of text that came from outside (a device, a server): a leading "=", "+", "-" or "@" gets an
// apostrophe, so a spreadsheet shows it instead of running it, then the RFC 4180 rule applies.
QString csvTextField(const QString &text);
