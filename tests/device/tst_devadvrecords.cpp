// The typed OSD and motion-detection settings held to the record layouts the device speaks: each reader
// against a record laid out by hand at the documented offsets, each writer keeping the bytes it does not
// own (or building from zeros where the page builds the record afresh), and each read against the
// simulated device, answered or failed.

#include "device/dev_alarmCap.h"
#include "device/dev_armingPlan.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionInterval.h"
#include "device/dev_motionLink.h"
#include "device/dev_motionType.h"
#include "device/dev_osdCap.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>
#include <functional>

namespace {

// The first device gives non-zero values for the fields that the device reads check: sensitivity
// 50 in command 442, suppression time 30 in command 490 and 7 days in command 280. The second
// device fails every config command listed in readsAnswerFromTheDevice_data, and fails the
// capability call by its function name, since capabilities are not read by command number. A kind
// added to the device tests needs its command in the failing list too.
const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.20", "type": 1, "name": "Yard bullet",
     "records": [{"command": 442, "channel": "all", "fields": {"4": 50, "8": 1, "10": 1}},
                 {"command": 490, "channel": "all", "fields": {"0": 30, "4": 10}},
                 {"command": 280, "channel": "all", "fields": {"0": 1, "4": 7, "8": 1, "12": 1}}]},
    {"ip": "127.0.1.21", "type": 1, "faults": {"failCommands": [144, 146, 280, 440, 442, 444, 450, 490],
                                               "failCalls": ["ORVEX_GetDeviceCapability"]}}
  ]})";

// The log pattern handed to each typed read, with the device address as the first argument and the
// error code as the second.
const char kFailLog[] = "Dev(addr:%1) read failed, ErrorCode:%2";

// Copies the bytes without a closing NUL and without a bounds check, so the caller keeps offset
// plus length within the record and makes sure a zero follows wherever the text has to end. Taking
// data() detaches a shared QByteArray, so a copy of the record made earlier does not change.
void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
}

