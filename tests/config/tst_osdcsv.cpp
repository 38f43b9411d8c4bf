// The OSD and device-name files: the rows the export writes, the reader's rules (short rows, empty
// date format, bad area numbers, long custom texts, later rows winning), the device matching of an
// import, and the engine's exports and imports against the stand-in fleet.

#include "config/cfg_osdCsv.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "orvexsim.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// Checks both directions of the file format against each other: raw records filled through put,
// area and item are turned into rows by OsdCsv, the text is parsed back, and applied lays a parsed
// row over records whose bytes are then compared. Some tests call OsdCsv directly. The engine
// tests hand a job to a CCfgCenterThread and wait on Ends, which collects the engine's signals,
// before they look at the file or the device's record. Simulated devices and injected failures
// live in the simulator, outside the test object, so a test loads its fleet before it logs in or
// makes a call fail.
void put(uint8_t *block, int offset, int32_t value)
{
    std::memcpy(block + offset, &value, 4);
}

// Copies four bytes out, the counterpart of put. Going through memcpy keeps this valid at offsets
// that are not aligned for an int32_t. Values are in the host's byte order, and the caller answers
// for the offset lying inside the block.
int32_t get(const uint8_t *block, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, block + offset, 4);
    return v;
}

// Areas count from 0 here and from 1 in the file, so a file cell of 3 is area(c, 2). The result
// points into c and lives as long as c does; a is not checked against the record's room of eight
// areas.
uint8_t *area(ORVEX_OSD_CONTENT_S &c, int a)
{
    return c.abyData + ORVEX_OSD_OFF_FIRST_AREA + a * ORVEX_OSD_AREA_SIZE;
}

// The const form lets a test read a record it must not change; the arithmetic has to stay the same
// as in the form above.
const uint8_t *area(const ORVEX_OSD_CONTENT_S &c, int a)
{
    return c.abyData + ORVEX_OSD_OFF_FIRST_AREA + a * ORVEX_OSD_AREA_SIZE;
}

// An item starts with its four-byte type, and its text follows at byte 4, which is why the tests
// write the type at offset 0 and the text at + 4. Type 0 marks an unused slot.
uint8_t *item(ORVEX_OSD_CONTENT_S &c, int a, int i)
{
    return area(c, a) + ORVEX_OSD_AREA_OFF_ITEMS + i * ORVEX_OSD_ITEM_SIZE;
}

// Goes through the const area, so that itemText can work on a const record.
const uint8_t *item(const ORVEX_OSD_CONTENT_S &c, int a, int i)
{
    return area(c, a) + ORVEX_OSD_AREA_OFF_ITEMS + i * ORVEX_OSD_ITEM_SIZE;
}

// The length comes from strnlen with the field's size as its limit, so a text that filled the
// field without a closing NUL would end at the field and not run into the next item. Decoding as
// UTF-8 matches the way the byte limits of the tests are counted.
QString itemText(const ORVEX_OSD_CONTENT_S &c, int a, int i)
{
    const char *text = reinterpret_cast<const char *>(item(c, a, i) + 4);
    return QString::fromUtf8(text, int(strnlen(text, ORVEX_OSD_ITEM_TEXT_LEN)));
}

// Two enabled areas (0 and 2) with one custom text each and a date item in area 0; area 1 disabled.
void sampleOsd(ORVEX_OSD_CONTENT_S &content, ORVEX_OSD_CONTENT_STYLE_S &style)
{
    // Tests compare these records whole with memcmp, so the bytes that no put below sets must be
    // known too. Zeroing also leaves slot 1 of area 0 at type 0; a test that wants a date item
    // there writes type 2 itself.
    std::memset(&content, 0, sizeof(content));
    std::memset(&style, 0, sizeof(style));
    // The first four bytes of the content record hold the number of areas. A row applied later may
    // raise it, as the test with a fifth area shows.
    put(content.abyData, 0, 3);
    for (int a = 0; a < 3; ++a) {
        // Offset 4 of an area is its own number, counted from 0, and offset 8 its number of item
        // slots in use. The count of 2 covers slot 1 even where that slot is empty.
        put(area(content, a), 4, a);
        put(area(content, a), 8, 2);
    }
    // Offset 0 switches the area on, and offsets 12 and 16 are X and Y. The file holds positions
    // in hundredths of these units: X 4599 is written as 45 and Y 120 as 1, so the remainders 99
    // and 20 show whether an import keeps the device's exact place.
    put(area(content, 0), 0, 1);
    put(area(content, 0), 12, 4599);
    put(area(content, 0), 16, 120);
    put(item(content, 0, 0), 0, 1);
    std::strcpy(reinterpret_cast<char *>(item(content, 0, 0) + 4), "Gate 1");
    put(area(content, 1), 0, 0);
    // The switched-off area still has a text item, so a row that listed items without looking at
    // the enable flag would come out one group too long: 31 cells where the tests expect 24.
    put(item(content, 1, 0), 0, 1);
    put(area(content, 2), 0, 1);
    // The text sits in slot 1 while slot 0 stays empty. The gap matters: applied over this same
    // record the text must stay in slot 1, whereas over a zeroed record it lands in slot 0.
    put(item(content, 2, 1), 0, 1);
    std::strcpy(reinterpret_cast<char *>(item(content, 2, 1) + 4), "Lager");
    put(style.abyData, ORVEX_OSD_STYLE_OFF_EFFECT, 1);
    put(style.abyData, ORVEX_OSD_STYLE_OFF_FONT_SIZE, 2);
    put(style.abyData, ORVEX_OSD_STYLE_OFF_FONT_COLOR, 16777215);
    put(style.abyData, ORVEX_OSD_STYLE_OFF_MIN_MARGIN, 1);
    put(style.abyData, ORVEX_OSD_STYLE_OFF_DATE_FORMAT, 101);
    put(style.abyData, ORVEX_OSD_STYLE_OFF_TIME_FORMAT, 2);
    // Alignment is kept in the style record and not with the area, four bytes for each area, so +
    // 8 is area 2.
    put(style.abyData, ORVEX_OSD_STYLE_OFF_ALIGN + 8, 1);
}

// All eight areas enabled, each at a place of its own that the file cannot hold exactly, with a custom
// text "Area n" in slot 0 and a time item in slot 1.
void allAreasOn(ORVEX_OSD_CONTENT_S &content, ORVEX_OSD_CONTENT_STYLE_S &style)
{
    std::memset(&content, 0, sizeof(content));
    std::memset(&style, 0, sizeof(style));
    // Eight areas fill the file's columns: the header has room for eight groups of seven cells.
    put(content.abyData, 0, 8);
    for (int a = 0; a < 8; ++a) {
        put(area(content, a), ORVEX_OSD_AREA_OFF_ENABLE, 1);
        put(area(content, a), ORVEX_OSD_AREA_OFF_INDEX, a);
        put(area(content, a), ORVEX_OSD_AREA_OFF_ITEM_COUNT, 2);
        // Area 1 gets X 1037 and Y 511, which the file writes as 10 and 5. Read back and
        // multiplied, they would be 1000 and 500, so a lost remainder shows up in the comparison.
        put(area(content, a), ORVEX_OSD_AREA_OFF_X, 1000 * a + 37);
        put(area(content, a), ORVEX_OSD_AREA_OFF_Y, 500 * a + 11);
        put(item(content, a, 0), 0, 1);
        // qPrintable points into a temporary that lives to the end of this statement, long enough
        // for the copy. The pointer must not be kept beyond it.
        std::strcpy(reinterpret_cast<char *>(item(content, a, 0) + 4), qPrintable(QStringLiteral("Area %1").arg(a)));
        put(item(content, a, 1), 0, 16);
        // Neighbouring areas get different alignments, so a value read from the wrong area's place
        // would differ.
        put(style.abyData, ORVEX_OSD_STYLE_OFF_ALIGN + 4 * a, a % 2);
    }
}

// A row applied over a channel's records as a device holds them (zeros: a channel holding nothing).
struct Applied
{
    // The empty braces zero the records. That is what makes a default Applied a channel that holds
    // nothing, and what lets a test expect 0 in places the row does not set.
    ORVEX_OSD_CONTENT_S oContent{};
    ORVEX_OSD_CONTENT_STYLE_S oStyle{};
};

// Works on copies, so the caller's records stay as they were and can be compared with the result.
// Without a content or style pointer the row is laid over zeros, which shows what the row sets by
// itself; with both, the result shows what it preserves.
Applied applied(const stOSDImportInfo &row, const ORVEX_OSD_CONTENT_S *content = nullptr,
                const ORVEX_OSD_CONTENT_STYLE_S *style = nullptr)
{
    Applied out;
    if (content)
        out.oContent = *content;
    if (style)
        out.oStyle = *style;
    row.applyTo(out.oContent, out.oStyle);
    return out;
}

// Address and serial are the parameters because rows are matched to a device by both. The fixed
// login is accepted by simulated devices that were given no password of their own; a fleet entry
// with another password therefore stands for a device the engine cannot log in to.
CUIDeviceBean deviceBean(const QString &ip, const QString &serial)
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_strSerialNum = serial;
    bean.m_strModel = QStringLiteral("VX-100");
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    return bean;
}

// Texts a custom text and a device name may hold, each with its cell as the files write it (kept whole,
// quoted when it holds a separator or a quote) and no refusal; for a table with the columns text, cell
// and refusal.
void separatorTexts()
{
    // Fills three columns in the order text, cell, refusal. The calling _data slot must have added
    // exactly these as QString columns before, since Qt Test matches values to columns by position
    // and type.
    const auto row = [](const char *name, const QString &text, const QString &cell) {
        QTest::newRow(name) << text << cell << QString();
    };
    row("comma", QStringLiteral("Gate A, North"), QStringLiteral("\"Gate A, North\""));
    // A quote inside a quoted cell is doubled, so the two quotes around hi become four, and one
    // more at each end encloses the cell.
    row("quotes", QStringLiteral("Say \"hi\""), QStringLiteral("\"Say \"\"hi\"\"\""));
    row("leading quote", QStringLiteral("\"Lobby\""), QStringLiteral("\"\"\"Lobby\"\"\""));
    // Both rules meet here: the leading = gets a tab in front, so that a spreadsheet does not run
    // the cell as a formula, and the comma then has the whole cell quoted with the tab inside the
    // quotes.
    row("formula with comma", QStringLiteral("=1,2"), QStringLiteral("\"\t=1,2\""));
    // Blanks at either end belong to the text; trimming them on reading would change it.
    row("blanks around", QStringLiteral(" Gate "), QStringLiteral(" Gate "));
    row("plain", QStringLiteral("Gate 1"), QStringLiteral("Gate 1"));
}

