#pragma once

// The one CSV reading routine of the program and the field forms its writers share. Every reader of
// the program's CSV files (manual add, network-address changes, OSD and device names, platform access,
// the device-list cache and the readers still to come) decodes and splits its file here, so that all
// of them agree on quoting, encoding and bounds:
// - fields follow RFC 4180: a quoted field may hold ",", '"' (doubled) and line breaks;
// - an unterminated quote rejects only the record it opens, reported with its line number, and
//   reading goes on at the next line;
// - a UTF-8 byte-order mark or valid UTF-8 reads as UTF-8, anything else as GBK through the explicit
//   codec (pure ASCII is the same in both, so files older versions wrote in GBK read as before);
// - lines past the reader's cap are not read, and that is reported too.

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// One record of a file and the line (1-based) on which it starts.
struct CsvRecord
{
    int nLine = 0;
    QStringList fields;

    // A line with nothing on it; the readers skip these.
    bool isBlank() const { return fields.size() == 1 && fields.at(0).isEmpty(); }
};

// A record the routine or a reader refused, with the line it starts on, the reason for the user and,
// when one field is at fault, its column (1-based; 0 for the whole row).
struct CsvRowError
{
    int nLine = 0;
    QString strReason;
    int nColumn = 0;
};

struct CsvTable
{
    QList<CsvRecord> records;
    QList<CsvRowError> errors;
    // True when the file had more lines than the cap; the rest was not read.
    bool bTruncated = false;
};

class CCsvReader
{
    Q_DECLARE_TR_FUNCTIONS(CCsvReader)
public:
    // Lines a reader takes by default; the 10,000-device files with their header lines fit many times.
    static constexpr int kDefaultMaxLines = 200000;
    // A quoted field may hold line breaks (a password may), but a record that runs over more lines
    // than this is an unterminated quote, not a field.
    static constexpr int kMaxRecordLines = 64;

    // The file's text: a byte-order mark or valid UTF-8 decodes as UTF-8, anything else as GBK.
    static QString decode(const QByteArray &bytes);

    // Splits text into records. "\r\n" reads as "\n". rowsRead, when given, counts the records as they
    // are read, for a progress display on another thread.
    static CsvTable parse(const QString &text, int maxLines = kDefaultMaxLines, std::atomic<int> *rowsRead = nullptr);

    // The same, handing each record to sink as it is read instead of keeping it, so that a reader that
    // turns rows into a compact form of its own never holds the whole table; the table answered holds
    // the refusals only.
    using RecordSink = std::function<void(const CsvRecord &)>;
    static CsvTable parse(const QString &text, int maxLines, std::atomic<int> *rowsRead, const RecordSink &sink);

    // decode() and parse() in one.
    static CsvTable parseBytes(const QByteArray &bytes, int maxLines = kDefaultMaxLines,
                               std::atomic<int> *rowsRead = nullptr);

    // Reads a whole file of at most maxBytes. False when it cannot be opened or is larger.
    static bool readFile(const QString &path, qint64 maxBytes, QByteArray *bytes);

    // "Line %1: %2", or "Line %1, column %2: %3" for a field at fault, for a failure report.
    static QString lineMessage(const CsvRowError &error);
    // The refused rows for the user, one line each; past maxRows one more line counts the rest.
    static QString refusedRowsText(const QList<CsvRowError> &errors, int maxRows = 10);
};

// Field forms of the files the program writes.
class CCsvField
{
public:
    // A field per RFC 4180: quoted (inner quotes doubled) when it holds ",", '"', a line break, or
    // begins or ends with a blank; otherwise as it is.
    static QString quoted(const QString &text);

    // A password (or other secret) in a file the program reads back: always quoted so any text
    // round-trips, and a leading "=", "+", "-" or "@" gets the tab the formats use for such cells, so
    // a spreadsheet does not run it as a formula.
    static QString secret(const QString &text);

    // The reverse of the tab that secret() adds; other text is returned as it is.
    static QString readSecret(const QString &field);

    // A text cell of a fixed-format file as read: the tab that fixedFormat() puts before a formula-like
    // text removed; any other text (a tab before anything else included) is returned as it is.
    static QString readFormulaCell(const QString &field);

    // A text cell of a file the program reads back in its own fixed format, whose cells are never
    // quoted: separators and line breaks are stripped, and a leading "=", "+", "-" or "@" gets the tab
    // the formats already use for number-like cells, so a spreadsheet does not run it as a formula.
    // Applying it twice changes nothing.
    static QString fixedFormat(const QString &text);

    // A cell of such a file as read: one leading tab (the form above, or a number-like cell) removed.
    static QString readFixed(const QString &field);

    // Device-supplied text in a CSV written for people: a leading "=", "+", "-" or "@" gets an
    // apostrophe so a spreadsheet shows it as text; then quoted() as above.
    static QString forPeople(const QString &text);

    // True for text a spreadsheet would take as a formula.
    static bool startsLikeFormula(const QString &text);
};
