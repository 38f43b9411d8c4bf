// The program's one CSV reading routine, the field forms its writers share, the field checks of every
// reader and the size and depth bounds of XML and JSON documents.

#include "common/common_csv.h"
#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/common_docLimits.h"
#include "common/common_fieldCheck.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using Records = QList<QStringList>;
using Lines = QList<int>;

// Feeds text to the reader, the writer, the cell checks and the document bounds, and compares the
// results with literal rows. Some cells written by one side are read back by the other, so a
// change to escaping has to be made on both sides and in these tables.
class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void splitsRecords_data();
    void splitsRecords();
    void unterminatedQuoteRejectsOnlyItsRow_data();
    void unterminatedQuoteRejectsOnlyItsRow();
    void stopsAtTheLineCap();
    void countsRowsForProgress();
    void decodesByContent_data();
    void decodesByContent();
    void secretsRoundTrip_data();
    void secretsRoundTrip();
    void peopleFieldsNeverRunAsFormulas_data();
    void peopleFieldsNeverRunAsFormulas();

    void portChecks_data();
    void portChecks();
    void dottedAddresses_data();
    void dottedAddresses();
    void boundedIntegers_data();
    void boundedIntegers();
    void serverAddresses_data();
    void serverAddresses();
    void rowCheckRefusesTheFirstBadCell_data();
    void rowCheckRefusesTheFirstBadCell();
    void refusedRowsAreListedForTheUser();

    void writerEscapesEachCellByItsFilesForm_data();
    void writerEscapesEachCellByItsFilesForm();
    void fixedFormReadsBackAsWritten_data();
    void fixedFormReadsBackAsWritten();
    void writerReplacesTheFileOwnerOnly();
    void formatCharactersAreShownWrittenOut_data();
    void formatCharactersAreShownWrittenOut();

    void documentBounds_data();
    void documentBounds();
};

// Drops the line numbers and keeps the cells, so that a whole table can be compared with a nested
// literal in one QCOMPARE.
static Records fieldsOf(const CsvTable &table)
{
    Records records;
    for (const CsvRecord &record : table.records)
        records << record.fields;
    return records;
}

// Each row gives the cells and the line on which each record starts. An empty line is a record
// with one empty cell, and a line feed at the end of the text opens no further record.
void TestCsv::splitsRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("records");
    QTest::addColumn<Lines>("lines");
    // Without quotes the routine splits as a plain split at line feeds and commas would.
    QTest::newRow("plain") << "a,b,,d\n\ne,f\n,\n"
                           << Records{{"a", "b", "", "d"}, {""}, {"e", "f"}, {"", ""}} << Lines{1, 2, 3, 4};
    QTest::newRow("quoted comma, quote and line break") << "x,\"a \"\"b\"\", c\nd\",y\nz\n"
                                                        << Records{{"x", "a \"b\", c\nd", "y"}, {"z"}} << Lines{1, 3};
    // CRLF ends a record as a line feed does, and inside quotes it is read as a plain line feed.
    QTest::newRow("crlf") << "a,b\r\nc,\"d\r\ne\"\r\n" << Records{{"a", "b"}, {"c", "d\ne"}} << Lines{1, 2};
    QTest::newRow("no final line feed") << "a,b" << Records{{"a", "b"}} << Lines{1};
    // A quote opens a quoted cell at the start of the cell; further in it is ordinary text.
    QTest::newRow("quote inside unquoted text") << "a\"b,c\n" << Records{{"a\"b", "c"}} << Lines{1};
    QTest::newRow("text after closing quote") << "\"ab\"c,d\n" << Records{{"abc", "d"}} << Lines{1};
    QTest::newRow("empty quoted field") << "\"\",x\n" << Records{{"", "x"}} << Lines{1};
    QTest::newRow("empty text") << "" << Records{} << Lines{};
}

void TestCsv::splitsRecords()
{
    QFETCH(QString, text);
    QFETCH(Records, records);
    QFETCH(Lines, lines);
    const CsvTable table = CCsvReader::parse(text);
    QCOMPARE(fieldsOf(table), records);
    Lines found;
    for (const CsvRecord &record : table.records)
        found << record.nLine;
    QCOMPARE(found, lines);
    QVERIFY(table.errors.isEmpty());
    QVERIFY(!table.bTruncated);
}