QString fileWith(const QString &header, const QStringList &rows)
{
    QString text = header + QLatin1Char('\n');
    for (const QString &row : rows)
        text += row + QLatin1Char('\n');
    return text;
}

// Compares the number of bytes written, so a short write fails the test at once and does not
// surface later as a parsing error. The QFile closes as it goes out of scope, so the path can be
// read straight after the call.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration; a slot named like a
// test with _data at the end fills that test's table and runs before it. initTestCase and
// cleanupTestCase frame the whole run, not the single test. A new test has to be declared here as
// a private slot, or it is not run.
class TestOsdCsv : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void headersHoldTheirColumns();
    void rowListsEnabledItems();
    void rowRoundTripsThroughAFile();
    void readerRules_data();
    void readerRules();
    void customTextOverItsFieldIsRefused();
    void hostileOsdRowsAreRefused_data();
    void hostileOsdRowsAreRefused();
    void hostileNameRowsAreRefused_data();
    void hostileNameRowsAreRefused();
    void gbkFileWithoutMarkReads();
    void rowErrorsCarryTheirLine();
    void namesReadInEveryEncoding_data();
    void namesReadInEveryEncoding();
    void devNameRowsAndMatching_data();
    void devNameRowsAndMatching();
    void osdRowsMatchOnlyTheirDevice();

    void osdExportCountsChannels();
    void osdExportListsDisplayAndOverreportedChannels();
    void devNameExportAndImportRoundTrip();
    void formulaAndSeparatorNamesSurviveTheFile();
    void nameCellKeepsTheNameWholeOrRefusesIt_data();
    void nameCellKeepsTheNameWholeOrRefusesIt();
    void formulaCustomTextRoundTrips();
    void osdImportChangesOnlyWhatTheRowSets();
    void rowsSetItemsAndAreasAsListed_data();
    void rowsSetItemsAndAreasAsListed();
    void areasNoGroupNamesAreSwitchedOff_data();
    void areasNoGroupNamesAreSwitchedOff();
    void textsWithSeparatorsRoundTrip_data();
    void textsWithSeparatorsRoundTrip();
    void osdExportRefusesATextTheFileCannotCarry();
    void exportToAnUnwritablePathReportsError();

private:
    // One environment serves the whole run. What a test leaves in the simulator is still there for
    // the next one, so tests that need devices load a fleet of their own.
    CEngineTestEnv m_env;
};

// Runs once before the first test, so the environment stands before an engine is created or a
// device is logged in to.
void TestOsdCsv::initTestCase()
{
    m_env.setUp();
}

void TestOsdCsv::cleanupTestCase()
{
    m_env.tearDown();
}

void TestOsdCsv::headersHoldTheirColumns()
{
    const QStringList osd = OsdCsv::osdHeader();
    // 66 columns are 10 for the device, channel and style, and 8 areas times 7 cells. The last
    // column, index 65, is therefore the Y position of the eighth area.
    QCOMPARE(osd.size(), 66);
    QCOMPARE(osd.first(), QStringLiteral("IP(*)"));
    QCOMPARE(osd.at(2), QStringLiteral("Channel ID(*)"));
    // Index 8 is the ninth column. The text is compared as far as this prefix, with its double
    // blank before 100.
    QVERIFY(osd.at(8).startsWith(QStringLiteral("Date Format(0:yyyy-MM-dd 1:MM-dd-yyyy  100:dd/MM/yyyy")));
    QCOMPARE(osd.at(65), QStringLiteral("OSD8 Y Axis(0 to 9999)"));
    QCOMPARE(OsdCsv::devNameHeader(), (QStringList{QStringLiteral("IP(*)"), QStringLiteral("Serial No.(*)"),
                                                   QStringLiteral("Device Type"), QStringLiteral("Device Name")}));
}

// A row carries a group of seven cells for each item in use of an enabled area, not one for each
// area. Area 0 with a text and a date gives two groups that repeat its place, area 2 gives one and
// the disabled area 1 none: 10 + 3 * 7 = 31 cells.
void TestOsdCsv::rowListsEnabledItems()
{
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    // A date item next to the custom text of area 0.
    put(item(content, 0, 1), 0, 2);
    const QStringList row =
        OsdCsv::osdRowFields(deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1")), 1, content, style);
    QCOMPARE(row.size(), 10 + 3 * 7);
    QCOMPARE(row.mid(0, 10), (QStringList{QStringLiteral("127.0.1.10"), QStringLiteral("SN1"), QStringLiteral("1"),
                                          QStringLiteral("VX-100"), QStringLiteral("1"), QStringLiteral("2"),
                                          QStringLiteral("16777215"), QStringLiteral("1"), QStringLiteral("101"),
                                          QStringLiteral("2")}));
    // The group's cells are area number, enable, type, text, alignment, X and Y. Area 0 appears as
    // 1, X 4599 as 45 and Y 120 as 1.
    QCOMPARE(row.mid(10, 7),
             (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("Gate 1"),
                          QStringLiteral("0"), QStringLiteral("45"), QStringLiteral("1")}));
    // An item that is not a custom text has a single blank in its text cell, not an empty one.
    QCOMPARE(row.mid(17, 7),
             (QStringList{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral(" "),
                          QStringLiteral("0"), QStringLiteral("45"), QStringLiteral("1")}));
    // The third group starts at 10 + 2 * 7 = 24. Area 2 is written as 3, with no group standing in
    // for the disabled area 1. Index 27 is its text and 28 its alignment, taken from the style
    // record.
    QCOMPARE(row.at(24), QStringLiteral("3"));
    QCOMPARE(row.at(27), QStringLiteral("Lager"));
    QCOMPARE(row.at(28), QStringLiteral("1"));

    // Counts above the record's room are clamped; a text with a separator is kept whole, quoted.
    put(content.abyData, 0, 5000);
    // Counts come from a device and may be larger than the record. Following 5000 areas or 99
    // items would read past its end; the row must keep its 31 cells.
    put(area(content, 0), 8, 99);
    std::strcpy(reinterpret_cast<char *>(item(content, 0, 0) + 4), "a,b");
    const QStringList clamped =
        OsdCsv::osdRowFields(deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1")), 1, content, style);
    QCOMPARE(clamped.size(), 10 + 3 * 7);
    // Index 13 is the text of the first group: 10 leading cells, then area, enable and type.
    QCOMPARE(clamped.at(13), QStringLiteral("\"a,b\""));

    // A text the file cannot carry (the import refuses a line break) leaves the row unwritten.
    std::strcpy(reinterpret_cast<char *>(item(content, 0, 0) + 4), "a,b\nc");
    // The refused text empties the whole row, not just its cell. A caller therefore tells a
    // refusal by the empty list and finds the reason in the optional last argument.
    QString refusal;
    QVERIFY(OsdCsv::osdRowFields(deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1")), 1, content, style,
                                 &refusal)
                .isEmpty());
    QCOMPARE(refusal, QStringLiteral("The text holds a control character"));
}

// Goes the full way from records to a file on disk and back, then applies the row twice: over the
// records it came from, where it must change nothing, and over zeros, where the coarser positions
// of the file become visible.
void TestOsdCsv::rowRoundTripsThroughAFile()
{
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    const CUIDeviceBean bean = deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1"));
    const QStringList row = OsdCsv::osdRowFields(bean, 4, content, style);
    // Two enabled areas with one item each: 10 + 2 * 7. The empty slots and the disabled area add
    // no cells.
    QCOMPARE(row.size(), 24);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OSD_info_20260101000000.csv"));
    const QString text = OsdCsv::joinRow(OsdCsv::osdHeader()) + OsdCsv::joinRow(row);
    // The three leading bytes are the UTF-8 byte-order mark, which the engine's export also
    // writes. Were it left in the text, it would stick to the first cell of the header.
    QVERIFY(writeFile(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8()));
    QString read;
    QVERIFY(OsdCsv::readFileText(path, &read));
    const COsdImportRows rows = OsdCsv::parseOSDRows(read);
    QCOMPARE(rows.size(), 1);
    const stOSDImportInfo &parsed = rows.first();
    QCOMPARE(parsed.strIP, bean.m_strIP);
    QCOMPARE(parsed.strSerial, bean.m_strSerialNum);
    QCOMPARE(parsed.nChannelId, 4);

    // Back over the records it came from, the row changes nothing: not even the X position of 4599,
    // which the file holds as 45.
    const Applied back = applied(parsed, &content, &style);
    QCOMPARE(std::memcmp(back.oStyle.abyData, style.abyData, ORVEX_OSD_STYLE_SIZE), 0);
    QCOMPARE(std::memcmp(back.oContent.abyData, content.abyData, ORVEX_OSD_CONTENT_SIZE), 0);

    // Over a channel that holds nothing, it gives what the file sets.
    const Applied info = applied(parsed);
    // The style comes out the same even over zeros, because the file holds its values unscaled.
    // The disabled area has alignment 0 in the sample, so the missing group makes no difference.
    QCOMPARE(std::memcmp(info.oStyle.abyData, style.abyData, ORVEX_OSD_STYLE_SIZE), 0);
    // The highest area named in the row is 3, so the count becomes 3 although just two areas have
    // groups.
    QCOMPARE(get(info.oContent.abyData, 0), 3);
    QCOMPARE(get(area(info.oContent, 0), 0), 1);
    // Over zeros there is no exact place to keep, so the file's 45 and 1 are multiplied by 100:
    // 4500 and 100 in place of the sample's 4599 and 120.
    QCOMPARE(get(area(info.oContent, 0), 12), 4500);
    QCOMPARE(get(area(info.oContent, 0), 16), 100);
    QCOMPARE(itemText(info.oContent, 0, 0), QStringLiteral("Gate 1"));
    QCOMPARE(get(area(info.oContent, 1), 0), 0);
    QCOMPARE(get(area(info.oContent, 2), 0), 1);
    // The row does not say which slot an item came from. On an empty area the items fill the slots
    // from 0 on, so the text that the sample had in slot 1 is now in slot 0.
    QCOMPARE(itemText(info.oContent, 2, 0), QStringLiteral("Lager"));
    // Area 1 is numbered as well, although no group names it: an area inside the count must carry
    // its own number.
    for (int a = 0; a < 3; ++a)
        QCOMPARE(get(area(info.oContent, a), 4), a);
}

// The expected areas count from 0, the area numbers in the rows from 1. area3Types holds the types
// of slots 0 and 1 of the file's area 3, which is index 2 in the record. Where rows is 0 the
// remaining columns are not looked at.
void TestOsdCsv::readerRules_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("dateFormat");
    QTest::addColumn<QList<int>>("enabledAreas");
    QTest::addColumn<QList<int>>("area3Types");

    // Ten leading cells with the ninth, the date format, left open. Adding text that starts with a
    // comma appends groups to them.
    const QString head = QStringLiteral("1.2.3.4,SN,1,M,0,0,0,0,%1,0");
    QTest::newRow("nine fields") << QStringLiteral("1.2.3.4,SN,1,M,0,0,0,0,5") << 0 << 0 << QList<int>{}
                                 << QList<int>{};
    QTest::newRow("ten fields") << head.arg(105) << 1 << 105 << QList<int>{} << QList<int>{0, 0};
    // An empty date format reads as 100, not as 0 and not as an error. The neighbouring cell x
    // below, in contrast, refuses the row.
    QTest::newRow("empty date format") << head.arg(QString()) << 1 << 100 << QList<int>{} << QList<int>{0, 0};
    // Area numbers 0, 9 and -1 lie outside 1 to 8, so their groups are passed over while the row
    // and its group for area 3 stay. A cell that is no number at all is treated more strictly and
    // refuses the row.
    QTest::newRow("bad area numbers skip their groups")
        << head.arg(1) + QStringLiteral(",0,1,1,x,0,1,1,9,1,1,y,0,1,1,3,1,2, ,1,2,3,-1,1,1,z,0,0,0") << 1 << 1
        << QList<int>{2} << QList<int>{2, 0};
    // Both groups name area 3. Its enable flag comes from the last one, so the area ends up off,
    // while the items add up: type 1 in slot 0 and type 2 in slot 1.
    QTest::newRow("later group overrides area, adds item")
        << head.arg(1) + QStringLiteral(",3,1,1,abc,0,1,1,3,0,2, ,1,7,7") << 1 << 1 << QList<int>{} << QList<int>{1, 2};
    // Six of the seven cells are there. The group is dropped, yet the row still counts and its
    // style is applied.
    QTest::newRow("incomplete group ignored")
        << head.arg(1) + QStringLiteral(",3,1,1,abc,0,1") << 1 << 1 << QList<int>{} << QList<int>{0, 0};
    QTest::newRow("number that does not parse is refused")
        << head.arg(QStringLiteral("x")) << 0 << 0 << QList<int>{} << QList<int>{};
    // Positions are checked before they are multiplied: once 99999999 x 100 overflowed and the wrapped
    // position went to the device.
    QTest::newRow("X at the bound") << head.arg(1) + QStringLiteral(",3,1,1,abc,0,9999,0") << 1 << 1 << QList<int>{2}
                                    << QList<int>{1, 0};
    QTest::newRow("X over the bound") << head.arg(1) + QStringLiteral(",3,1,1,abc,0,10000,0") << 0 << 0 << QList<int>{}
                                      << QList<int>{};
    // 99999999 * 100 is 9999999900, far above the 2147483647 a 32-bit position can hold. The bound
    // must be tested on the cell's own value.
    QTest::newRow("Y overflowing") << head.arg(1) + QStringLiteral(",3,1,1,abc,0,0,99999999") << 0 << 0 << QList<int>{}
                                   << QList<int>{};
    QTest::newRow("negative X") << head.arg(1) + QStringLiteral(",3,1,1,abc,0,-1,0") << 0 << 0 << QList<int>{}
                                << QList<int>{};
    // The group before it is good, but one bad position refuses the row as a whole, so a device
    // does not get half a row. The number has 30 digits and fits no built-in integer.
    QTest::newRow("bad position in a later group") << head.arg(1) + QStringLiteral(",3,1,1,abc,0,1,1,4,1,1,d,0,1,"
                                                                                   "123456789012345678901234567890")
                                                   << 0 << 0 << QList<int>{} << QList<int>{};
    // The comma inside the quotes must not shift the cells after it: read as a separator, it would
    // put b into the alignment cell.
    QTest::newRow("quoted content with comma")
        << head.arg(1) + QStringLiteral(",3,1,1,\"a,b\",0,1,1") << 1 << 1 << QList<int>{2} << QList<int>{1, 0};
}

