// The platform-access CSV file: each layout written from access records with two of three devices
// succeeding, read back into the same fields, the rules of the reader, and the owner-only file.

#include "config/cfg_platformCsv.h"
#include "device/dev_deviceBean.h"
#include "support/testenv.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cstring>

namespace {

// Copies the characters without a terminator, so a field ends properly only where the bytes after
// the text are already zero. A shorter text put over a longer one leaves the old tail behind it;
// tests that replace a longer text clear the field first. Nothing checks the field's length, so
// the caller must pass a text that fits.
void putText(uint8_t *rec, int at, const char *text)
{
    std::memcpy(rec + at, text, std::strlen(text));
}

// Copying the bytes, rather than writing through an int pointer, works at an offset of any
// alignment. The value is stored in the byte order of the machine running the test.
void putInt(uint8_t *rec, int at, int32_t v)
{
    std::memcpy(rec + at, &v, 4);
}

// Only the port depends on n: record 0 holds 5060 and record 2 holds 5062, so a row read from the
// wrong device shows up in a comparison. The enable, flag, type and access-set words stay zero,
// and a test that compares an imported record has to set them itself.
QByteArray intelligentRecord(int n)
{
    QByteArray rec(ORVEX_INTELLIGENT_SERVER_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    putText(p, ORVEX_ISRV_OFF_SERVER_IP, "10.0.0.9");
    putInt(p, ORVEX_ISRV_OFF_SERVER_PORT, 5060 + n);
    putText(p, ORVEX_ISRV_OFF_CAMERA_NO, "34020000001320000001");
    putText(p, ORVEX_ISRV_OFF_DEVICE_NO, "D42");
    putText(p, ORVEX_ISRV_OFF_DEVICE_ID, "34020000001190000077");
    putText(p, ORVEX_ISRV_OFF_USER, "viewer");
    putText(p, ORVEX_ISRV_OFF_ACCESS_CODE, "s3cret");
    putInt(p, ORVEX_ISRV_OFF_COORD_MODE, 1);
    // Connection mode 2 is a value a device holds though the server page offers only 0 and 1.
    putInt(p, ORVEX_ISRV_OFF_CONN_MODE, 2);
    putInt(p, ORVEX_ISRV_OFF_REPORT_TYPE, 3);
    return rec;
}

// Fills each record field that a layout C row carries, with n again changing the port alone. The
// enable and protocol words stay zero because they come from the import and not from a row.
QByteArray manageRecord(int n)
{
    QByteArray rec(ORVEX_MANAGE_SERVER_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    putText(p, ORVEX_MSRV_OFF_DEVICE_ID, "34020000001110000001");
    putText(p, ORVEX_MSRV_OFF_PASSWORD, "pw1");
    putText(p, ORVEX_MSRV_OFF_VIDEO_CHL_ID, "34020000001310000001");
    putText(p, ORVEX_MSRV_OFF_AUDIO_CHL_ID, "34020000001370000001");
    putText(p, ORVEX_MSRV_OFF_DEVICE_NAME, "Gate");
    putText(p, ORVEX_MSRV_OFF_SERVER_ID, "34020000002000000001");
    putText(p, ORVEX_MSRV_OFF_SERVER_IP, "10.0.0.8");
    putInt(p, ORVEX_MSRV_OFF_SERVER_PORT, 5060 + n);
    putInt(p, ORVEX_MSRV_OFF_EXPIRATION, 3600);
    return rec;
}

CUIDeviceBean bean(int n)
{
    CUIDeviceBean b;
    b.m_strIP = QStringLiteral("127.5.0.%1").arg(n + 1);
    b.m_strSerialNum = QStringLiteral("SN%1").arg(n);
    return b;
}

// A row of the layout (A, B, C by protocol 0 to 2) that the reader takes; %1 is the device's last octet.
QString goodRow(int protocol)
{
    switch (protocol) {
    case 0:
        return QStringLiteral("127.0.0.%1,SN,10.0.0.9,5060,CAM,DEV");
    case 1:
        return QStringLiteral("127.0.0.%1,SN,10.0.0.9,5060,DID,user,code,2,1,15");
    default:
        return QStringLiteral("127.0.0.%1,SN,DID,pw,VID,AID,Gate,SID,10.0.0.8,5060,3600,Online");
    }
}

} // namespace

// Each test builds its own records, text and target path, so the slots share no state and can run
// alone or in any order. Export tests feed device reports to CPlatformCsvExport and look at the
// file and the tips it signals; reader tests hand bytes straight to readRows and often pass a row
// on to applyRow to see what lands in the binary record. A slot ending in _data supplies the table
// for the slot of the same name without that ending.
class TestPlatformCsv : public QObject
{
    Q_OBJECT
private slots:
    void layoutsWriteTwoOfThreeAndReadBack_data();
    void layoutsWriteTwoOfThreeAndReadBack();
    void stateTexts_data();
    void stateTexts();
    void rowsWithTooFewCellsAreSkipped();
    void fileWithoutByteOrderMarkReadsAsGbk();
    void everyDeviceFailingCreatesNoFile();
    void unopenableFileFailsTheDeviceAndEndsTheBatch();
    void longCellIsCutToItsField();
    void faultyRowsAreRefusedWithTheirLine_data();
    void faultyRowsAreRefusedWithTheirLine();
    void passwordWithSeparatorsRoundTrips();
    void formulaTextsAreWrittenBehindATab();
    void utf8ReadsWithAndWithoutByteOrderMark_data();
    void utf8ReadsWithAndWithoutByteOrderMark();
    void hostileRowsAreRefusedAndTheirNeighboursRead_data();
    void hostileRowsAreRefusedAndTheirNeighboursRead();
};

void TestPlatformCsv::layoutsWriteTwoOfThreeAndReadBack_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("columns");
    // Kind 3 goes with protocols 0 and 1 and kind 4 with protocols 2 and 3. The column count
    // includes the IP and serial number cells and, for kind 4, the state cell at the end.
    QTest::newRow("A") << 3 << 0 << QStringLiteral("Intelligent Server:Platform Communication Type ZEQ") << 6;
    QTest::newRow("B") << 3 << 1 << QStringLiteral("Intelligent Server:Platform Communication Type GA/T1400") << 10;
    QTest::newRow("C") << 4 << 2 << QStringLiteral("Management Server:Protocol GB/T28181") << 12;
    QTest::newRow("D") << 4 << 3 << QStringLiteral("Management Server:Protocol VORN") << 6;
}

// Runs one layout through the full circle: three reports go into the exporter, the file's bytes
// are checked, the second row read back is applied to an empty import record, and that record is
// compared byte for byte with the one exported. The expected record is first adjusted for what the
// layout does not carry and for what the import adds.
void TestPlatformCsv::layoutsWriteTwoOfThreeAndReadBack()
{
    QFETCH(int, kind);
    QFETCH(int, protocol);
    QFETCH(QString, title);
    QFETCH(int, columns);
    CTestAppDir appDir;
    const QString path = appDir.filePath(QStringLiteral("Server_info_1.csv"));
    const CPlatformCsv::Layout layout = CPlatformCsv::layoutFor(kind, protocol);
    QVERIFY(layout != CPlatformCsv::LayoutNone);
    const bool intelligent = kind == 3;

    // The 3 is the number of reports the batch waits for. Failed devices count towards it, which
    // is why the closing tip comes with the third report and not with the third row.
    CPlatformCsvExport exporter(path, layout, 3);
    QSignalSpy tips(&exporter, &CPlatformCsvExport::sigTip);
    const QByteArray rec0 = intelligent ? intelligentRecord(0) : manageRecord(0);
    const QByteArray rec2 = intelligent ? intelligentRecord(2) : manageRecord(2);
    // The last argument is the device state: 1 becomes Online in layouts C and D, and -1 becomes
    // the failure text even though that device's record was read.
    exporter.addReport(true, bean(0), rec0, 1);
    exporter.addReport(false, bean(1), QByteArray(), -1);
    // Two of three reports are in, so a tip at this point would mean that the batch closed early.
    QCOMPARE(tips.count(), 0);
    exporter.addReport(true, bean(2), rec2, -1);
    QCOMPARE(tips.count(), 1);
    // One device failed: the error tip, never the success tick.
    QCOMPARE(tips.at(0).at(0).toInt(), 2);
    QCOMPARE(tips.at(0).at(1).toString(), QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."));

    QFile file(path);
    // The read and write bits for group and others must all be clear, since the file holds access
    // passwords in plain text.
    QCOMPARE(file.permissions() &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!bytes.contains('\r'));
    // The three bytes of the byte order mark are skipped, so the first line can be compared with
    // the bare title.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 5); // title, titles, two rows, the empty rest after the last line feed
    QCOMPARE(lines.at(0), title);
    // A plain split on commas gives the true cell count here because no text in these records
    // holds a comma or a quote.
    QCOMPARE(lines.at(1).split(QLatin1Char(',')).size(), columns);
    QVERIFY(lines.at(1).startsWith(QStringLiteral("IP(*),Serial No.(*),")));
    QCOMPARE(lines.at(2).split(QLatin1Char(',')).size(), columns);
    QVERIFY(lines.at(2).startsWith(QStringLiteral("127.5.0.1,SN0,")));
    QVERIFY(lines.at(3).startsWith(QStringLiteral("127.5.0.3,SN2,")));
    if (kind == 4) {
        QVERIFY(lines.at(2).endsWith(QStringLiteral(",Online")));
        QVERIFY(lines.at(3).endsWith(QStringLiteral(",Failed to get configurations")));
    }
    // Long digit strings are written as a tab and the digits.
    QVERIFY(lines.at(2).contains(QStringLiteral(",\t3402")) || protocol == 0);
    // D42 is no long digit string, yet it gets the tab as well, so in this column the tab does not
    // depend on the text looking like a number.
    if (protocol == 0)
        QVERIFY(lines.at(2).contains(QStringLiteral(",\t34020000001320000001,\tD42")));

    // Starts as LayoutNone so that the comparison below proves readRows recognised the layout from
    // the title line.
    CPlatformCsv::Layout read = CPlatformCsv::LayoutNone;
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(bytes, kind, &read);
    QCOMPARE(read, layout);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(1).strIP, QStringLiteral("127.5.0.3"));
    QCOMPARE(rows.at(1).strSerialNum, QStringLiteral("SN2"));
    // The whole record is compared later, so bytes the row does not set have to be zero in this
    // fresh object.
    tagServerCfgImport record;
    CPlatformCsv::applyRow(layout, rows.at(1), record);
    QCOMPARE(record.strIP, QStringLiteral("127.5.0.3"));
    // Every field the row carries lands where the writer took it from.
    const QByteArray back =
        intelligent
            ? QByteArray(reinterpret_cast<const char *>(record.abyIntelligentServer), ORVEX_INTELLIGENT_SERVER_SIZE)
            : QByteArray(reinterpret_cast<const char *>(record.abyManageServer), ORVEX_MANAGE_SERVER_SIZE);
    // Starts from the third device's record, with port 5062, because the row applied is the second
    // one in the file.
    QByteArray expected = rec2;
    // The import enables the record and names the layout's protocol.
    auto *e = reinterpret_cast<uint8_t *>(expected.data());
    putInt(e, intelligent ? ORVEX_ISRV_OFF_ENABLE : ORVEX_MSRV_OFF_ENABLE, 1);
    if (intelligent) {
        putInt(e, ORVEX_ISRV_OFF_FLAG, 1);
        putInt(e, ORVEX_ISRV_OFF_TYPE, protocol == 0 ? ORVEX_ISRV_TYPE_PLATFORM : ORVEX_ISRV_TYPE_IMAGE_DATABASE);
    } else {
        putInt(e, ORVEX_MSRV_OFF_PROTOCOL, protocol == 2 ? ORVEX_MSRV_PROTOCOL_GB28181 : ORVEX_MSRV_PROTOCOL_VORN);
    }
    // Fields that the layout has no column for must come back as zero, so they are cleared from
    // the expected record. Layout C, protocol 2, needs no branch: its twelve columns carry every
    // field that manageRecord fills.
    if (protocol == 0) {
        // Layout A carries neither the device ID nor the GA/T1400 fields.
        std::memset(expected.data() + ORVEX_ISRV_OFF_DEVICE_ID, 0,
                    ORVEX_ISRV_OFF_REPORT_TYPE + 4 - ORVEX_ISRV_OFF_DEVICE_ID);
    } else if (protocol == 1) {
        // Clears everything from the camera number up to the server IP, because a layout B row
        // goes from the serial number straight to the server address.
        std::memset(expected.data() + ORVEX_ISRV_OFF_CAMERA_NO, 0, ORVEX_ISRV_OFF_SERVER_IP - ORVEX_ISRV_OFF_CAMERA_NO);
        // The access code the row gives is marked present.
        putInt(e, ORVEX_ISRV_OFF_ACCESS_SET, 1);
    } else if (protocol == 3) {
        // Layout D's six columns give the record only a device ID, a server IP and a port, so the
        // span from the server ID up to the server IP is expected to be empty.
        std::memset(expected.data() + ORVEX_MSRV_OFF_SERVER_ID, 0, ORVEX_MSRV_OFF_SERVER_IP - ORVEX_MSRV_OFF_SERVER_ID);
    }
    // Comparing all bytes also catches a value written to a wrong offset, which checks of single
    // fields would miss.
    QCOMPARE(back, expected);
}

void TestPlatformCsv::stateTexts_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("online") << 1 << QStringLiteral("Online");
    QTest::newRow("offline") << 0 << QStringLiteral("Offline");
    // -1 and 7 share one text: a state other than 0 or 1 is reported as a failed read and not as
    // offline.
    QTest::newRow("unknown") << -1 << QStringLiteral("Failed to get configurations");
    QTest::newRow("other") << 7 << QStringLiteral("Failed to get configurations");
}

