// The typed encoding and audio settings held to the record layouts the device speaks: the encoding
// capability, the stream list, the capture mode, the audio capability and the audio settings. Each
// field is read from and written to its documented offset (a row per field), each reader takes whole
// records laid out by hand (counts past their room held to it), each writer keeps the bytes it does not
// own, and each read answers from the simulated device, or fails with the device's error.

#include "device/dev_audioCap.h"
#include "device/dev_audioCfg.h"
#include "device/dev_captureMode.h"
#include "device/dev_encodeCap.h"
#include "device/dev_streamCfgList.h"
#include "support/recordbytes.h"
#include "support/simfleet.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QtTest>

#include <functional>

namespace {

// The first device answers the reads below, the second is set to fail them: 122, 124 and 240 are
// the numbers readsAnswerFromTheDevice_data() uses for the stream list, the capture mode and the
// audio settings, and the two capabilities go through ORVEX_GetDeviceCapability. A number changed
// there has to be changed here too.
const char kFleet[] = R"({"settings": {"latencyMs": 0, "serveHttp": false},
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.20", "type": 1, "media": {"width": 2688, "height": 1520},
     "recordSet": ["camera", "stream-4mp"]},
    {"ip": "127.0.1.21", "type": 1, "recordSet": ["camera"],
     "faults": {"failCommands": [122, 124, 240], "failCalls": ["ORVEX_GetDeviceCapability"]}}
  ]})";

// Fixes the type to qint32, so that a literal or a list size is written as one four-byte word.
void put(QByteArray &record, int offset, qint32 value)
{
    putValue<qint32>(record, offset, value);
}

// Lays the values out as consecutive four-byte words: {1, 250, 1, 0} at 28 fills 28, 32, 36 and
// 40. An empty list writes nothing.
void putWords(QByteArray &record, int offset, const QVector<qint32> &values)
{
    for (int i = 0; i < values.size(); ++i)
        put(record, offset + 4 * i, values.at(i));
}

// An empty list gives an empty text, which is how a missing set of modes shows in the expected
// strings.
QString numbers(const QVector<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts << QString::number(value);
    return texts.join(QLatin1Char(','));
}

QString modeText(const CDevCaptureMode &mode)
{
    return QStringLiteral("%1*%2@%3").arg(mode.width).arg(mode.height).arg(mode.fps);
}

// The typed value of a record of the kind, written out field by field.
QString describe(const QString &kind, const QByteArray &record)
{
    // Parts are joined by semicolons and the lists inside a part by commas, so a list that is one
    // entry too long or too short changes the text.
    QStringList parts;
    if (kind == QLatin1String("capture")) {
        parts << modeText(CDevCaptureMode::fromRecord(record));
    } else if (kind == QLatin1String("encodeCap")) {
        const CDevEncodeCap cap = CDevEncodeCap::fromRecord(record);
        QStringList modes;
        for (const CDevCaptureMode &mode : cap.captureModes)
            modes << modeText(mode);
        // Codecs, I-frame interval range, GOP structures and capture modes come first, then one
        // part for each stream.
        parts << numbers(cap.codecs) << QStringLiteral("%1-%2").arg(cap.minIInterval).arg(cap.maxIInterval)
              << numbers(cap.gops) << modes.join(QLatin1Char(','));
        for (const CDevEncodeCap::Stream &s : cap.streams) {
            QStringList sizes;
            for (const CDevEncodeCap::Resolution &r : s.resolutions)
                sizes << QStringLiteral("%1*%2").arg(r.width).arg(r.height);
            // The last three texts go into one arg() call, which fills %6 to %8 in a single pass
            // and does not scan the inserted text again.
            parts << QStringLiteral("type %1 fps %2/%3 rate %4-%5 [%6] z %7/%8")
                         .arg(s.type)
                         .arg(s.maxFps)
                         .arg(s.maxMjpegFps)
                         .arg(s.minBitRate)
                         .arg(s.maxBitRate)
                         .arg(sizes.join(QLatin1Char(',')), numbers(s.zcompH264), numbers(s.zcompH265));
        }
    } else if (kind == QLatin1String("streams")) {
        // The position comes from the entry's place in the list, not from the record. The casts
        // are needed because a braced list of int refuses unsigned values.
        for (const CDevStreamCfgList::Entry &e : CDevStreamCfgList::fromRecord(record).entries)
            parts << numbers({e.position, int(e.enabled), e.type, int(e.mainKind), e.codec, int(e.width), int(e.height),
                              int(e.bitRate), e.bitType, e.frameRate, e.gop, int(e.iInterval), e.quality, e.smoothing,
                              e.zcomp});
    } else if (kind == QLatin1String("audioCap")) {
        const CDevAudioCap cap = CDevAudioCap::fromRecord(record);
        parts << QString::number(cap.inputs);
        // A format reads as its code, a colon and its rates: 6:6,0 is code 6 with the rates 6 and
        // 0.
        for (const CDevAudioCap::Format &format : cap.formats)
            parts << QStringLiteral("%1:%2").arg(format.code).arg(numbers(format.rates));
    } else if (kind == QLatin1String("audioCfg")) {
        // inputOn() is derived from inputOff and added as a last 1 or 0: an inputOff of 0 gives 1,
        // an inputOff of 2 gives 0.
        const CDevAudioCfg cfg = CDevAudioCfg::fromRecord(record);
        parts << numbers({cfg.inputOff, cfg.format, cfg.sampleRate, int(cfg.gain), cfg.inputOn() ? 1 : 0});
    }
    return parts.join(QLatin1Char(';'));
}

