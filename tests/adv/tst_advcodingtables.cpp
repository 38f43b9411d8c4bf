// The encoding page's tables without the page: resolution names, the codec, GOP and Z-Comp items, the
// frame rates a limit leaves, and the capability and stream list read out of their records with every
// count held to the record's room.

#include "adv/adv_codingTables.h"
#include "support/advencoderecords.h"

#include "orvexsdk_advcfg.h"

#include <QtTest>

#include <cstring>

using namespace advcoding;

// Checks the lookup functions first, then follows records both ways: built records are parsed by
// typedOf, filtered by shownStreams, changed through writeStreamEntry and turned back into bytes
// that are compared with the bytes from before. Each slot builds its own records, so no test
// depends on another. A slot ending in _data supplies the rows for the slot of the same name.
class TestAdvCodingTables : public QObject
{
    Q_OBJECT
private slots:
    void resolutionNames_data();
    void resolutionNames();
    void optionTables();
    void frameRatesStopAtTheLimit_data();
    void frameRatesStopAtTheLimit();
    void capabilityCountsAreHeldToTheRoom();
    void shownStreamsMatchTheCapabilityByType();
    void writtenEntryKeepsWhatThePageDoesNotOwn();
};

// Several rows pair sizes with equal areas, so a lookup by pixel count alone would give the wrong
// name: 720*576 and 960*432 are both 414720 pixels. Width and height must both match before a
// short name is added.
void TestAdvCodingTables::resolutionNames_data()
{
    QTest::addColumn<uint>("width");
    QTest::addColumn<uint>("height");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("D1") << 720u << 576u << "720*576(D1)"
                        << "720*576";
    QTest::newRow("960*432 shares D1's pixel count") << 960u << 432u << "960*432"
                                                     << "960*432";
    QTest::newRow("720P") << 1280u << 720u << "1280*720(720P)"
                          << "1280*720";
    // 960*960 and 1280*720 are both 921600 pixels, yet this size must not be called 720P.
    QTest::newRow("960*960 keeps its own size") << 960u << 960u << "960*960"
                                                << "960*960";
    // 4CIF turned upright: the same two numbers in the other order get no short name.
    QTest::newRow("576*704 keeps its own size") << 576u << 704u << "576*704"
                                                << "576*704";
    QTest::newRow("4CIF") << 704u << 576u << "704*576(4CIF)"
                          << "704*576";
    QTest::newRow("QCIF") << 176u << 144u << "176*144(QCIF)"
                          << "176*144";
    QTest::newRow("1080P") << 1920u << 1080u << "1920*1080(1080P)"
                           << "1920*1080";
    QTest::newRow("1080*1920 upright") << 1080u << 1920u << "1080*1920"
                                       << "1080*1920";
    QTest::newRow("5MP has no short name") << 2592u << 1944u << "2592*1944"
                                           << "2592*1944";
    // A zero size still yields a key, and that key must split successfully. The numbers it gives
    // back equal the initial zeros, so only the returned true shows that it was parsed.
    QTest::newRow("nothing") << 0u << 0u << "0*0"
                             << "0*0";
}

void TestAdvCodingTables::resolutionNames()
{
    QFETCH(uint, width);
    QFETCH(uint, height);
    QFETCH(QString, text);
    QFETCH(QString, key);
    const ResolutionName name = resolutionName(width, height);
    QCOMPARE(name.text, text);
    QCOMPARE(name.key, key);
    uint32_t w = 0;
    uint32_t h = 0;
    // The round trip matters because the key, not the shown text, is what can be turned back into
    // numbers: "720*576" splits, while "720*576(D1)" is only for display.
    QVERIFY(splitResolutionKey(name.key, &w, &h));
    QCOMPARE(w, width);
    QCOMPARE(h, height);
}

void TestAdvCodingTables::optionTables()
{
    Option option;
    QVERIFY(codecOption(2, &option));
    QCOMPARE(option.text, QStringLiteral("H.265"));
    QCOMPARE(option.value, 2);
    QVERIFY(codecOption(0, &option));
    QCOMPARE(option.text, QStringLiteral("MJPEG"));
    // Values on either side of the known codecs, 3 and -1, are refused by the return value, so a
    // caller must test it before using the option.
    QVERIFY(!codecOption(3, &option));
    QVERIFY(!codecOption(-1, &option));

    QStringList gops;
    // Tries the five values 0 to 4 and collects the accepted ones in order. Four names for five
    // values means that exactly one value is refused.
    for (int gop = 0; gop < 5; ++gop) {
        if (gopOption(gop, &option))
            gops << option.text;
    }
    QCOMPARE(gops, (QStringList{"IP", "IBP", "IBBP", "I"}));

    QVERIFY(zcompOption(2, &option));
    QCOMPARE(option.text, QStringLiteral("Advanced Mode"));
    QVERIFY(!zcompOption(3, &option));

    const QVector<Option> bitTypes = bitTypeOptions();
    QCOMPARE(bitTypes.size(), 2);
    QCOMPARE(bitTypes.at(0).text, QStringLiteral("CBR"));
    QCOMPARE(bitTypes.at(1).value, 1);
    QCOMPARE(captureModeText(1920, 1080, 30), QStringLiteral("1920*1080@30"));

    uint32_t w = 0;
    uint32_t h = 0;
    // The display text with its short name is no valid key, and neither is an empty string. Both
    // must be reported as failures instead of leaving a partly read size.
    QVERIFY(!splitResolutionKey(QStringLiteral("1280*720(720P)"), &w, &h));
    QVERIFY(!splitResolutionKey(QString(), &w, &h));
}

