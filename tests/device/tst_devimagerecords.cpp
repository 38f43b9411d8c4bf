// The typed image settings held to the record layouts the device speaks: the image capability (its
// fields, lists and lighting entries, and counts held to the room of their lists), the picture
// enhancement, smart illumination, exposure and white balance records (each field at its offset, each
// writer keeping the bytes it does not own), the scene block (its records, entries and step list) and
// the reads of the capability, the four setting records and the five scene records from the simulated
// camera.

#include "device/dev_exposure.h"
#include "device/dev_illumination.h"
#include "device/dev_imageCaps.h"
#include "device/dev_imageEnhance.h"
#include "device/dev_sceneBlock.h"
#include "device/dev_whiteBalance.h"

#include "support/enginefixture.h"
#include "support/simsession.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <type_traits>

namespace {

// The second camera refuses 162, 164, 166 and 237, the commands by which readsAnswerFromTheDevice
// fetches exposure, illumination, white balance and enhancement, as well as 522 and the capability
// call. failedReadsKeepTheError rests on this list, so a refused command taken out of it turns a
// failed read there into a successful one.
const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.20", "type": 1, "channels": 1},
    {"ip": "127.0.1.21", "type": 1, "faults": {"failCommands": [162, 164, 166, 237, 522],
                                               "failCalls": ["ORVEX_GetDeviceCapability"]}}
  ]})";

// The width written is that of T, so callers holding a wider value name the type, as in
// putValue<qint32>(record, offset, qint32(value)). Nothing checks that offset plus that width
// stays inside the record.
template<class T> void putValue(QByteArray &record, int offset, T value)
{
    // memcpy works at any offset without regard to alignment, and data() detaches the array first,
    // so other QByteArrays sharing the same bytes keep theirs.
    std::memcpy(record.data() + offset, &value, sizeof(value));
}

// Reads in the host's byte order, as putValue writes. The caller must leave four bytes after the
// offset.
qint32 int32Of(const QByteArray &record, int offset)
{
    qint32 value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// Every byte set (none zero), so that a writer touching bytes it does not own shows.
QByteArray patterned(int size)
{
    QByteArray record(size, '\0');
    // The values run from 1 to 251 and start again: byte 250 holds 251 and byte 251 holds 1. As
    // the period is no multiple of four, 32-bit fields at different offsets rarely hold the same
    // number, so a field read from or written to the wrong place shows.
    for (int i = 0; i < size; ++i)
        record[i] = char(i % 251 + 1);
    return record;
}

// Builds a capability record of zeros with the given offset and value pairs set. The pairs are
// applied in order, so a later one wins where two overlap.
QByteArray caps(std::initializer_list<std::pair<int, qint32>> fields)
{
    QByteArray record(CDevImageCaps::kRecordSize, '\0');
    for (const auto &f : fields)
        putValue(record, f.first, f.second);
    return record;
}

} // namespace

// A typed field of a record: read from the record's bytes, and the record written with the field set.
using Read = std::function<qint64(const QByteArray &)>;
using Write = std::function<QByteArray(const QByteArray &, qint64)>;
// A QFETCH column has to be a type known to QMetaType, which std::function is not by itself. The
// macro must stand at global scope, which is why these aliases lie outside the unnamed namespaces.
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class TestDevImageRecords : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the other slots, so the simulated cameras exist by the time a
    // test logs in.
    void initTestCase();

    // Qt Test pairs a slot with the one of the same name ending in _data and runs the test once
    // for each row that one adds.
    void capabilityFieldsLieAtTheirOffsets_data();
    void capabilityFieldsLieAtTheirOffsets();
    void oversizedCountsStopAtTheRoomOfTheirList_data();
    void oversizedCountsStopAtTheRoomOfTheirList();
    void lightingEntriesCarryTheirModesAndLevels();

    void settingFieldsLieAtTheirOffsets_data();
    void settingFieldsLieAtTheirOffsets();
    void switchesAreWrittenAsOneOrZero();

    void sceneFieldsLieAtTheirOffsets_data();
    void sceneFieldsLieAtTheirOffsets();
    void sceneEntryRoundTripsAndKeepsUnwrittenBytes();
    void sceneIndexesOutsideTheListMeanNone_data();
    void sceneIndexesOutsideTheListMeanNone();
    void stepListCountIsHeldToTen();
    void namesAreCutAtACharacterBoundaryWithTheirTerminator();

    void readsAnswerFromTheDevice();
    void sceneBlockReadsTheFiveRecords();
    void failedReadsKeepTheError();
};

void TestDevImageRecords::initTestCase()
{
    // The size passed leaves out the literal's terminating zero. If the fleet does not load, Qt
    // Test runs none of the test functions.
    QCOMPARE(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)), 1);
}

// ---- Image capability ----------------------------------------------------------------------------

