#pragma once

// The column vocabulary of the program's upgrade CSV files (the upgrade template, the task file, the
// package list of a check-and-download batch, the upgrade report): the column codes, their header
// texts (translated in the upgrade dialog's context) and a device's value in each column. The files
// separate fields by "," and end lines with "\n"; fields the program reads back have their separators
// and line breaks removed, passwords are quoted instead (see writeLine).

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

class CUIDeviceBean;

enum UPGRADE_COLUMN_E
{
    UPGRADE_COLUMN_IP = 0,
    UPGRADE_COLUMN_PORT = 1,
    UPGRADE_COLUMN_USER = 2,
    UPGRADE_COLUMN_PASSWORD = 3,
    UPGRADE_COLUMN_MODEL = 4,
    UPGRADE_COLUMN_VERSION = 5,
    UPGRADE_COLUMN_SERIAL = 6,
    UPGRADE_COLUMN_PROTO_NAME = 7,
    UPGRADE_COLUMN_TYPE = 8,
    UPGRADE_COLUMN_PATH = 9,
    UPGRADE_COLUMN_RESULT = 10
};

class CCsvWriter;

class CUpgradeColumns
{
    Q_DECLARE_TR_FUNCTIONS(CDeviceUpgrade)
public:
    // The translated header of a column code; empty for any other code.
    static QString getColumnName(int column);
    // The first two lines of such a file: its kind, then the header of the columns.
    static void writeHeader(CCsvWriter &writer, int kind, const QList<int> &columns);

    // One text per column code, in the order given: the bean's fields (port and type in decimal, the
    // password scrambled with the program's CSV scrambler), the result text for 10, empty for others.
    static QStringList getRowData(const CUIDeviceBean &bean, const QList<int> &columns);

    // One row of a file the program reads back, in its fixed form (CCsvWriter). The column at
    // passwordIndex (if any) is written as a quoted secret so that any password survives; the columns in
    // wholeFields (package paths and addresses) are kept whole (CCsvWriter::whole); every other field
    // loses separators and line breaks, and a formula-like text gets a leading tab.
    static void writeLine(CCsvWriter &writer, const QStringList &fields, int passwordIndex = -1,
                          const QList<int> &wholeFields = {});

    // A value as a message about a file shows it: control and disguising characters made visible, a
    // long one cut.
    static QString shownValue(const QString &value);
};