void TestOsdCsv::readerRules()
{
    QFETCH(QString, row);
    QFETCH(int, rows);
    QFETCH(int, dateFormat);
    QFETCH(QList<int>, enabledAreas);
    QFETCH(QList<int>, area3Types);

    // The empty string adds a blank last line, as editors tend to leave one; it must not count as
    // a row. The header's wording does not matter, the first line is skipped.
    const COsdImportRows parsed = OsdCsv::parseOSDRows(fileWith(QStringLiteral("header"), {row, QString()}));
    QCOMPARE(parsed.size(), rows);
    // Refused rows end here, as first() needs a list that is not empty.
    if (!rows)
        return;
    const Applied info = applied(parsed.first());
    QCOMPARE(get(info.oStyle.abyData, ORVEX_OSD_STYLE_OFF_DATE_FORMAT), dateFormat);
    QList<int> enabled;
    // Goes through all eight areas, so an area that was switched on without being named would be
    // noticed as well.
    for (int a = 0; a < 8; ++a)
        if (get(area(info.oContent, a), 0))
            enabled << a;
    QCOMPARE(enabled, enabledAreas);
    QCOMPARE((QList<int>{get(item(info.oContent, 2, 0), 0), get(item(info.oContent, 2, 1), 0)}), area3Types);
}

void TestOsdCsv::customTextOverItsFieldIsRefused()
{
    // 66 ASCII bytes and a two-byte letter end past byte 67: the row is refused, never cut.
    const QString head = QStringLiteral("1.2.3.4,SN,1,M,0,0,0,0,0,0,1,1,1,");
    // The last letter is one character but two bytes in UTF-8, giving 68 bytes in 67 characters. A
    // check that counted characters would let it pass, and a cut at byte 67 would split the
    // letter.
    const QString text = QString(66, QLatin1Char('a')) + QChar(0x00E9);
    QList<CsvRowError> errors;
    QVERIFY(OsdCsv::parseOSDRows(fileWith(QStringLiteral("h"), {head + text + QStringLiteral(",0,0,0")}), &errors)
                .isEmpty());
    QCOMPARE(errors.size(), 1);
    QCOMPARE(CCsvReader::lineMessage(errors.first()),
             QStringLiteral("Line 2, column 14: The text is longer than 67 bytes"));

    // A text that fills the field exactly is read whole, its NUL kept.
    const QString full = QString(67, QLatin1Char('b'));
    const COsdImportRows parsed =
        OsdCsv::parseOSDRows(fileWith(QStringLiteral("h"), {head + full + QStringLiteral(",0,0,0")}));
    QCOMPARE(parsed.size(), 1);
    const Applied info = applied(parsed.first());
    QCOMPARE(itemText(info.oContent, 0, 0), full);
    // The text starts after the four-byte type, so its byte 67 is the last one of the field. It
    // must stay 0 for readers that look for the end of the string.
    QCOMPARE(item(info.oContent, 0, 0)[4 + 67], uint8_t(0));
}

void TestOsdCsv::rowErrorsCarryTheirLine()
{
    const QString row = QStringLiteral("1.2.3.4,SN,1,M,0,0,0,0,1,0");
    QList<CsvRowError> errors;
    const COsdImportRows parsed = OsdCsv::parseOSDRows(
        fileWith(QStringLiteral("h"), {row + QStringLiteral(",3,1,1,abc,0,10000,0"), row, row + ",\"x"}), &errors);
    QCOMPARE(parsed.size(), 1);
    QCOMPARE(errors.size(), 2);
    QCOMPARE(errors.at(0).nLine, 4); // the routine's own refusals come first
    QCOMPARE(errors.at(1).nLine, 2);
    QCOMPARE(errors.at(1).strReason, QStringLiteral("The OSD position is out of range (0-9999)"));
}

// Columns count from 1, as in the error messages. The table pairs a cell with the exact reason a
// user sees, so a changed wording or a changed list of accepted values has to be carried over
// here.
void TestOsdCsv::hostileOsdRowsAreRefused_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("reason");
    // Each replaces one cell of a good row: IP, serial, channel, type, effect, font size, colour, margin,
    // date and time formats, then one group (area, enable, type, content, align, X, Y).
    const QString range = QStringLiteral("The value is out of range (%1-%2)");
    // 2147483648 is one more than a signed 32-bit number holds. It must be reported as out of
    // range, which needs the value to be read in a wider type or its overflow to be noticed.
    QTest::newRow("font size past 32 bits") << 6 << "2147483648" << range.arg(0).arg(3);
    QTest::newRow("font size -5") << 6 << "-5" << range.arg(0).arg(3);
    QTest::newRow("font size 77") << 6 << "77" << range.arg(0).arg(3);
    QTest::newRow("font size 9") << 6 << "9" << range.arg(0).arg(3);
    // 4294967295 has all 32 bits set and would turn into -1 if it were narrowed before the check.
    // The upper bound 16777215 is 0xFFFFFF, three full colour bytes.
    QTest::newRow("colour 4294967295") << 7 << "4294967295" << range.arg(0).arg(16777215);
    QTest::newRow("colour 99999999999") << 7 << "99999999999" << range.arg(0).arg(16777215);
    QTest::newRow("effect 999999") << 5 << "999999" << range.arg(0).arg(3);
    QTest::newRow("margin abc") << 8 << "abc"
                                << "The value is not a number";
    // The accepted date formats are a set with a gap, 0 and 1 and then 100 to 108. A test for
    // lowest and highest would let 2 through; the same goes for time format 4 and content type 25
    // below.
    QTest::newRow("date format 2") << 9 << "2"
                                   << "The value is not one of 0, 1, 100, 101, 102, 103, 104, 105, 106, 107, 108";
    QTest::newRow("time format 4") << 10 << "4"
                                   << "The value is not one of 0, 1, 2, 3, 5, 6";
    QTest::newRow("enable 2") << 12 << "2"
                              << "The value is not one of 0, 1";
    QTest::newRow("content type 25") << 13 << "25"
                                     << "The value is not one of 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, "
                                        "16, 17, 18, 19, 20, 21, 22, 23, 24, 26, 27, 28";
    QTest::newRow("line break in a custom text") << 14 << "\"Gate\nERROR: x\""
                                                 << "The text holds a control character";
    QTest::newRow("escape in a custom text") << 14 << "Gate\x1b[2J"
                                             << "The text holds a control character";
    QTest::newRow("right-to-left override in a custom text")
        << 14 << QStringLiteral("Gate\u202EA") << "The text holds an invisible format character (U+202E)";
    QTest::newRow("align -1") << 15 << "-1"
                              << "The value is not one of 0, 1";
    QTest::newRow("X that is no number") << 16 << "abc"
                                         << "The value is not a number";
    // Positions have a message of their own, different from the general one for ranges. 10000 is
    // the first value past the bound.
    QTest::newRow("Y over the bound") << 17 << "10000"
                                      << "The OSD position is out of range (0-9999)";
    // A cell that cannot be read as an area number refuses the row, while a readable number
    // outside 1 to 8 just drops its group.
    QTest::newRow("area that is no number") << 11 << "x"
                                            << "The value is not a number";
    QTest::newRow("address with leading zeros") << 1 << "127.5.0.01"
                                                << "Invalid IP Address";
    // A channel has no upper limit of its own in the file, just that of a 32-bit integer. Negative
    // numbers are refused.
    QTest::newRow("channel -1") << 3 << "-1" << range.arg(0).arg(2147483647);
}