void TestDevImageRecords::capabilityFieldsLieAtTheirOffsets_data()
{
    // Column names and types must match the QFETCH lines of the test exactly, and each row streams
    // its values in this order.
    QTest::addColumn<int>("offset");
    QTest::addColumn<Read>("read");
    QTest::addColumn<int>("expected");
    using C = CDevImageCaps;
    // Each reader parses the whole record again and picks one member, so a row needs only a member
    // pointer to say which field it is about.
    auto flag = [](bool C::*member) {
        return Read([member](const QByteArray &r) { return qint64(C::fromRecord(r).*member); });
    };
    auto number = [](int C::*member) {
        return Read([member](const QByteArray &r) { return qint64(C::fromRecord(r).*member); });
    };
    // A list of one value: the count at the offset, the value four bytes on (the test puts both).
    auto first = [](QVector<int> C::*member) {
        // Any size other than one gives -1, so a list that took its count from a wrong place
        // cannot pass as the expected 7.
        return Read([member](const QByteArray &r) {
            const QVector<int> values = C::fromRecord(r).*member;
            return values.size() == 1 ? qint64(values.first()) : -1;
        });
    };
    // Here the test puts 1 at 8 and 7 at 12, so the list must read as the single value 7.
    QTest::newRow("mirror modes at 8") << 8 << first(&C::mirrorModes) << 7;
    // For a flag row the 7 falls in the next field: 1 at 76 and 7 at 80 must still read sharpness
    // as 1.
    QTest::newRow("sharpness at 76") << 76 << flag(&C::sharpness) << 1;
    QTest::newRow("2D noise reduction at 80") << 80 << flag(&C::denoise2D) << 1;
    QTest::newRow("compensation at 11056") << 11056 << flag(&C::compensation) << 1;
    QTest::newRow("exposure modes at 11060") << 11060 << first(&C::exposureModes) << 7;
    QTest::newRow("minimum gain at 11200") << 11200 << number(&C::minGain) << 1;
    QTest::newRow("maximum gain at 11204") << 11204 << number(&C::maxGain) << 1;
    QTest::newRow("shutter at 11288") << 11288 << flag(&C::shutter) << 1;
    QTest::newRow("shutter values at 11296") << 11296 << first(&C::shutterValues) << 7;
    QTest::newRow("slow shutter at 11412") << 11412 << flag(&C::slowShutter) << 1;
    QTest::newRow("slowest shutters at 11416") << 11416 << first(&C::slowestShutterValues) << 7;
    QTest::newRow("WDR at 11996") << 11996 << flag(&C::wdr) << 1;
    QTest::newRow("WDR modes at 12000") << 12000 << first(&C::wdrModes) << 7;
    QTest::newRow("day/night at 12628") << 12628 << flag(&C::dayNight) << 1;
    QTest::newRow("day/night modes at 12632") << 12632 << first(&C::dayNightModes) << 7;
    QTest::newRow("sensitivity at 12700") << 12700 << flag(&C::dayNightSensitivity) << 1;
    QTest::newRow("switching time at 12704") << 12704 << flag(&C::dayNightTime) << 1;
    QTest::newRow("white balance modes at 13732") << 13732 << first(&C::whiteBalanceModes) << 7;
    QTest::newRow("scenes at 14312") << 14312 << flag(&C::scenes) << 1;
    QTest::newRow("scene templates at 14320") << 14320 << first(&C::sceneTemplates) << 7;
    QTest::newRow("scene conditions at 14392") << 14392 << first(&C::sceneConditions) << 7;
}

void TestDevImageRecords::capabilityFieldsLieAtTheirOffsets()
{
    QFETCH(int, offset);
    QFETCH(Read, read);
    QFETCH(int, expected);
    // 1 at the offset (a flag set, a count of one, or the number 1), the next field 7: a flag or number
    // reads 1, a list its one value 7.
    const QByteArray record = caps({{offset, 1}, {offset + 4, 7}});
    // QCOMPARE needs both sides of one type, hence the cast to the reader's qint64.
    QCOMPARE(read(record), qint64(expected));
    // The same bytes a field earlier are not the field.
    QVERIFY(read(caps({{offset - 4, 1}, {offset, 0}})) != expected);
    // The parsed object also keeps the source bytes whole, not just the fields it understands.
    QCOMPARE(CDevImageCaps::fromRecord(record).record, record);
}

void TestDevImageRecords::oversizedCountsStopAtTheRoomOfTheirList_data()
{
    QTest::addColumn<int>("countAt");
    // The room is the number of 32-bit values that fit between a count and the next known field.
    // The mirror count at 8 is followed by values from 12, and 16 of them end at 76, where
    // sharpness begins; 34 exposure modes from 11064 end at 11200, where the minimum gain begins.
    QTest::addColumn<int>("room");
    QTest::newRow("mirror") << CDevImageCaps::kMirrorCountOffset << 16;
    QTest::newRow("exposure") << CDevImageCaps::kExposureCountOffset << 34;
    QTest::newRow("shutter") << CDevImageCaps::kShutterCountOffset << 28;
    QTest::newRow("slowest") << CDevImageCaps::kSlowestCountOffset << 144;
    QTest::newRow("wdr") << CDevImageCaps::kWdrCountOffset << 156;
    QTest::newRow("day/night") << CDevImageCaps::kDayNightCountOffset << 16;
    QTest::newRow("white balance") << CDevImageCaps::kWhiteBalanceCountOffset << 144;
    QTest::newRow("templates") << CDevImageCaps::kTemplateCountOffset << 17;
    // With the count at 14392, as the offset table has it, 233 values run from 14396 to 15328. No
    // field follows, so the record's own length is the limit here.
    QTest::newRow("conditions, to the record's end") << CDevImageCaps::kConditionCountOffset << 233;
}