// The limit itself is included when it is a listed rate, as 25 is. Otherwise the list ends at the
// next lower rate: a limit of 7 gives 1, 3, 5, 6. A limit of 0 leaves nothing.
void TestAdvCodingTables::frameRatesStopAtTheLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QVector<int>>("rates");
    QTest::newRow("25") << 25 << QVector<int>{1, 3, 5, 6, 8, 10, 12, 15, 20, 25};
    QTest::newRow("7") << 7 << QVector<int>{1, 3, 5, 6};
    QTest::newRow("60") << 60 << QVector<int>{1, 3, 5, 6, 8, 10, 12, 15, 20, 25, 30, 50, 60};
    QTest::newRow("0") << 0 << QVector<int>{};
}

void TestAdvCodingTables::frameRatesStopAtTheLimit()
{
    QFETCH(int, limit);
    QFETCH(QVector<int>, rates);
    QCOMPARE(frameRatesUpTo(limit), rates);
}

// Parses a well-formed record first, to show that correct counts are followed exactly, then parses
// the same record again with its counts overwritten. In the second pass each list must end at its
// array's size, whatever the count says.
void TestAdvCodingTables::capabilityCountsAreHeldToTheRoom()
{
    CEncodeCapBuilder b;
    b.codecs({2, 1, 0}).gops({0, 1}).iInterval(1, 250).captureMode(1920, 1080, 25);
    b.stream(0, 25, 15, {128, 8192}, {{1920, 1080}, {1280, 720}}, {0, 1}, {});
    CDevEncodeCap cap = typedOf(b.record);
    QCOMPARE(cap.codecs, (QVector<int>{2, 1, 0}));
    QCOMPARE(cap.gops, (QVector<int>{0, 1}));
    QCOMPARE(cap.maxIInterval, 250u);
    QCOMPARE(cap.captureModes.size(), 1);
    QCOMPARE(cap.streams.size(), 1);
    QCOMPARE(cap.streams.at(0).maxMjpegFps, 15);
    QCOMPARE(cap.streams.at(0).maxBitRate, 8192u);
    QCOMPARE(cap.streams.at(0).zcompH264, (QVector<int>{0, 1}));
    QVERIFY(cap.streams.at(0).zcompH265.isEmpty());

    // Counts past the room, also ones that read negative as signed words, stop at the room.
    b.set(ORVEX_ENCCAP_OFF_CODEC_COUNT, 1000)
        .set(ORVEX_ENCCAP_OFF_GOP_COUNT, -1)
        .set(ORVEX_ENCCAP_OFF_CAPTURE_COUNT, 99)
        .set(ORVEX_ENCCAP_OFF_STREAM_COUNT, 0x7fffffff)
        .set(ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_OFF_RES_COUNT, 33)
        .set(ORVEX_ENCCAP_OFF_STREAMS + ORVEX_STREAMCAP_OFF_ZCOMP265_COUNT, 4);
    cap = typedOf(b.record);
    QCOMPARE(cap.codecs.size(), ORVEX_ENCCAP_CODEC_MAX);
    QCOMPARE(cap.gops.size(), ORVEX_ENCCAP_GOP_MAX);
    QCOMPARE(cap.captureModes.size(), ORVEX_ENCCAP_CAPTURE_MAX);
    QCOMPARE(cap.streams.size(), ORVEX_ENCCAP_STREAM_MAX);
    QCOMPARE(cap.streams.at(0).resolutions.size(), ORVEX_STREAMCAP_RES_MAX);
    QCOMPARE(cap.streams.at(0).zcompH265.size(), ORVEX_STREAMCAP_ZCOMP_MAX);

    ORVEX_VIDEO_STREAM_CFG_LIST_S list = streamList({stStreamEntry{}});
    // Fills the list's first four bytes, its entry count, with ones. As all four bytes are alike,
    // the byte order makes no difference.
    std::memset(list.abyData, 0xff, 4);
    QCOMPARE(typedOf(list).entries.size(), ORVEX_STREAM_CFG_MAX);
}