void TestOsdCsv::hostileOsdRowsAreRefused()
{
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(QString, reason);
    // The %1 in the address is filled with 1, 2 or 3 after the cells are joined, so the three rows
    // differ in their address. When the table replaces the address cell itself, there is no %1
    // left and arg returns the text as it is.
    const QStringList good = QStringLiteral("127.5.0.%1,SN,1,IPC,1,2,16777215,1,101,2,1,1,1,Gate,0,10,20").split(',');
    QStringList bad = good;
    // The table counts columns from 1, the list from 0.
    bad[column - 1] = cell;
    QList<CsvRowError> errors;
    const COsdImportRows rows = OsdCsv::parseOSDRows(
        fileWith(QStringLiteral("h"), {good.join(',').arg(1), bad.join(',').arg(2), good.join(',').arg(3)}), &errors);
    QCOMPARE(errors.size(), 1);
    QCOMPARE(CCsvReader::lineMessage(errors.first()), QStringLiteral("Line 3, column %1: %2").arg(column).arg(reason));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).strIP, QStringLiteral("127.5.0.1"));
    QCOMPARE(rows.at(1).strIP, QStringLiteral("127.5.0.3"));
    // Looks at the row after the refused one: nothing of the bad row may carry over into it, and
    // it must not be lost to a reader that stopped at the error.
    const Applied info = applied(rows.at(1));
    const uint8_t *style = info.oStyle.abyData;
    QCOMPARE(get(style, ORVEX_OSD_STYLE_OFF_FONT_SIZE), 2);
    QCOMPARE(get(style, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 16777215);
    QCOMPARE(get(style, ORVEX_OSD_STYLE_OFF_DATE_FORMAT), 101);
    QCOMPARE(itemText(info.oContent, 0, 0), QStringLiteral("Gate"));
    QCOMPARE(get(area(info.oContent, 0), 16), 2000);
}

void TestOsdCsv::hostileNameRowsAreRefused_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("refusal");
    const QString control = QStringLiteral("The text holds a control character");
    QTest::newRow("line break") << "127.0.1.12,SN2,VX,\"Gate\nNorth\""
                                << "4: " + control;
    QTest::newRow("carriage return") << "127.0.1.12,SN2,VX,\"Gate\rNorth\""
                                     << "4: " + control;
    // The NUL is added as a QChar so that the text goes on behind it. A reader that took the cell
    // as a C string would see just Gate and accept it.
    QTest::newRow("NUL") << QStringLiteral("127.0.1.12,SN2,VX,Gate") + QChar(0) + QStringLiteral("North")
                         << "4: " + control;
    QTest::newRow("escape") << "127.0.1.12,SN2,VX,Gate\x1b[31mNorth"
                            << "4: " + control;
    QTest::newRow("line separator") << QStringLiteral("127.0.1.12,SN2,VX,Gate\u2028North") << "4: " + control;
    // A tab in front of a cell is the format's own mark for number-like texts. Inside a cell it is
    // a control character like the others.
    QTest::newRow("serial with a tab inside") << "127.0.1.12,S\tN2,VX,Gate"
                                              << "2: " + control;
    QTest::newRow("address with leading zeros") << "127.0.1.012,SN2,VX,Gate"
                                                << "1: Invalid IP Address";
    // "Cam\u202Egpj.exe" shows as "Camexe.jpg"; zero-width characters and isolates hide in a name.
    const QString format = QStringLiteral("The text holds an invisible format character (%1)");
    QTest::newRow("right-to-left override")
        << QStringLiteral("127.0.1.12,SN2,VX,Cam\u202Egpj.exe") << "4: " + format.arg("U+202E");
    QTest::newRow("zero-width space") << QStringLiteral("127.0.1.12,SN2,VX,Gate\u200BNorth")
                                      << "4: " + format.arg("U+200B");
    QTest::newRow("right-to-left isolate")
        << QStringLiteral("127.0.1.12,SN2,VX,Gate\u2067North") << "4: " + format.arg("U+2067");
    QTest::newRow("byte-order mark inside")
        << QStringLiteral("127.0.1.12,SN2,VX,Gate\uFEFFNorth") << "4: " + format.arg("U+FEFF");
}

void TestOsdCsv::hostileNameRowsAreRefused()
{
    QFETCH(QString, row);
    QFETCH(QString, refusal);
    QList<CsvRowError> errors;
    const QMap<QString, stDevNameImportInfo> rows = OsdCsv::parseDevNameRows(
        fileWith(QStringLiteral("IP,SN,Type,Name"),
                 {QStringLiteral("127.0.1.11,SN1,VX,Front"), row, QStringLiteral("127.0.1.13,SN3,VX,Back")}),
        &errors);
    // One error for the bad row and none for its neighbours. The map is keyed by serial and QMap
    // lists its keys in ascending order, so the comparison below does not depend on the order of
    // the file.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(CCsvReader::lineMessage(errors.first()), QStringLiteral("Line 3, column ") + refusal);
    QCOMPARE(rows.keys(), (QStringList{QStringLiteral("SN1"), QStringLiteral("SN3")}));
    QCOMPARE(rows.value(QStringLiteral("SN3")).strName, QStringLiteral("Back"));
    // The device of the refused row is not renamed: it has no row.
    CUIDeviceBean device = deviceBean(QStringLiteral("127.0.1.12"), QStringLiteral("SN2"));
    device.m_strDevName = QStringLiteral("old");
    QCOMPARE(OsdCsv::matchDevName(device, rows), qint64(OPERATE_IMPORT_FAILED));
    QCOMPARE(device.m_strDevName, QStringLiteral("old"));
}

void TestOsdCsv::namesReadInEveryEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("name");
    const QString umlauts = QString::fromUtf8("T\xC3\xBCr S\xC3\xBCd");
    const QString chinese = QStringLiteral("\u5927\u95e8");
    // Lines end in CR LF, as a Windows spreadsheet saves them. The name is the last cell, so a CR
    // left over would become part of it.
    const QString text = QStringLiteral("IP,SN,Type,Name\r\n127.0.1.10,SN1,VX,%1\r\n");
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + text.arg(umlauts).toUtf8() << umlauts;
    QTest::newRow("UTF-8 without BOM") << text.arg(umlauts).toUtf8() << umlauts;
    // Nothing in the file says which encoding it has. The GBK bytes of this name are not valid
    // UTF-8, so a reader that took them for it would not give the name back.
    QTest::newRow("GBK") << QTextCodec::codecForName("GBK")->fromUnicode(text.arg(chinese)) << chinese;
    QTest::newRow("quoted with comma") << text.arg(QStringLiteral("\"Gate, \"\"A\"\"\"")).toUtf8() << "Gate, \"A\"";
}

void TestOsdCsv::namesReadInEveryEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    QVERIFY(writeFile(path, bytes));
    QString read;
    QVERIFY(OsdCsv::readFileText(path, &read));
    // value() gives an empty entry for a serial that is not there, so a lost row shows as an empty
    // name and fails the comparison.
    QCOMPARE(OsdCsv::parseDevNameRows(read).value(QStringLiteral("SN1")).strName, name);
}

void TestOsdCsv::gbkFileWithoutMarkReads()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    const QString name = QStringLiteral("\u5927\u95e8");
    // The rest of the text is ASCII, which has the same bytes in GBK and UTF-8; the two characters
    // of the name alone tell the encodings apart.
    const QString text = QStringLiteral("IP,SN,Type,Name\r\n127.0.1.10,SN1,VX,") + name + QStringLiteral("\r\n");
    QVERIFY(writeFile(path, QTextCodec::codecForName("GBK")->fromUnicode(text)));
    QString read;
    QVERIFY(OsdCsv::readFileText(path, &read));
    const QMap<QString, stDevNameImportInfo> rows = OsdCsv::parseDevNameRows(read);
    QCOMPARE(rows.value(QStringLiteral("SN1")).strName, name);
    // A file that does not exist is reported by the return value.
    QVERIFY(!OsdCsv::readFileText(dir.filePath(QStringLiteral("missing.csv")), &read));
}

void TestOsdCsv::devNameRowsAndMatching_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("status");

    // 63 bytes is the longest name accepted and 64 the first one refused.
    QTest::newRow("63 bytes") << QString(63, QLatin1Char('n')) << QStringLiteral("127.0.1.10") << qint64(0);
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('n')) << QStringLiteral("127.0.1.10")
                              << qint64(OPERATE_IMPORT_NAME_TOO_LONG);
    // 32 letters of two bytes make 64 bytes. The limit counts UTF-8 bytes, so a check on the
    // number of characters would let this name through.
    QTest::newRow("64 bytes of 32 letters")
        << QString(32, QChar(0x00E9)) << QStringLiteral("127.0.1.10") << qint64(OPERATE_IMPORT_NAME_TOO_LONG);
    QTest::newRow("other address") << QStringLiteral("gate") << QStringLiteral("127.0.1.11")
                                   << qint64(OPERATE_IMPORT_FAILED);
}