void TestCsv::unterminatedQuoteRejectsOnlyItsRow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("records");
    QTest::addColumn<Lines>("errorLines");

    QString many = QStringLiteral("h\n1,\"pw\n");
    Records manyRecords{{"h"}};
    for (int i = 0; i < 50000; ++i) {
        many += QStringLiteral("10.0.%1.%2,80\n").arg(i / 250).arg(i % 250 + 1);
        manyRecords << QStringList{QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1), "80"};
    }
    // Once the 50,000 rows after it would have become one password.
    QTest::newRow("before 50000 rows") << many << manyRecords << Lines{2};
    QTest::newRow("on the last line") << "a\nb,\"c" << Records{{"a"}} << Lines{2};
    // Two stray quotes pair up, as in any RFC 4180 reader: what lies between them is one field.
    QTest::newRow("a later quote closes it") << "\"a\nb\n\"c\nd\n" << Records{{"a\nb\nc"}, {"d"}} << Lines{};
    // A quote that stays open past the bound of one record is refused, and reading goes on.
    QTest::newRow("open past the record bound")
        << QStringLiteral("\"x\n") + QStringLiteral("y\n").repeated(CCsvReader::kMaxRecordLines + 2) +
               QStringLiteral("\"z\n")
        << QVector<QStringList>(CCsvReader::kMaxRecordLines + 2, QStringList{"y"}).toList() << Lines{1, 68};
    // A quote that closes on a later line still joins those lines, up to the bound of one record.
    QTest::newRow("closed three lines on") << "\"a\nb\nc\",d\ne\n" << Records{{"a\nb\nc", "d"}, {"e"}} << Lines{};
}

void TestCsv::unterminatedQuoteRejectsOnlyItsRow()
{
    QFETCH(QString, text);
    QFETCH(Records, records);
    QFETCH(Lines, errorLines);
    const CsvTable table = CCsvReader::parse(text);
    QCOMPARE(fieldsOf(table), records);
    Lines found;
    for (const CsvRowError &error : table.errors) {
        found << error.nLine;
        // These errors carry no column, so the message goes straight from the line number to the
        // colon; with a column it reads as in rowCheckRefusesTheFirstBadCell.
        QVERIFY(CCsvReader::lineMessage(error).startsWith(QStringLiteral("Line %1: ").arg(error.nLine)));
    }
    QCOMPARE(found, errorLines);
}

void TestCsv::stopsAtTheLineCap()
{
    const CsvTable table = CCsvReader::parse(QStringLiteral("a\nb\nc\nd\n"), 2);
    QCOMPARE(fieldsOf(table), (Records{{"a"}, {"b"}}));
    QVERIFY(table.bTruncated);
    QCOMPARE(table.errors.size(), 1);
    QCOMPARE(table.errors.first().nLine, 3);
}

// The row count comes out through the pointer, one for each record. An atomic can be read from
// another thread while the parse runs; here it is read once afterwards.
void TestCsv::countsRowsForProgress()
{
    std::atomic<int> rows{0};
    CCsvReader::parseBytes(QByteArray("a\nb\nc\n"), CCsvReader::kDefaultMaxLines, &rows);
    QCOMPARE(rows.load(), 3);
}

// The encoding is found from the bytes alone: a byte-order mark or valid UTF-8 means UTF-8, and
// the other samples are read as GBK. Plain ASCII gives the same text both ways.
void TestCsv::decodesByContent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString umlauts = QString::fromUtf8("p\xC3\xA4ssw\xC3\xB6rd");
    const QString chinese = QString::fromUtf8("\xE5\xA4\xA7\xE9\x97\xA8");
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + umlauts.toUtf8() << umlauts;
    QTest::newRow("UTF-8 without BOM") << umlauts.toUtf8() << umlauts;
    QTest::newRow("Chinese UTF-8 without BOM") << chinese.toUtf8() << chinese;
    QTest::newRow("GBK") << gbk->fromUnicode(chinese) << chinese;
    QTest::newRow("ASCII") << QByteArray("admin,80") << QStringLiteral("admin,80");
    // 0xC3 opens a two-byte UTF-8 character whose second byte is absent, so the text is no valid
    // UTF-8. The expected value comes from the codec itself, whatever it makes of a lone lead
    // byte.
    QTest::newRow("UTF-8 cut inside a character is GBK") << QByteArray("ab\xC3") << gbk->toUnicode("ab\xC3");
}

void TestCsv::decodesByContent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(CCsvReader::decode(bytes), text);
}