void TestDevImageRecords::oversizedCountsStopAtTheRoomOfTheirList()
{
    QFETCH(int, countAt);
    QFETCH(int, room);
    // Maps a count offset to the list it governs, so the rows can carry plain numbers. A row added
    // to the data needs its entry here too, since value() answers a null member pointer for an
    // unknown key.
    const QMap<int, QVector<int> CDevImageCaps::*> lists{
        {CDevImageCaps::kMirrorCountOffset, &CDevImageCaps::mirrorModes},
        {CDevImageCaps::kExposureCountOffset, &CDevImageCaps::exposureModes},
        {CDevImageCaps::kShutterCountOffset, &CDevImageCaps::shutterValues},
        {CDevImageCaps::kSlowestCountOffset, &CDevImageCaps::slowestShutterValues},
        {CDevImageCaps::kWdrCountOffset, &CDevImageCaps::wdrModes},
        {CDevImageCaps::kDayNightCountOffset, &CDevImageCaps::dayNightModes},
        {CDevImageCaps::kWhiteBalanceCountOffset, &CDevImageCaps::whiteBalanceModes},
        {CDevImageCaps::kTemplateCountOffset, &CDevImageCaps::sceneTemplates},
        {CDevImageCaps::kConditionCountOffset, &CDevImageCaps::sceneConditions},
    };
    // The three counts are a negative one, the largest positive one, which would overflow if
    // multiplied by four in 32 bits, and the first that is one too many. A count of -1 must give a
    // full list, not an empty one.
    for (int32_t count : {-1, 0x7FFFFFFF, room + 1}) {
        const CDevImageCaps read = CDevImageCaps::fromRecord(caps({{countAt, count}}));
        // The values are zeros, so only the length of the list tells how far the reader went.
        QCOMPARE((read.*lists.value(countAt)).size(), room);
    }
    // Two counts are oversized at once here, one nested in the other: the number of lighting
    // entries and, within the first entry, the number of its control modes.
    const CDevImageCaps all = CDevImageCaps::fromRecord(
        caps({{CDevImageCaps::kLightingCountOffset, -1},
              {CDevImageCaps::kLightingFirstOffset + CDevImageCaps::kEntryModeCountOffset, -1}}));
    QCOMPARE(all.lightingEntries.size(), CDevImageCaps::kLightingMax);
    QCOMPARE(all.lightingEntries.first().controlModes.size(), 16);
    // A record shorter than the layout reads as zeros behind its end.
    QVERIFY(CDevImageCaps::fromRecord(QByteArray(16, '\x7F')).sceneConditions.isEmpty());
}

void TestDevImageRecords::lightingEntriesCarryTheirModesAndLevels()
{
    // The entries follow each other without a gap: the first lies at 752 and takes 612 bytes, so
    // the second begins at 1364.
    const int second = CDevImageCaps::kLightingFirstOffset + CDevImageCaps::kLightingEntrySize;
    // The first entry starts with 2 and the second with 1, the reverse of their order in the list,
    // so that a lookup by that number and one by position give different answers. Within an entry
    // the mode count lies at 4, the modes from 8, and the levels at 72 and 80; the middle level
    // between them, at 76, stays 0.
    const CDevImageCaps read = CDevImageCaps::fromRecord(caps({{748, 2},
                                                               {752, 2},
                                                               {second, 1},
                                                               {second + 4, 2},
                                                               {second + 8, 7},
                                                               {second + 12, 3},
                                                               {second + 72, 1},
                                                               {second + 80, 1}}));
    QCOMPARE(second, 752 + 612);
    CDevImageCaps::LightingEntry entry;
    // The argument is matched against the number an entry starts with, not its place in the list:
    // 1 finds the second entry.
    QVERIFY(read.lightingEntry(1, &entry));
    QCOMPARE(entry.controlModes, (QVector<int>{7, 3}));
    QVERIFY(entry.nearLevel && !entry.middleLevel && entry.farLevel);
    // The same object is filled again, so the modes 7 and 3 of the lookup before must be replaced
    // and not added to. The first entry has a mode count of 0.
    QVERIFY(read.lightingEntry(2, &entry));
    QVERIFY(entry.controlModes.isEmpty());
    // No entry starts with 4, which the lookup reports by returning false.
    QVERIFY(!read.lightingEntry(4, &entry));
}

// ---- Enhancement, illumination, exposure, white balance -------------------------------------------