void TestOsdCsv::devNameRowsAndMatching()
{
    QFETCH(QString, name);
    QFETCH(QString, ip);
    QFETCH(qint64, status);

    // Three rows: a first name, a row with too few cells and the name under test for the same
    // serial. The short row must neither count nor keep the last one from replacing the first.
    const QString text =
        fileWith(QStringLiteral("IP,SN,Type,Name"), {ip + QStringLiteral(",SN1,VX,first"), QStringLiteral("short,row"),
                                                     ip + QStringLiteral(",SN1,VX,") + name});
    const QMap<QString, stDevNameImportInfo> rows = OsdCsv::parseDevNameRows(text);
    QCOMPARE(rows.size(), 1);
    // The later row wins.
    QCOMPARE(rows.value(QStringLiteral("SN1")).strName, name);
    // The bean keeps its address while the row's address comes from the table. In the case "other
    // address" the serial agrees and the match must fail all the same: both have to fit.
    CUIDeviceBean bean = deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1"));
    bean.m_strDevName = QStringLiteral("old");
    QCOMPARE(OsdCsv::matchDevName(bean, rows), status);
    // matchDevName puts the new name into the bean on success. On failure the old name has to
    // stay, since the bean would otherwise show a name the device does not have.
    QCOMPARE(bean.m_strDevName, status == 0 ? name : QStringLiteral("old"));
    CUIDeviceBean other = deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN2"));
    QCOMPARE(OsdCsv::matchDevName(other, rows), qint64(OPERATE_IMPORT_FAILED));
}

// Of five rows, those for channels 2 and 5 are left, in the order of the file. The others fall out
// for an empty channel, another address and a serial in lower case, so serials are compared with
// regard to case.
void TestOsdCsv::osdRowsMatchOnlyTheirDevice()
{
    const QString text =
        fileWith(QStringLiteral("h"),
                 {QStringLiteral("127.0.1.10,SN1,2,M,0,0,0,0,0,0"), QStringLiteral("127.0.1.10,SN1,,M,0,0,0,0,0,0"),
                  QStringLiteral("127.0.1.11,SN1,3,M,0,0,0,0,0,0"), QStringLiteral("127.0.1.10,sn1,4,M,0,0,0,0,0,0"),
                  QStringLiteral("127.0.1.10,SN1,5,M,0,0,0,0,0,0")});
    const QVector<stOSDImportInfo> matched = OsdCsv::matchOSDRows(
        deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1")), OsdCsv::parseOSDRows(text));
    QCOMPARE(matched.size(), 2);
    QCOMPARE(matched.at(0).nChannelId, 2);
    QCOMPARE(matched.at(1).nChannelId, 5);
}

// ---- Engine jobs ----------------------------------------------------------------------------------

namespace {

// Records what the engine reports, so a test can wait for a number of results and then look at
// them. The connected lambdas hold this object's address, so it must exist for as long as the
// engine can still send signals.
struct Ends
{
    // Guards both lists, as the engine may append from another thread while the test polls. The
    // tests read the lists without it once the awaited number has been reached and the job has
    // nothing more to add.
    QMutex mutex;
    // One copy for each finished-result signal, in order of arrival. It is not emptied between
    // jobs of a test, so the awaited numbers run on.
    QList<CUIDeviceBean> beans;
    QList<QPair<QString, ULONG>> ends;

    // Must be called before a job is started, or early signals are missed. The direct connection
    // runs the lambdas in the thread that sends the signal, without needing an event loop there;
    // this is the reason for the lock. The bean arrives as a reference and is copied into the
    // list, so it can be read after the signal has returned.
    void watch(CCfgCenterThread *engine)
    {
        QObject::connect(
            engine, &CCfgCenterThread::sigFinishedResult, engine,
            [this](CUIDeviceBean &bean, bool) {
                QMutexLocker lock(&mutex);
                beans << bean;
            },
            Qt::DirectConnection);
        QObject::connect(
            engine, &CCfgCenterThread::sigExportEnd, engine,
            [this](QString text, ULONG tip) {
                QMutexLocker lock(&mutex);
                ends << qMakePair(text, tip);
            },
            Qt::DirectConnection);
    }
    // Meant for the QTRY macros, which call it over and over from the test's thread while the
    // engine may be appending.
    int endCount()
    {
        QMutexLocker lock(&mutex);
        return ends.size();
    }
    int beanCount()
    {
        QMutexLocker lock(&mutex);
        return beans.size();
    }
};

// Channel numbers start at 1, so channels(4) gives 1 to 4.
QJsonArray channels(int n)
{
    QJsonArray out;
    for (int c = 1; c <= n; ++c)
        out << QJsonObject{{QStringLiteral("id"), c}, {QStringLiteral("name"), QStringLiteral("ch%1").arg(c)}};
    return out;
}

} // namespace

// Two recorders with four channels each and one device that refuses the login. One unreadable
// channel gives seven good and one failed, while the third device adds to neither number because
// its channels are not known.
void TestOsdCsv::osdExportCountsChannels()
{
    QVERIFY(loadSimFleet({QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")},
                                      {QStringLiteral("type"), 102},
                                      {QStringLiteral("serial"), QStringLiteral("NVR1")},
                                      {QStringLiteral("channels"), channels(4)}},
                          QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.2")},
                                      {QStringLiteral("type"), 102},
                                      {QStringLiteral("serial"), QStringLiteral("NVR2")},
                                      {QStringLiteral("channels"), channels(4)}},
                          QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.3")},
                                      {QStringLiteral("password"), QStringLiteral("other")}}}));
    // The third channel of the second recorder cannot be read.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.5.0.2", ORVEX_GET_OSD_CONTENT, 3));
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    {
        // The block logs in, gives channel 2 an OSD and logs out again before the export starts.
        // The handle count further down expects 0, so a login left open here would be blamed on
        // the engine.
        CUIDeviceBean bean = deviceBean(QStringLiteral("127.5.0.1"), QString());
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
        QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 2, ORVEX_SET_OSD_CONTENT, content.abyData, ORVEX_OSD_CONTENT_SIZE),
                 1);
        QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 2, ORVEX_SET_OSD_STYLE, style.abyData, ORVEX_OSD_STYLE_SIZE), 1);
        ORVEX_Logout(bean.m_lpUserID);
    }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("osd.csv"));
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    QList<CUIDeviceBean> devices{deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("NVR1")),
                                 deviceBean(QStringLiteral("127.5.0.2"), QStringLiteral("NVR2")),
                                 deviceBean(QStringLiteral("127.5.0.3"), QStringLiteral("CAM3"))};
    // The result is not awaited by this call. The test waits for the end signal, with a longer
    // limit than usual because several devices are logged in to.
    engine.slotExportOSDCfg(path, devices);
    QTRY_COMPARE_WITH_TIMEOUT(ends.endCount(), 1, 10000);
    QCOMPARE(ends.ends.first(),
             qMakePair(QStringLiteral("Completed. 7 channel(s) succeeded, 1 channel(s) failed."), ULONG(2)));
    // Just the two devices with a successful login are reported. One failed channel marks its
    // whole recorder as failed, although the other three channels are in the file.
    QCOMPARE(ends.beans.size(), 2);
    QCOMPARE(ends.beans.at(0).m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    QCOMPARE(ends.beans.at(1).m_lOperateStatus, qint64(OPERATE_EXPORT_FAILED));
    // Every login of the export must be closed again, also that of the device with the failed
    // channel.
    QCOMPARE(ORVEX_Sim_OpenHandleCount(), 0);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The mark tells a spreadsheet that the file is UTF-8. The newline at the end closes the last
    // row.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith('\n'));
    QString text;
    QVERIFY(OsdCsv::readFileText(path, &text));
    const COsdImportRows rows = OsdCsv::parseOSDRows(text);
    // Seven rows for the seven channels that succeeded: the failed one leaves no row behind, not
    // even a bare one.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(text.split(QLatin1Char('\n')).first().split(QLatin1Char(',')).size(), 66);
    // The channel given an OSD exports it; the others export bare rows.
    const QVector<stOSDImportInfo> second =
        OsdCsv::matchOSDRows(deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("NVR1")), rows);
    QCOMPARE(second.size(), 4);
    QCOMPARE(second.at(1).nChannelId, 2);
    // Applied over zeros, so the text of the third area is in slot 0, though the device holds it
    // in slot 1.
    QCOMPARE(itemText(applied(second.at(1)).oContent, 2, 0), QStringLiteral("Lager"));
}

void TestOsdCsv::osdExportListsDisplayAndOverreportedChannels()
{
    QJsonArray display = channels(3);
    // Replaces the second entry, channel 2, by one that is offline.
    display[1] = QJsonObject{{QStringLiteral("id"), 2}, {QStringLiteral("online"), false}};
    QVERIFY(loadSimFleet(
        {QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")},
                     {QStringLiteral("type"), 301},
                     {QStringLiteral("channels"), display}},
         QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.2")},
                     {QStringLiteral("type"), 102},
                     {QStringLiteral("channelCount"), 2},
                     {QStringLiteral("channels"), channels(5)},
                     {QStringLiteral("faults"), QJsonObject{{QStringLiteral("overreportChannels"), true}}}}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("osd.csv"));
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    // The fleet names no serials, so the ones given here are what tells the two devices apart in
    // the rows.
    QList<CUIDeviceBean> devices{deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("DEC")),
                                 deviceBean(QStringLiteral("127.5.0.2"), QStringLiteral("NVR"))};
    engine.slotExportOSDCfg(path, devices);
    QTRY_COMPARE_WITH_TIMEOUT(ends.endCount(), 1, 10000);
    QString text;
    QVERIFY(OsdCsv::readFileText(path, &text));
    // The display device has channels 1 and 3 online, at positions 0 and 2 of its list, and the
    // rows carry these positions. The recorder reports five channels but has room for two, and
    // stops at 2.
    QStringList channelsWritten;
    for (const stOSDImportInfo &row : OsdCsv::parseOSDRows(text))
        channelsWritten << row.strSerial + QLatin1Char(':') + QString::number(row.nChannelId);
    // The display device lists positions of its online channels; the recorder no more than its room.
    QCOMPARE(channelsWritten, (QStringList{QStringLiteral("DEC:0"), QStringLiteral("DEC:2"), QStringLiteral("NVR:1"),
                                           QStringLiteral("NVR:2")}));
    QCOMPARE(ends.ends.first().first, QStringLiteral("Completed. 4 channel(s) succeeded, 0 channel(s) failed."));
}