// A stream capability entry of the encoding capability, at its place.
void putStreamCap(QByteArray &cap, int index, const QVector<qint32> &head, const QVector<QVector<qint32>> &sizes,
                  const QVector<qint32> &zcompH264, const QVector<qint32> &zcompH265)
{
    // Entries start at 256 and are 756 bytes long, so the second is at 1012. Inside an entry the
    // parts meet exactly: 32 resolutions of 20 bytes from 84 end at 724, the H.264 count with
    // three modes ends at 740, and the H.265 count with three modes ends at 756.
    const int at = 256 + index * 756;
    putWords(cap, at, head); // type, resolution count, (8 unused), limits at 12 and 16
    // A size gives width, height, lowest and highest bit rate; the fifth word of its 20 bytes is
    // left as it was.
    for (int i = 0; i < sizes.size(); ++i)
        putWords(cap, at + 84 + 20 * i, sizes.at(i));
    // Both mode counts are written even for empty lists, so a test that wants a wrong count has to
    // put it in after this call.
    put(cap, at + 724, zcompH264.size());
    putWords(cap, at + 728, zcompH264);
    put(cap, at + 740, zcompH265.size());
    putWords(cap, at + 744, zcompH265);
}

// The user and password have to match the defaults in kFleet. The caller owns the handle and ends
// it with ORVEX_Logout().
void *loginTo(const char *ip)
{
    return ORVEX_Login(ip, 80, "admin", "123456", nullptr);
}

} // namespace

// One field of a typed value, read out of a record, and written into the value (none for a field the
// writer leaves to the device, or a capability, which is never written).
using Get = std::function<qint64(const QByteArray &)>;
using Set = std::function<QByteArray(const QByteArray &, qint32)>;
// The macro specialises a template of the global namespace, so it has to stand outside the unnamed
// namespace above. Without it addColumn() and QFETCH could not carry these types.
Q_DECLARE_METATYPE(Get)
Q_DECLARE_METATYPE(Set)

class TestDevEncodeRecords : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readersTakeTheirOffsets_data();
    void readersTakeTheirOffsets();
    void eachFieldHasItsOffset_data();
    void eachFieldHasItsOffset();
    void countsAreHeldToTheirRoom();
    void writersKeepTheOtherBytes_data();
    void writersKeepTheOtherBytes();
    void captureModeOwnsItsWholeRecord();
    void readsAnswerFromTheDevice_data();
    void readsAnswerFromTheDevice();
    void failedReadsKeepTheError();
};

// QtTest runs this before each test function and data row, so each starts from a newly loaded
// fleet. The JSON is kept in a local because constData() points into it during the call.
void TestDevEncodeRecords::init()
{
    const QByteArray fleet = withShippedRecordSets(QByteArray(kFleet));
    QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
}