namespace {

// A 32-bit member of a typed setting as a field of the table.
template<class T, class M> Read readOf(M T::*member)
{
    // Widening to qint64 keeps the sign of a signed member and the full range of an unsigned one,
    // so one column type serves both.
    return [member](const QByteArray &r) { return qint64(T::fromRecord(r).*member); };
}

template<class T, class M> Write writeOf(M T::*member)
{
    // Goes the way a settings page would: parse the record, change one member, serialise again.
    // Bytes the type does not know must survive that trip through the record it holds.
    return [member](const QByteArray &r, qint64 value) {
        T v = T::fromRecord(r);
        v.*member = M(value);
        return v.toRecord();
    };
}

// A record as read, every byte set, with its switches already written as the writers write them (1)
// and, in the scene block, an empty step list.
template<class T> QByteArray readRecord()
{
    // The writers turn any non-zero switch into 1, so a plain pattern would come back changed in
    // bytes the row is not about, and the comparison of whole records would fail. Setting those
    // switches to 1 beforehand makes the record one that the writer returns as it is.
    QByteArray record = patterned(T::kRecordSize);
    if (std::is_same<T, CDevIllumination>::value)
        putValue<qint32>(record, 0, 1);
    if (std::is_same<T, CDevSceneBlock>::value) {
        putValue<qint32>(record, sceneblock::kOffSwitch, 1);
        for (int n = 0; n < 5; ++n)
            putValue<qint32>(record, CDevSceneBlock::entryOffset(n) + 128, 1);
        putValue<qint32>(record, sceneblock::kOffSpecific + 128, 1);
        // The 44 bytes are ten step codes and their count, four bytes each. Patterned bytes would
        // give a meaningless count, and the writer lays out this list anew instead of carrying it.
        record.replace(sceneblock::kOffSteps, 44, QByteArray(44, '\0'));
    }
    return record;
}

// T and M are both deduced from the member pointer, so naming the member also chooses the record
// type, its size and its prepared bytes. The values are streamed in the order of the columns read,
// offset, value, reader and writer.
template<class T, class M> void addField(const char *name, int offset, M T::*member, qint64 value)
{
    QTest::newRow(name) << readRecord<T>() << offset << value << readOf(member) << writeOf(member);
}

// The reader takes the field at its offset; the writer puts it there and leaves every other byte of
// the record as read.
void verifyFieldAtItsOffset()
{
    QFETCH(QByteArray, read);
    QFETCH(int, offset);
    QFETCH(qint64, value);
    QFETCH(Read, reader);
    QFETCH(Write, writer);
    QByteArray expected = read;
    // The expected record is built without the type under test: the bytes as read with just these
    // four replaced.
    putValue<qint32>(expected, offset, qint32(value));
    QCOMPARE(reader(expected), value);
    // The writer starts from the untouched record and not from the expected one, so a value that
    // is not written at all is noticed.
    const QByteArray written = writer(read, value);
    QCOMPARE(written.size(), read.size());
    QCOMPARE(written, expected);
    // Read and written back unchanged, a record is the same bytes.
    QCOMPARE(writer(expected, reader(expected)), expected);
}

// The record that names the current scene, as the device takes and gives it.
QByteArray currentSceneRecord(qint32 scene)
{
    // The scene number fills the first four bytes, and the rest of the record stays zero.
    QByteArray current(sceneblock::kCurrentSize, '\0');
    putValue<qint32>(current, 0, scene);
    return current;
}

// Makes a scene the simulated camera's current one, through the device's own write.
bool setCurrentScene(void *handle, const QByteArray &current)
{
    // The command that sets the current scene is the one that gets it plus one, just as white
    // balance is read with 166 and written with 167 further down.
    return ORVEX_SetDevConfig(handle, 1, sceneblock::kGetCurrentScene + 1, current.constData(),
                              UINT32(current.size())) == 1;
}

} // namespace

void TestDevImageRecords::settingFieldsLieAtTheirOffsets_data()
{
    // Both this table and that of the scene block use these five columns, because
    // verifyFieldAtItsOffset reads them by name.
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<Read>("reader");
    QTest::addColumn<Write>("writer");
    using E = CDevImageEnhance;
    addField("enhancement, 280 bytes: brightness at 0", 0, &E::brightness, 201);
    addField("enhancement: contrast at 4", 4, &E::contrast, 17);
    addField("enhancement: saturation at 8", 8, &E::saturation, 255);
    addField("enhancement: sharpness at 12", 12, &E::sharpness, 3);
    addField("enhancement: mirror at 16", 16, &E::mirror, 5);
    addField("enhancement: 2D noise reduction at 20", 20, &E::denoise2D, 44);
    addField("enhancement: 3D noise reduction at 24", 24, &E::denoise3D, 99);
    using L = CDevIllumination;
    // The rows start at 4 because the switch at 0 is written as 1 or 0 and cannot carry an
    // arbitrary number. It is tested in switchesAreWrittenAsOneOrZero, as is the slow shutter at
    // 164 of the exposure record.
    addField("illumination, 288 bytes: type at 4", 4, &L::type, 2);
    addField("illumination: control mode at 8", 8, &L::mode, 7);
    addField("illumination: near level at 12", 12, &L::nearLevel, 1000);
    addField("illumination: middle level at 16", 16, &L::middleLevel, 500);
    addField("illumination: far level at 20", 20, &L::farLevel, 9);
    using X = CDevExposure;
    addField("exposure, 1524 bytes: mode at 0", 0, &X::mode, 7);
    // A negative value shows that the member is signed: read as unsigned, -100 would come back as
    // 4294967196.
    addField("exposure: compensation at 4", 4, &X::compensation, -100);
    addField("exposure: shutter at 152", 152, &X::shutter, 100000);
    addField("exposure: minimum shutter at 156", 156, &X::minShutter, 30);
    addField("exposure: maximum shutter at 160", 160, &X::maxShutter, 8000);
    addField("exposure: slowest shutter at 168", 168, &X::slowestShutter, 12);
    // The opposite case: the value is above the signed 32-bit range. It is stored as the bytes of
    // -16 and must read back as 4294967280, so the gain has to be unsigned.
    addField("exposure: gain at 300", 300, &X::gain, 0xFFFFFFF0u);
    addField("exposure: minimum gain at 304", 304, &X::minGain, 5);
    addField("exposure: maximum gain at 308", 308, &X::maxGain, 100);
    addField("exposure: WDR mode at 440", 440, &X::wdr, 2);
    addField("exposure: WDR level at 444", 444, &X::wdrLevel, 9);
    addField("exposure: day/night mode at 1128", 1128, &X::dayNight, 3);
    addField("exposure: sensitivity at 1132", 1132, &X::sensitivity, 5);
    addField("exposure: switching time at 1136", 1136, &X::switchTime, 120);
    using W = CDevWhiteBalance;
    addField("white balance, 268 bytes: mode at 0", 0, &W::mode, 8);
    addField("white balance: red offset at 4", 4, &W::red, -127);
    addField("white balance: blue offset at 8", 8, &W::blue, 127);
}