void TestOsdCsv::devNameExportAndImportRoundTrip()
{
    QVERIFY(loadSimFleet({QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")},
                                      {QStringLiteral("serial"), QStringLiteral("CAM1")},
                                      {QStringLiteral("name"), QStringLiteral("Front")}},
                          QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.2")},
                                      {QStringLiteral("serial"), QStringLiteral("CAM2")},
                                      {QStringLiteral("name"), QStringLiteral("Back")}},
                          QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.3")},
                                      {QStringLiteral("password"), QStringLiteral("other")}}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    // No serials are given. Rows are found by CAM1 and CAM2 further down, so the export must take
    // the serials from the devices.
    QList<CUIDeviceBean> devices{deviceBean(QStringLiteral("127.5.0.1"), QString()),
                                 deviceBean(QStringLiteral("127.5.0.2"), QString()),
                                 deviceBean(QStringLiteral("127.5.0.3"), QString())};
    engine.slotExportDevName(path, devices);
    // In this export a device that refuses the login counts as failed, unlike in the OSD export,
    // which counts channels.
    QTRY_COMPARE_WITH_TIMEOUT(ends.endCount(), 1, 10000);
    QCOMPARE(ends.ends.first(),
             qMakePair(QStringLiteral("Completed. 2 device(s) succeeded, 1 device(s) failed."), ULONG(2)));

    // Edit the file as a user would and import it again.
    QString text;
    QVERIFY(OsdCsv::readFileText(path, &text));
    const QString longName = QString(64, QLatin1Char('x'));
    // The comma and the newline are part of the searched text, so exactly the last cell of a row
    // is replaced and not a name that happens to contain the word.
    text.replace(QStringLiteral(",Front\n"), QStringLiteral(",Entrance\n"));
    text.replace(QStringLiteral(",Back\n"), QLatin1Char(',') + longName + QLatin1Char('\n'));
    const QMap<QString, stDevNameImportInfo> rows = OsdCsv::parseDevNameRows(text);
    QCOMPARE(rows.size(), 2);

    CUIDeviceBean first = deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("CAM1"));
    CUIDeviceBean second = deviceBean(QStringLiteral("127.5.0.2"), QStringLiteral("CAM2"));
    // Just the first device is logged in to. The second is turned away by matchDevName for its 64
    // bytes and does not get as far as the engine.
    first.m_lpUserID = devLogin(first);
    // This call also moves the name from the row into the bean, and the import below sends the
    // bean's name. Without it the import would have no new name to send.
    QCOMPARE(OsdCsv::matchDevName(first, rows), qint64(0));
    QCOMPARE(OsdCsv::matchDevName(second, rows), qint64(OPERATE_IMPORT_NAME_TOO_LONG));
    engine.slotImportDevName(first);
    // The number runs on from the export, which reported its two good devices; the import adds the
    // third.
    QTRY_COMPARE(ends.beanCount(), 3);
    QCOMPARE(ends.beans.last().m_lOperateStatus, qint64(OPERATE_IMPORT_SUCCEED));
    // Asks the device itself for its name, so the test does not rest on what the bean was told.
    // The copy shares the login of first.
    CUIDeviceBean check = first;
    QCOMPARE(loginGetDevInfo(check), 1);
    QCOMPARE(check.m_strDevName, QStringLiteral("Entrance"));

    // A refused name reports the import as failed.
    check.m_strDevName = QString();
    engine.slotImportDevName(check);
    QTRY_COMPARE(ends.beanCount(), 4);
    QCOMPARE(ends.beans.last().m_lOperateStatus, qint64(OPERATE_IMPORT_FAILED));
    // Logged out last, because check has been using the same login up to here.
    devLogout(first);
}

void TestOsdCsv::formulaAndSeparatorNamesSurviveTheFile()
{
    // The rows as the device-name export writes them.
    const auto named = [](const char *ip, const char *serial, const QString &name) {
        CUIDeviceBean bean = deviceBean(QString::fromLatin1(ip), QString::fromLatin1(serial));
        bean.m_strDevName = name;
        return OsdCsv::joinCells(OsdCsv::devNameRowFields(bean));
    };
    const QString written = OsdCsv::joinRow(OsdCsv::devNameHeader()) +
                            named("127.5.0.1", "CAM1", QStringLiteral("=HYPERLINK(\"x\")")) +
                            named("127.5.0.2", "CAM2", QStringLiteral("Lobby, East")) +
                            named("127.5.0.3", "-CAM3", QStringLiteral("@gate"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.csv"));
    QVERIFY(writeFile(path, QByteArray("\xEF\xBB\xBF") + written.toUtf8()));

    QString text;
    QVERIFY(OsdCsv::readFileText(path, &text));
    // No cell starts like a formula: such texts sit behind the tab the format uses for number-like cells.
    QVERIFY(text.contains(QStringLiteral(",\"\t=HYPERLINK(\"\"x\"\")\"\n")));
    QVERIFY(text.contains(QStringLiteral(",\t-CAM3,")));
    QVERIFY(text.contains(QStringLiteral(",\t@gate\n")));
    QVERIFY(text.contains(QStringLiteral(",\"Lobby, East\"\n")));
    const QMap<QString, stDevNameImportInfo> rows = OsdCsv::parseDevNameRows(text);
    QCOMPARE(rows.size(), 3);
    // The tab is part of the file's form and not of the text, so it must be gone after reading,
    // from the names and from the serial that serves as the key.
    QCOMPARE(rows.value(QStringLiteral("CAM1")).strName, QStringLiteral("=HYPERLINK(\"x\")"));
    // The name comes back whole, the row's other cells stay in their columns.
    QCOMPARE(rows.value(QStringLiteral("CAM2")).strName, QStringLiteral("Lobby, East"));
    QCOMPARE(rows.value(QStringLiteral("CAM2")).strIP, QStringLiteral("127.5.0.2"));
    QCOMPARE(rows.value(QStringLiteral("-CAM3")).strName, QStringLiteral("@gate"));
    QCOMPARE(rows.value(QStringLiteral("-CAM3")).strIP, QStringLiteral("127.5.0.3"));
}

void TestOsdCsv::nameCellKeepsTheNameWholeOrRefusesIt_data()
{
    QTest::addColumn<QString>("name");
    // The name's cell as written, or empty when the row is refused.
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("refusal");
    separatorTexts();
    // 31 commas and 32 letters are exactly 63 bytes. The limit applies to the name and not to its
    // cell, which is two quotes longer.
    const QString commas = QString(31, QLatin1Char(',')) + QString(32, QLatin1Char('x'));
    QTest::newRow("63 bytes with commas") << commas << QLatin1Char('"') + commas + QLatin1Char('"') << QString();
    const QString wide = QStringLiteral("\u5927\u95e8, T\u00fcr");
    QTest::newRow("not ASCII, with a comma") << wide << QLatin1Char('"') + wide + QLatin1Char('"') << QString();
    // An empty name is no error: it gives an empty cell. The empty refusal column keeps it apart
    // from the refused names, which have an empty cell too.
    QTest::newRow("empty") << QString() << QString() << QString();
    // Joiners and direction marks of ordinary names go into the export and come back.
    const QString persian = QStringLiteral("\u0645\u06CC\u200C\u0631\u0648\u062F");
    QTest::newRow("Persian with a zero-width non-joiner") << persian << persian << QString();
    const QString emoji = QString::fromUtf8("Gate \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB");
    QTest::newRow("emoji sequence with a zero-width joiner") << emoji << emoji << QString();
    // U+200F is a plain direction mark and is let through, unlike the overrides and isolates,
    // which can make a name look like another one.
    const QString hebrew = QStringLiteral("\u05E9\u05E2\u05E8 2\u200F");
    QTest::newRow("Hebrew with a right-to-left mark") << hebrew << hebrew << QString();
    // What the import refuses is not written.
    QTest::newRow("right-to-left override") << QStringLiteral("Cam\u202Egpj.exe") << QString()
                                            << QStringLiteral("The text holds an invisible format character (U+202E)");
    const QString control = QStringLiteral("The text holds a control character");
    QTest::newRow("line break") << QStringLiteral("Lobby\nEast") << QString() << control;
    QTest::newRow("tab") << QStringLiteral("Lobby\tEast") << QString() << control;
    QTest::newRow("64 bytes") << QString(64, QLatin1Char('n')) << QString()
                              << QStringLiteral("The text is longer than 63 bytes");
}

void TestOsdCsv::nameCellKeepsTheNameWholeOrRefusesIt()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    QFETCH(QString, refusal);
    CUIDeviceBean bean = deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1"));
    bean.m_strDevName = name;
    QString reason;
    // Writes the reason just for a refusal; for a good name it stays empty, which is what the next
    // comparison relies on.
    const QStringList cells = OsdCsv::devNameRowFields(bean, &reason);
    QCOMPARE(reason, refusal);
    // A refused name leaves no cells at all, so there is no row to read back.
    if (!refusal.isEmpty()) {
        QVERIFY(cells.isEmpty());
        return;
    }
    QCOMPARE(cells.size(), 4);
    QCOMPARE(cells.at(3), cell);
    QList<CsvRowError> errors;
    // Reads the cells back through the import's own reader. The address is compared too, as a
    // wrongly quoted name could push the other cells out of their columns.
    const QMap<QString, stDevNameImportInfo> rows =
        OsdCsv::parseDevNameRows(OsdCsv::joinCells(OsdCsv::devNameHeader()) + OsdCsv::joinCells(cells), &errors);
    QVERIFY(errors.isEmpty());
    QCOMPARE(rows.value(QStringLiteral("SN1")).strName, name);
    QCOMPARE(rows.value(QStringLiteral("SN1")).strIP, QStringLiteral("127.0.1.10"));
}

void TestOsdCsv::formulaCustomTextRoundTrips()
{
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    std::strcpy(reinterpret_cast<char *>(item(content, 0, 0) + 4), "+1 Gate");
    const CUIDeviceBean bean = deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("=SN1"));
    // The mark is applied to the serial as well as to the custom text, as both begin with a
    // character that starts a formula.
    const QString line = OsdCsv::joinRow(OsdCsv::osdRowFields(bean, 1, content, style));
    QVERIFY(line.startsWith(QStringLiteral("127.0.1.10,\t=SN1,1,")));
    QVERIFY(line.contains(QStringLiteral(",\t+1 Gate,")));
    // Writing a row twice adds nothing: the form is applied once.
    QCOMPARE(OsdCsv::joinRow(line.chopped(1).split(QLatin1Char(','))), line);

    const COsdImportRows rows = OsdCsv::parseOSDRows(OsdCsv::joinRow(OsdCsv::osdHeader()) + line);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().strSerial, QStringLiteral("=SN1"));
    QCOMPARE(itemText(applied(rows.first()).oContent, 0, 0), QStringLiteral("+1 Gate"));
    // A number-like cell written with its tab reads as the number.
    QString tabbed = line;
    // Puts a tab before the channel number, the form the file uses for number-like cells. It has
    // to be skipped when the number is read.
    tabbed.replace(QStringLiteral("127.0.1.10,\t=SN1,1,"), QStringLiteral("127.0.1.10,\t=SN1,\t1,"));
    QCOMPARE(OsdCsv::parseOSDRows(OsdCsv::joinRow(OsdCsv::osdHeader()) + tabbed).first().nChannelId, 1);
}