void TestDevEncodeRecords::readersTakeTheirOffsets_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("value");

    QByteArray capture(12, '\0');
    putWords(capture, 0, {2688, 1520, 25});
    QTest::newRow("capture mode, 12 bytes") << "capture" << capture << "2688*1520@25";
    // Four bytes hold just the width; the missing height and frame rate have to read as 0, not
    // from beyond the end of the record.
    QTest::newRow("capture mode, short record") << "capture" << capture.left(4) << "2688*0@0";

    QByteArray cap(12612, '\0');
    // Each list stands behind its count: two codecs from 16, one GOP structure at 40 after its
    // count at 36, two capture modes of 12 bytes from 60. The words at 28 and 32 are the interval
    // range, 1-250, and 252 holds the number of streams.
    put(cap, 12, 2);
    putWords(cap, 16, {2, 1});
    putWords(cap, 28, {1, 250, 1, 0});
    put(cap, 56, 2);
    putWords(cap, 60, {1920, 1080, 25, 1280, 720, 30});
    put(cap, 252, 2);
    // The bit rates reported for a stream are those of its first resolution: 64-8192 here,
    // although the second one goes down to 32.
    putStreamCap(cap, 0, {0, 2, 0, 25, 15}, {{1920, 1080, 64, 8192}, {1280, 720, 32, 4096}}, {0, 1}, {2});
    // This stream has no H.264 modes, so the expected text has nothing between the z and the
    // slash.
    putStreamCap(cap, 1, {2, 1, 0, 15, 0}, {{640, 360, 32, 1024}}, {}, {0, 1, 2});
    QTest::newRow("encoding capability, 12612 bytes")
        << "encodeCap" << cap
        << "2,1;1-250;0;1920*1080@25,1280*720@30;type 0 fps 25/15 rate 64-8192 [1920*1080,1280*720] z 0,1/2;"
           "type 2 fps 15/0 rate 32-1024 [640*360] z /0,1,2";

    // The 964 bytes are the count and 16 entries of 60 bytes, so the three entries filled here
    // start at 4, 64 and 124.
    QByteArray streams(964, '\0');
    put(streams, 0, 2);
    // 0x55 marks the fourth word, for which the typed entry has no field: it must not show up in
    // the expected text.
    putWords(streams, 4, {1, 0, 0, 0x55, 2, 1920, 1080, 4096, 1, 25, 0, 50, 7, 5, 1});
    putWords(streams, 64, {0, 1, 3, 0, 0, 704, 576, 512, 0, 10, 2, 20, 4, 9, 0});
    putWords(streams, 124, {1, 2, 0, 0, 1, 1280, 720, 1024, 1, 15, 0, 30, 6, 5, 0}); // past the count
    QTest::newRow("stream list, 964 bytes") << "streams" << streams
                                            << "0,1,0,0,2,1920,1080,4096,1,25,0,50,7,5,1;"
                                               "1,0,1,3,0,704,576,512,0,10,2,20,4,9,0";

    QByteArray audioCap(11024, '\0');
    // Formats start at 2696 and take 168 bytes each: code, number of rates, then the rates. The
    // second therefore lies at 2864, with code 1 and the single rate 0.
    put(audioCap, 0, 1);
    put(audioCap, 2692, 2);
    putWords(audioCap, 2696, {6, 2, 6, 0});
    putWords(audioCap, 2696 + 168, {1, 1, 0});
    QTest::newRow("audio capability, 11024 bytes") << "audioCap" << audioCap << "1;6:6,0;1:0";
    QByteArray noFormats = audioCap;
    // A negative number of formats gives none at all, unlike the stream list and the GOP
    // structures, where countsAreHeldToTheirRoom() expects -1 to fill the whole room.
    put(noFormats, 2692, -3);
    QTest::newRow("audio capability, negative format count") << "audioCap" << noFormats << "1";
    QByteArray audio(4768, '\0');
    // The marker at offset 4 belongs to no typed field and must not appear in the text. An
    // input-off word of 2 counts as off just as 1 would, so the last number is 0.
    putWords(audio, 0, {2, 0x0badf00d, 6, 1, 200});
    QTest::newRow("audio settings, 4768 bytes") << "audioCfg" << audio << "2,6,1,200,0";
    // The row above holds its own copy of the record, so this change does not reach it.
    put(audio, 0, 0);
    QTest::newRow("audio settings, input on") << "audioCfg" << audio << "0,6,1,200,1";
}

void TestDevEncodeRecords::readersTakeTheirOffsets()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, record);
    QFETCH(QString, value);
    QCOMPARE(describe(kind, record), value);
}