void TestPlatformCsv::stateTexts()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QCOMPARE(CPlatformCsv::stateText(state), text);
}

// The first data row has 10 cells and is dropped, as is the blank line. The last has 11 of the 12
// titled columns, lacking only the state, and is kept, so the state cell is optional on import.
// Its ninth cell is a real address because the reader checks the server column.
void TestPlatformCsv::rowsWithTooFewCellsAreSkipped()
{
    const QByteArray text = "\xEF\xBB\xBF"
                            "Management Server:Protocol GB/T28181\n"
                            "IP(*),Serial No.(*),a,b,c,d,e,f,g,h,i,j\n"
                            "127.0.0.1,S1,1,2,3,4,5,6,7,8\n"
                            "\n"
                            "127.0.0.2,\"S2\",1,2,3,4,5,6,10.0.0.7,8,9\n";
    CPlatformCsv::Layout layout = CPlatformCsv::LayoutNone;
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, &layout);
    QCOMPARE(layout, CPlatformCsv::LayoutC);
    QCOMPARE(rows.size(), 1);
    // The serial number was quoted in the file; the quotes belong to the cell's form and are gone
    // from the value.
    QCOMPARE(rows.at(0).strSerialNum, QStringLiteral("S2"));
    // A kind that does not match the file's word reads nothing.
    QVERIFY(CPlatformCsv::readRows(text, 3, &layout).isEmpty());
    // The variable still held LayoutC from the first call, so this shows that a failed read resets
    // it instead of leaving a stale layout.
    QCOMPARE(layout, CPlatformCsv::LayoutNone);
}

