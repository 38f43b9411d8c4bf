/*
 * Reads CSV text into records and writes single fields in forms that spreadsheet programs take as
 * text. Bytes are decoded first, then the parser takes one record at a time, hands it to a sink
 * and notes refused rows with their line number instead of giving up on the file. The field
 * writers come with matching readers, except the form for people, which has none here. Nothing is
 * kept between calls.
 */
#include "common/common_csv.h"

#include "common/common_docLimits.h"

#include <QTextCodec>

namespace {

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// Where one record ended: the next position to read and the line breaks it held, or the failure.
struct RecordEnd
{
    // When this is set nNext has not been filled in; the caller goes on from nSecondLine instead.
    bool bUnterminated = false;
    int nNext = 0;
    int nBreaks = 0;
    // The start of the line after the record's first line; -1 when the record had no line break.
    int nSecondLine = -1;
};

// Reads one record starting at pos into fields.
RecordEnd readRecord(const QString &text, int pos, QStringList *fields)
{
    RecordEnd end;
    const int size = text.size();
    QString field;
    bool quoted = false;
    // Stays true after a closing quote, so a later quote in the same field is plain text and
    // cannot open a second quoted part.
    bool fieldStarted = false;
    int i = pos;
    while (true) {
        if (i >= size) {
            if (quoted) {
                end.bUnterminated = true;
                return end;
            }
            // Ends a last record that has no line break. The open field is added even when empty,
            // so "a," gives two fields.
            fields->append(field);
            end.nNext = size;
            return end;
        }
        const QChar ch = text.at(i);
        const bool crlf = ch == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n');
        // Drops the CR of a CRLF pair, inside quotes as well, so the code below sees just LF; a
        // lone CR is kept as text.
        if (crlf) {
            ++i;
            continue;
        }
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // A doubled quote stands for one quote character: "a""b" reads as a"b.
                if (i + 1 < size && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    i += 2;
                } else {
                    quoted = false;
                    ++i;
                }
                continue;
            }
            if (ch == QLatin1Char('\n')) {
                ++end.nBreaks;
                if (end.nSecondLine < 0)
                    end.nSecondLine = i + 1;
                // The limit keeps one stray quote from swallowing the rest of the file as a single
                // field.
                if (end.nBreaks >= CCsvReader::kMaxRecordLines) {
                    end.bUnterminated = true;
                    return end;
                }
            }
            field += ch;
            ++i;
            continue;
        }
        if (ch == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == QLatin1Char(',')) {
            fields->append(field);
            field.clear();
            fieldStarted = false;
        } else if (ch == QLatin1Char('\n')) {
            // An empty line therefore gives a record with one empty field, not none.
            fields->append(field);
            end.nNext = i + 1;
            return end;
        } else {
            // Text after a closing quote, or a quote inside unquoted text, is kept as written, as
            // spreadsheet programs do.
            field += ch;
            fieldStarted = true;
        }
        ++i;
    }
}

} // namespace

// UTF-8 is tried before GBK because UTF-8 bytes often decode as GBK too, giving wrong characters
// without an error. remainingChars catches a character cut off at the end. Latin-1 comes last as
// it has a character for any byte.
QString CCsvReader::decode(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QTextCodec::ConverterState state;
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    const QString asUtf8 = utf8->toUnicode(bytes.constData(), bytes.size(), &state);
    if (state.invalidChars == 0 && state.remainingChars == 0)
        return asUtf8;
    if (QTextCodec *gbk = QTextCodec::codecForName("GBK"))
        return gbk->toUnicode(bytes);
    return QString::fromLatin1(bytes);
}

CsvTable CCsvReader::parse(const QString &text, int maxLines, std::atomic<int> *rowsRead)
{
    CsvTable table;
    // The sink fills the outer table, so the returned one brings just the errors and the
    // truncation flag.
    const CsvTable refusals =
        parse(text, maxLines, rowsRead, [&table](const CsvRecord &record) { table.records.append(record); });
    table.errors = refusals.errors;
    table.bTruncated = refusals.bTruncated;
    return table;
}