void TestDevImageRecords::settingFieldsLieAtTheirOffsets()
{
    verifyFieldAtItsOffset();
}

void TestDevImageRecords::switchesAreWrittenAsOneOrZero()
{
    // The illumination switch: any non-zero value is on; the writer puts 1 or 0.
    QByteArray lamp = patterned(CDevIllumination::kRecordSize);
    // The pattern starts with the bytes 1, 2, 3 and 4, so the stored switch is neither 0 nor 1 and
    // still has to count as on.
    QVERIFY(CDevIllumination::fromRecord(lamp).on);
    CDevIllumination off = CDevIllumination::fromRecord(lamp);
    off.on = false;
    QCOMPARE(int32Of(off.toRecord(), 0), 0);
    putValue<qint32>(lamp, 0, 0);
    CDevIllumination on = CDevIllumination::fromRecord(lamp);
    QVERIFY(!on.on);
    on.on = true;
    QCOMPARE(int32Of(on.toRecord(), 0), 1);
    // Apart from the four bytes of the switch, the record goes back as it came.
    QCOMPARE(on.toRecord().mid(4), lamp.mid(4));

    // The slow shutter at 164: written only when it changed, so a channel whose switch the page does
    // not own sends it back as the device had it.
    const QByteArray exposure = patterned(CDevExposure::kRecordSize);
    // The pattern puts 165, 166, 167 and 168 here, a non-zero number that is not 1. A writer that
    // always normalised the switch would turn it into 1 and fail the second check below.
    const qint32 stored = int32Of(exposure, 164);
    CDevExposure kept = CDevExposure::fromRecord(exposure);
    QVERIFY(kept.slowShutter);
    QCOMPARE(int32Of(kept.toRecord(), 164), stored);
    kept.slowShutter = false;
    QCOMPARE(int32Of(kept.toRecord(), 164), 0);
    // Starts from the record whose switch was just written as 0, so that turning it on is a change
    // and is written as 1.
    CDevExposure turnedOn = CDevExposure::fromRecord(kept.toRecord());
    turnedOn.slowShutter = true;
    QCOMPARE(int32Of(turnedOn.toRecord(), 164), 1);
}

// ---- Scene block ---------------------------------------------------------------------------------

void TestDevImageRecords::sceneFieldsLieAtTheirOffsets_data()
{
    QTest::addColumn<QByteArray>("read");
    QTest::addColumn<int>("offset");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<Read>("reader");
    QTest::addColumn<Write>("writer");
    using B = CDevSceneBlock;
    addField("block, 23380 bytes: current scene at 0", 0, &B::current, 3);
    addField("block: default scene at 19360", 19360, &B::defaultScene, 4);
    // Fields of an entry: the third list entry lies at 260 + 4 + 2 * 3716; the specific scene at 19620.
    auto entry = [](int n, quint32 B::Scene::*member) {
        return std::make_pair(Read([n, member](const QByteArray &r) {
                                  const B b = B::fromRecord(r);
                                  return qint64((n < 0 ? b.specific : b.scenes.at(n)).*member);
                              }),
                              Write([n, member](const QByteArray &r, qint64 value) {
                                  B b = B::fromRecord(r);
                                  (n < 0 ? b.specific : b.scenes[n]).*member = quint32(value);
                                  return b.toRecord();
                              }));
    };
    // The list of scenes begins at 260 with four bytes before its first entry, and each entry
    // takes 3716 bytes, so the third begins at 7696.
    const int third = 260 + 4 + 2 * 3716;
    const struct
    {
        const char *name;
        int offset;
        int n;
        quint32 B::Scene::*member;
    } ranges[] = {
        {"third entry: illumination start at 188", third + 188, 2, &B::Scene::illuStart},
        {"third entry: illumination end at 192", third + 192, 2, &B::Scene::illuEnd},
        {"third entry: elevation start at 456", third + 456, 2, &B::Scene::elevStart},
        {"last entry: elevation end at 460", 260 + 4 + 4 * 3716 + 460, 4, &B::Scene::elevEnd},
        {"specific scene: illumination end at 192", 19620 + 192, -1, &B::Scene::illuEnd},
    };
    for (const auto &r : ranges) {
        const auto rw = entry(r.n, r.member);
        QTest::newRow(r.name) << readRecord<B>() << r.offset << qint64(77) << rw.first << rw.second;
    }
    // Does the same for the template, which is held as an int and so does not fit the quint32
    // member pointer that entry takes.
    const auto templ = [](int n) {
        return std::make_pair(Read([n](const QByteArray &r) {
                                  const B b = B::fromRecord(r);
                                  return qint64(n < 0 ? b.specific.templ : b.scenes.at(n).templ);
                              }),
                              Write([n](const QByteArray &r, qint64 value) {
                                  B b = B::fromRecord(r);
                                  (n < 0 ? b.specific : b.scenes[n]).templ = int(value);
                                  return b.toRecord();
                              }));
    };
    // The first entry begins at 264, which puts its template at 400; that of the specific scene
    // lies at 19756.
    QTest::newRow("first entry: template at 136")
        << readRecord<B>() << 264 + 136 << qint64(13) << templ(0).first << templ(0).second;
    QTest::newRow("specific scene: template at 136")
        << readRecord<B>() << 19620 + 136 << qint64(4) << templ(-1).first << templ(-1).second;
}