// Writes the four bytes in the host's byte order. memcpy puts no alignment demand on the offset,
// which must still leave four bytes before the end of the record.
void putInt(QByteArray &record, int offset, qint32 value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// A text field as a device fills it: the text, then zeros to the end of its room.
void putField(QByteArray &record, int offset, int room, const QByteArray &text)
{
    // Clearing the room first matters on a patterned record: without it, a short text would run
    // straight into the non-zero bytes behind it.
    std::memset(record.data() + offset, 0, size_t(room));
    putText(record, offset, text);
}

// Every byte set (none zero), so that a writer touching bytes it does not own shows.
QByteArray patterned(int size)
{
    QByteArray record(size, '\0');
    // The values run from 1 to 251 and start again, so byte 0 is 1, byte 250 is 251 and byte 251
    // is 1 again. The period shares no factor with slot sizes such as 68, 72, 164 or 552, so the
    // same field in neighbouring slots holds different bytes, and a write to the wrong slot shows
    // as well.
    for (int i = 0; i < size; ++i)
        record[i] = char(i % 251 + 1);
    return record;
}

// An empty list gives an empty string, which describe() then shows as two semicolons in a row.
QString numbers(const QVector<qint32> &values)
{
    QStringList parts;
    for (const qint32 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// An area takes 596 bytes: five leading integers (20 bytes) and eight items of 72 bytes. The areas
// follow the four-byte area count, so area 1 starts at 600 and area 7 at 4176.
constexpr int osdArea(int n)
{
    return 4 + 596 * n;
}

// An item is a four-byte type followed by 68 bytes of text. Item 7 of area 1 is therefore at 600 +
// 20 + 504 = 1124, with its text at 1128.
constexpr int osdItem(int area, int k)
{
    return osdArea(area) + 20 + 72 * k;
}

// The typed value of a record of the kind, written out field by field.
QString describe(const QString &kind, const QByteArray &record)
{
    // One string for the whole value lets a single comparison show which field differs. Repeated
    // structures are sampled at a low slot and at the last one, so a wrong slot size shows up in
    // the last slot even when the first reads correctly.
    QStringList parts;
    if (kind == QLatin1String("osdcap")) {
        const CDevOsdCap v = CDevOsdCap::fromRecord(record);
        // contentTypeSlot(5) reads a slot whatever the list count says: the first capability row
        // lists three content types, 300 to 302, and still expects 305 from it.
        parts << QString::number(v.supported) << QString::number(v.fontSize) << QString::number(v.fontColor)
              << QString::number(v.areaCount) << QString::number(v.rowCount) << QString::number(v.table)
              << numbers(v.contentTypes) << numbers(v.timeFormats) << numbers(v.dateFormats) << numbers(v.fontStyles)
              << QString::number(v.contentTypeSlot(5));
    } else if (kind == QLatin1String("osdcontent")) {
        const CDevOsdContent v = CDevOsdContent::fromRecord(record);
        parts << QString::number(v.areaCount);
        for (const int n : {1, 7}) {
            const CDevOsdContent::Area &a = v.areas[size_t(n)];
            parts << QStringLiteral("%1/%2/%3/%4/%5").arg(a.enabled).arg(a.index).arg(a.itemCount).arg(a.x).arg(a.y);
            // Both item slots are described whatever itemCount holds, because the reader is
            // expected to fill all eight.
            for (const int k : {0, 7})
                parts << QStringLiteral("%1:%2").arg(a.items[size_t(k)].type).arg(a.items[size_t(k)].text);
        }
    } else if (kind == QLatin1String("osdstyle")) {
        // The colour is printed in hexadecimal without leading zeros, so 0x00FF00 appears as ff00
        // in the expected text.
        const CDevOsdStyle v = CDevOsdStyle::fromRecord(record);
        parts << QString::number(v.effect) << QString::number(v.fontSize) << QString::number(v.fontColor, 16)
              << QString::number(v.dateFormat) << QString::number(v.timeFormat)
              << numbers(QVector<qint32>(v.align.begin(), v.align.end())) << QString::number(v.minMargin);
    } else if (kind == QLatin1String("alarmcap")) {
        parts << QString::number(CDevAlarmCap::fromRecord(record).motionSupported);
    } else if (kind == QLatin1String("motiontype")) {
        parts << QString::number(CDevMotionType::fromRecord(record).mode);
    } else if (kind == QLatin1String("interval")) {
        const CDevMotionInterval v = CDevMotionInterval::fromRecord(record);
        parts << QString::number(v.suppressSeconds) << QString::number(v.clearSeconds);
    } else if (kind == QLatin1String("grid")) {
        // Rows run from 0 to 17 and columns from 0 to 21. Cell (18, 0) is asked for on purpose, to
        // pin that a cell outside the grid reads as 0.
        const CDevMotionGrid v = CDevMotionGrid::fromRecord(record);
        parts << QString::number(v.enabled) << QString::number(v.sensitivity) << QString::number(v.cell(0, 0))
              << QString::number(v.cell(0, 21)) << QString::number(v.cell(17, 21)) << QString::number(v.cell(18, 0));
    } else if (kind == QLatin1String("areas")) {
        const CDevMotionAreas v = CDevMotionAreas::fromRecord(record);
        parts << QString::number(v.count);
        for (const int n : {0, 7}) {
            const CDevMotionAreas::Entry &e = v.entries[size_t(n)];
            parts << QStringLiteral("%1/%2/%3/%4/%5,%6,%7,%8")
                         .arg(e.index)
                         .arg(e.enabled)
                         .arg(e.sensitivity)
                         .arg(e.objectSize)
                         .arg(e.left)
                         .arg(e.top)
                         .arg(e.right)
                         .arg(e.bottom);
        }
    } else if (kind == QLatin1String("plan")) {
        const CDevArmingPlan v = CDevArmingPlan::fromRecord(record);
        parts << QString::number(v.flag) << QString::number(v.dayCount);
        for (const int i : {0, 7}) {
            // Of the eight periods in a day, the first and the last are shown, whatever
            // periodCount says.
            const CDevArmingPlan::Day &d = v.days[size_t(i)];
            parts << QStringLiteral("%1/%2/%3-%4/%5-%6")
                         .arg(d.number)
                         .arg(d.periodCount)
                         .arg(d.periods[0].start, d.periods[0].end, d.periods[7].start, d.periods[7].end);
        }
    } else if (kind == QLatin1String("link")) {
        // Outputs are flattened to number, device pairs. Each list is shown as its full size, a
        // colon and its first entries, which keeps a list of 512 channels readable while its
        // length is still compared.
        const CDevMotionLink v = CDevMotionLink::fromRecord(record);
        QVector<qint32> outputs;
        for (const CDevMotionLink::Output &o : v.outputs)
            outputs << o.number << o.device;
        parts << QString::number(v.buzzer) << QString::number(v.email)
              << QString::number(v.recordChannels.size()) + QLatin1Char(':') +
                     numbers(QVector<qint32>(v.recordChannels.begin(),
                                             v.recordChannels.begin() + qMin(3, v.recordChannels.size())))
              << QString::number(v.outputs.size()) + QLatin1Char(':') + numbers(outputs.mid(0, 4));
    } else {
        // A misspelled kind ends here and fails the comparison in the reader test. In the device
        // test the same mistake leaves ok false.
        parts << QStringLiteral("unknown kind");
    }
    return parts.join(QLatin1Char(';'));
}

// Returns null when the login fails, so callers verify the handle before using it, and they log it
// out at the end.
void *loginTo(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

// A writer's use in a table row: the value built from the record read with one field changed, and the
// same change made by hand at the documented offsets.
using Rewrite = std::function<QByteArray(const QByteArray &)>;
using Edit = std::function<void(QByteArray &)>;
// QTest keeps column values in QVariant, which needs these types declared to Qt's meta-type
// system. The declarations have to stand at global scope, outside the anonymous namespace, and
// before the first use in a table.
Q_DECLARE_METATYPE(Rewrite)
Q_DECLARE_METATYPE(Edit)

class TestDevAdvRecords : public QObject
{
    Q_OBJECT
private slots:
    // QTest calls init() before each test function and again before each data row. A slot ending
    // in _data fills the table for the slot of the same name.
    void init();
    void readersTakeTheirOffsets_data();
    void readersTakeTheirOffsets();
    void writersKeepTheOtherBytes_data();
    void writersKeepTheOtherBytes();
    void contentBuiltAfreshIsZerosBesideItsFields();
    void readsAnswerFromTheDevice_data();
    void readsAnswerFromTheDevice();
    void failedReadsKeepTheError();
};

void TestDevAdvRecords::init()
{
    // Loading the fleet afresh gives each row the same device contents, whatever ran before. The
    // length leaves out the NUL that ends the literal. If this check fails, QTest does not run the
    // test function.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestDevAdvRecords::readersTakeTheirOffsets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("value");

    QByteArray cap(804, '\0');
    // Six single values come first, at offsets 0 to 20: supported, font size, font colour, area
    // count, row count and table. The three list counts follow at 24, 28 and 32, for 3 content
    // types, 2 time formats and 4 date formats.
    const qint32 head[] = {1, 0, 1, 5, 4, 3, 3, 2, 4};
    for (int i = 0; i < 9; ++i)
        putInt(cap, 4 * i, head[i]);
    // The lists lie in the opposite order to their counts: 15 date formats at 36, 7 time formats
    // at 96, then 33 content types at 124. The base values 100, 200 and 300 tell them apart, so a
    // reader that pairs a count with the wrong list gives visibly wrong numbers.
    for (int i = 0; i < 15; ++i)
        putInt(cap, 36 + 4 * i, 100 + i);
    for (int i = 0; i < 7; ++i)
        putInt(cap, 96 + 4 * i, 200 + i);
    for (int i = 0; i < 33; ++i)
        putInt(cap, 124 + 4 * i, 300 + i);
    // The font styles keep their count at 256, right after the last content type (124 + 33 * 4),
    // but their list starts only at 276.
    putInt(cap, 256, 2);
    for (int i = 0; i < 8; ++i)
        putInt(cap, 276 + 4 * i, 400 + i);
    QTest::newRow("OSD capability, 804 bytes")
        << "osdcap" << cap << "1;0;1;5;4;3;300,301,302;200,201;100,101,102,103;400,401;305";
    // Counts the device holds as unsigned: beyond eight (a negative one too) they are eight; the lists
    // stop at their room, and a negative list count lists nothing.
    QByteArray wild = cap;
    // Writing to wild detaches it from cap, so the row above keeps its values. The three single
    // counts 40, -1 and 9 all read as 8.
    putInt(wild, 12, 40);
    putInt(wild, 16, -1);
    putInt(wild, 20, 9);
    // The list counts are cut to their own room: 1000 content types become 33, 8 time formats
    // become 7, -3 date formats become none, and 9 font styles become 8.
    putInt(wild, 24, 1000);
    putInt(wild, 28, 8);
    putInt(wild, 32, -3);
    putInt(wild, 256, 9);
    QStringList types;
    for (int i = 0; i < 33; ++i)
        types << QString::number(300 + i);
    QTest::newRow("OSD capability beyond its room")
        << "osdcap" << wild
        << "1;0;1;8;8;8;" + types.join(',') + ";200,201,202,203,204,205,206;;400,401,402,403,404,405,406,407;305";

    QByteArray content(19144, '\0');
    putInt(content, 0, 2);
    // The five leading integers of an area are enabled, index, item count, x and y.
    const qint32 area1[] = {1, 1, 2, 6800, 9000};
    for (int i = 0; i < 5; ++i)
        putInt(content, osdArea(1) + 4 * i, area1[i]);
    putInt(content, osdItem(1, 0), 1);
    putText(content, osdItem(1, 0) + 4, "Gate 3");
    // Slot 7 is filled although area 1 says it has two items, so the expected text 12: proves that
    // the reader does not stop at the item count.
    putInt(content, osdItem(1, 7), 12);
    putInt(content, osdArea(7), 1);
    putInt(content, osdArea(7) + 4, 7);
    // An item count of 30 is beyond the eight slots and is expected back as 8.
    putInt(content, osdArea(7) + 8, 30);
    putInt(content, osdArea(7) + 12, 9900);
    putInt(content, osdArea(7) + 16, 100);
    // A text filling its whole room ends there, never in the next slot.
    putText(content, osdItem(7, 0) + 4, QByteArray(68, 'z'));
    // This type starts at the very byte after the 68 letters. A reader looking for a NUL would
    // take the byte 2 into the text of item 0.
    putInt(content, osdItem(7, 1), 2);
    QTest::newRow("OSD contents, 19,144 bytes")
        << "osdcontent" << content << "2;1/1/2/6800/9000;1:Gate 3;12:;1/7/8/9900/100;0:" + QString(68, 'z') + ";0:";
    QByteArray many = content;
    // Negative as a signed number but huge as an unsigned one, so the area count is expected to be
    // 8, as with other counts that are too large.
    putInt(many, 0, -5);
    QTest::newRow("OSD contents, area count beyond eight")
        << "osdcontent" << many << "8;1/1/2/6800/9000;1:Gate 3;12:;1/7/8/9900/100;0:" + QString(68, 'z') + ";0:";

    QByteArray style(56, '\0');
    // Five single values, then eight alignments at offsets 20 to 48, then the smallest margin at
    // 52, which together fill the 56 bytes.
    const qint32 fields[] = {1, 2, 0x00FF00, 100, 2, 0, 1, 0, 1, 0, 0, 0, 1, 2};
    for (int i = 0; i < 14; ++i)
        putInt(style, 4 * i, fields[i]);
    QTest::newRow("OSD style, 56 bytes") << "osdstyle" << style << "1;2;ff00;100;2;0,1,0,1,0,0,0,1;2";

    QByteArray alarm(1956, '\0');
    // The raw value 3 is expected back as 1, so the typed field is a yes or no and not the number
    // in the record.
    putInt(alarm, 0, 3);
    QTest::newRow("alarm capability, 1,956 bytes") << "alarmcap" << alarm << "1";
    QByteArray type(132, '\0');
    putInt(type, 0, 1);
    QTest::newRow("motion mode, 132 bytes") << "motiontype" << type << "1";
    QByteArray interval(520, '\0');
    putInt(interval, 0, 3600);
    // The seconds are unsigned: all bits set must read as 4294967295, not as -1.
    putInt(interval, 4, -1);
    QTest::newRow("alarm timing, 520 bytes") << "interval" << interval << "3600;4294967295";

    QByteArray grid(1056, '\0');
    putInt(grid, 0, 1);
    putInt(grid, 4, 55);
    // Each pair is a byte offset and a cell value. A cell is a 16-bit number at 8 + 44 * row + 2 *
    // column, so (0, 21) is at 50 and (17, 21) at 798. Offset 800 is where row 18 would start, and
    // the 9 there must not come back as a cell.
    const qint16 marks[][2] = {{8, 1}, {8 + 2 * 21, 2}, {8 + 44 * 17 + 2 * 21, 3}, {800, 9}};
    for (const auto &m : marks)
        std::memcpy(grid.data() + m[0], &m[1], 2);
    // The row past the last lies outside the grid (its bytes are the record's own).
    QTest::newRow("motion grid, 1,056 bytes") << "grid" << grid << "1;55;1;2;3;0";

    QByteArray areas(1444, '\0');
    // Unlike the OSD counts, this count is expected back as it stands, 9, although the value holds
    // only eight entries. Code that loops up to count has to limit it itself.
    putInt(areas, 0, 9);
    // An entry begins with index, enabled and sensitivity. The fourth integer does not appear in
    // the described value, object size is the fifth, and left, top, right and bottom follow at 20
    // to 32 within the entry.
    const qint32 first[] = {0, 1, 60, 0, 7, 100, 200, 5000, 6000};
    for (int i = 0; i < 9; ++i)
        putInt(areas, 4 + 4 * i, first[i]);
    // Entries are 164 bytes apart, so the last one starts at 4 + 1148 = 1152 and its bottom edge
    // lies at 1184.
    putInt(areas, 4 + 164 * 7, 3);
    putInt(areas, 4 + 164 * 7 + 32, 10000);
    QTest::newRow("motion areas, 1,444 bytes")
        << "areas" << areas << "9;0/1/60/7/100,200,5000,6000;3/0/0/0/0,0,0,10000";

    QByteArray plan(4936, '\0');
    putInt(plan, 0, 1);
    putInt(plan, 4, 8);
    // A day takes 552 bytes: its number, its period count and eight periods of 68 bytes. Each
    // period holds a start and an end of 32 bytes each, with four more bytes behind them. Day 0
    // starts at 8, so its first period starts at 16 and that period's end text at 48.
    putInt(plan, 8, 1);
    putInt(plan, 12, 2);
    putText(plan, 16, "08:00:00");
    putText(plan, 16 + 32, "12:00:00");
    // This start text of the last period on the last day fills its 32 bytes with no NUL, and all
    // 32 characters are expected back.
    putText(plan, 8 + 7 * 552 + 8 + 7 * 68, QByteArray(32, '9'));
    putInt(plan, 8 + 7 * 552, 8);
    QTest::newRow("arming schedule, 4,936 bytes")
        << "plan" << plan << "1;8;1/2/08:00:00-12:00:00/-;8/0/-/" + QString(32, '9') + "-";

    QByteArray link(657656, '\0');
    // The buzzer flag. The e-mail flag at 146096 stays zero and is the second value expected.
    putInt(link, 73052, 1);
    // Two record channels, 4 and 9, with the count directly before the first slot.
    putInt(link, 219980, 2);
    putInt(link, 219984, 4);
    putInt(link, 219988, 9);
    // One output, whose number 2 is followed by its device 3.
    putInt(link, 365296, 1);
    putInt(link, 365300, 2);
    putInt(link, 365304, 3);
    QTest::newRow("trigger actions, 657,656 bytes") << "link" << link << "1;0;2:4,9;1:2,3";
    // The channel list has 512 slots, so a count of 600 gives 512 channels, the third being the
    // zero left in the record. A negative output count gives an empty list.
    putInt(link, 219980, 600);
    putInt(link, 365296, -4);
    QTest::newRow("trigger actions beyond their room") << "link" << link << "1;0;512:4,9,0;0:";
}

void TestDevAdvRecords::readersTakeTheirOffsets()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, record);
    QFETCH(QString, value);
    QCOMPARE(describe(kind, record), value);
}

void TestDevAdvRecords::writersKeepTheOtherBytes_data()
{
    QTest::addColumn<int>("size");
    // Built from the record read, with one field changed; answers the record written.
    QTest::addColumn<Rewrite>("rewrite");
    // The record read with the same change made by hand at the documented offset.
    QTest::addColumn<Edit>("expect");
    // Flags, counts and text fields hold what a device sends; every other byte is patterned.
    QTest::addColumn<Edit>("shape");

    // A patterned count would be out of range and read back as eight, and the record written could
    // then not equal the one read. The list slots stay patterned, which shows whether those past a
    // count survive.
    const Edit capShape = [](QByteArray &r) {
        const qint32 head[] = {1, 0, 1, 5, 4, 3, 3, 2, 4};
        for (int i = 0; i < 9; ++i)
            putInt(r, 4 * i, head[i]);
        putInt(r, 256, 2);
    };
    QTest::newRow("OSD capability") << 804 << Rewrite([](const QByteArray &r) {
        CDevOsdCap v = CDevOsdCap::fromRecord(r);
        v.areaCount = 2;
        // The style list grows from two to three, so the expected record changes the count at 256
        // and slots 276 to 284. The other five slots must keep their pattern.
        v.fontStyles = {3, 0, 1};
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 12, 2);
        putInt(r, 256, 3);
        putInt(r, 276, 3);
        putInt(r, 280, 0);
        putInt(r, 284, 1);
    }) << capShape;

    // Enabled flags alternate between 0 and 1, and item counts run from 0 to 7, within the eight
    // slots. Every text has zeros behind it, so there are no bytes there for the typed string to
    // lose. Index, position and item types remain patterned.
    const Edit contentShape = [](QByteArray &r) {
        putInt(r, 0, 3);
        for (int n = 0; n < 8; ++n) {
            putInt(r, osdArea(n), n % 2);
            putInt(r, osdArea(n) + 8, n);
            for (int k = 0; k < 8; ++k)
                putField(r, osdItem(n, k) + 4, 68, k == 0 ? QByteArray("Lobby") : QByteArray());
        }
    };
    QTest::newRow("OSD contents") << 19144 << Rewrite([](const QByteArray &r) {
        CDevOsdContent v = CDevOsdContent::fromRecord(r);
        // Area 2 starts disabled, because 2 % 2 is 0, so this change must reach the record.
        // Setting an item leaves the area's item count alone; a caller that adds an item changes
        // the count itself.
        v.areas[2].enabled = true;
        v.areas[2].x = 4200;
        v.areas[2].items[1] = {1, QStringLiteral("Dock")};
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, osdArea(2), 1);
        putInt(r, osdArea(2) + 12, 4200);
        putInt(r, osdItem(2, 1), 1);
        putField(r, osdItem(2, 1) + 4, 68, "Dock");
    }) << contentShape;
    // A text longer than its room goes as its first 67 bytes, never a part of a character, and its NUL.
    QTest::newRow("OSD contents, text cut") << 19144 << Rewrite([](const QByteArray &r) {
        CDevOsdContent v = CDevOsdContent::fromRecord(r);
        // The text is 66 letters and two characters of two bytes each, 70 bytes in UTF-8. With 67
        // bytes to fill, only half of the first accented character would fit, so it is dropped
        // whole and the room ends with two zeros after the 66 letters.
        v.areas[0].items[0].text = QString(66, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9\xC3\xA9");
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putField(r, osdItem(0, 0) + 4, 68, QByteArray(66, 'a')); })
                                            << contentShape;

    QTest::newRow("OSD style") << 56 << Rewrite([](const QByteArray &r) {
        // No shape is needed here: these fields are plain integers that have to come back bit for
        // bit, even when patterned.
        CDevOsdStyle v = CDevOsdStyle::fromRecord(r);
        v.fontColor = 0x123456;
        v.align[7] = 1;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 8, 0x123456);
        putInt(r, 48, 1);
    }) << Edit([](QByteArray &) {});

    // The first flags of these records stay patterned too. The grid's enabled field, for example,
    // reads as a large number and must be written back as that same number, not reduced to 1.
    const Edit none = [](QByteArray &) {};
    QTest::newRow("motion mode") << 132 << Rewrite([](const QByteArray &r) {
        CDevMotionType v = CDevMotionType::fromRecord(r);
        v.mode = CDevMotionType::kModeGrid;
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putInt(r, 0, 1); })
                                 << none;
    QTest::newRow("alarm timing") << 520 << Rewrite([](const QByteArray &r) {
        CDevMotionInterval v = CDevMotionInterval::fromRecord(r);
        v.clearSeconds = 600;
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putInt(r, 4, 600); })
                                  << none;
    QTest::newRow("motion grid") << 1056 << Rewrite([](const QByteArray &r) {
        CDevMotionGrid v = CDevMotionGrid::fromRecord(r);
        v.sensitivity = 80;
        v.setCell(17, 21, 1);
        // Row 18 does not exist, so this call must change nothing. Without its range check it
        // would write at offset 800, into bytes that belong to the rest of the record.
        v.setCell(18, 0, 1);
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 4, 80);
        const qint16 on = 1;
        // The offset is 8 + 748 + 42 = 798, the last cell of the grid.
        std::memcpy(r.data() + 8 + 44 * 17 + 42, &on, 2);
    }) << none;
    QTest::newRow("motion areas") << 1444 << Rewrite([](const QByteArray &r) {
        CDevMotionAreas v = CDevMotionAreas::fromRecord(r);
        v.entries[7].enabled = 0;
        v.entries[7].right = 10000;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        // Enabled is 4 bytes and right 28 bytes into the entry. The patterned count in front of
        // the entries must come back unchanged.
        putInt(r, 4 + 164 * 7 + 4, 0);
        putInt(r, 4 + 164 * 7 + 28, 10000);
    }) << none;
    // Both texts of every period are given proper zero padding. The last four bytes of each
    // 68-byte period keep their pattern, so a writer that clears them fails.
    const Edit planShape = [](QByteArray &r) {
        for (int i = 0; i < 8; ++i) {
            for (int j = 0; j < 8; ++j) {
                putField(r, 8 + 552 * i + 8 + 68 * j, 32, "08:00:00");
                putField(r, 8 + 552 * i + 8 + 68 * j + 32, 32, "09:00:00");
            }
        }
    };
    QTest::newRow("arming schedule") << 4936 << Rewrite([](const QByteArray &r) {
        CDevArmingPlan v = CDevArmingPlan::fromRecord(r);
        v.days[6].periodCount = 1;
        // Period 3 lies past the period count of 1 set just above, and its new end time is still
        // expected in the record: the writer puts out all eight periods, whatever the count.
        v.days[6].periods[3].end = QStringLiteral("23:59:59");
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 8 + 552 * 6 + 4, 1);
        putField(r, 8 + 552 * 6 + 8 + 68 * 3 + 32, 32, "23:59:59");
    }) << planShape;
    // All 512 channel slots and all 64 output slots of 12 bytes are cleared before one entry is
    // put in each list, so this row asks nothing about the bytes of unused slots.
    const Edit linkShape = [](QByteArray &r) {
        putInt(r, 73052, 1);
        putInt(r, 146096, 0);
        std::memset(r.data() + 219980, 0, 4 + 512 * 4);
        putInt(r, 219980, 1);
        putInt(r, 219984, 3);
        std::memset(r.data() + 365296, 0, 4 + 64 * 12);
        putInt(r, 365296, 1);
        putInt(r, 365300, 2);
        putInt(r, 365304, 0);
    };
    QTest::newRow("trigger actions") << 657656 << Rewrite([](const QByteArray &r) {
        CDevMotionLink v = CDevMotionLink::fromRecord(r);
        v.email = true;
        v.recordChannels << 7;
        // Prepending moves the existing output to the second slot, 12 bytes further on. The
        // expected record has 1 and 3 at 365300 and the old 2 and 0 at 365312, which shows that
        // the whole list is laid out again.
        v.outputs.prepend({1, 3});
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 146096, 1);
        putInt(r, 219980, 2);
        putInt(r, 219988, 7);
        putInt(r, 365296, 2);
        putInt(r, 365300, 1);
        putInt(r, 365304, 3);
        putInt(r, 365312, 2);
        putInt(r, 365316, 0);
    }) << linkShape;
}