// Without a mark the reader has to tell the encoding from the bytes. In GBK the name is B4 F3 C3
// C5, and B4 cannot start a UTF-8 character, so the text is not valid UTF-8.
void TestPlatformCsv::fileWithoutByteOrderMarkReadsAsGbk()
{
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Stops here if the platform's Qt has no GBK codec, before the pointer is used.
    QVERIFY(gbk);
    const QString name = QStringLiteral("\u5927\u95e8");
    const QByteArray text = gbk->fromUnicode(QStringLiteral("Management Server:Protocol VORN\nIP,SN,a,b,c,d\n"
                                                            "127.0.0.1,SN1,%1,10.0.0.1,5060,Online\n")
                                                 .arg(name));
    // The layout argument may be null when the caller does not need the result.
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, nullptr);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).cells.at(2), name);
}

// The file must not appear until a device has a row to write, so a batch without a usable record
// leaves no empty or title-only file behind.
void TestPlatformCsv::everyDeviceFailingCreatesNoFile()
{
    CTestAppDir appDir;
    const QString path = appDir.filePath(QStringLiteral("none.csv"));
    CPlatformCsvExport exporter(path, CPlatformCsv::LayoutD, 3);
    QSignalSpy tips(&exporter, &CPlatformCsvExport::sigTip);
    exporter.addReport(false, bean(0), QByteArray(), -1);
    exporter.addReport(false, bean(1), QByteArray(), -1);
    // A success whose record is not the layout's server record is never read: the device fails.
    exporter.addReport(true, bean(2), intelligentRecord(2).left(ORVEX_MANAGE_SERVER_SIZE - 1), 1);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(tips.count(), 1);
    // The third report claimed success but counts as failed, because the counts follow what could
    // be written.
    QCOMPARE(tips.at(0).at(1).toString(), QStringLiteral("Completed. 0 device(s) succeeded, 3 device(s) failed."));
}