void TestDevImageRecords::sceneFieldsLieAtTheirOffsets()
{
    verifyFieldAtItsOffset();
}

void TestDevImageRecords::sceneEntryRoundTripsAndKeepsUnwrittenBytes()
{
    // Every byte is 0xAB, so a byte carried from the record is easily told from one the writer put
    // there or cleared.
    const QByteArray read(CDevSceneBlock::kRecordSize, '\xAB');
    CDevSceneBlock block = CDevSceneBlock::fromRecord(read);
    // The last of the five entries is the one most sensitive to a wrong entry size, as an error
    // would count four times in its offset.
    CDevSceneBlock::Scene &entry = block.scenes[4];
    entry.name = QStringLiteral("Lobby");
    entry.scheduled = true;
    entry.templ = 0;
    entry.start = QStringLiteral("08:00:00");
    entry.end = QStringLiteral("20:30:00");
    entry.illuStart = 10;
    entry.illuEnd = 90;
    const QByteArray written = block.toRecord();
    const CDevSceneBlock::Scene back = CDevSceneBlock::fromRecord(written).scenes.at(4);
    QCOMPARE(back.name, entry.name);
    QCOMPARE(back.scheduled, true);
    QCOMPARE(back.templ, 0);
    QCOMPARE(back.start, entry.start);
    QCOMPARE(back.end, entry.end);
    QCOMPARE(back.illuEnd, 90u);
    // The elevation range was not changed: the bytes read stay.
    QCOMPARE(back.elevEnd, 0xABABABABu);
    // The entry lies where the list puts it, and the bytes after the time's terminator are carried.
    const int at = CDevSceneBlock::entryOffset(4);
    // 14868 is the four bytes before the first entry plus four entries of 3716.
    QCOMPARE(at, sceneblock::kOffAll + 14868);
    // Both times have eight characters, so the text at 148 ends at 155 and its terminator lies at
    // 156. Byte 157 must still hold 0xAB: the writer does not clear the rest of the field.
    QCOMPARE(int(written.at(at + 148 + 8)), 0);
    QCOMPARE(uchar(written.at(at + 148 + 9)), uchar(0xAB));
    // The other entries and records go back as read but for the switches written as 1.
    CDevSceneBlock same = CDevSceneBlock::fromRecord(read);
    QByteArray expected = read;
    putValue<qint32>(expected, sceneblock::kOffSwitch, 1);
    for (int n = 0; n < 5; ++n)
        putValue<qint32>(expected, CDevSceneBlock::entryOffset(n) + 128, 1);
    putValue<qint32>(expected, sceneblock::kOffSpecific + 128, 1);
    // The step list is the block's own: held to ten codes, the rest zeroed.
    expected.replace(sceneblock::kOffSteps, 44, same.toRecord().mid(sceneblock::kOffSteps, 44));
    QCOMPARE(same.toRecord(), expected);
    // Read as a signed number, a count of 0xABABABAB is negative, which means no steps.
    QCOMPARE(same.steps.size(), 0);
}

void TestDevImageRecords::sceneIndexesOutsideTheListMeanNone_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 4 << 4;
    // The list has five scenes, numbered 0 to 4, so 5 is the first number outside it.
    QTest::newRow("five") << 5 << -1;
    QTest::newRow("negative") << -1 << -1;
}

void TestDevImageRecords::sceneIndexesOutsideTheListMeanNone()
{
    QFETCH(int, stored);
    QByteArray record(CDevSceneBlock::kRecordSize, '\0');
    putValue<qint32>(record, sceneblock::kOffDefault, stored);
    const CDevSceneBlock block = CDevSceneBlock::fromRecord(record);
    // Parsing keeps the stored number even when it is out of range, so it is not lost on writing
    // back. Only sceneIndex turns it into -1, and code that indexes the list has to go through
    // that.
    QCOMPARE(block.defaultScene, stored);
    QTEST(CDevSceneBlock::sceneIndex(block.defaultScene), "index");
}

