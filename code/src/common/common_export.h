#pragma once

// The folder the program's exports for people are proposed in: the device information export and the
// capacity export keep one between them (group and key "DevInfoExportPath" of res/config.ini).

#include <QString>

// The remembered export folder, ending in "/"; the user's home folder when none is stored.
QString readExportPath();

// Remembers the folder of the chosen file (up to and including its last "/") and answers it.
QString writeExportPath(const QString &chosenFile);