void TestPlatformCsv::unopenableFileFailsTheDeviceAndEndsTheBatch()
{
    CTestAppDir appDir;
    // The folders in this path are not created by the test, so opening the file for writing fails.
    const QString path = appDir.filePath(QStringLiteral("missing/folder/x.csv"));
    CPlatformCsvExport exporter(path, CPlatformCsv::LayoutC, 2);
    QSignalSpy tips(&exporter, &CPlatformCsvExport::sigTip);
    const QByteArray rec = manageRecord(0);
    exporter.addReport(true, bean(0), rec, 1);
    exporter.addReport(true, bean(1), rec, 1);
    // "Unable to export." once, then the batch ends with both devices failed.
    QCOMPARE(tips.count(), 2);
    QCOMPARE(tips.at(0).at(0).toInt(), 2);
    QCOMPARE(tips.at(0).at(1).toString(), QStringLiteral("Unable to export."));
    QCOMPARE(tips.at(1).at(1).toString(), QStringLiteral("Completed. 0 device(s) succeeded, 2 device(s) failed."));
    // finished() counts every report taken, succeeded() only the devices whose row was written;
    // the gap of 2 is the failure count in the tip.
    QCOMPARE(exporter.succeeded(), 0);
    QCOMPARE(exporter.finished(), 2);
    QVERIFY(!QFile::exists(path));
}