// Secrets are quoted in each case, even when empty, and a quote inside is doubled. A formula
// character at the start gets a tab before it, inside the quotes, which readSecret takes off
// again.
void TestCsv::secretsRoundTrip_data()
{
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "admin123"
                           << "\"admin123\"";
    QTest::newRow("comma") << "ab,cd"
                           << "\"ab,cd\"";
    // Three quotes in the secret become six, and the two around the cell make eight.
    QTest::newRow("quotes") << "a\"b\"\""
                            << "\"a\"\"b\"\"\"\"\"";
    QTest::newRow("line break") << "line1\nline2"
                                << "\"line1\nline2\"";
    QTest::newRow("formula") << "=1+2"
                             << "\"\t=1+2\"";
    QTest::newRow("at sign") << "@x"
                             << "\"\t@x\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
}

void TestCsv::secretsRoundTrip()
{
    QFETCH(QString, secret);
    QFETCH(QString, written);
    QCOMPARE(CCsvField::secret(secret), written);
    // The cell stands between two others, so a quote or comma escaped wrongly would change the
    // count of 3 cells or of 1 record, not just the text.
    const CsvTable table = CCsvReader::parse(QStringLiteral("x,") + written + QStringLiteral(",y\n"));
    QCOMPARE(table.records.size(), 1);
    QCOMPARE(table.records.first().fields.size(), 3);
    QCOMPARE(CCsvField::readSecret(table.records.first().fields.at(1)), secret);
}

// Cells for people get an apostrophe before =, +, - or @ at the start, and quotes just where the
// CSV form needs them. The apostrophe stands inside the quotes, so it stays the first character of
// the cell once read.
void TestCsv::peopleFieldsNeverRunAsFormulas_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("equals") << "=HYPERLINK(\"x\")"
                            << "\"'=HYPERLINK(\"\"x\"\")\"";
    QTest::newRow("plus") << "+1"
                          << "'+1";
    QTest::newRow("minus") << "-2"
                           << "'-2";
    QTest::newRow("at") << "@SUM(A1)"
                        << "'@SUM(A1)";
    QTest::newRow("plain") << "Gate 1"
                           << "Gate 1";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("inner equals") << "a=b"
                                  << "a=b";
}

void TestCsv::peopleFieldsNeverRunAsFormulas()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(CCsvField::forPeople(text), written);
}

void TestCsv::portChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("check");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("message");
    QTest::newRow("80") << "80" << int(CFieldCheck::PortOk) << 80 << "";
    QTest::newRow("blanks") << " 8000 " << int(CFieldCheck::PortOk) << 8000 << "";
    QTest::newRow("1") << "1" << int(CFieldCheck::PortOk) << 1 << "";
    QTest::newRow("65535") << "65535" << int(CFieldCheck::PortOk) << 65535 << "";
    // The text for an empty port comes from the caller through portMessage; the other texts are
    // fixed.
    QTest::newRow("empty") << "" << int(CFieldCheck::PortEmpty) << 0 << "EMPTY";
    QTest::newRow("abc") << "abc" << int(CFieldCheck::PortNotNumber) << 0 << "The port is not a number";
    QTest::newRow("-80") << "-80" << int(CFieldCheck::PortOutOfRange) << 0 << "The port is out of range (1-65535)";
    QTest::newRow("0") << "0" << int(CFieldCheck::PortOutOfRange) << 0 << "The port is out of range (1-65535)";
    QTest::newRow("99999") << "99999" << int(CFieldCheck::PortOutOfRange) << 0 << "The port is out of range (1-65535)";
    // Too long for an integer, so the conversion itself fails and the port counts as no number,
    // while 99999 converts and then misses the range.
    QTest::newRow("huge") << "99999999999999999999" << int(CFieldCheck::PortNotNumber) << 0
                          << "The port is not a number";
}

void TestCsv::portChecks()
{
    QFETCH(QString, text);
    QFETCH(int, check);
    QFETCH(int, port);
    QFETCH(QString, message);
    // Starts at 0, the value the table expects after a refusal, so a checkPort that stored a
    // refused number such as 99999 would be caught.
    int parsed = 0;
    const CFieldCheck::PortCheck result = CFieldCheck::checkPort(text, &parsed);
    QCOMPARE(int(result), check);
    QCOMPARE(parsed, port);
    QCOMPARE(CFieldCheck::portMessage(result, QStringLiteral("EMPTY")), message);
}