void TestDevEncodeRecords::eachFieldHasItsOffset_data()
{
    // A row gives the record's size, the field's offset, the counts to set first, and a getter and
    // a setter that go through the typed class. The offsets are plain numbers, independent of the
    // classes they check.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");
    // Counts that bring the field's entry into the lists read.
    QTest::addColumn<Edit>("counts");
    QTest::addColumn<Get>("get");
    QTest::addColumn<Set>("set");

    const Edit none = [](QByteArray &) {};
    // An empty std::function tests as false, and eachFieldHasItsOffset() stops after the reading
    // half when it gets one.
    const Set notWritten;
    // Takes a pointer to a member, so the three rows differ just in the offset and the field they
    // name.
    const auto capture = [](quint32 CDevCaptureMode::*field) {
        return Get([field](const QByteArray &r) { return qint64(CDevCaptureMode::fromRecord(r).*field); });
    };
    // A setter reads the record, changes the one field and writes the record back, so the bytes
    // around that field pass through the class as well. setEntry and setAudio below work the same
    // way.
    const auto setCapture = [](quint32 CDevCaptureMode::*field) {
        return Set([field](const QByteArray &r, qint32 v) {
            CDevCaptureMode mode = CDevCaptureMode::fromRecord(r);
            mode.*field = quint32(v);
            return mode.toRecord();
        });
    };
    QTest::newRow("capture mode: width") << 12 << 0 << none << capture(&CDevCaptureMode::width)
                                         << setCapture(&CDevCaptureMode::width);
    QTest::newRow("capture mode: height")
        << 12 << 4 << none << capture(&CDevCaptureMode::height) << setCapture(&CDevCaptureMode::height);
    QTest::newRow("capture mode: frame rate")
        << 12 << 8 << none << capture(&CDevCaptureMode::fps) << setCapture(&CDevCaptureMode::fps);

    const auto cap = [](const std::function<qint64(const CDevEncodeCap &)> &field) {
        return Get([field](const QByteArray &r) { return field(CDevEncodeCap::fromRecord(r)); });
    };
    // The getters use at(), which needs the entry to exist, so the counts are raised as far as the
    // rows below reach: 3 codecs, 4 GOP structures, 3 capture modes and 2 streams, and for the
    // second stream at 1012 three resolutions, three H.264 modes and one H.265 mode. A row for a
    // later entry needs a higher count here.
    const Edit capCounts = [](QByteArray &r) {
        put(r, 12, 3);
        put(r, 36, 4);
        put(r, 56, 3);
        put(r, 252, 2);
        put(r, 1012 + 4, 3);
        put(r, 1012 + 724, 3);
        put(r, 1012 + 740, 1);
    };
    // The offsets follow from where the lists start: the second codec is at 16 + 4 = 20, the
    // fourth GOP structure at 40 + 3 * 4 = 52.
    QTest::newRow("encoding capability: second codec")
        << 12612 << 20 << capCounts << cap([](const CDevEncodeCap &c) { return c.codecs.at(1); }) << notWritten;
    QTest::newRow("encoding capability: smallest I-frame interval")
        << 12612 << 28 << capCounts << cap([](const CDevEncodeCap &c) { return c.minIInterval; }) << notWritten;
    QTest::newRow("encoding capability: largest I-frame interval")
        << 12612 << 32 << capCounts << cap([](const CDevEncodeCap &c) { return c.maxIInterval; }) << notWritten;
    QTest::newRow("encoding capability: fourth GOP structure")
        << 12612 << 52 << capCounts << cap([](const CDevEncodeCap &c) { return c.gops.at(3); }) << notWritten;
    // The third capture mode starts at 60 + 2 * 12 = 84, and its frame rate is two words further
    // on at 92.
    QTest::newRow("encoding capability: third capture mode's width")
        << 12612 << 84 << capCounts << cap([](const CDevEncodeCap &c) { return c.captureModes.at(2).width; })
        << notWritten;
    QTest::newRow("encoding capability: third capture mode's frame rate")
        << 12612 << 92 << capCounts << cap([](const CDevEncodeCap &c) { return c.captureModes.at(2).fps; })
        << notWritten;
    QTest::newRow("encoding capability: second stream's type")
        << 12612 << 1012 << capCounts << cap([](const CDevEncodeCap &c) { return c.streams.at(1).type; }) << notWritten;
    QTest::newRow("encoding capability: second stream's frame-rate limit")
        << 12612 << 1012 + 12 << capCounts << cap([](const CDevEncodeCap &c) { return c.streams.at(1).maxFps; })
        << notWritten;
    QTest::newRow("encoding capability: second stream's MJPEG limit")
        << 12612 << 1012 + 16 << capCounts << cap([](const CDevEncodeCap &c) { return c.streams.at(1).maxMjpegFps; })
        << notWritten;
    // The stream's bit-rate limits are the third and fourth word of its first resolution: 84 + 8 =
    // 92 and 84 + 12 = 96 inside the entry.
    QTest::newRow("encoding capability: second stream's lowest bit rate")
        << 12612 << 1012 + 92 << capCounts << cap([](const CDevEncodeCap &c) { return c.streams.at(1).minBitRate; })
        << notWritten;
    QTest::newRow("encoding capability: second stream's highest bit rate")
        << 12612 << 1012 + 96 << capCounts << cap([](const CDevEncodeCap &c) { return c.streams.at(1).maxBitRate; })
        << notWritten;
    // The third resolution starts at 84 + 2 * 20 = 124 inside the entry, with the height one word
    // later.
    QTest::newRow("encoding capability: second stream's third width")
        << 12612 << 1012 + 124 << capCounts
        << cap([](const CDevEncodeCap &c) { return c.streams.at(1).resolutions.at(2).width; }) << notWritten;
    QTest::newRow("encoding capability: second stream's third height")
        << 12612 << 1012 + 128 << capCounts
        << cap([](const CDevEncodeCap &c) { return c.streams.at(1).resolutions.at(2).height; }) << notWritten;
    // The H.264 modes start at 728 inside the entry, so the third is at 728 + 2 * 4 = 736.
    QTest::newRow("encoding capability: second stream's third H.264 Z-Comp mode")
        << 12612 << 1012 + 736 << capCounts
        << cap([](const CDevEncodeCap &c) { return c.streams.at(1).zcompH264.at(2); }) << notWritten;
    QTest::newRow("encoding capability: second stream's H.265 Z-Comp mode")
        << 12612 << 1012 + 744 << capCounts
        << cap([](const CDevEncodeCap &c) { return c.streams.at(1).zcompH265.at(0); }) << notWritten;

    // The third entry of a list of three, at 4 + 2 * 60.
    const Edit threeStreams = [](QByteArray &r) { put(r, 0, 3); };
    using Entry = CDevStreamCfgList::Entry;
    const auto entry = [](const std::function<qint64(const Entry &)> &field) {
        return Get([field](const QByteArray &r) { return field(CDevStreamCfgList::fromRecord(r).entries.at(2)); });
    };
    // entries[2] exists only because the test applies threeStreams to the record before it calls
    // the setter.
    const auto setEntry = [](const std::function<void(Entry &, qint32)> &field) {
        return Set([field](const QByteArray &r, qint32 v) {
            CDevStreamCfgList list = CDevStreamCfgList::fromRecord(r);
            field(list.entries[2], v);
            return list.toRecord();
        });
    };
    QTest::newRow("stream list: enabled")
        << 964 << 124 << threeStreams << entry([](const Entry &e) { return e.enabled; })
        << setEntry([](Entry &e, qint32 v) { e.enabled = quint32(v); });
    // That a changed type or main-stream kind is not written back is checked by the second row of
    // writersKeepTheOtherBytes_data().
    QTest::newRow("stream list: type") << 964 << 128 << threeStreams << entry([](const Entry &e) { return e.type; })
                                       << notWritten;
    QTest::newRow("stream list: main-stream kind")
        << 964 << 132 << threeStreams << entry([](const Entry &e) { return e.mainKind; }) << notWritten;
    QTest::newRow("stream list: codec") << 964 << 140 << threeStreams << entry([](const Entry &e) { return e.codec; })
                                        << setEntry([](Entry &e, qint32 v) { e.codec = v; });
    QTest::newRow("stream list: width") << 964 << 144 << threeStreams << entry([](const Entry &e) { return e.width; })
                                        << setEntry([](Entry &e, qint32 v) { e.width = quint32(v); });
    QTest::newRow("stream list: height") << 964 << 148 << threeStreams << entry([](const Entry &e) { return e.height; })
                                         << setEntry([](Entry &e, qint32 v) { e.height = quint32(v); });
    QTest::newRow("stream list: bit rate")
        << 964 << 152 << threeStreams << entry([](const Entry &e) { return e.bitRate; })
        << setEntry([](Entry &e, qint32 v) { e.bitRate = quint32(v); });
    QTest::newRow("stream list: bit-rate type")
        << 964 << 156 << threeStreams << entry([](const Entry &e) { return e.bitType; })
        << setEntry([](Entry &e, qint32 v) { e.bitType = v; });
    QTest::newRow("stream list: frame rate")
        << 964 << 160 << threeStreams << entry([](const Entry &e) { return e.frameRate; })
        << setEntry([](Entry &e, qint32 v) { e.frameRate = v; });
    QTest::newRow("stream list: GOP structure")
        << 964 << 164 << threeStreams << entry([](const Entry &e) { return e.gop; })
        << setEntry([](Entry &e, qint32 v) { e.gop = v; });
    QTest::newRow("stream list: I-frame interval")
        << 964 << 168 << threeStreams << entry([](const Entry &e) { return e.iInterval; })
        << setEntry([](Entry &e, qint32 v) { e.iInterval = quint32(v); });
    QTest::newRow("stream list: image quality")
        << 964 << 172 << threeStreams << entry([](const Entry &e) { return e.quality; })
        << setEntry([](Entry &e, qint32 v) { e.quality = v; });
    QTest::newRow("stream list: smoothing")
        << 964 << 176 << threeStreams << entry([](const Entry &e) { return e.smoothing; })
        << setEntry([](Entry &e, qint32 v) { e.smoothing = v; });
    QTest::newRow("stream list: Z-Comp mode")
        << 964 << 180 << threeStreams << entry([](const Entry &e) { return e.zcomp; })
        << setEntry([](Entry &e, qint32 v) { e.zcomp = v; });

    // The second format starts at 2696 + 168 = 2864 and its number of rates is the next word. Four
    // rates are needed for the last row, whose rate lies at 8 + 3 * 4 = 20 inside the format.
    const Edit twoFormats = [](QByteArray &r) {
        put(r, 2692, 2);
        put(r, 2864 + 4, 4);
    };
    QTest::newRow("audio capability: inputs")
        << 11024 << 0 << twoFormats
        << Get([](const QByteArray &r) { return qint64(CDevAudioCap::fromRecord(r).inputs); }) << notWritten;
    QTest::newRow("audio capability: second format's code")
        << 11024 << 2864 << twoFormats
        << Get([](const QByteArray &r) { return qint64(CDevAudioCap::fromRecord(r).formats.at(1).code); })
        << notWritten;
    QTest::newRow("audio capability: second format's fourth rate")
        << 11024 << 2864 + 20 << twoFormats
        << Get([](const QByteArray &r) { return qint64(CDevAudioCap::fromRecord(r).formats.at(1).rates.at(3)); })
        << notWritten;

    const auto audio = [](const std::function<qint64(const CDevAudioCfg &)> &field) {
        return Get([field](const QByteArray &r) { return field(CDevAudioCfg::fromRecord(r)); });
    };
    const auto setAudio = [](const std::function<void(CDevAudioCfg &, qint32)> &field) {
        return Set([field](const QByteArray &r, qint32 v) {
            CDevAudioCfg cfg = CDevAudioCfg::fromRecord(r);
            field(cfg, v);
            return cfg.toRecord();
        });
    };
    QTest::newRow("audio settings: input off")
        << 4768 << 0 << none << audio([](const CDevAudioCfg &c) { return c.inputOff; })
        << setAudio([](CDevAudioCfg &c, qint32 v) { c.inputOff = v; });
    // Offset 4 is passed over: no typed field stands for that word, and the writer has to leave it
    // as it was.
    QTest::newRow("audio settings: encoding format")
        << 4768 << 8 << none << audio([](const CDevAudioCfg &c) { return c.format; })
        << setAudio([](CDevAudioCfg &c, qint32 v) { c.format = v; });
    QTest::newRow("audio settings: sampling rate")
        << 4768 << 12 << none << audio([](const CDevAudioCfg &c) { return c.sampleRate; })
        << setAudio([](CDevAudioCfg &c, qint32 v) { c.sampleRate = v; });
    QTest::newRow("audio settings: input gain")
        << 4768 << 16 << none << audio([](const CDevAudioCfg &c) { return c.gain; })
        << setAudio([](CDevAudioCfg &c, qint32 v) { c.gain = quint32(v); });
}