// The row is built by hand because readRows refuses a text too long for its field. applyRow must
// still keep to the field on its own, since it takes whatever row it is given.
void TestPlatformCsv::longCellIsCutToItsField()
{
    CPlatformCsv::Row row;
    row.strIP = QStringLiteral("127.0.0.1");
    row.strSerialNum = QStringLiteral("S");
    row.cells = QStringList{row.strIP,
                            row.strSerialNum,
                            QString(200, QLatin1Char('7')),
                            QStringLiteral("10.0.0.1"),
                            QStringLiteral("5060"),
                            QStringLiteral("Online")};
    tagServerCfgImport record;
    // A filler other than zero makes a missing terminator visible: the string checks below would
    // run on into 0x55 bytes. It also shows a write past the end of a field.
    std::memset(record.abyManageServer, 0x55, sizeof(record.abyManageServer));
    CPlatformCsv::applyRow(CPlatformCsv::LayoutD, row, record);
    const char *id = reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_DEVICE_ID);
    // One byte of the field is kept for the terminator, so at most the length minus one of the 200
    // digits survive.
    QCOMPARE(QByteArray(id), QByteArray(ORVEX_MSRV_LEN_DEVICE_ID - 1, '7'));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_SERVER_IP)),
             QByteArray("10.0.0.1"));
    // The byte after the field is untouched.
    QCOMPARE(record.abyManageServer[ORVEX_MSRV_OFF_DEVICE_ID + ORVEX_MSRV_LEN_DEVICE_ID], uint8_t(0x55));
}

void TestPlatformCsv::faultyRowsAreRefusedWithTheirLine_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("reason");
    QTest::newRow("port -80") << "127.0.0.1,SN1,D1,10.0.0.1,-80,Online"
                              << "Line 3, column 5: The port is out of range (1-65535)";
    QTest::newRow("port 99999") << "127.0.0.1,SN1,D1,10.0.0.1,99999,Online"
                                << "Line 3, column 5: The port is out of range (1-65535)";
    QTest::newRow("port abc") << "127.0.0.1,SN1,D1,10.0.0.1,abc,Online"
                              << "Line 3, column 5: The port is not a number";
    QTest::newRow("leading zeros") << "127.0.0.01,SN1,D1,10.0.0.1,5060,Online"
                                   << "Line 3, column 1: Invalid IP Address";
    // An open quote leaves no reliable cell borders, so the message names the line alone. The
    // quote must also not swallow the next line, since the test expects that row to be read.
    QTest::newRow("unterminated quote") << "127.0.0.1,SN1,\"D1,10.0.0.1,5060,Online"
                                        << "Line 3: A quote is not closed; the row was not read.";
}

// Puts a faulty row before a good one and expects exactly one error and exactly one row, so a
// fault costs its own line and nothing after it.
void TestPlatformCsv::faultyRowsAreRefusedWithTheirLine()
{
    QFETCH(QString, row);
    QFETCH(QString, reason);
    const QByteArray text = QStringLiteral("Management Server:Protocol VORN\nIP,SN,a,b,c,d\n%1\n"
                                           "127.0.0.2,SN2,D2,10.0.0.1,5060,Online\n")
                                .arg(row)
                                .toUtf8();
    QList<CsvRowError> errors;
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, nullptr, &errors);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(CCsvReader::lineMessage(errors.first()), reason);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().strIP, QStringLiteral("127.0.0.2"));
}