// Four decimal parts from 0 to 255 and nothing else. Unlike a port, an address with a blank before
// it is refused.
void TestCsv::dottedAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "192.168.1.64" << true;
    QTest::newRow("zeros") << "0.0.0.0" << true;
    QTest::newRow("top") << "255.255.255.255" << true;
    QTest::newRow("leading zeros") << "01.02.03.04" << false;
    // Some resolvers read a part with a leading zero as octal, so 010 would mean 8; the form is
    // refused rather than read one way or the other.
    QTest::newRow("octal-looking") << "010.1.1.1" << false;
    QTest::newRow("256") << "10.1.1.256" << false;
    QTest::newRow("three parts") << "10.1.1" << false;
    QTest::newRow("five parts") << "10.1.1.1.1" << false;
    QTest::newRow("empty part") << "10..1.1" << false;
    QTest::newRow("sign") << "+10.1.1.1" << false;
    QTest::newRow("blank") << " 10.1.1.1" << false;
    QTest::newRow("hex") << "0x0A.1.1.1" << false;
    // U+0661 is a digit to Unicode but not to an address, so a check by QChar::isDigit would let
    // it through.
    QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\xD9\xA1.1.1.1") << false;
}

void TestCsv::dottedAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(CFieldCheck::isDottedIPv4(text), valid);
}

void TestCsv::boundedIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("in") << "45" << true << qint64(45);
    QTest::newRow("bound") << "9999" << true << qint64(9999);
    QTest::newRow("over") << "10000" << false << qint64(-1);
    QTest::newRow("overflow") << "99999999" << false << qint64(-1);
    QTest::newRow("negative") << "-1" << false << qint64(-1);
    QTest::newRow("text") << "x" << false << qint64(-1);
}

void TestCsv::boundedIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    // Starts outside the range of 0 to 9999, so it cannot pass for a parsed number. The table
    // expects it to be -1 still after each refusal.
    qint64 parsed = -1;
    QCOMPARE(CFieldCheck::toBoundedInt(text, 0, 9999, &parsed), ok);
    QCOMPARE(parsed, value);
}

void TestCsv::serverAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("host");
    QTest::newRow("address") << "192.168.1.10" << true;
    QTest::newRow("name") << "vms.example-site.com" << true;
    QTest::newRow("single label") << "nvr01" << true;
    QTest::newRow("leading zero") << "192.168.1.010" << false;
    QTest::newRow("digits only") << "7" << false;
    QTest::newRow("path") << "../../etc/passwd" << false;
    QTest::newRow("formula") << "=1+2" << false;
    QTest::newRow("blank inside") << "vms site" << false;
    QTest::newRow("empty label") << "vms..com" << false;
    QTest::newRow("hyphen first") << "-vms.com" << false;
    // DNS allows 63 characters in a label, so 64 is the first length to be refused.
    QTest::newRow("label of 64") << QString(64, QLatin1Char('a')) + ".com" << false;
    QTest::newRow("300 characters") << QString(300, QLatin1Char('a')) << false;
    QTest::newRow("line break") << "vms\ncom" << false;
    QTest::newRow("empty") << "" << false;
    // A resolver reads these as addresses; as names they hide where they lead.
    QTest::newRow("hex and decimal") << "0x7f.1" << false;
    QTest::newRow("hex only") << "0x7f000001" << false;
    // The last label decides: numeric or hex there means an address to a resolver, while
    // 0xdead.example.com ends in letters and stays a name.
    QTest::newRow("numeric last label") << "vms.1" << false;
    QTest::newRow("hex last label") << "vms.0xff" << false;
    QTest::newRow("name ending in letters after digits") << "cam1.site2x" << true;
    QTest::newRow("name starting with 0x") << "0xdead.example.com" << true;
}

void TestCsv::serverAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, host);
    QCOMPARE(CFieldCheck::isHostNameOrAddress(text), host);
}