void TestDevEncodeRecords::eachFieldHasItsOffset()
{
    QFETCH(int, size);
    QFETCH(int, offset);
    QFETCH(Edit, counts);
    QFETCH(Get, get);
    QFETCH(Set, set);
    // Depends on the offset, so rows for different offsets use different values. At 677 or more it
    // does not fit in one byte, so a reader that took a single byte would fail.
    const qint32 value = 0x2a5 + offset;

    // Read: the value at the offset, every other field zero (counts aside).
    QByteArray record(size, '\0');
    counts(record);
    put(record, offset, value);
    QCOMPARE(get(record), qint64(value));
    // Back to 0, to show that the getter follows this word and does not return something fixed.
    put(record, offset, 0);
    QCOMPARE(get(record), qint64(0));

    // Written: the value at the offset and not one byte more.
    if (!set)
        return;
    // The pattern gives the bytes outside the field a content that a careless writer would lose.
    // The counts go in again because the pattern overlays them too, and expected is copied after
    // that, so it differs from read in the one word alone.
    QByteArray read = patterned(size);
    counts(read);
    QByteArray expected = read;
    put(expected, offset, value);
    QCOMPARE(set(read, value), expected);
}

void TestDevEncodeRecords::countsAreHeldToTheirRoom()
{
    // Counts past their room, also ones that read negative as signed words, stop at the room.
    QByteArray crowded(12612, '\0');
    // These four counts are past the room of their lists, which follows from the layout: 3 codecs
    // from 16 to 28, 4 GOP structures from 40 to 56, 16 capture modes of 12 bytes from 60 to 252,
    // and 16 streams.
    put(crowded, 12, 1000);
    put(crowded, 36, -1);
    put(crowded, 56, 99);
    put(crowded, 252, 0x7fffffff);
    // Each stream gets its index as its type, which the lookups by type below rely on, and 33
    // resolutions, one more than there is room for.
    for (int i = 0; i < 16; ++i)
        putStreamCap(crowded, i, {i, 33}, {}, {}, {});
    // Has to follow the loop, since putStreamCap() writes a count of 0 here for an empty list. 4
    // is one more than the room of 3.
    put(crowded, 256 + 740, 4);
    const CDevEncodeCap held = CDevEncodeCap::fromRecord(crowded);
    QCOMPARE(held.codecs.size(), 3);
    QCOMPARE(held.gops.size(), 4);
    QCOMPARE(held.captureModes.size(), 16);
    QCOMPARE(held.streams.size(), 16);
    QCOMPARE(held.streams.first().resolutions.size(), 32);
    QCOMPARE(held.streams.first().zcompH265.size(), 3);
    // This compares addresses: streamOfType() gives a pointer into held.streams, valid only while
    // held lives and its list is unchanged. A type that no stream has gives null.
    QCOMPARE(held.streamOfType(15), &held.streams.last());
    QVERIFY(!held.streamOfType(16));
    // The raw record is kept as it came, wrong counts included; the limits apply to the typed
    // lists.
    QCOMPARE(held.record, crowded);

    QByteArray streams(964, '\0');
    put(streams, 0, -1);
    QCOMPARE(CDevStreamCfgList::fromRecord(streams).entries.size(), 16);
    // Positions count from 0, so the last of the 16 entries has position 15.
    QCOMPARE(CDevStreamCfgList::fromRecord(streams).entries.last().position, 15);

    QByteArray manyFormats(11024, '\0');
    put(manyFormats, 2692, 1000);
    // Fills all 49 places and gives each a rate count far past its room. A format's 168 bytes are
    // the code, the count and 40 rates: 8 + 40 * 4.
    for (int i = 0; i < 49; ++i)
        putWords(manyFormats, 2696 + 168 * i, {i % 7, 0x7fffffff});
    const CDevAudioCap formats = CDevAudioCap::fromRecord(manyFormats);
    QCOMPARE(formats.formats.size(), 49);
    QCOMPARE(formats.formats.first().rates.size(), 40);
}