// The password has to survive unchanged, with its comma, quotes and leading equals sign. The
// device name is treated differently: "Gate,\nNorth" comes back as "GateNorth", without the comma
// and the line feed.
void TestPlatformCsv::passwordWithSeparatorsRoundTrips()
{
    QByteArray rec = manageRecord(0);
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    std::memset(p + ORVEX_MSRV_OFF_PASSWORD, 0, ORVEX_MSRV_LEN_PASSWORD);
    putText(p, ORVEX_MSRV_OFF_PASSWORD, "=a,\"b\"");
    putText(p, ORVEX_MSRV_OFF_DEVICE_NAME, "Gate,\nNorth");
    const QString line = CPlatformCsv::row(CPlatformCsv::LayoutC, bean(0), p, 1);
    const QByteArray text = "Management Server:Protocol GB/T28181\nIP,SN,a,b,c,d,e,f,g,h,i,j\n" + line.toUtf8() + "\n";
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, nullptr);
    // A single row shows that the line feed in the device name did not split the record into two
    // lines.
    QCOMPARE(rows.size(), 1);
    tagServerCfgImport record;
    CPlatformCsv::applyRow(CPlatformCsv::LayoutC, rows.first(), record);
    const char *password = reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_PASSWORD);
    QCOMPARE(QByteArray(password), QByteArray("=a,\"b\""));
    const char *name = reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_DEVICE_NAME);
    QCOMPARE(QByteArray(name), QByteArray("GateNorth"));
}

// Spreadsheet programs may evaluate a cell that begins with a character such as =, + or @, so such
// texts are written behind a tab. The second half shows that the tab is only a cell form: the
// import removes it and the record gets the original text.
void TestPlatformCsv::formulaTextsAreWrittenBehindATab()
{
    QByteArray rec = manageRecord(0);
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    std::memset(p + ORVEX_MSRV_OFF_DEVICE_NAME, 0, ORVEX_MSRV_LEN_DEVICE_NAME);
    putText(p, ORVEX_MSRV_OFF_DEVICE_NAME, "=cmd|' /C calc'!A0");
    // Needed because the new text is shorter: without it "+3402" would be followed by the last 15
    // digits of the old ID, giving "+3402000001110000001".
    std::memset(p + ORVEX_MSRV_OFF_DEVICE_ID, 0, ORVEX_MSRV_LEN_DEVICE_ID);
    putText(p, ORVEX_MSRV_OFF_DEVICE_ID, "+3402");
    CUIDeviceBean device = bean(0);
    device.m_strSerialNum = QStringLiteral("@SN0");
    const QString line = CPlatformCsv::row(CPlatformCsv::LayoutC, device, p, 1);
    const QStringList cells = line.split(QLatin1Char(','));
    // No cell begins like a formula; the Device ID, a tabbed column, carries one tab only.
    for (const QString &cell : cells)
        QVERIFY2(!CCsvField::startsLikeFormula(cell), qPrintable(cell));
    // Cells count from 0 here: 1 is the serial number, 2 the device ID and 6 the device name.
    QCOMPARE(cells.at(1), QStringLiteral("\t@SN0"));
    QCOMPARE(cells.at(2), QStringLiteral("\t+3402"));
    QCOMPARE(cells.at(6), QStringLiteral("\t=cmd|' /C calc'!A0"));

    const QByteArray text = "Management Server:Protocol GB/T28181\nIP,SN,a,b,c,d,e,f,g,h,i,j\n" + line.toUtf8() + "\n";
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, nullptr);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().strSerialNum, QStringLiteral("@SN0"));
    tagServerCfgImport record;
    CPlatformCsv::applyRow(CPlatformCsv::LayoutC, rows.first(), record);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_DEVICE_NAME)),
             QByteArray("=cmd|' /C calc'!A0"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(record.abyManageServer + ORVEX_MSRV_OFF_DEVICE_ID)),
             QByteArray("+3402"));
}

void TestPlatformCsv::utf8ReadsWithAndWithoutByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("with mark") << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("without mark") << QByteArray();
}

// The name's u-umlaut is the two bytes C3 BC, which GBK would also accept as one character. Text
// that is valid UTF-8 must therefore be taken as UTF-8 before GBK is tried, or the name would come
// back wrong in the case without a mark.
void TestPlatformCsv::utf8ReadsWithAndWithoutByteOrderMark()
{
    QFETCH(QByteArray, mark);
    const QString name = QString::fromUtf8("T\xC3\xBCr");
    const QByteArray text = mark + QStringLiteral("Management Server:Protocol VORN\nIP,SN,a,b,c,d\n"
                                                  "127.0.0.1,SN1,%1,10.0.0.1,5060,Online\n")
                                       .arg(name)
                                       .toUtf8();
    const QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, 4, nullptr);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).cells.at(2), name);
}