// Five entries go in and two come out. The paired main entry is dropped for its kind, the sub
// stream because the capability has no type 1, and the entry of type 3 because the page has no
// place for it. The survivors keep the list's order.
void TestAdvCodingTables::shownStreamsMatchTheCapabilityByType()
{
    CEncodeCapBuilder b;
    b.stream(0, 25, 0, {128, 8192}, {{1920, 1080}}).stream(2, 15, 0, {64, 1024}, {{1280, 720}});
    const CDevEncodeCap cap = typedOf(b.record);
    stStreamEntry main;
    stStreamEntry paired; // a recorder's second main entry
    paired.mainKind = 1;
    stStreamEntry sub;
    sub.type = 1;
    stStreamEntry third;
    third.type = 2;
    stStreamEntry fourth;
    fourth.type = 3;
    const QVector<StreamEntry> entries = typedOf(streamList({paired, sub, third, main, fourth})).entries;
    QCOMPARE(entries.size(), 5);
    const QVector<StreamEntry> shown = shownStreams(cap, entries);
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).type, 2);
    // The position is the index in the unfiltered list, 2 here although the entry comes first in
    // the result. Write-back needs it to reach the right entry.
    QCOMPARE(shown.at(0).position, 2);
    QCOMPARE(shown.at(1).type, 0);
    QCOMPARE(shown.at(1).position, 3);
    // The third stream finds its own capability, not the one in its place.
    QCOMPARE(cap.streamOfType(shown.at(0).type)->maxFps, 15);
    QCOMPARE(pageStream(entries.at(0)), -1);
    QCOMPARE(pageStream(entries.at(4)), -1);
    // An all-zero capability lists no streams, so no entry finds a match.
    QVERIFY(shownStreams(typedOf(ORVEX_VIDEO_ENCODE_CAP_S{}), entries).isEmpty());
}

// Edits the second of two entries and compares the raw bytes before and after, so a stray write
// anywhere else in the list would show up.
void TestAdvCodingTables::writtenEntryKeepsWhatThePageDoesNotOwn()
{
    stStreamEntry sub;
    sub.type = 1;
    sub.mainKind = 7;
    sub.reserved = 0x1234;
    sub.enabled = 1;
    ORVEX_VIDEO_STREAM_CFG_LIST_S list = streamList({stStreamEntry{}, sub});
    const QByteArray before = bytesOf(list);
    CDevStreamCfgList typedList = typedOf(list);
    StreamEntry v = typedList.entries.at(1);
    v.enabled = 0;
    v.width = 640;
    v.codec = 2;
    v.bitRate = 640;
    v.frameRate = 15;
    // With both flags false, the changed enable flag and width in v are ignored, while codec and
    // bit rate are written.
    writeStreamEntry(typedList, v, false, false);
    putRecord(list, typedList.toRecord());
    QCOMPARE(streamField(list, 1, ORVEX_STREAM_OFF_ENABLE), 1); // not the user's switch here
    QCOMPARE(streamField(list, 1, ORVEX_STREAM_OFF_MAIN_KIND), 7);
    // Offset 12 is where the reserved word lies within an entry; its value has to survive the
    // write.
    QCOMPARE(streamField(list, 1, 12), 0x1234);
    QCOMPARE(streamField(list, 1, ORVEX_STREAM_OFF_WIDTH), 1920); // no size chosen
    QCOMPARE(streamField(list, 1, ORVEX_STREAM_OFF_CODEC), 2);
    QCOMPARE(streamField(list, 1, ORVEX_STREAM_OFF_BIT_RATE), 640);
    // The other entry and everything behind the list is as it was.
    const QByteArray after = bytesOf(list);
    // Compares the header with entry 0, then everything from entry 2 on. Entry 1, the edited one,
    // is left out of both ranges.
    QCOMPARE(after.left(ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE),
             before.left(ORVEX_STREAM_CFG_OFF_FIRST + ORVEX_STREAM_CFG_SIZE));
    QCOMPARE(after.mid(ORVEX_STREAM_CFG_OFF_FIRST + 2 * ORVEX_STREAM_CFG_SIZE),
             before.mid(ORVEX_STREAM_CFG_OFF_FIRST + 2 * ORVEX_STREAM_CFG_SIZE));
    // The first position past the last entry: the write must do nothing, even with both flags set.
    v.position = ORVEX_STREAM_CFG_MAX;
    writeStreamEntry(typedList, v, true, true);
    QCOMPARE(typedList.toRecord(), after);
}

// These functions need no widgets, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestAdvCodingTables)
#include "tst_advcodingtables.moc"