void TestDevEncodeRecords::writersKeepTheOtherBytes_data()
{
    // rewrite reads a record into the typed value, changes it and writes it out; expect makes the
    // same change by hand on the bytes, so whatever it does not touch has to stay as it was.
    QTest::addColumn<int>("size");
    QTest::addColumn<Rewrite>("rewrite");
    QTest::addColumn<Edit>("expect");
    // Makes the patterned record one a device could send (counts inside their room).
    QTest::addColumn<Edit>("shape");

    // Two entries are enough, as the rows below change entries[0] or entries[1].
    const Edit twoStreams = [](QByteArray &r) { put(r, 0, 2); };
    QTest::newRow("stream list: the second entry's settings") << 964 << Rewrite([](const QByteArray &read) {
        CDevStreamCfgList list = CDevStreamCfgList::fromRecord(read);
        CDevStreamCfgList::Entry &e = list.entries[1];
        e.enabled = 0;
        e.codec = 2;
        e.width = 640;
        e.height = 360;
        e.bitRate = 512;
        e.bitType = 1;
        e.frameRate = 15;
        e.gop = 3;
        e.iInterval = 30;
        e.quality = 6;
        e.smoothing = 2;
        e.zcomp = 1;
        return list.toRecord();
    }) << Edit([](QByteArray &r) {
        // The second entry starts at 64. Its words at 68, 72 and 76 are left out because the
        // writer does not own them; the eleven values from 80 run from the codec to the Z-Comp
        // mode and end right before the next entry at 124.
        put(r, 64, 0);
        putWords(r, 64 + 16, {2, 640, 360, 512, 1, 15, 3, 30, 6, 2, 1});
    }) << twoStreams;
    QTest::newRow("stream list: type and main-stream kind stay the device's")
        << 964 << Rewrite([](const QByteArray &read) {
               CDevStreamCfgList list = CDevStreamCfgList::fromRecord(read);
               // The type and the kind are changed in memory but must not reach the record: the
               // expected edit names just the bit rate, at 28 inside the first entry.
               list.entries[0].type = 2;
               list.entries[0].mainKind = 1;
               list.entries[0].bitRate = 777;
               return list.toRecord();
           })
        << Edit([](QByteArray &r) { put(r, 4 + 28, 777); }) << twoStreams;
    // The empty edit demands that a record read and written without a change comes back byte for
    // byte, words without a typed field included.
    QTest::newRow("stream list: read and written unchanged")
        << 964 << Rewrite([](const QByteArray &read) { return CDevStreamCfgList::fromRecord(read).toRecord(); })
        << Edit([](QByteArray &) {}) << twoStreams;
    QTest::newRow("audio settings: the four fields") << 4768 << Rewrite([](const QByteArray &read) {
        CDevAudioCfg audio = CDevAudioCfg::fromRecord(read);
        audio.inputOff = 1;
        audio.format = 6;
        audio.sampleRate = 1;
        audio.gain = 77;
        return audio.toRecord();
    }) << Edit([](QByteArray &r) {
        // Written in two steps because the word at 4 is not the writer's and has to survive.
        put(r, 0, 1);
        putWords(r, 8, {6, 1, 77});
    }) << Edit([](QByteArray &) {});
    QTest::newRow("audio settings: read and written unchanged")
        << 4768 << Rewrite([](const QByteArray &read) { return CDevAudioCfg::fromRecord(read).toRecord(); })
        << Edit([](QByteArray &) {}) << Edit([](QByteArray &) {});
}