void TestCsv::rowCheckRefusesTheFirstBadCell_data()
{
    // Cells: a number of 0 to 3, a choice of 0, 1 or 5, a text of 8 bytes, a secret of 8 bytes, an
    // address, a host of 16 bytes, a port.
    QTest::addColumn<QString>("row");
    // Counts from 1, as a user counts columns; 0 means that nothing was refused.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");
    // The hex escape takes the b as a digit, so the secret is the letter a followed by the control
    // character 0x1B. A secret may hold one; a text cell may not.
    QTest::newRow("good") << "3,5,text,a\x01b,10.0.0.1,vms,80" << 0 << "";
    QTest::newRow("over the range") << "4,5,t,s,10.0.0.1,vms,80" << 1 << "The value is out of range (0-3)";
    QTest::newRow("negative") << "-1,5,t,s,10.0.0.1,vms,80" << 1 << "The value is out of range (0-3)";
    // Too large for a qint64 but still digits, so it is named out of range. checkPort calls the
    // same digits no number.
    QTest::newRow("past 64 bits") << "99999999999999999999,5,t,s,10.0.0.1,vms,80" << 1
                                  << "The value is out of range (0-3)";
    QTest::newRow("not a number") << "abc,5,t,s,10.0.0.1,vms,80" << 1 << "The value is not a number";
    QTest::newRow("empty number") << ",5,t,s,10.0.0.1,vms,80" << 1 << "The value is empty";
    QTest::newRow("not a choice") << "0,2,t,s,10.0.0.1,vms,80" << 2 << "The value is not one of 0, 1, 5";
    QTest::newRow("text over its room") << "0,1,ninebytes,s,10.0.0.1,vms,80" << 3 << "The text is longer than 8 bytes";
    // Five letters but ten bytes in UTF-8: the room is counted in bytes.
    QTest::newRow("text in two-byte letters")
        << QString::fromUtf8("0,1,\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9,s,10.0.0.1,vms,80") << 3
        << "The text is longer than 8 bytes";
    QTest::newRow("escape in a text") << "0,1,a\x1b[2J,s,10.0.0.1,vms,80" << 3 << "The text holds a control character";
    QTest::newRow("right-to-left override in a text") << QString::fromUtf8("0,1,a\xE2\x80\xAEz,s,10.0.0.1,vms,80") << 3
                                                      << "The text holds an invisible format character (U+202E)";
    QTest::newRow("left-to-right isolate in a text") << QString::fromUtf8("0,1,a\xE2\x81\xA6z,s,10.0.0.1,vms,80") << 3
                                                     << "The text holds an invisible format character (U+2066)";
    QTest::newRow("zero-width space in a text") << QString::fromUtf8("0,1,a\xE2\x80\x8Bz,s,10.0.0.1,vms,80") << 3
                                                << "The text holds an invisible format character (U+200B)";
    QTest::newRow("host 0.0.0.0") << "0,1,t,s,10.0.0.1,0.0.0.0,80" << 6
                                  << "The server address is not a host name or IP address";
    QTest::newRow("host 255.255.255.255")
        << "0,1,t,s,10.0.0.1,255.255.255.255,80" << 6 << "The server address is not a host name or IP address";
    QTest::newRow("host 0x7f.1") << "0,1,t,s,10.0.0.1,0x7f.1,80" << 6
                                 << "The server address is not a host name or IP address";
    QTest::newRow("secret over its room")
        << "0,1,t,123456789,10.0.0.1,vms,80" << 4 << "The text is longer than 8 bytes";
    QTest::newRow("address with zeros") << "0,1,t,s,10.0.0.01,vms,80" << 5 << "Invalid IP Address";
    QTest::newRow("host that is a path") << "0,1,t,s,10.0.0.1,../x,80" << 6
                                         << "The server address is not a host name or IP address";
    QTest::newRow("host over its room") << "0,1,t,s,10.0.0.1,averyveryverylonghost,80" << 6
                                        << "The text is longer than 16 bytes";
    QTest::newRow("port") << "0,1,t,s,10.0.0.1,vms,65536" << 7 << "The port is out of range (1-65535)";
    // Cells 1, 2, 5 and 7 are all bad; the report names the one read first.
    QTest::newRow("first bad cell wins") << "9,9,t,s,x,vms,0" << 1 << "The value is out of range (0-3)";
}

// Calls all seven readers in column order and asks for ok() at the end, so reading on after a
// refusal must not replace the first error. The readers take indexes from 0, the error counts
// columns from 1.
void TestCsv::rowCheckRefusesTheFirstBadCell()
{
    QFETCH(QString, row);
    QFETCH(int, column);
    QFETCH(QString, reason);
    CsvRecord record;
    record.nLine = 7;
    record.fields = row.split(QLatin1Char(','));
    CCsvRowCheck check(record);
    const qint64 number = check.number(0, 0, 3);
    const qint64 choice = check.choice(1, {0, 1, 5});
    const QString text = check.text(2, 8);
    const QString secret = check.secret(3, 8);
    const QString address = check.address(4);
    const QString host = check.host(5, 16);
    const int port = check.port(6);
    QCOMPARE(check.ok(), reason.isEmpty());
    QCOMPARE(check.error().nColumn, column);
    QCOMPARE(check.error().strReason, reason);
    if (reason.isEmpty()) {
        QCOMPARE(number, 3);
        QCOMPARE(choice, 5);
        QCOMPARE(text, QStringLiteral("text"));
        QCOMPARE(secret, QStringLiteral("a\x01b"));
        QCOMPARE(address, QStringLiteral("10.0.0.1"));
        QCOMPARE(host, QStringLiteral("vms"));
        QCOMPARE(port, 80);
    } else {
        QCOMPARE(CCsvReader::lineMessage(check.error()),
                 QStringLiteral("Line 7, column %1: %2").arg(column).arg(reason));
    }
}

