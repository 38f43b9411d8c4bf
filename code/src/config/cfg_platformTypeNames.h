#pragma once

// The names under which the lists of the program offer the two platform communication types of an
// intelligent server, and the words that explain them: the advanced dialog's server page and the
// server-settings import and export show the same names. The protocol words the CSV files carry are
// another matter (CPlatformCsv); these are only what the user reads.

#include <QCoreApplication>
#include <QString>

class CPlatformTypeNames
{
    Q_DECLARE_TR_FUNCTIONS(CPlatformTypeNames)
public:
    // The maker's platform protocol: "ZEQ", or "ZQ-V2" (never translated) in a customised build.
    static QString platformProtocol();
    // The video and image database, named by its standard and what it is.
    static QString imageDatabase();
    // A tool tip that explains both.
    static QString explanation();
};