void TestPlatformCsv::hostileRowsAreRefusedAndTheirNeighboursRead_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("refusal");
    // A hostile row replaces one cell of the layout's good row.
    const QString a = goodRow(0);
    const QString b = goodRow(1);
    const QString c = goodRow(2);
    // The column counts from 1, as in the reader's messages, so with(c, 4, ...) replaces the
    // password "pw". The first cell keeps its %1 marker for the test to fill in.
    const auto with = [](const QString &good, int column, const QString &cell) {
        QStringList cells = good.split(QLatin1Char(','));
        cells[column - 1] = cell;
        return cells.join(QLatin1Char(','));
    };
    const QString tooLong = QStringLiteral("The text is longer than %1 bytes");
    const QString notHost = QStringLiteral("The server address is not a host name or IP address");
    // The number in the message is the longest text allowed, in bytes: 40 letters against 31.
    QTest::newRow("password of 40") << 2 << with(c, 4, QString(40, QLatin1Char('p'))) << "4: " + tooLong.arg(31);
    QTest::newRow("expiration past 32 bits")
        << 2 << with(c, 11, "99999999999") << "11: The value is out of range (0-2147483647)";
    QTest::newRow("expiration abc") << 2 << with(c, 11, "abc") << "11: The value is not a number";
    QTest::newRow("negative expiration") << 2 << with(c, 11, "-5") << "11: The value is out of range (0-2147483647)";
    QTest::newRow("server with leading zero") << 2 << with(c, 9, "192.168.1.010") << "9: " + notHost;
    QTest::newRow("server path") << 2 << with(c, 9, "../../etc/passwd") << "9: " + notHost;
    QTest::newRow("server formula") << 2 << with(c, 9, "=1+2") << "9: " + notHost;
    // 300 letters cannot be a host name, so this is refused for its form. The 40 letters of the
    // next case could be one, and are refused only because the field has room for 31.
    QTest::newRow("server of 300") << 2 << with(c, 9, QString(300, QLatin1Char('a'))) << "9: " + notHost;
    QTest::newRow("server name over its room")
        << 0 << with(a, 3, QString(40, QLatin1Char('a'))) << "3: " + tooLong.arg(31);
    QTest::newRow("device name with escape")
        << 2 << with(c, 7, "Gate\x1b[2J") << "7: The text holds a control character";
    QTest::newRow("device ID over its room")
        << 2 << with(c, 3, QString(64, QLatin1Char('7'))) << "3: " + tooLong.arg(63);
    QTest::newRow("camera number over its room")
        << 0 << with(a, 5, QString(200, QLatin1Char('1'))) << "5: " + tooLong.arg(127);
    QTest::newRow("empty connection mode") << 1 << with(b, 9, "") << "9: The value is empty";
    QTest::newRow("port 0") << 0 << with(a, 4, "0") << "4: The port is out of range (1-65535)";
    // The modes and the report mask are unsigned words of the record: any value a device holds reads
    // back, also those the server page does not offer; past the word or below zero is refused.
    QTest::newRow("connection mode 2") << 1 << with(b, 9, "2") << "";
    QTest::newRow("coordinate mode 3") << 1 << with(b, 8, "3") << "";
    QTest::newRow("report type 16") << 1 << with(b, 10, "16") << "";
    // 4294967295 is 2^32 - 1, the largest value the word can hold; the next case is one more and
    // is refused.
    QTest::newRow("report type of all 32 bits") << 1 << with(b, 10, "4294967295") << "";
    QTest::newRow("connection mode past 32 bits")
        << 1 << with(b, 9, "4294967296") << "9: The value is out of range (0-4294967295)";
    QTest::newRow("negative coordinate mode") << 1 << with(b, 8, "-1") << "8: The value is out of range (0-4294967295)";
    QTest::newRow("server port 80") << 1 << with(b, 4, "80") << "";
    QTest::newRow("server host name") << 2 << with(c, 9, "vms.example-site.com") << "";
    QTest::newRow("server 0x7f.1") << 2 << with(c, 9, "0x7f.1") << "9: " + notHost;
    // A device with no server set holds 0.0.0.0: its exported row imports back. Addresses no device
    // can report to stay refused.
    QTest::newRow("server 0.0.0.0") << 2 << with(c, 9, "0.0.0.0") << "";
    QTest::newRow("intelligent server 0.0.0.0") << 0 << with(a, 3, "0.0.0.0") << "";
    QTest::newRow("GA/T1400 server 0.0.0.0") << 1 << with(b, 3, "0.0.0.0") << "";
    QTest::newRow("server 10.0.0.0") << 2 << with(c, 9, "10.0.0.0") << "";
    QTest::newRow("server 0.0.0.1") << 2 << with(c, 9, "0.0.0.1") << "9: " + notHost;
    QTest::newRow("server 0.0.0.0 behind a blank") << 0 << with(a, 3, " 0.0.0.0") << "3: " + notHost;
    QTest::newRow("server 0.0.0.00") << 2 << with(c, 9, "0.0.0.00") << "9: " + notHost;
    QTest::newRow("server 255.255.255.255") << 2 << with(c, 9, "255.255.255.255") << "9: " + notHost;
    QTest::newRow("server multicast") << 2 << with(c, 9, "224.0.0.1") << "9: " + notHost;
    QTest::newRow("device name with right-to-left override")
        << 2 << with(c, 7, QStringLiteral("Gate\u202Eenots"))
        << "7: The text holds an invisible format character (U+202E)";
}