void TestCsv::refusedRowsAreListedForTheUser()
{
    QList<CsvRowError> errors;
    for (int line = 2; line < 14; ++line)
        errors.append({line, QStringLiteral("bad"), line % 2 ? 3 : 0});
    const QStringList lines = CCsvReader::refusedRowsText(errors).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 11);
    QCOMPARE(lines.at(0), QStringLiteral("Line 2: bad"));
    QCOMPARE(lines.at(1), QStringLiteral("Line 3, column 3: bad"));
    QCOMPARE(lines.last(), QStringLiteral("(2 more rows not read)"));
}

// In the form for people a formula gets an apostrophe, and separators are kept by quoting. In the
// fixed form it gets a tab, and commas and line ends are dropped, since text cells there are not
// quoted. Secrets are quoted in both, so they keep their separators.
void TestCsv::writerEscapesEachCellByItsFilesForm_data()
{
    QTest::addColumn<bool>("people");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");
    QTest::newRow("people: =") << true << "text"
                               << "=1+2"
                               << "'=1+2";
    QTest::newRow("people: @") << true << "text"
                               << "@SUM(1)"
                               << "'@SUM(1)";
    QTest::newRow("people: -") << true << "text"
                               << "-2+3"
                               << "'-2+3";
    QTest::newRow("people: +") << true << "text"
                               << "+1"
                               << "'+1";
    QTest::newRow("people: comma quoted") << true << "text"
                                          << "Gate, North"
                                          << "\"Gate, North\"";
    QTest::newRow("people: formula with comma") << true << "text"
                                                << "=A1,B1"
                                                << "\"'=A1,B1\"";
    QTest::newRow("people: plain") << true << "text"
                                   << "IPC-1"
                                   << "IPC-1";
    // own() leaves the sign alone, so -1 stays a number; text() would put an apostrophe before it.
    QTest::newRow("people: own negative number") << true << "own"
                                                 << "-1"
                                                 << "-1";
    QTest::newRow("people: secret") << true << "secret"
                                    << "p,w"
                                    << "\"p,w\"";
    QTest::newRow("fixed: =") << false << "text"
                              << "=1+2"
                              << "\t=1+2";
    QTest::newRow("fixed: @") << false << "text"
                              << "@SUM(1)"
                              << "\t@SUM(1)";
    QTest::newRow("fixed: -") << false << "text"
                              << "-2+3"
                              << "\t-2+3";
    QTest::newRow("fixed: +") << false << "text"
                              << "+1"
                              << "\t+1";
    QTest::newRow("fixed: separators dropped") << false << "text"
                                               << "a,b\nc\r"
                                               << "abc";
    QTest::newRow("fixed: own keeps its sign") << false << "own"
                                               << "-1"
                                               << "-1";
    QTest::newRow("fixed: own loses separators") << false << "own"
                                                 << "Port,\n"
                                                 << "Port";
    QTest::newRow("fixed: secret behind tab") << false << "secret"
                                              << "=pw"
                                              << "\"\t=pw\"";
    QTest::newRow("fixed: secret keeps separators") << false << "secret"
                                                    << "a,\"b\""
                                                    << "\"a,\"\"b\"\"\"";
}

void TestCsv::writerEscapesEachCellByItsFilesForm()
{
    QFETCH(bool, people);
    QFETCH(QString, kind);
    QFETCH(QString, value);
    QFETCH(QString, cell);
    CCsvWriter writer(people ? CCsvWriter::Form::ForPeople : CCsvWriter::Form::FixedFormat);
    writer.number(7);
    if (kind == QLatin1String("text"))
        writer.text(value);
    else if (kind == QLatin1String("own"))
        writer.own(value);
    else
        writer.secret(value);
    writer.endRow();
    QCOMPARE(writer.content(), QStringLiteral("7,") + cell + QLatin1Char('\n'));
    QVERIFY(writer.bytes().startsWith("\xEF\xBB\xBF"));
}

