#pragma once

// The platform-access CSV file: the server-access settings of many devices, written from the access
// records that the configuration engine reads (one row per device) and read back into the records
// that it writes. Four layouts: A (intelligent server, ZEQ or ZQ-V2), B (GA/T1400), C (management
// server, GB/T28181) and D (VORN). UTF-8 with a byte-order mark, cells joined by ",", lines ended by
// "\n"; texts are written without separators and line breaks, the password quoted (RFC 4180).
// CPlatformCsvExport carries one export batch: it creates the file at the first success (owner-only,
// as rows can hold a password and an access code), appends a row per success and reports the end.

#include "common/common_csv.h"
#include "config/cfg_serverImport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CUIDeviceBean;

class CPlatformCsv
{
    Q_DECLARE_TR_FUNCTIONS(CPlatformCsv)
public:
    enum Layout
    {
        LayoutNone = -1,
        LayoutA = 0,
        LayoutB = 1,
        LayoutC = 2,
        LayoutD = 3,
    };

    // Kind 3 (intelligent server) with protocol 0 or 1, kind 4 (management server) with 2 or 3.
    static Layout layoutFor(int kind, int protocol);
    // The layout that line 1 names for the kind (case-sensitive word search), or LayoutNone.
    static Layout layoutOfTitle(int kind, const QString &line1);
    // A row is used when it has more cells than this: 5 (A), 9 (B), 10 (C), 4 (D).
    static int threshold(Layout layout);
    static int kindOf(Layout layout) { return layout == LayoutA || layout == LayoutB ? 3 : 4; }

    static QString protocolWord(Layout layout);
    static QString titleLine(Layout layout);
    static QStringList columnTitles(Layout layout);
    // One device's row: IP and serial number from the bean, the rest from its access record (an
    // intelligent-server record for A and B, a management-server record for C and D) and the
    // management-server connection state (C and D).
    static QString row(Layout layout, const CUIDeviceBean &bean, const uint8_t *record, int state);
    static QString stateText(int state);

    // One usable row of a file: its device address and serial number and its cells.
    struct Row
    {
        QString strIP;
        QString strSerialNum;
        QStringList cells;
    };
    // Lines of a file past this are not read.
    static constexpr int kMaxLines = 100000;

    // Decodes the file's text (byte-order mark or valid UTF-8, else GBK) and answers its layout for the
    // kind and its usable rows, fields per RFC 4180, double quotes and tabs removed from every cell but
    // the password. A row with an unterminated quote is refused into *errors with its line, and one
    // with a cell that does not fit its field with its line and column (a device address with leading
    // zeros, a server address that is neither "0.0.0.0", the address of a device with no server set,
    // nor a server a device can report to (CCsvRowCheck::host), a port, mode or expiration out of its
    // range or not a number, a text over its field's room or holding a control character); each is
    // logged. Nothing is cut: a row is read whole or not at all.
    static QList<Row> readRows(const QByteArray &bytes, int kind, Layout *layout, QList<CsvRowError> *errors = nullptr);
    // Puts the row's cells back into the fields of the import record they came from.
    static void applyRow(Layout layout, const Row &row, tagServerCfgImport &record);

    // Creates the export file (owner-only before its first byte, as rows can hold a password and an
    // access code) and writes the byte-order mark, the title line and the column titles; rows follow
    // with row() and a line feed. Null when the file cannot be created or the layout is none.
    static std::unique_ptr<QFile> createExportFile(const QString &path, Layout layout);
};

class CPlatformCsvExport : public QObject
{
    Q_OBJECT
public:
    // One batch of expected device reports into path in the given layout.
    CPlatformCsvExport(const QString &path, CPlatformCsv::Layout layout, int devices, QObject *parent = nullptr);
    ~CPlatformCsvExport() override;

    int succeeded() const { return m_nSucceeded; }
    int finished() const { return m_nFinished; }

public slots:
    // One report of the engine (sigServerExportResult). A record of another size than the layout's
    // server record counts as a failed device: it is never read past its end.
    void addReport(bool bResult, const CUIDeviceBean &oBean, const QByteArray &abyRecord, int nState);

signals:
    // A tip for the user: type 0 success, 2 error.
    void sigTip(int nType, const QString &strText);
    void sigFinished();

private:
    bool openFile();

    QString m_strPath;
    CPlatformCsv::Layout m_eLayout;
    int m_nDevices;
    int m_nSucceeded = 0;
    int m_nFinished = 0;
    bool m_bOpenFailureShown = false;
    std::unique_ptr<QFile> m_file;
};