CsvTable CCsvReader::parse(const QString &text, int maxLines, std::atomic<int> *rowsRead, const RecordSink &sink)
{
    CsvTable table;
    int records = 0;
    const int size = text.size();
    int pos = 0;
    int line = 1;
    while (pos < size) {
        if (line > maxLines) {
            table.bTruncated = true;
            table.errors.append(
                {line, tr("The file has more than %1 lines; the rest of the file was not read.").arg(maxLines)});
            break;
        }
        CsvRecord record;
        record.nLine = line;
        const RecordEnd end = readRecord(text, pos, &record.fields);
        if (end.bUnterminated) {
            // Only this record is lost: reading goes on at the line after the one it started on.
            table.errors.append({line, tr("A quote is not closed; the row was not read.")});
            // The quote was opened on the last line, so there is no later line to go on from.
            if (end.nSecondLine < 0)
                break;
            pos = end.nSecondLine;
            ++line;
            continue;
        }
        sink(record);
        ++records;
        // Counts records given to the sink, not refused rows. Relaxed order will do for a bare
        // progress number that guards no other data.
        if (rowsRead)
            rowsRead->store(records, std::memory_order_relaxed);
        pos = end.nNext;
        line += 1 + end.nBreaks;
    }
    return table;
}

CsvTable CCsvReader::parseBytes(const QByteArray &bytes, int maxLines, std::atomic<int> *rowsRead)
{
    return parse(decode(bytes), maxLines, rowsRead);
}

bool CCsvReader::readFile(const QString &path, qint64 maxBytes, QByteArray *bytes)
{
    return CDocLimits::readFile(path, maxBytes, bytes, nullptr);
}

QString CCsvReader::lineMessage(const CsvRowError &error)
{
    // The reason is filled in last, so a percent sign followed by a digit in it is not taken for a
    // placeholder.
    if (error.nColumn > 0)
        return tr("Line %1, column %2: %3").arg(error.nLine).arg(error.nColumn).arg(error.strReason);
    return tr("Line %1: %2").arg(error.nLine).arg(error.strReason);
}

// With 12 errors and a limit of 10 the text has ten messages and a closing line that counts 2
// more.
QString CCsvReader::refusedRowsText(const QList<CsvRowError> &errors, int maxRows)
{
    QStringList lines;
    for (int i = 0; i < errors.size() && i < maxRows; ++i)
        lines << lineMessage(errors.at(i));
    if (errors.size() > maxRows)
        lines << tr("(%1 more rows not read)").arg(errors.size() - maxRows);
    return lines.join(QLatin1Char('\n'));
}

bool CCsvField::startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.at(0);
    return first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
           first == QLatin1Char('@');
}

// Spaces at either end also call for quotes, so that programs which trim bare fields keep them.
QString CCsvField::quoted(const QString &text)
{
    const bool needsQuotes = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                             text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                             (!text.isEmpty() && (text.at(0).isSpace() || text.at(text.size() - 1).isSpace()));
    if (!needsQuotes)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

// Quotes the field in any case and puts a tab before a formula character, so =x is written as a
// quoted tab and =x.
QString CCsvField::secret(const QString &text)
{
    QString out = startsLikeFormula(text) ? QLatin1Char('\t') + text : text;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CCsvField::readSecret(const QString &field)
{
    return readFormulaCell(field);
}

QString CCsvField::readFormulaCell(const QString &field)
{
    // The tab goes just when a formula character follows it; a tab before other text belongs to
    // the value.
    if (field.startsWith(QLatin1Char('\t')) && startsLikeFormula(field.mid(1)))
        return field.mid(1);
    return field;
}

QString CCsvField::fixedFormat(const QString &text)
{
    QString out = text;
    // Removal comes before the formula test, because it can expose a formula character: ,=1
    // becomes =1 and then gets its tab.
    out.remove(QLatin1Char(',')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return startsLikeFormula(out) ? QLatin1Char('\t') + out : out;
}

// Takes off one leading tab whatever follows it, unlike readFormulaCell. Characters that
// fixedFormat removed do not come back.
QString CCsvField::readFixed(const QString &field)
{
    return field.startsWith(QLatin1Char('\t')) ? field.mid(1) : field;
}

QString CCsvField::forPeople(const QString &text)
{
    // The apostrophe goes in before quoting, so it ends up inside the quotes: =a,b is written as
    // "'=a,b".
    return quoted(startsLikeFormula(text) ? QLatin1Char('\'') + text : text);
}