void TestCsv::fixedFormReadsBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    for (const char *text : {"=1+2", "@SUM(1)", "-2+3", "+1", "SN-1", "", "\u95E8 north"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

// A text cell and a secret cell take different ways back: readFormulaCell takes off the tab of an
// unquoted cell, readSecret that of a quoted one. A value written with no tab, such as SN-1 or the
// empty text, has to pass through both unchanged.
void TestCsv::fixedFormReadsBackAsWritten()
{
    QFETCH(QString, value);
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.text(value).secret(value).endRow();
    const CsvTable table = CCsvReader::parseBytes(writer.bytes());
    QCOMPARE(table.records.size(), 1);
    const CsvRecord &record = table.records.first();
    // The tab is still on the cell as read, so what a spreadsheet sees does not start with a
    // formula character.
    QVERIFY(!CCsvField::startsLikeFormula(record.fields.at(0)));
    QCOMPARE(CCsvField::readFormulaCell(record.fields.at(0)), value);
    QCOMPARE(CCsvField::readSecret(record.fields.at(1)), value);
    // The shared row check reads the text cell the same way.
    CCsvRowCheck check(record);
    QCOMPARE(check.text(0, 64), value);
    QVERIFY(check.ok());
}

void TestCsv::writerReplacesTheFileOwnerOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Far longer than the new content, so old bytes left behind would show in the comparison.
    old.write(QByteArray(4000, 'x'));
    old.close();
    // Others may read the old file; saving with true has to take that right away and not inherit
    // it from the file replaced.
    QVERIFY(old.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));

    CCsvWriter writer(CCsvWriter::Form::FixedFormat, CCsvWriter::Encoding::Gbk);
    writer.ownRow({QStringLiteral("1")}).text(QString(QChar(0x95E8))).secret(QStringLiteral("pw")).endRow();
    QVERIFY(writer.save(path, true));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // C3 C5 is U+95E8 in GBK, and in that encoding no byte-order mark is written.
    QCOMPARE(bytes, QByteArray("1\n\xC3\xC5,\"pw\"\n"));
    QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);

    // A folder that does not exist: nothing is written and the reason is given.
    QString error;
    QVERIFY(!writer.save(dir.filePath(QStringLiteral("no/such/out.csv")), false, &error));
    QVERIFY(!error.isEmpty());
}

// Direction overrides, embeddings and isolates, the zero-width space, the word joiner and an inner
// byte-order mark are shown by their code and refused. The rows from the Persian one on hold
// format characters that scripts and emoji need, so refusing the whole Unicode category would
// break them.
void TestCsv::formatCharactersAreShownWrittenOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("fault");
    const QString fault = QStringLiteral("The text cannot contain invisible format characters (%1).");
    QTest::newRow("right-to-left override")
        << QStringLiteral("Cam\u202Egpj.exe") << "Cam<U+202E>gpj.exe" << fault.arg("U+202E");
    QTest::newRow("left-to-right embedding") << QStringLiteral("a\u202Ab") << "a<U+202A>b" << fault.arg("U+202A");
    QTest::newRow("pop directional formatting") << QStringLiteral("a\u202Cb") << "a<U+202C>b" << fault.arg("U+202C");
    QTest::newRow("right-to-left isolate") << QStringLiteral("a\u2067b") << "a<U+2067>b" << fault.arg("U+2067");
    QTest::newRow("pop directional isolate") << QStringLiteral("a\u2069b") << "a<U+2069>b" << fault.arg("U+2069");
    QTest::newRow("zero-width space") << QStringLiteral("Gate\u200B") << "Gate<U+200B>" << fault.arg("U+200B");
    QTest::newRow("word joiner") << QStringLiteral("Ga\u2060te") << "Ga<U+2060>te" << fault.arg("U+2060");
    QTest::newRow("byte-order mark inside") << QStringLiteral("a\uFEFFb") << "a<U+FEFF>b" << fault.arg("U+FEFF");
    QTest::newRow("control") << QStringLiteral("a\x1b") << QStringLiteral("a\x1b")
                             << "The text cannot contain control characters.";
    QTest::newRow("Hebrew and Chinese letters")
        << QStringLiteral("\u05E9\u05E2\u05E8 \u95E8") << QStringLiteral("\u05E9\u05E2\u05E8 \u95E8") << "";
    QTest::newRow("emoji outside the BMP")
        << QString::fromUtf8("Gate \xF0\x9F\x9A\xAA") << QString::fromUtf8("Gate \xF0\x9F\x9A\xAA") << "";
    // The other format characters are part of ordinary text in many scripts, shown and taken as they are.
    const QString persian = QStringLiteral("\u0645\u06CC\u200C\u0631\u0648\u062F");
    const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
    const QString hebrew = QStringLiteral("\u05E9\u05E2\u05E8 2\u200F");
    const QString arabic = QStringLiteral("\u0628\u0627\u0628 3\u200E");
    const QString softHyphen = QStringLiteral("Ein\u00ADgang");
    // The tag characters lie outside the BMP, so each takes two UTF-16 units in the QString; a
    // look at single units would see surrogates here.
    const QString flag = QString::fromUtf8("\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xBF");
    const QString arabicNumber = QStringLiteral("\u0600\u0661\u0662");
    QTest::newRow("Persian with a zero-width non-joiner") << persian << persian << "";
    QTest::newRow("emoji sequence with a zero-width joiner") << emoji << emoji << "";
    QTest::newRow("Hebrew with a right-to-left mark") << hebrew << hebrew << "";
    QTest::newRow("Arabic with a left-to-right mark") << arabic << arabic << "";
    QTest::newRow("soft hyphen") << softHyphen << softHyphen << "";
    QTest::newRow("flag emoji with tag characters") << flag << flag << "";
    QTest::newRow("Arabic number sign") << arabicNumber << arabicNumber << "";
}