void TestDevImageRecords::stepListCountIsHeldToTen()
{
    // An empty record parses as zeros, and toRecord still gives the full layout, so a block can be
    // built from nothing.
    CDevSceneBlock block = CDevSceneBlock::fromRecord(QByteArray());
    block.steps = {10, 6, 8};
    QByteArray record = block.toRecord();
    QCOMPARE(CDevSceneBlock::fromRecord(record).steps, (QVector<int>{10, 6, 8}));
    // Here the codes come first and the count behind all ten slots: the list starts at 23336, and
    // forty bytes on is 23376. In the capability record the count comes before its values.
    QCOMPARE(int32Of(record, sceneblock::kOffSteps), 10);
    QCOMPARE(int32Of(record, sceneblock::kOffSteps + 8), 8);
    QCOMPARE(int32Of(record, sceneblock::kOffStepCount), 3);
    QCOMPARE(sceneblock::kOffStepCount, 23376);
    putValue<qint32>(record, sceneblock::kOffStepCount, 1000);
    QCOMPARE(CDevSceneBlock::fromRecord(record).steps.size(), sceneblock::kMaxSteps);
    // A negative count means no steps here, whereas in the capability record it gives a full list.
    putValue<qint32>(record, sceneblock::kOffStepCount, -3);
    QVERIFY(CDevSceneBlock::fromRecord(record).steps.isEmpty());
    // The writer holds the limit as well: of twelve steps the count says ten, so the codes cannot
    // run into the count that follows them.
    block.steps = QVector<int>(12, 7);
    QCOMPARE(int32Of(block.toRecord(), sceneblock::kOffStepCount), 10);
}

void TestDevImageRecords::namesAreCutAtACharacterBoundaryWithTheirTerminator()
{
    const QByteArray read(CDevSceneBlock::kRecordSize, '\x55');
    CDevSceneBlock block = CDevSceneBlock::fromRecord(read);
    // 63 two-byte characters fill 126 bytes; a 64th would end at byte 128, past the 127 allowed.
    block.specific.name = QString(64, QChar(0x00E9));
    const QByteArray written = block.toRecord();
    const char *field = written.constData() + sceneblock::kOffSpecific;
    // The terminator is at 126 and not at 127, because half of the 64th character would not be
    // valid UTF-8.
    QCOMPARE(int(qstrnlen(field, 128)), 126);
    QCOMPARE(CDevSceneBlock::fromRecord(written).specific.name, QString(63, QChar(0x00E9)));
    // The last byte of the name's room is zero as well, no longer the 0x55 that was read.
    QCOMPARE(int(field[127]), 0);
    // Behind the name's room: the schedule flag at 128 (written as 1), then carried bytes.
    QCOMPARE(int32Of(written, sceneblock::kOffSpecific + 128), 1);
    QCOMPARE(uchar(field[132]), uchar(0x55));
    // An unterminated name reads no further than its room, and goes back untouched when unchanged.
    QByteArray unterminated(CDevSceneBlock::kRecordSize, 'x');
    const CDevSceneBlock same = CDevSceneBlock::fromRecord(unterminated);
    // The reader accepts all 128 bytes, one more than the writer would put there. Writing such a
    // name anew would cut it, which is why an unchanged name has to go back as the bytes that were
    // read.
    QCOMPARE(same.specific.name.size(), 128);
    QCOMPARE(same.toRecord().mid(sceneblock::kOffSpecific, 128), unterminated.mid(sceneblock::kOffSpecific, 128));
}

// ---- Reads ---------------------------------------------------------------------------------------