void TestDevAdvRecords::writersKeepTheOtherBytes()
{
    QFETCH(int, size);
    QFETCH(Rewrite, rewrite);
    QFETCH(Edit, expect);
    QFETCH(Edit, shape);
    // The shape goes on before the copy is taken, so the record read and the record expected
    // differ only by the edit made by hand.
    QByteArray read = patterned(size);
    shape(read);
    QByteArray expected = read;
    expect(expected);
    const QByteArray written = rewrite(read);
    // Comparing the size first makes a wrong length fail with two plain numbers before the
    // contents are compared.
    QCOMPARE(written.size(), size);
    QCOMPARE(written, expected);
}

void TestDevAdvRecords::contentBuiltAfreshIsZerosBesideItsFields()
{
    CDevOsdContent content;
    // This value never came from a record, so the writer has no bytes to keep, and everything the
    // fields do not set has to be zero.
    content.areaCount = 2;
    content.areas[1] = {true, 1, 3, 5000, 200, {}};
    // Only the third item is filled, though the area counts three. The two before it must come out
    // as zeros and not be closed up.
    content.areas[1].items[2] = {21, QStringLiteral("40")};
    QByteArray expected(19144, '\0');
    putInt(expected, 0, 2);
    const qint32 area[] = {1, 1, 3, 5000, 200};
    for (int i = 0; i < 5; ++i)
        putInt(expected, osdArea(1) + 4 * i, area[i]);
    putInt(expected, osdItem(1, 2), 21);
    putText(expected, osdItem(1, 2) + 4, "40");
    QCOMPARE(content.toRecord(), expected);
}

