#pragma once

// Values of the platform's native settings store (the Windows registry). The program reads a few of
// them (processor and graphics names, the installation records of the maker's companion apps); on any
// other platform they do not exist and read empty.

#include <QString>

// The text under key in the native settings location; empty when there is none or off Windows.
QString readNativeSetting(const QString &location, const QString &key);