// Runs three imports against one channel: a normal one, one where the old content cannot be read,
// and one where the style is refused. Together they show that an import reads the records, merges
// the row into them and writes them back, and when it reports failure.
void TestOsdCsv::osdImportChangesOnlyWhatTheRowSets()
{
    QVERIFY(loadSimFleet({QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")}}}));
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    // The disabled area 1 waits at a place of its own; area 2 sits at an X the file cannot hold exactly.
    put(area(content, 1), 12, 3300);
    put(area(content, 1), 16, 5100);
    put(area(content, 2), 12, 7250);
    CUIDeviceBean bean = deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("S"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    // The import writes to the channel in the bean; it must agree with the channel the records are
    // stored in below.
    bean.m_lChannelId = 1;
    QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_OSD_CONTENT, content.abyData, ORVEX_OSD_CONTENT_SIZE), 1);
    QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_OSD_STYLE, style.abyData, ORVEX_OSD_STYLE_SIZE), 1);

    // The row as the export writes it, the user's new text of area 0 holding a comma and quotes.
    QStringList cells = OsdCsv::osdRowFields(bean, 1, content, style);
    // Makes sure index 13 really is the text of the first group before it is replaced.
    QCOMPARE(cells.at(13), QStringLiteral("Gate 1"));
    // The cell is given in the form of the file, quoted and with its inner quotes doubled, so the
    // row is put together with joinCells from here on.
    cells[13] = QStringLiteral("\"Gate A, \"\"North\"\"\"");
    const COsdImportRows rows = OsdCsv::parseOSDRows(OsdCsv::joinCells(OsdCsv::osdHeader()) + OsdCsv::joinCells(cells));
    QCOMPARE(rows.size(), 1);

    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    engine.slotImportOSDCfg(bean, rows.first());
    QTRY_COMPARE(ends.beanCount(), 1);
    QCOMPARE(ends.beans.first().m_lOperateStatus, qint64(OPERATE_IMPORT_SUCCEED));
    const QByteArray back =
        readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    // The expected record is the device's own with one text exchanged. The field is zeroed first,
    // so the import must leave no rest of an older text behind the new one.
    ORVEX_OSD_CONTENT_S expected = content;
    std::memset(item(expected, 0, 0) + 4, 0, ORVEX_OSD_ITEM_TEXT_LEN);
    std::strcpy(reinterpret_cast<char *>(item(expected, 0, 0) + 4), "Gate A, \"North\"");
    // Every other byte stays as the device held it: area 1's place, area 2's X of 7250.
    QCOMPARE(back, QByteArray(reinterpret_cast<const char *>(expected.abyData), ORVEX_OSD_CONTENT_SIZE));
    QCOMPARE(readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE, 1),
             QByteArray(reinterpret_cast<const char *>(style.abyData), ORVEX_OSD_STYLE_SIZE));

    // A channel whose records cannot be read is not written: the row could not be merged into it.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.5.0.1", ORVEX_GET_OSD_CONTENT, 1));
    // Changes the X cell of area 0 to 10, so a write that should not have taken place would show
    // in the record read back.
    stOSDImportInfo moved = rows.first();
    moved.groups.first().nX = 10;
    engine.slotImportOSDCfg(bean, moved);
    QTRY_COMPARE(ends.beanCount(), 2);
    QCOMPARE(ends.beans.last().m_lOperateStatus, qint64(OPERATE_IMPORT_FAILED));
    QCOMPARE(readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1), back);
    ORVEX_Sim_ClearFailures();

    // Both calls are made; a refused style fails the import.
    QVERIFY(ORVEX_Sim_FailCommandCall("127.5.0.1", ORVEX_SET_OSD_STYLE, 1));
    engine.slotImportOSDCfg(bean, moved);
    QTRY_COMPARE(ends.beanCount(), 3);
    QCOMPARE(ends.beans.last().m_lOperateStatus, qint64(OPERATE_IMPORT_FAILED));
    const QByteArray movedBack =
        readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    // 10 no longer agrees with the old 4599, which the file shows as 45, so the position is set
    // anew: 10 * 100 = 1000. That it arrived proves the content was written although the style was
    // refused.
    QCOMPARE(recordInt32(movedBack, ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_OFF_X), 1000);
    ORVEX_Sim_ClearFailures();
    devLogout(bean);
}

// fifthArea holds the enable flag, the number and the X of area index 4, zeros where the device
// has no such area. area0Count is expected to grow with the items and not to shrink when some are
// dropped.
void TestOsdCsv::rowsSetItemsAndAreasAsListed_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<QList<int>>("area0Types");
    QTest::addColumn<int>("area0Count");
    QTest::addColumn<QList<int>>("fifthArea");

    // The device (sampleOsd): area 0 lists "Gate 1" in slot 0 and a date in slot 1 (count 2); area 3
    // lies past its three areas, so the fifth area is new.
    QTest::newRow("as exported") << QStringLiteral(",1,1,1,Gate 1,0,45,1,1,1,2, ,0,45,1") << QList<int>{1, 2} << 2
                                 << QList<int>{0, 0, 0};
    // With the text gone from the row, the date moves up into slot 0 and slot 1 is emptied. The
    // count stays at 2.
    QTest::newRow("an item dropped") << QStringLiteral(",1,1,2, ,0,45,1") << QList<int>{2, 0} << 2
                                     << QList<int>{0, 0, 0};
    QTest::newRow("items reordered") << QStringLiteral(",1,1,2, ,0,45,1,1,1,1,Gate 1,0,45,1") << QList<int>{2, 1} << 2
                                     << QList<int>{0, 0, 0};
    // A third item needs a third slot, so the count goes from 2 to 3.
    QTest::newRow("an item added") << QStringLiteral(",1,1,1,Gate 1,0,45,1,1,1,2, ,0,45,1,1,1,17, ,0,45,1")
                                   << QList<int>{1, 2, 17} << 3 << QList<int>{0, 0, 0};
    // The group names the area, so its old items are cleared, yet it adds none itself.
    QTest::newRow("a group of type 0 lists nothing")
        << QStringLiteral(",1,1,0, ,0,45,1") << QList<int>{0, 0} << 2 << QList<int>{0, 0, 0};
    // An area past the device's areas joins them, numbered as the device numbers its areas.
    QTest::newRow("a fifth area") << QStringLiteral(",5,1,1,Dock,1,20,30") << QList<int>{1, 2} << 2
                                  << QList<int>{1, 4, 2000};
}

void TestOsdCsv::rowsSetItemsAndAreasAsListed()
{
    QFETCH(QString, groups);
    QFETCH(QList<int>, area0Types);
    QFETCH(int, area0Count);
    QFETCH(QList<int>, fifthArea);
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    // Gives area 0 the second item that the table takes for granted.
    put(item(content, 0, 1), 0, 2);
    const COsdImportRows rows = OsdCsv::parseOSDRows(
        fileWith(QStringLiteral("h"), {QStringLiteral("127.0.1.10,SN1,1,M,1,2,16777215,1,101,2") + groups}));
    QCOMPARE(rows.size(), 1);
    const Applied out = applied(rows.first(), &content, &style);
    QList<int> types;
    // Looks at as many slots as the table lists: two in most cases, three where an item is added.
    for (int i = 0; i < area0Types.size(); ++i)
        types << get(item(out.oContent, 0, i), 0);
    QCOMPARE(types, area0Types);
    QCOMPARE(get(area(out.oContent, 0), 8), area0Count);
    // When the items change places, the text has to move with its type; a type 1 in slot 1 without
    // its text would show an empty line.
    if (area0Types.value(1) == 1)
        QCOMPARE(itemText(out.oContent, 0, 1), QStringLiteral("Gate 1"));
    // A slot that no longer holds a custom text must lose the old characters too, not just its
    // type.
    if (area0Types.value(0) != 1)
        QCOMPARE(itemText(out.oContent, 0, 0), QString());
    // The fifth area raises the count from 3 to 5, which takes in index 3 although no group names
    // it.
    QCOMPARE(get(out.oContent.abyData, 0), fifthArea.at(0) ? 5 : 3);
    QCOMPARE((QList<int>{get(area(out.oContent, 4), 0), get(area(out.oContent, 4), 4), get(area(out.oContent, 4), 12)}),
             fifthArea);
    // Areas 1 and 2, which no group names, are off and keep every other byte: their place and items.
    for (int a = 1; a <= 2; ++a) {
        // The enable flag is the area's first four bytes. Comparing the rest from byte 4 on shows
        // that switching off touches nothing else.
        QCOMPARE(get(area(out.oContent, a), ORVEX_OSD_AREA_OFF_ENABLE), 0);
        QCOMPARE(std::memcmp(area(out.oContent, a) + 4, area(content, a) + 4, ORVEX_OSD_AREA_SIZE - 4), 0);
    }
}

void TestOsdCsv::areasNoGroupNamesAreSwitchedOff_data()
{
    QTest::addColumn<QString>("groups");
    // Per named area: index, enable, X, Y, the types of slots 0 and 1 and the text of slot 0.
    QTest::addColumn<QList<int>>("named");
    // The lists run side by side: entry n of each belongs to the area in entry n of named. Areas
    // count from 0, unlike in the groups.
    QTest::addColumn<QList<int>>("namedEnable");
    QTest::addColumn<QList<int>>("namedX");
    QTest::addColumn<QList<QList<int>>>("namedTypes");
    QTest::addColumn<QStringList>("namedText");

    // The device's overlays all stay in place; the file closes every one of them.
    QTest::newRow("ten fields") << QString() << QList<int>{} << QList<int>{} << QList<int>{} << QList<QList<int>>{}
                                << QStringList{};
    // Area 2 as the export writes it, area 5 moved with a new text; the other six are closed.
    QTest::newRow("two areas") << QStringLiteral(",2,1,1,Area 1,1,10,5,2,1,16, ,1,10,5,5,1,1,Dock,0,12,34")
                               << QList<int>{1, 4} << QList<int>{1, 1} << QList<int>{1037, 1200}
                               << QList<QList<int>>{{1, 16}, {1, 0}}
                               << QStringList{QStringLiteral("Area 1"), QStringLiteral("Dock")};
    // A group may itself close its area; the areas it leaves out close all the same.
    QTest::newRow("one area closed by its group")
        << QStringLiteral(",8,0,1,Area 7,1,70,35") << QList<int>{7} << QList<int>{0} << QList<int>{7037}
        << QList<QList<int>>{{1, 0}} << QStringList{QStringLiteral("Area 7")};
}