void TestDevImageRecords::readsAnswerFromTheDevice()
{
    void *handle = simLogin("127.0.1.20");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.20");
    // What the camera holds for each command, read by hand, against what the typed read answers.
    const auto enhance = CDevImageEnhance::read(handle, 1, address);
    QVERIFY(enhance.ok);
    QCOMPARE(enhance.value.record, readSimRecord(address, 237, 280, 1));
    // Nothing was changed, so the writer must give back the camera's own bytes.
    QCOMPARE(enhance.value.toRecord(), enhance.value.record);
    QCOMPARE(enhance.value.contrast, int32Of(enhance.value.record, 4));
    const auto lamp = CDevIllumination::read(handle, 1, address);
    QVERIFY(lamp.ok);
    QCOMPARE(lamp.value.record, readSimRecord(address, 164, 288, 1));
    QCOMPARE(lamp.value.type, int32Of(lamp.value.record, 4));
    const auto exposure = CDevExposure::read(handle, 1, address);
    QVERIFY(exposure.ok);
    QCOMPARE(exposure.value.record, readSimRecord(address, 162, 1524, 1));
    QCOMPARE(exposure.value.toRecord(), exposure.value.record);
    QCOMPARE(exposure.value.shutter, int32Of(exposure.value.record, 152));
    const auto white = CDevWhiteBalance::read(handle, 1, address);
    QVERIFY(white.ok);
    QCOMPARE(white.value.record, readSimRecord(address, 166, 268, 1));
    QCOMPARE(white.value.toRecord(), white.value.record);

    // A value written back is what the camera then answers.
    CDevWhiteBalance changed = white.value;
    // Only one member changes. The rest of the record sent is what the camera answered, so the
    // write does not disturb its other settings.
    changed.red = -33;
    const QByteArray record = changed.toRecord();
    QVERIFY(ORVEX_SetDevConfig(handle, 1, 167, record.constData(), UINT32(record.size())));
    // The record is fetched afresh, so the -33 comes from the camera and not from the object
    // changed above. Nothing puts the old value back afterwards.
    QCOMPARE(CDevWhiteBalance::read(handle, 1, address).value.red, -33);

    QByteArray capsRecord(CDevImageCaps::kRecordSize, '\0');
    UINT32 returned = 0;
    // The buffer has the full size of the layout, and the typed read is then held to the same
    // bytes.
    QCOMPARE(ORVEX_GetDeviceCapability(handle, 1, 5, capsRecord.data(), UINT32(capsRecord.size()), &returned), 1);
    const auto caps = CDevImageCaps::read(handle, 1, address);
    QVERIFY(caps.ok);
    QCOMPARE(caps.value.toRecord(), capsRecord);
    QCOMPARE(caps.value.whiteBalanceModes, CDevImageCaps::fromRecord(capsRecord).whiteBalanceModes);
    QVERIFY(caps.value.scenes);
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevImageRecords::sceneBlockReadsTheFiveRecords()
{
    void *handle = simLogin("127.0.1.20");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.20");
    // With the third scene current, the specific record the block holds is the third entry's.
    QVERIFY(setCurrentScene(handle, currentSceneRecord(2)));
    const auto read = CDevSceneBlock::read(handle, 1, address);
    QVERIFY(read.ok);
    // Serialised, the block holds the five records at their fixed offsets, so each can be cut out
    // and compared with a direct read.
    const QByteArray block = read.value.toRecord();
    QCOMPARE(block.size(), sceneblock::kSize);
    const struct
    {
        unsigned command;
        int offset;
        int size;
    } parts[] = {{sceneblock::kGetCurrentScene, sceneblock::kOffCurrent, sceneblock::kCurrentSize},
                 {sceneblock::kGetAllScenes, sceneblock::kOffAll, sceneblock::kAllSize},
                 {sceneblock::kGetSceneSwitch, sceneblock::kOffSwitch, sceneblock::kSwitchSize},
                 {sceneblock::kGetDefaultScene, sceneblock::kOffDefault, sceneblock::kDefaultSize}};
    // The block writes its switches as 1 or 0, so this equality also relies on the camera holding
    // them in that form.
    for (const auto &part : parts)
        QCOMPARE(block.mid(part.offset, part.size), readSimRecord(address, part.command, part.size, 1));
    QCOMPARE(read.value.current, 2);
    QVERIFY(!read.value.scenes.at(2).name.isEmpty());
    // The specific scene has no prefix before it, so it is compared with the third entry from that
    // entry's own start.
    QCOMPARE(block.mid(sceneblock::kOffSpecific, sceneblock::kSpecificSize),
             block.mid(CDevSceneBlock::entryOffset(2), sceneblock::kSpecificSize));
    // The step list is not among the records read from the camera, so a fresh read leaves it
    // empty.
    QVERIFY(read.value.steps.isEmpty());
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevImageRecords::failedReadsKeepTheError()
{
    void *handle = simLogin("127.0.1.21");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.21");
    const auto enhance = CDevImageEnhance::read(handle, 1, address);
    const auto lamp = CDevIllumination::read(handle, 1, address);
    const auto exposure = CDevExposure::read(handle, 1, address);
    const auto white = CDevWhiteBalance::read(handle, 1, address);
    // A failed read returns normally with ok false and a non-zero error, so callers have to look
    // at ok before using the value.
    for (const bool ok : {enhance.ok, lamp.ok, exposure.ok, white.ok})
        QVERIFY(!ok);
    for (const quint32 error : {enhance.error, lamp.error, exposure.error, white.error})
        QVERIFY(error != 0);
    const auto caps = CDevImageCaps::read(handle, 1, address);
    QVERIFY(!caps.ok);
    QVERIFY(caps.error != 0);
    // The scene read stops at the specific scene: what came before it is held, nothing after.
    const QByteArray current = currentSceneRecord(3);
    // Setting the current scene still works on this camera, as its command is not among those
    // refused. The number 3 differs from the 0 of an empty block, so finding it below proves that
    // it was read.
    QVERIFY(setCurrentScene(handle, current));
    const auto scenes = CDevSceneBlock::read(handle, 1, address);
    QVERIFY(!scenes.ok);
    QVERIFY(scenes.error != 0);
    // The current scene is fetched before the step that fails, and the value keeps it even though
    // ok is false.
    QCOMPARE(scenes.value.current, 3);
    const QByteArray block = scenes.value.toRecord();
    QCOMPARE(block.mid(sceneblock::kOffCurrent, sceneblock::kCurrentSize), current);
    // The list of scenes is still all zeros although its command is not the one that failed: the
    // read gives up at the first error and does not go on to the remaining records.
    QCOMPARE(block.mid(sceneblock::kOffAll, sceneblock::kAllSize), QByteArray(sceneblock::kAllSize, '\0'));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

// Supplies a main with a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because a class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDevImageRecords)
#include "tst_devimagerecords.moc"