void TestCsv::formatCharactersAreShownWrittenOut()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, fault);
    QCOMPARE(CFieldCheck::shownText(text), shown);
    QCOMPARE(CFieldCheck::textFault(text), fault);
    // An imported cell is held to the same rule.
    CsvRecord record;
    record.nLine = 2;
    record.fields = QStringList{text};
    CCsvRowCheck check(record);
    // The sample texts fit in 64 bytes and none starts with a formula character, so a forbidden
    // character is the one thing that can refuse them.
    const QString read = check.text(0, 64);
    QCOMPARE(check.ok(), fault.isEmpty());
    if (fault.isEmpty())
        QCOMPARE(read, text);
}

// The depth bound is 64 levels for both formats; the size bound is the row's cap. In the row with
// brackets in text, the JSON string closes with an escaped quote before the real one, and a scan
// that took the first for the end would misread the rest.
void TestCsv::documentBounds_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<bool>("accepted");
    const auto nestedXml = [](int depth) {
        return QByteArray("<a>").repeated(depth) + QByteArray("x") + QByteArray("</a>").repeated(depth);
    };
    const auto nestedJson = [](int depth) { return QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth); };
    const qint64 mib = 1024 * 1024;
    QTest::newRow("64 levels") << nestedXml(64) << nestedJson(64) << mib << true;
    QTest::newRow("65 levels") << nestedXml(65) << nestedJson(65) << mib << false;
    QTest::newRow("50000 levels") << nestedXml(50000) << nestedJson(50000) << mib << false;
    // Brackets inside strings are text, not levels.
    QTest::newRow("brackets in text") << QByteArray("<a>[[[[</a>")
                                      << QByteArray("{\"a\":\"") + QByteArray("[").repeated(100) + "\\\"\"}" << mib
                                      << true;
    // Hardly nested, and about 2000 bytes against a cap of 1024, so the size alone decides.
    QTest::newRow("over the size cap") << QByteArray("<a>") + QByteArray(2000, 'x') + "</a>"
                                       << QByteArray("\"") + QByteArray(2000, 'x') + "\"" << qint64(1024) << false;
    // The JSON is fine in this row, so false holds for the XML alone, and the test leaves out
    // checkJson by this row's name. Renaming the row means changing the name there too.
    QTest::newRow("not well-formed xml") << QByteArray("<a><b></a>") << QByteArray("{}") << mib << false;
}

void TestCsv::documentBounds()
{
    QFETCH(QByteArray, xml);
    QFETCH(QByteArray, json);
    QFETCH(qint64, cap);
    QFETCH(bool, accepted);
    QString why;
    QCOMPARE(CDocLimits::checkXml(xml, cap, &why), accepted);
    QCOMPARE(CDocLimits::checkXml(QString::fromUtf8(xml), cap, &why), accepted);
    if (QByteArray(QTest::currentDataTag()) != "not well-formed xml")
        QCOMPARE(CDocLimits::checkJson(json, cap, &why), accepted);
    if (!accepted)
        QVERIFY(!why.isEmpty());
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