// The device starts with eight areas on, and the file describes the complete picture: areas it
// names are set, the others go off but keep their place and items, so they can be switched on
// again later.
void TestOsdCsv::areasNoGroupNamesAreSwitchedOff()
{
    QFETCH(QString, groups);
    QFETCH(QList<int>, named);
    QFETCH(QList<int>, namedEnable);
    QFETCH(QList<int>, namedX);
    QFETCH(QList<QList<int>>, namedTypes);
    QFETCH(QStringList, namedText);

    // Through the engine onto a camera whose eight areas are all on.
    QVERIFY(loadSimFleet({QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")}}}));
    // Stores the starting records on the device itself, because the engine merges the row into
    // what it reads from there.
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    allAreasOn(content, style);
    CUIDeviceBean bean = deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("S"));
    bean.m_lpUserID = devLogin(bean);
    QVERIFY(bean.m_lpUserID);
    bean.m_lChannelId = 1;
    QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_OSD_CONTENT, content.abyData, ORVEX_OSD_CONTENT_SIZE), 1);
    QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_OSD_STYLE, style.abyData, ORVEX_OSD_STYLE_SIZE), 1);

    // The colour 255 and the date format 101 differ from the zeros of allAreasOn, so finding them
    // later proves that the style was written.
    const COsdImportRows rows = OsdCsv::parseOSDRows(
        fileWith(QStringLiteral("h"), {QStringLiteral("127.5.0.1,S,1,M,1,2,255,1,101,2") + groups}));
    QCOMPARE(rows.size(), 1);
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    engine.slotImportOSDCfg(bean, rows.first());
    QTRY_COMPARE(ends.beanCount(), 1);
    devLogout(bean);
    QCOMPARE(ends.beans.first().m_lOperateStatus, qint64(OPERATE_IMPORT_SUCCEED));

    const QByteArray back =
        readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_CONTENT, ORVEX_OSD_CONTENT_SIZE, 1);
    QCOMPARE(back.size(), ORVEX_OSD_CONTENT_SIZE);
    // Closing areas does not lower the count: it stays 8 even when no area is left on.
    QCOMPARE(recordInt32(back, 0), 8);
    for (int a = 0; a < 8; ++a) {
        // Start of the area counted from the beginning of the record, because the bytes come back
        // as a QByteArray and not as a record that area() could take.
        const int at = ORVEX_OSD_OFF_FIRST_AREA + a * ORVEX_OSD_AREA_SIZE;
        // indexOf gives -1 for an area the row does not name; otherwise n is the place in the
        // side-by-side lists.
        const int n = named.indexOf(a);
        if (n < 0) {
            // Off, with its place and its items as the device held them.
            QCOMPARE(recordInt32(back, at + ORVEX_OSD_AREA_OFF_ENABLE), 0);
            QCOMPARE(back.mid(at + 4, ORVEX_OSD_AREA_SIZE - 4),
                     QByteArray(reinterpret_cast<const char *>(area(content, a) + 4), ORVEX_OSD_AREA_SIZE - 4));
            continue;
        }
        QCOMPARE(recordInt32(back, at + ORVEX_OSD_AREA_OFF_ENABLE), namedEnable.at(n));
        QCOMPARE(recordInt32(back, at + ORVEX_OSD_AREA_OFF_INDEX), a);
        // In the case "two areas" the file's 10 agrees with the device's 1037, which is kept to
        // the unit, while 12 differs from area 4's 40 and becomes 1200.
        QCOMPARE(recordInt32(back, at + ORVEX_OSD_AREA_OFF_X), namedX.at(n));
        const int items = at + ORVEX_OSD_AREA_OFF_ITEMS;
        QCOMPARE((QList<int>{recordInt32(back, items), recordInt32(back, items + ORVEX_OSD_ITEM_SIZE)}),
                 namedTypes.at(n));
        QCOMPARE(recordText(back, items + 4), namedText.at(n));
    }
    const QByteArray backStyle =
        readSimRecord(QStringLiteral("127.5.0.1"), ORVEX_GET_OSD_STYLE, ORVEX_OSD_STYLE_SIZE, 1);
    QCOMPARE(recordInt32(backStyle, ORVEX_OSD_STYLE_OFF_DATE_FORMAT), 101);
    QCOMPARE(recordInt32(backStyle, ORVEX_OSD_STYLE_OFF_FONT_COLOR), 255);
}

void TestOsdCsv::textsWithSeparatorsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("refusal");
    separatorTexts();
    // 33 commas and 34 letters fill the 67 bytes a custom text may have. The two enclosing quotes
    // belong to the cell and must not count towards the limit.
    QTest::newRow("67 bytes with commas")
        << QString(33, QLatin1Char(',')) + QString(34, QLatin1Char('x'))
        << QLatin1Char('"') + QString(33, QLatin1Char(',')) + QString(34, QLatin1Char('x')) + QLatin1Char('"')
        << QString();
}

void TestOsdCsv::textsWithSeparatorsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QFETCH(QString, refusal);
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    // Some of the texts are shorter than the sample's, so the field is cleared first. The memcpy
    // brings no NUL of its own; the zeros after the text end it.
    std::memset(item(content, 2, 1) + 4, 0, ORVEX_OSD_ITEM_TEXT_LEN);
    std::memcpy(item(content, 2, 1) + 4, text.toUtf8().constData(), size_t(text.toUtf8().size()));
    QString reason;
    const QStringList cells = OsdCsv::osdRowFields(deviceBean(QStringLiteral("127.0.1.10"), QStringLiteral("SN1")), 1,
                                                   content, style, &reason);
    QCOMPARE(reason, refusal);
    QCOMPARE(cells.size(), 24);
    // The second group starts at 17, and its text is the fourth cell, index 20.
    QCOMPARE(cells.at(20), cell);
    const COsdImportRows rows = OsdCsv::parseOSDRows(OsdCsv::joinCells(OsdCsv::osdHeader()) + OsdCsv::joinCells(cells));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().groups.size(), 2);
    QCOMPARE(rows.first().groups.at(1).strText, text);
    const Applied out = applied(rows.first(), &content, &style);
    // Writing and reading the text must leave the record exactly as it was, including the slot it
    // sits in and the positions the file rounds down.
    QCOMPARE(std::memcmp(out.oContent.abyData, content.abyData, ORVEX_OSD_CONTENT_SIZE), 0);
}

void TestOsdCsv::osdExportRefusesATextTheFileCannotCarry()
{
    QVERIFY(loadSimFleet({QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.1")},
                                      {QStringLiteral("serial"), QStringLiteral("CAM1")}},
                          QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.5.0.2")},
                                      {QStringLiteral("serial"), QStringLiteral("CAM2")}}}));
    ORVEX_OSD_CONTENT_S content;
    ORVEX_OSD_CONTENT_STYLE_S style;
    sampleOsd(content, style);
    // The line break makes the custom text one that the import would refuse, so the export has to
    // refuse it as well.
    std::strcpy(reinterpret_cast<char *>(item(content, 0, 0) + 4), "Gate\nNorth");
    {
        // Stores the content on the first camera and logs out before the engine logs in by itself.
        // The second camera keeps an empty OSD and serves as the channel that succeeds.
        CUIDeviceBean bean = deviceBean(QStringLiteral("127.5.0.1"), QString());
        bean.m_lpUserID = devLogin(bean);
        QVERIFY(bean.m_lpUserID);
        QCOMPARE(ORVEX_SetDevConfig(bean.m_lpUserID, 1, ORVEX_SET_OSD_CONTENT, content.abyData, ORVEX_OSD_CONTENT_SIZE),
                 1);
        ORVEX_Logout(bean.m_lpUserID);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("osd.csv"));
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    QList<CUIDeviceBean> devices{deviceBean(QStringLiteral("127.5.0.1"), QStringLiteral("CAM1")),
                                 deviceBean(QStringLiteral("127.5.0.2"), QStringLiteral("CAM2"))};
    engine.slotExportOSDCfg(path, devices);
    QTRY_COMPARE_WITH_TIMEOUT(ends.endCount(), 1, 10000);
    // The row is not written with the text changed: the channel fails, named with its reason.
    QCOMPARE(ends.ends.first(), qMakePair(QStringLiteral("Completed. 1 channel(s) succeeded, 1 channel(s) failed.\n"
                                                         "Rows not exported:\n"
                                                         "127.5.0.1 channel 1: The text holds a control character"),
                                          ULONG(2)));
    QCOMPARE(ends.beans.size(), 2);
    // The refusal stays with its own device: the camera after it is still exported.
    QCOMPARE(ends.beans.at(0).m_lOperateStatus, qint64(OPERATE_EXPORT_FAILED));
    QCOMPARE(ends.beans.at(1).m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The comma is part of the searched text, so it looks for an address cell at the start of a
    // row. The failed channel must have no row, and the next check rules out one written with the
    // line break left out.
    QVERIFY(!bytes.contains("127.5.0.1,"));
    QVERIFY(!bytes.contains("GateNorth"));
    QVERIFY(bytes.contains("127.5.0.2,CAM2,1,"));
}

// The folder does not exist, so the file cannot be opened. The job still has to send its end
// signal, or a caller waiting for it would hang, and it gives up before it reports a device.
void TestOsdCsv::exportToAnUnwritablePathReportsError()
{
    CCfgCenterThread engine;
    Ends ends;
    ends.watch(&engine);
    QList<CUIDeviceBean> devices{deviceBean(QStringLiteral("127.5.0.1"), QString())};
    engine.slotExportOSDCfg(QStringLiteral("/nonexistent-folder/osd.csv"), devices);
    QTRY_COMPARE(ends.endCount(), 1);
    QCOMPARE(ends.ends.first(), qMakePair(QStringLiteral("Unable to export."), ULONG(2)));
    QCOMPARE(ends.beanCount(), 0);
}

// Runs the tests under a QCoreApplication, so no display is needed, while the QTRY macros still
// have events processed as they wait. The moc file is included at the end because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOsdCsv)
#include "tst_osdcsv.moc"
