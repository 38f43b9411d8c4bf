// The typed OSD and motion-detection settings held to the record layouts the device speaks: each reader
// against a record laid out by hand at the documented offsets, each writer keeping the bytes it does not
// own (or building from zeros where the page builds the record afresh), and each read against the
// simulated device, answered or failed.

#include "device/dev_osdCap.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>
#include <functional>

namespace {

const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.20", "type": 1, "name": "Yard bullet"},
    {"ip": "127.0.1.21", "type": 1, "faults": {"failCommands": [144, 146],
                                               "failCalls": ["ORVEX_GetDeviceCapability"]}}
  ]})";

const char kFailLog[] = "Dev(addr:%1) read failed, ErrorCode:%2";

void putText(QByteArray &record, int offset, const QByteArray &text)
{
    std::memcpy(record.data() + offset, text.constData(), size_t(text.size()));
}

void putInt(QByteArray &record, int offset, qint32 value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// A text field as a device fills it: the text, then zeros to the end of its room.
void putField(QByteArray &record, int offset, int room, const QByteArray &text)
{
    std::memset(record.data() + offset, 0, size_t(room));
    putText(record, offset, text);
}

// Every byte set (none zero), so that a writer touching bytes it does not own shows.
QByteArray patterned(int size)
{
    QByteArray record(size, '\0');
    for (int i = 0; i < size; ++i)
        record[i] = char(i % 251 + 1);
    return record;
}

QString numbers(const QVector<qint32> &values)
{
    QStringList parts;
    for (const qint32 v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

constexpr int osdArea(int n)
{
    return 4 + 596 * n;
}

constexpr int osdItem(int area, int k)
{
    return osdArea(area) + 20 + 72 * k;
}

// The typed value of a record of the kind, written out field by field.
QString describe(const QString &kind, const QByteArray &record)
{
    QStringList parts;
    if (kind == QLatin1String("osdcap")) {
        const CDevOsdCap v = CDevOsdCap::fromRecord(record);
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
            for (const int k : {0, 7})
                parts << QStringLiteral("%1:%2").arg(a.items[size_t(k)].type).arg(a.items[size_t(k)].text);
        }
    } else if (kind == QLatin1String("osdstyle")) {
        const CDevOsdStyle v = CDevOsdStyle::fromRecord(record);
        parts << QString::number(v.effect) << QString::number(v.fontSize) << QString::number(v.fontColor, 16)
              << QString::number(v.dateFormat) << QString::number(v.timeFormat)
              << numbers(QVector<qint32>(v.align.begin(), v.align.end())) << QString::number(v.minMargin);
    } else {
        parts << QStringLiteral("unknown kind");
    }
    return parts.join(QLatin1Char(';'));
}

void *loginTo(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

// A writer's use in a table row: the value built from the record read with one field changed, and the
// same change made by hand at the documented offsets.
using Rewrite = std::function<QByteArray(const QByteArray &)>;
using Edit = std::function<void(QByteArray &)>;
Q_DECLARE_METATYPE(Rewrite)
Q_DECLARE_METATYPE(Edit)

class TestDevAdvRecords : public QObject
{
    Q_OBJECT
private slots:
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
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

void TestDevAdvRecords::readersTakeTheirOffsets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("value");

    QByteArray cap(804, '\0');
    const qint32 head[] = {1, 0, 1, 5, 4, 3, 3, 2, 4};
    for (int i = 0; i < 9; ++i)
        putInt(cap, 4 * i, head[i]);
    for (int i = 0; i < 15; ++i)
        putInt(cap, 36 + 4 * i, 100 + i);
    for (int i = 0; i < 7; ++i)
        putInt(cap, 96 + 4 * i, 200 + i);
    for (int i = 0; i < 33; ++i)
        putInt(cap, 124 + 4 * i, 300 + i);
    putInt(cap, 256, 2);
    for (int i = 0; i < 8; ++i)
        putInt(cap, 276 + 4 * i, 400 + i);
    QTest::newRow("OSD capability, 804 bytes")
        << "osdcap" << cap << "1;0;1;5;4;3;300,301,302;200,201;100,101,102,103;400,401;305";
    // Counts the device holds as unsigned: beyond eight (a negative one too) they are eight; the lists
    // stop at their room, and a negative list count lists nothing.
    QByteArray wild = cap;
    putInt(wild, 12, 40);
    putInt(wild, 16, -1);
    putInt(wild, 20, 9);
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
    const qint32 area1[] = {1, 1, 2, 6800, 9000};
    for (int i = 0; i < 5; ++i)
        putInt(content, osdArea(1) + 4 * i, area1[i]);
    putInt(content, osdItem(1, 0), 1);
    putText(content, osdItem(1, 0) + 4, "Gate 3");
    putInt(content, osdItem(1, 7), 12);
    putInt(content, osdArea(7), 1);
    putInt(content, osdArea(7) + 4, 7);
    putInt(content, osdArea(7) + 8, 30);
    putInt(content, osdArea(7) + 12, 9900);
    putInt(content, osdArea(7) + 16, 100);
    // A text filling its whole room ends there, never in the next slot.
    putText(content, osdItem(7, 0) + 4, QByteArray(68, 'z'));
    putInt(content, osdItem(7, 1), 2);
    QTest::newRow("OSD contents, 19,144 bytes")
        << "osdcontent" << content << "2;1/1/2/6800/9000;1:Gate 3;12:;1/7/8/9900/100;0:" + QString(68, 'z') + ";0:";
    QByteArray many = content;
    putInt(many, 0, -5);
    QTest::newRow("OSD contents, area count beyond eight")
        << "osdcontent" << many << "8;1/1/2/6800/9000;1:Gate 3;12:;1/7/8/9900/100;0:" + QString(68, 'z') + ";0:";

    QByteArray style(56, '\0');
    const qint32 fields[] = {1, 2, 0x00FF00, 100, 2, 0, 1, 0, 1, 0, 0, 0, 1, 2};
    for (int i = 0; i < 14; ++i)
        putInt(style, 4 * i, fields[i]);
    QTest::newRow("OSD style, 56 bytes") << "osdstyle" << style << "1;2;ff00;100;2;0,1,0,1,0,0,0,1;2";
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

    const Edit capShape = [](QByteArray &r) {
        const qint32 head[] = {1, 0, 1, 5, 4, 3, 3, 2, 4};
        for (int i = 0; i < 9; ++i)
            putInt(r, 4 * i, head[i]);
        putInt(r, 256, 2);
    };
    QTest::newRow("OSD capability") << 804 << Rewrite([](const QByteArray &r) {
        CDevOsdCap v = CDevOsdCap::fromRecord(r);
        v.areaCount = 2;
        v.fontStyles = {3, 0, 1};
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 12, 2);
        putInt(r, 256, 3);
        putInt(r, 276, 3);
        putInt(r, 280, 0);
        putInt(r, 284, 1);
    }) << capShape;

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
        v.areas[0].items[0].text = QString(66, QLatin1Char('a')) + QString::fromUtf8("\xC3\xA9\xC3\xA9");
        return v.toRecord();
    }) << Edit([](QByteArray &r) { putField(r, osdItem(0, 0) + 4, 68, QByteArray(66, 'a')); })
                                            << contentShape;

    QTest::newRow("OSD style") << 56 << Rewrite([](const QByteArray &r) {
        CDevOsdStyle v = CDevOsdStyle::fromRecord(r);
        v.fontColor = 0x123456;
        v.align[7] = 1;
        return v.toRecord();
    }) << Edit([](QByteArray &r) {
        putInt(r, 8, 0x123456);
        putInt(r, 48, 1);
    }) << Edit([](QByteArray &) {});
}