void TestDevEncodeRecords::writersKeepTheOtherBytes()
{
    QFETCH(int, size);
    QFETCH(Rewrite, rewrite);
    QFETCH(Edit, expect);
    QFETCH(Edit, shape);
    verifyRewrite(size, rewrite, expect, shape);
}

void TestDevEncodeRecords::captureModeOwnsItsWholeRecord()
{
    // No record is read before toRecord() here, so the twelve bytes come from the three fields
    // alone.
    CDevCaptureMode mode;
    mode.width = 2560;
    mode.height = 1440;
    mode.fps = 30;
    QByteArray expected(12, '\0');
    putWords(expected, 0, {2560, 1440, 30});
    QCOMPARE(mode.toRecord(), expected);
    QCOMPARE(CDevCaptureMode::fromRecord(expected), mode);
    // A different frame rate alone has to make two modes unequal.
    mode.fps = 25;
    QVERIFY(CDevCaptureMode::fromRecord(expected) != mode);
}

void TestDevEncodeRecords::readsAnswerFromTheDevice_data()
{
    // number is a capability number where capability is true, and otherwise the command number of
    // a configuration read. size is the full length of the record, used for the raw buffer.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("capability");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("size");
    QTest::newRow("encoding capability") << "encodeCap" << true << 4 << 12612;
    QTest::newRow("stream list") << "streams" << false << 122 << 964;
    QTest::newRow("capture mode") << "capture" << false << 124 << 12;
    QTest::newRow("audio capability") << "audioCap" << true << 6 << 11024;
    QTest::newRow("audio settings") << "audioCfg" << false << 240 << 4768;
}