void TestPlatformCsv::hostileRowsAreRefusedAndTheirNeighboursRead()
{
    QFETCH(int, protocol);
    QFETCH(QString, row);
    QFETCH(QString, refusal);
    // The cast relies on the layouts A, B and C having the values 0, 1 and 2, in step with
    // goodRow.
    const CPlatformCsv::Layout layout = CPlatformCsv::Layout(protocol);
    const int kind = CPlatformCsv::kindOf(layout);
    const QString good = goodRow(protocol);
    const QByteArray text =
        (CPlatformCsv::titleLine(layout) + QLatin1Char('\n') +
         CPlatformCsv::columnTitles(layout).join(QLatin1Char(',')) + QLatin1Char('\n') + good.arg(1) +
         QLatin1Char('\n') + row.arg(2) + QLatin1Char('\n') + good.arg(3) + QLatin1Char('\n'))
            .toUtf8();
    QList<CsvRowError> errors;
    QList<CPlatformCsv::Row> rows = CPlatformCsv::readRows(text, kind, nullptr, &errors);
    if (refusal.isEmpty()) {
        // A value the record can hold: read, and written into the record as the file gives it.
        QVERIFY2(errors.isEmpty(), qPrintable(CCsvReader::lineMessage(errors.value(0))));
        QCOMPARE(rows.size(), 3);
        tagServerCfgImport record;
        CPlatformCsv::applyRow(layout, rows.at(1), record);
        // The device's address and serial number are not part of the server record, so they are
        // set to match the row's first two cells, or the exported row would differ.
        CUIDeviceBean device;
        device.m_strIP = QStringLiteral("127.0.0.2");
        device.m_strSerialNum = QStringLiteral("SN");
        const uint8_t *target = kind == 3 ? record.abyIntelligentServer : record.abyManageServer;
        // Exported again, the row gives back what was imported (cell forms aside: tabs and quotes).
        const auto cells = [layout](QString line) {
            return line.remove(QLatin1Char('\t'))
                .remove(QLatin1Char('"'))
                .section(QLatin1Char(','), 0, CPlatformCsv::threshold(layout));
        };
        QCOMPARE(cells(CPlatformCsv::row(layout, device, target, 1)), cells(row.arg(2)));
        // Drops the accepted middle row, so the checks below see only the two neighbours in both
        // branches.
        rows.removeAt(1);
    } else {
        QCOMPARE(errors.size(), 1);
        QCOMPARE(CCsvReader::lineMessage(errors.first()), QStringLiteral("Line 4, column ") + refusal);
    }
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).strIP, QStringLiteral("127.0.0.1"));
    QCOMPARE(rows.at(1).strIP, QStringLiteral("127.0.0.3"));
    // The good rows' values reach the record whole.
    tagServerCfgImport record;
    // This is the good row after the tested one, where damage from a badly ended line would show
    // first.
    CPlatformCsv::applyRow(layout, rows.at(1), record);
    const uint8_t *target = kind == 3 ? record.abyIntelligentServer : record.abyManageServer;
    const int serverAt = kind == 3 ? ORVEX_ISRV_OFF_SERVER_IP : ORVEX_MSRV_OFF_SERVER_IP;
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(target + serverAt)), kind == 3 ? "10.0.0.9" : "10.0.0.8");
    // Only the layout B row carries a report type; 15 is its last cell, so its arrival shows that
    // the row was read to the end.
    if (protocol == 1)
        QCOMPARE(*reinterpret_cast<const int32_t *>(target + ORVEX_ISRV_OFF_REPORT_TYPE), 15);
}

// The tests need no window, so they run under a core application without a display.
QTEST_GUILESS_MAIN(TestPlatformCsv)
#include "tst_platformcsv.moc"