void TestDevAdvRecords::writersKeepTheOtherBytes()
{
    QFETCH(int, size);
    QFETCH(Rewrite, rewrite);
    QFETCH(Edit, expect);
    QFETCH(Edit, shape);
    QByteArray read = patterned(size);
    shape(read);
    QByteArray expected = read;
    expect(expected);
    const QByteArray written = rewrite(read);
    QCOMPARE(written.size(), size);
    QCOMPARE(written, expected);
}

void TestDevAdvRecords::contentBuiltAfreshIsZerosBesideItsFields()
{
    CDevOsdContent content;
    content.areaCount = 2;
    content.areas[1] = {true, 1, 3, 5000, 200, {}};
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
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("size");
    QTest::newRow("OSD capability") << "osdcap" << -2 << 804;
    QTest::newRow("OSD contents") << "osdcontent" << 144 << 19144;
    QTest::newRow("OSD style") << "osdstyle" << 146 << 56;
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
    QByteArray typed;
    bool ok = false;
    if (kind == QLatin1String("osdcap")) {
        const auto r = CDevOsdCap::read(handle, 1, address, kFailLog);
        ok = r.ok;
        typed = r.value.toRecord();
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
    }
    QVERIFY(ok);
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
    const QList<QPair<QString, CDevRead<int>>> reads = {
        {"OSD capability",
         {0, CDevOsdCap::read(handle, 1, address, kFailLog).ok, CDevOsdCap::read(handle, 1, address, kFailLog).error}},
        {"OSD contents",
         {0, CDevOsdContent::read(handle, 1, address, kFailLog).ok,
          CDevOsdContent::read(handle, 1, address, kFailLog).error}},
        {"OSD style",
         {0, CDevOsdStyle::read(handle, 1, address, kFailLog).ok,
          CDevOsdStyle::read(handle, 1, address, kFailLog).error}},
    };
    for (const auto &read : reads) {
        QVERIFY2(!read.second.ok, qPrintable(read.first + QStringLiteral(" answered")));
        QVERIFY2(read.second.error != 0, qPrintable(read.first + QStringLiteral(" lost its error")));
    }
    QCOMPARE(ORVEX_Logout(handle), 1);
}

QTEST_MAIN(TestDevAdvRecords)
#include "tst_devadvrecords.moc"