void TestDevEncodeRecords::readsAnswerFromTheDevice()
{
    QFETCH(QString, kind);
    QFETCH(bool, capability);
    QFETCH(int, number);
    QFETCH(int, size);
    void *handle = loginTo("127.0.1.20");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.20");
    const int channel = 1;
    // What the device holds, read by hand, against what the typed read answers.
    QByteArray raw(size, '\0');
    UINT32 returned = 0;
    // Capabilities and settings are fetched by two different calls with the same arguments; both
    // answer 1 on success.
    const ORVEX_RESULT answered =
        capability ? ORVEX_GetDeviceCapability(handle, channel, UINT32(number), raw.data(), UINT32(size), &returned)
                   : ORVEX_GetDevConfig(handle, channel, UINT32(number), raw.data(), UINT32(size), &returned);
    QCOMPARE(answered, 1);
    QString typed;
    bool ok = false;
    // The read() functions return different types, so each kind has its own branch; ok and the
    // text are carried out to the shared checks at the end.
    if (kind == QLatin1String("encodeCap")) {
        const auto r = CDevEncodeCap::read(handle, channel, address);
        ok = r.ok;
        typed = describe(kind, r.value.record);
        QCOMPARE(r.value.record, raw);
        QVERIFY(r.value.streamOfType(0));
        QVERIFY(!r.value.captureModes.isEmpty());
    } else if (kind == QLatin1String("streams")) {
        const auto r = CDevStreamCfgList::read(handle, channel, address);
        ok = r.ok;
        // The list is written out again to get at its bytes. Nothing was changed in between, so
        // they have to equal the raw record.
        typed = describe(kind, r.value.toRecord());
        QCOMPARE(r.value.toRecord(), raw);
        // 2688 is the width kFleet gives this device.
        QCOMPARE(r.value.entries.first().width, 2688u);
    } else if (kind == QLatin1String("capture")) {
        const auto r = CDevCaptureMode::read(handle, channel, address);
        ok = r.ok;
        typed = modeText(r.value);
        QCOMPARE(r.value.width, 2688u);
    } else if (kind == QLatin1String("audioCap")) {
        const auto r = CDevAudioCap::read(handle, channel, address);
        ok = r.ok;
        typed = describe(kind, r.value.record);
        QVERIFY(r.value.inputs > 0);
        QVERIFY(!r.value.formats.isEmpty());
    } else if (kind == QLatin1String("audioCfg")) {
        const auto r = CDevAudioCfg::read(handle, channel, address);
        ok = r.ok;
        typed = describe(kind, r.value.toRecord());
        QCOMPARE(r.value.record, raw);
    }
    QVERIFY(ok);
    // Ties the two ways together: the value from read() and the bytes fetched by hand, both turned
    // into text by describe(), have to say the same.
    QCOMPARE(typed, describe(kind, raw));
    QCOMPARE(ORVEX_Logout(handle), 1);
}

void TestDevEncodeRecords::failedReadsKeepTheError()
{
    // The login has to succeed on this device too, since just the reads are set to fail.
    void *handle = loginTo("127.0.1.21");
    QVERIFY(handle);
    const QString address = QStringLiteral("127.0.1.21");
    // CDevRead<int> serves as a common carrier, since the five results have different types; its
    // value is merely the number named in the messages below. Each kind is read once for ok and
    // once for error, so the failure has to repeat.
    const QList<CDevRead<int>> reads = {
        {0, CDevEncodeCap::read(handle, 1, address).ok, CDevEncodeCap::read(handle, 1, address).error},
        {1, CDevStreamCfgList::read(handle, 1, address).ok, CDevStreamCfgList::read(handle, 1, address).error},
        {2, CDevCaptureMode::read(handle, 1, address).ok, CDevCaptureMode::read(handle, 1, address).error},
        {3, CDevAudioCap::read(handle, 1, address).ok, CDevAudioCap::read(handle, 1, address).error},
        {4, CDevAudioCfg::read(handle, 1, address).ok, CDevAudioCfg::read(handle, 1, address).error},
    };
    for (const CDevRead<int> &read : reads) {
        QVERIFY2(!read.ok, qPrintable(QStringLiteral("read %1 answered").arg(read.value)));
        // A failed read has to carry a nonzero error; which one it is stays unchecked.
        QVERIFY2(read.error != 0, qPrintable(QStringLiteral("read %1 lost its error").arg(read.value)));
    }
    // A failed read offers nothing: no streams, no modes, no formats.
    QVERIFY(CDevEncodeCap::read(handle, 1, address).value.streams.isEmpty());
    QVERIFY(CDevStreamCfgList::read(handle, 1, address).value.entries.isEmpty());
    QVERIFY(CDevAudioCap::read(handle, 1, address).value.formats.isEmpty());
    QCOMPARE(ORVEX_Logout(handle), 1);
}

QTEST_MAIN(TestDevEncodeRecords)
#include "tst_devencoderecords.moc"