void TestDevAdvRecords::readsAnswerFromTheDevice_data()
{
    QTest::addColumn<QString>("kind");
    // A positive number is a config command. A negative one is a capability number with its sign
    // turned, so -2 asks for capability 2.
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("size");
    QTest::newRow("OSD capability") << "osdcap" << -2 << 804;
    QTest::newRow("OSD contents") << "osdcontent" << 144 << 19144;
    QTest::newRow("OSD style") << "osdstyle" << 146 << 56;
    QTest::newRow("alarm capability") << "alarmcap" << -13 << 1956;
    QTest::newRow("motion mode") << "motiontype" << 440 << 132;
    QTest::newRow("motion grid") << "grid" << 442 << 1056;
    QTest::newRow("motion areas") << "areas" << 444 << 1444;
    QTest::newRow("alarm timing") << "interval" << 490 << 520;
    QTest::newRow("arming schedule") << "plan" << 280 << 4936;
    QTest::newRow("trigger actions") << "link" << 450 << 657656;
}

void TestDevAdvRecords::readsAnswerFromTheDevice()
{
    QFETCH(QString, kind);
    QFETCH(int, number);
    QFETCH(int, size);
    const QString address = QStringLiteral("127.0.1.20");
    void *handle = loginTo("127.0.1.20");
    QVERIFY(handle);
    // What the device holds, read by hand, against what the typed read answers.
    QByteArray raw(size, '\0');
    UINT32 returned = 0;
    if (number < 0)
        QCOMPARE(ORVEX_GetDeviceCapability(handle, 1, UINT32(-number), raw.data(), UINT32(size), &returned), 1);
    else
        QCOMPARE(ORVEX_GetDevConfig(handle, 1, UINT32(number), raw.data(), UINT32(size), &returned), 1);
    // Holds the typed value turned back into a record, so one pair of checks at the end serves the
    // kinds that have a writer.
    QByteArray typed;
    bool ok = false;
    if (kind == QLatin1String("osdcap")) {
        const auto r = CDevOsdCap::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
        // A zeroed record would also pass a comparison with itself, so some kinds check in
        // addition that the device gave a usable value.
        QVERIFY(r.value.supported);
        QVERIFY(r.value.areaCount > 0);
    } else if (kind == QLatin1String("osdcontent")) {
        const auto r = CDevOsdContent::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
        QVERIFY(r.value.areaCount > 0);
    } else if (kind == QLatin1String("osdstyle")) {
        const auto r = CDevOsdStyle::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
    } else if (kind == QLatin1String("alarmcap")) {
        const auto r = CDevAlarmCap::read(handle, 1, address, kFailLog);
        ok = r.ok;
        // The flag is the whole check for this kind. The raw bytes are taken over so that the
        // shared comparisons below hold.
        QVERIFY(r.value.motionSupported);
        typed = raw;
    } else if (kind == QLatin1String("motiontype")) {
        const auto r = CDevMotionType::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
    } else if (kind == QLatin1String("grid")) {
        const auto r = CDevMotionGrid::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
        QVERIFY(r.value.sensitivity > 0);
    } else if (kind == QLatin1String("areas")) {
        const auto r = CDevMotionAreas::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
    } else if (kind == QLatin1String("interval")) {
        const auto r = CDevMotionInterval::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
        QVERIFY(r.value.suppressSeconds > 0);
    } else if (kind == QLatin1String("plan")) {
        const auto r = CDevArmingPlan::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
        QVERIFY(r.value.dayCount > 0);
    } else if (kind == QLatin1String("link")) {
        const auto r = CDevMotionLink::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
    }
    QVERIFY(ok);
    // The described values are compared first because they name the differing field in readable
    // form. The byte comparison after it also covers what describe() leaves out.
    QCOMPARE(describe(kind, typed), describe(kind, raw));
    // Written back unchanged, a value gives the record the device sent.
    QCOMPARE(typed, raw);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevAdvRecords::failedReadsKeepTheError()
{
    const QString address = QStringLiteral("127.0.1.21");
    void *handle = loginTo("127.0.1.21");
    QVERIFY(handle);
    // CDevRead<int> with a value of 0 carries only ok and error, so results of ten different value
    // types fit in one list. Each kind is read twice, once for each field, and the device fails
    // both times.
    const QList<QPair<QString, CDevRead<int>>> reads = {
        {"OSD capability",
         {0, CDevOsdCap::read(handle, 1, address, kFailLog).ok, CDevOsdCap::read(handle, 1, address, kFailLog).error}},
        {"OSD contents",
         {0, CDevOsdContent::read(handle, 1, address, kFailLog).ok,
          CDevOsdContent::read(handle, 1, address, kFailLog).error}},
        {"OSD style",
         {0, CDevOsdStyle::read(handle, 1, address, kFailLog).ok,
          CDevOsdStyle::read(handle, 1, address, kFailLog).error}},
        {"alarm capability",
         {0, CDevAlarmCap::read(handle, 1, address, kFailLog).ok,
          CDevAlarmCap::read(handle, 1, address, kFailLog).error}},
        {"motion mode",
         {0, CDevMotionType::read(handle, 1, address, kFailLog).ok,
          CDevMotionType::read(handle, 1, address, kFailLog).error}},
        {"motion grid",
         {0, CDevMotionGrid::read(handle, 1, address, kFailLog).ok,
          CDevMotionGrid::read(handle, 1, address, kFailLog).error}},
        {"motion areas",
         {0, CDevMotionAreas::read(handle, 1, address, kFailLog).ok,
          CDevMotionAreas::read(handle, 1, address, kFailLog).error}},
        {"alarm timing",
         {0, CDevMotionInterval::read(handle, 1, address, kFailLog).ok,
          CDevMotionInterval::read(handle, 1, address, kFailLog).error}},
        {"arming schedule",
         {0, CDevArmingPlan::read(handle, 1, address, kFailLog).ok,
          CDevArmingPlan::read(handle, 1, address, kFailLog).error}},
        {"trigger actions",
         {0, CDevMotionLink::read(handle, 1, address, kFailLog).ok,
          CDevMotionLink::read(handle, 1, address, kFailLog).error}},
    };
    for (const auto &read : reads) {
        // The kind goes into the message because all the failures in this loop come from the same
        // lines.
        QVERIFY2(!read.second.ok, qPrintable(read.first + QStringLiteral(" answered")));
        QVERIFY2(read.second.error != 0, qPrintable(read.first + QStringLiteral(" lost its error")));
    }
    QCOMPARE(ORVEX_Logout(handle), 1);
}

// The moc output is included below because the Q_OBJECT class is declared in this .cpp and not in
// a header.
QTEST_MAIN(TestDevAdvRecords)
#include "tst_devadvrecords.moc"
