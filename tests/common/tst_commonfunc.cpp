/*
 * Checks the shared helper functions for paths, settings, IPv4 addresses and masks, video bit
 * rates, UTC time and text repair. Most tests are tables: a slot ending in _data lists inputs with
 * expected results, and the slot without that ending fetches one row at a time and compares. The
 * rest depend on state outside the function under test. Path tests set environment variables and
 * put the old values back, settings tests work in a CTestAppDir of their own, and the loopback
 * test loads a simulated fleet and resets it after each row.
 */
#include "common/common_func.h"
#include "support/testenv.h"

#include "orvexsim.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtTest>

class TestCommonFunc : public QObject
{
    Q_OBJECT
private slots:
    void deviceTextEscapedForTheLog_data();
    void deviceTextEscapedForTheLog();
    void appDirComesFromEnvironmentWithOneSlash_data();
    void appDirComesFromEnvironmentWithOneSlash();
    void resourcesDirReplacesLastElement_data();
    void resourcesDirReplacesLastElement();
    void resourcesDirFollowsEnvironment();
    void makeDirIsSingleLevel();
    void settingsUseGroupNamedLikeKey();
    void emptySettingIsInvalid();
    void settingsFileIsOwnerOnly();

    void validIpTable_data();
    void validIpTable();
    void checkIpRangeWithoutZeroHostTest();
    void subnetHostsAndGateways_data();
    void subnetHostsAndGateways();
    void contiguousMaskTable_data();
    void contiguousMaskTable();
    void loopbackAcceptedOnlyOnSimulatedSite_data();
    void loopbackAcceptedOnlyOnSimulatedSite();
    void ipConversionsRoundTrip_data();
    void ipConversionsRoundTrip();
    void roundUpTo128Table_data();
    void roundUpTo128Table();
    void defaultBitRateTable_data();
    void defaultBitRateTable();
    void recommendBitRateTable_data();
    void recommendBitRateTable();
    void fiveMegapixelListHas26Entries();
    void utcTimeText();
    void spaceCodeRepair_data();
    void spaceCodeRepair();
};

// Whether the variable ends in no slash, one or two, the result ends in exactly one, so callers
// can append a file name directly.
void TestCommonFunc::appDirComesFromEnvironmentWithOneSlash_data()
{
    QTest::addColumn<QString>("env");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "/tmp/vx"
                           << "/tmp/vx/";
    QTest::newRow("trailing") << "/tmp/vx/"
                              << "/tmp/vx/";
    QTest::newRow("double") << "/tmp/vx//"
                            << "/tmp/vx/";
}

void TestCommonFunc::appDirComesFromEnvironmentWithOneSlash()
{
    QFETCH(QString, env);
    QFETCH(QString, expected);
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // tests that follow.
    const QByteArray previous = qgetenv("VANTIX_APP_DIR");
    qputenv("VANTIX_APP_DIR", env.toLocal8Bit());
    QCOMPARE(getAppDirPath(), expected);
    // The std::string variant must give the same path as the QString one.
    QCOMPARE(QString::fromStdString(getAppDirPathStd()), expected);
    qputenv("VANTIX_APP_DIR", previous);
}

// The last path element is exchanged for Resources. A closing slash does not count as an empty
// last element: "/a/Contents/MacOS/" gives the same result as without it.
void TestCommonFunc::resourcesDirReplacesLastElement_data()
{
    QTest::addColumn<QString>("appDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bundle") << "/a/Contents/MacOS"
                            << "/a/Contents/Resources/";
    QTest::newRow("bundle slash") << "/a/Contents/MacOS/"
                                  << "/a/Contents/Resources/";
    QTest::newRow("build tree") << "/b/app/bin"
                                << "/b/app/Resources/";
}

void TestCommonFunc::resourcesDirReplacesLastElement()
{
    QFETCH(QString, appDir);
    QFETCH(QString, expected);
    QCOMPARE(resourcesDirFor(appDir), expected);
}

void TestCommonFunc::resourcesDirFollowsEnvironment()
{
    const QByteArray previous = qgetenv("VANTIX_RESOURCES_DIR");
    qputenv("VANTIX_RESOURCES_DIR", "/opt/vantix/Resources");
    QCOMPARE(getResourcesDirPath(), QStringLiteral("/opt/vantix/Resources/"));
    // With the variable gone, the path is derived from the program's own directory by
    // resourcesDirFor(). While it is set, its value wins and only gets a closing slash.
    qunsetenv("VANTIX_RESOURCES_DIR");
    QCOMPARE(getResourcesDirPath(), resourcesDirFor(QCoreApplication::applicationDirPath()));
    qputenv("VANTIX_RESOURCES_DIR", previous);
}

// makeDirIfMissing() returns true only when the directory was there before the call. A directory
// it has just made gives false, and so does a failure, so a caller that needs to know has to look
// at the file system, as this test does.
void TestCommonFunc::makeDirIsSingleLevel()
{
    CTestAppDir dir;
    const QString nested = dir.filePath("missing/child");
    // The parent "missing" does not exist, and it is not created on the way.
    QVERIFY(!makeDirIfMissing(nested));
    QVERIFY(!QFileInfo::exists(nested));

    const QString single = dir.filePath("UpgradeBag");
    // The first call creates the directory and returns false; the second one finds it and returns
    // true.
    QVERIFY(!makeDirIfMissing(single));
    QVERIFY(QFileInfo(single).isDir());
    QVERIFY(makeDirIfMissing(single));
}

void TestCommonFunc::settingsUseGroupNamedLikeKey()
{
    CTestAppDir dir;
    setCfgValue(QStringLiteral("ThreadCount"), 8);
    // The file is opened right after setCfgValue(), so the value has to be on disk by the time
    // that call returns.
    QFile file(dir.filePath("res/config.ini"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Each setting has a group of its own that bears the name of the key. Existing files are laid
    // out this way, so another grouping would no longer find their values.
    QVERIFY2(text.contains(QLatin1String("[ThreadCount]\nThreadCount=8")), qPrintable(text));
    QCOMPARE(getCfgValue(QStringLiteral("ThreadCount")).toString(), QStringLiteral("8"));

    setCfgValue(QStringLiteral("IsAsk"), true);
    // The ini file holds text, so a bool comes back as the word "true" and a number as its digits.
    QCOMPARE(getCfgValue(QStringLiteral("IsAsk")).toString(), QStringLiteral("true"));
}

void TestCommonFunc::emptySettingIsInvalid()
{
    CTestAppDir dir;
    QVERIFY(!getCfgValue(QStringLiteral("Missing")).isValid());
    // A stored empty text reads back like a key that was never written: an invalid QVariant, whose
    // toInt() is 0. Callers cannot tell the two cases apart.
    setCfgValue(QStringLiteral("Empty"), QString());
    const QVariant value = getCfgValue(QStringLiteral("Empty"));
    QVERIFY(!value.isValid());
    QCOMPARE(value.toInt(), 0);
}

void TestCommonFunc::settingsFileIsOwnerOnly()
{
    CTestAppDir dir;
    setCfgValue(QStringLiteral("SDKTimeOut"), 10);
    // The rights are read from the file after setCfgValue() has created it in the fresh directory,
    // so they are the ones given at creation.
    const QFile::Permissions perms = QFileInfo(dir.filePath("res/config.ini")).permissions();
    QVERIFY(perms & QFileDevice::ReadOwner);
    QVERIFY(!(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)));
}

// Usable addresses have a first part from 1 to 223 other than 127 and a last part that is not 0.
// The spelling counts too: four plain decimal parts, without leading zeros or extra characters.
void TestCommonFunc::validIpTable_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ordinary") << "192.168.1.10" << true;
    QTest::newRow("zero host") << "192.168.1.0" << false;
    QTest::newRow("multicast") << "224.0.0.1" << false;
    QTest::newRow("zero first") << "0.1.2.3" << false;
    // Refused because no simulated site is loaded at this point;
    // loopbackAcceptedOnlyOnSimulatedSite() covers the other case.
    QTest::newRow("loopback") << "127.0.0.1" << false;
    QTest::newRow("broadcast") << "255.255.255.255" << false;
    // The highest address that is still accepted; a first part of 224 begins the multicast range.
    QTest::newRow("top unicast") << "223.255.255.254" << true;
    QTest::newRow("three parts") << "1.2.3" << false;
    QTest::newRow("octet 256") << "256.1.1.1" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("letters") << "a.b.c.d" << false;
    QTest::newRow("trailing text") << "10.0.0.1x" << false;
    // Some readers take "010" as octal: an address with leading zeros would name another device.
    QTest::newRow("leading zero") << "010.0.0.1" << false;
    QTest::newRow("zeros in the host part") << "192.168.001.012" << false;
    QTest::newRow("zero in the third part") << "192.168.01.1" << false;
}

void TestCommonFunc::validIpTable()
{
    QFETCH(QString, ip);
    QFETCH(bool, valid);
    QCOMPARE(isValidIP(ip), valid);
}

// An address is a host of its subnet unless it is the first address (network) or the last one
// (broadcast). A gateway must be such a host too, lie in the device's subnet and differ from the
// device. No row has a valid gateway for an address that is not a host itself.
void TestCommonFunc::subnetHostsAndGateways_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<bool>("host");
    QTest::addColumn<bool>("gatewayIn");
    QTest::newRow("ordinary") << "192.168.1.20"
                              << "255.255.255.0"
                              << "192.168.1.1" << true << true;
    QTest::newRow("broadcast of /24") << "192.168.1.255"
                                      << "255.255.255.0"
                                      << "192.168.1.1" << false << false;
    QTest::newRow("network of /23") << "192.168.2.0"
                                    << "255.255.254.0"
                                    << "192.168.3.1" << false << false;
    // In the same /23 this address is in the middle, so a last part of 0 does not rule it out. The
    // mask decides, not the look of the address.
    QTest::newRow("x.x.x.0 inside /23") << "192.168.3.0"
                                        << "255.255.254.0"
                                        << "192.168.2.1" << true << true;
    QTest::newRow("broadcast of /30") << "10.0.0.7"
                                      << "255.255.255.252"
                                      << "10.0.0.5" << false << false;
    QTest::newRow("/31 has no ends") << "10.0.0.6"
                                     << "255.255.255.254"
                                     << "10.0.0.7" << true << true;
    QTest::newRow("gateway outside") << "192.168.1.20"
                                     << "255.255.255.0"
                                     << "192.168.2.1" << true << false;
    QTest::newRow("gateway is the broadcast") << "192.168.1.20"
                                              << "255.255.255.0"
                                              << "192.168.1.255" << true << false;
    QTest::newRow("gateway is the device") << "192.168.1.20"
                                           << "255.255.255.0"
                                           << "192.168.1.20" << true << false;
    QTest::newRow("gateway with zeros") << "192.168.1.20"
                                        << "255.255.255.0"
                                        << "192.168.01.1" << true << false;
    // A mask whose one bits are not in a single run describes no subnet, so both answers are
    // false.
    QTest::newRow("mask with a gap") << "192.168.1.20"
                                     << "255.0.255.0"
                                     << "192.168.1.1" << false << false;
}

void TestCommonFunc::subnetHostsAndGateways()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(bool, host);
    QFETCH(bool, gatewayIn);
    QCOMPARE(isHostOfSubnet(ip, mask), host);
    QCOMPARE(isGatewayInSubnet(ip, mask, gateway), gatewayIn);
}

// A mask is valid when its one bits come first without a gap, including none at all and all 32.
// The text must be exactly four parts made of digits.
void TestCommonFunc::contiguousMaskTable_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("valid");
    QTest::newRow("/24") << "255.255.255.0" << true;
    QTest::newRow("/23") << "255.255.254.0" << true;
    QTest::newRow("/1") << "128.0.0.0" << true;
    QTest::newRow("none") << "0.0.0.0" << true;
    QTest::newRow("all") << "255.255.255.255" << true;
    QTest::newRow("gap between octets") << "255.0.255.0" << false;
    // 253 is 11111101 in binary, so a zero stands before the last one bit; 254 is 11111110 and
    // passes.
    QTest::newRow("gap inside octet") << "255.255.253.0" << false;
    QTest::newRow("low bit") << "255.255.255.1" << false;
    QTest::newRow("octet 256") << "255.255.256.0" << false;
    QTest::newRow("three parts") << "255.255.0" << false;
    QTest::newRow("empty part") << "255..255.0" << false;
    // QString::toInt() would read "+255" as 255, so the digits have to be checked separately from
    // the value.
    QTest::newRow("sign") << "255.255.+255.0" << false;
    QTest::newRow("blank") << "255.255.255.0 " << false;
    QTest::newRow("letters") << "255.255.x.0" << false;
    QTest::newRow("empty") << "" << false;
}

void TestCommonFunc::contiguousMaskTable()
{
    QFETCH(QString, mask);
    QFETCH(bool, valid);
    QCOMPARE(isContiguousMask(mask), valid);
}

void TestCommonFunc::checkIpRangeWithoutZeroHostTest()
{
    // The second argument turns the test for a last part of 0 on or off. The other rules hold
    // either way, as the loopback and letter cases below show.
    QVERIFY(checkIPRange(QStringLiteral("192.168.1.0"), false));
    QVERIFY(!checkIPRange(QStringLiteral("192.168.1.0"), true));
    QVERIFY(!checkIPRange(QStringLiteral("127.0.1.5"), false));
    QVERIFY(!checkIPRange(QStringLiteral("x.1.1.1"), false));
}

void TestCommonFunc::loopbackAcceptedOnlyOnSimulatedSite_data()
{
    QTest::addColumn<bool>("simulatedSite");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("valid");
    // Runs the same six addresses with and without the simulated site. Only the two loopback rows
    // expect the flag itself as the answer; the other four must come out the same both times.
    for (bool site : {false, true}) {
        const char *where = site ? "site" : "real";
        QTest::newRow(qPrintable(QStringLiteral("%1 loopback device").arg(where))) << site << "127.0.1.11" << site;
        QTest::newRow(qPrintable(QStringLiteral("%1 other loopback net").arg(where))) << site << "127.3.2.1" << site;
        QTest::newRow(qPrintable(QStringLiteral("%1 ordinary").arg(where))) << site << "192.168.1.20" << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 multicast").arg(where))) << site << "224.0.0.1" << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 zero net").arg(where))) << site << "0.0.1.11" << false;
        // The site setting lifts the ban on 127 only, so a last part of 0 stays refused.
        QTest::newRow(qPrintable(QStringLiteral("%1 zero host").arg(where))) << site << "127.0.1.0" << false;
    }
}

void TestCommonFunc::loopbackAcceptedOnlyOnSimulatedSite()
{
    QFETCH(bool, simulatedSite);
    QFETCH(QString, ip);
    QFETCH(bool, valid);
    // Leaving out the settings block must mean a real site, so the second fleet does not mention
    // the flag at all.
    const QByteArray fleet = simulatedSite
                                 ? R"({"settings": {"simulatedSite": true}, "devices": [{"ip": "127.0.1.11"}]})"
                                 : R"({"devices": [{"ip": "127.0.1.11"}]})";
    QCOMPARE(ORVEX_Sim_LoadFleetJson(fleet.constData(), fleet.size()), 1);
    QCOMPARE(isSimulatedSite(), simulatedSite);
    QCOMPARE(isValidIP(ip), valid);
    // The simulator keeps its fleet between calls, so it is emptied here; otherwise the next row
    // or test would still see this site.
    ORVEX_Sim_Reset();
}

void TestCommonFunc::ipConversionsRoundTrip_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<uint>("value");
    QTest::newRow("small") << "0.0.1.2" << 258u;
    QTest::newRow("private") << "10.0.39.16" << ((10u << 24) | (39u << 8) | 16u);
    // 0xDF is 223 and 0xFE is 254. The value is above the signed 32-bit range, so it has to stay
    // unsigned on the way there and back.
    QTest::newRow("top") << "223.255.255.254" << 0xDFFFFFFEu;
}

void TestCommonFunc::ipConversionsRoundTrip()
{
    QFETCH(QString, ip);
    QFETCH(uint, value);
    QCOMPARE(ipStrToULong(ip), value);
    QCOMPARE(ipToULong(ip.toLatin1().constData()), value);
    QCOMPARE(QString::fromStdString(ulongToIp(value)), ip);
}

// Multiples of 128 stay as they are, 0 among them, and other values go up to the next one: 129
// becomes 256, and 3071 becomes 24 * 128 = 3072.
void TestCommonFunc::roundUpTo128Table_data()
{
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("expected");
    QTest::newRow("0") << 0u << 0u;
    QTest::newRow("1") << 1u << 128u;
    QTest::newRow("128") << 128u << 128u;
    QTest::newRow("129") << 129u << 256u;
    QTest::newRow("3071") << 3071u << 3072u;
}

void TestCommonFunc::roundUpTo128Table()
{
    QFETCH(uint, value);
    QFETCH(uint, expected);
    QCOMPARE(roundUpTo128(value), expected);
}

// The defaults are looked up by the exact resolution text. As the row names show, format 0 is
// MJPEG, 1 is H.264 and 2 is H.265.
void TestCommonFunc::defaultBitRateTable_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<int>("format");
    QTest::addColumn<uint>("expected");
    QTest::newRow("1080p h264") << "1920*1080" << 1 << 4096u;
    QTest::newRow("1080p h265") << "1920*1080" << 2 << 2048u;
    QTest::newRow("1080p mjpeg") << "1920*1080" << 0 << 4096u;
    // One line more than 1080p is already unknown and gives 0, so callers have to treat 0 as "no
    // default".
    QTest::newRow("unknown") << "1920*1081" << 1 << 0u;
    QTest::newRow("8k") << "8640*3840" << 1 << 12288u;
    // H.265 is not simply half of H.264: 1080p goes from 4096 to 2048, but this size goes from
    // 12288 to 8704.
    QTest::newRow("8k h265") << "8640*3840" << 2 << 8704u;
    // The larger picture has the lower rate, 512 against 1024 for 704*288, so the values cannot be
    // computed from the pixel count.
    QTest::newRow("704*576 below 704*288") << "704*576" << 1 << 512u;
    QTest::newRow("704*288") << "704*288" << 1 << 1024u;
    QTest::newRow("cif") << "352*288" << 2 << 128u;
    QTest::newRow("1200*536") << "1200*536" << 2 << 1024u;
}

void TestCommonFunc::defaultBitRateTable()
{
    QFETCH(QString, resolution);
    QFETCH(int, format);
    QFETCH(uint, expected);
    QCOMPARE(getDefaultBitRate(resolution, format), expected);
}

// The general rule multiplies the reference by 1.5 at a high frame rate and by 0.75 or 0.5 for
// mode 1 or 2, then rounds up to a multiple of 128. The rows also pin down the exceptions: MJPEG,
// 352*288, large pictures and several H.265 sizes.
void TestCommonFunc::recommendBitRateTable_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<uint>("reference");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("fps");
    QTest::addColumn<uint>("mode");
    QTest::addColumn<uint>("expected");
    QTest::newRow("1080p off") << "1920*1080" << 4096u << 1 << 25 << 0u << 4096u;
    // 4096 * 0.75 = 3072; the next row halves the reference to 2048.
    QTest::newRow("1080p basic") << "1920*1080" << 4096u << 1 << 25 << 1u << 3072u;
    QTest::newRow("1080p advanced") << "1920*1080" << 4096u << 1 << 25 << 2u << 2048u;
    QTest::newRow("1080p 50fps") << "1920*1080" << 4096u << 1 << 50 << 0u << 6144u;
    // The high range has an upper end: 60 still counts in the "cif high" row, while 61 falls back
    // to the plain reference.
    QTest::newRow("1080p 61fps is not high") << "1920*1080" << 4096u << 1 << 61 << 0u << 4096u;
    // The resolution is not in the list behind isResolutionUpTo5MP(), and mode 1 leaves its H.264
    // reference unreduced.
    QTest::newRow("4k basic not 5MP") << "3840*2160" << 8192u << 1 << 25 << 1u << 8192u;
    // 1000 * 1.5 = 1500 is returned as it is; for another format it would be rounded up to 1536.
    QTest::newRow("mjpeg unrounded") << "1920*1080" << 1000u << 0 << 50 << 0u << 1500u;
    QTest::newRow("cif high") << "352*288" << 128u << 1 << 60 << 2u << 256u;
    // The reference of 999 plays no part: 352*288 has fixed results, 128 at a low frame rate and
    // 256 at a high one.
    QTest::newRow("cif low") << "352*288" << 999u << 2 << 30 << 0u << 128u;
    // 4608 * 1.5 would be 6912, so 6528 shows that this H.265 group has values of its own instead
    // of the general rule.
    QTest::newRow("h265 5MP high off") << "2592*1944" << 4608u << 2 << 50 << 0u << 6528u;
    QTest::newRow("h265 5MP high basic") << "2592*1944" << 4608u << 2 << 50 << 1u << 4864u;
    QTest::newRow("h265 5MP high adv") << "2592*1944" << 4608u << 2 << 50 << 2u << 3328u;
    QTest::newRow("h265 5MP low off") << "2560*1440" << 4608u << 2 << 25 << 0u << 4352u;
    QTest::newRow("h265 5MP low basic") << "2560*1440" << 4608u << 2 << 25 << 1u << 3328u;
    // Mode 7 gives 2176, the same as mode 2 in the "5MP h265 low adv" row, so here a mode above 1
    // counts as advanced.
    QTest::newRow("h265 5MP low adv") << "2560*1440" << 4608u << 2 << 25 << 7u << 2176u;
    QTest::newRow("h265 6MP high") << "3072*2048" << 5120u << 2 << 50 << 1u << 7552u;
    // The special values for this size do not cover mode 2, so the general rule applies: 5120 *
    // 1.5 * 0.5 = 3840, already a multiple of 128.
    QTest::newRow("h265 6MP high adv falls through") << "3072*2048" << 5120u << 2 << 50 << 2u << 3840u;
    QTest::newRow("h265 12MP high") << "4000*3000" << 8704u << 2 << 40 << 0u << 12928u;
    QTest::newRow("h265 1080p general") << "1920*1080" << 2048u << 2 << 25 << 1u << 1536u;
    QTest::newRow("rounded up") << "1280*720" << 2000u << 1 << 25 << 0u << 2048u;
    QTest::newRow("1080p h265") << "1920*1080" << 2048u << 2 << 25 << 0u << 2048u;
    QTest::newRow("5MP h265 low adv") << "2592*1944" << 4608u << 2 << 25 << 2u << 2176u;
    QTest::newRow("4cif mjpeg") << "704*576" << 512u << 0 << 25 << 0u << 512u;
    QTest::newRow("4cif mjpeg 50fps") << "704*576" << 512u << 0 << 50 << 0u << 768u;
    // The fixed value for 352*288 comes before the MJPEG rule, which would give 128 * 1.5 = 192.
    QTest::newRow("cif mjpeg high") << "352*288" << 128u << 0 << 50 << 0u << 256u;
    // A resolution without a default still works with a reference typed in by hand: 3000 is
    // rounded up to 3072.
    QTest::newRow("not in the table, typed 3000") << "960*960" << 3000u << 1 << 25 << 0u << 3072u;
}

void TestCommonFunc::recommendBitRateTable()
{
    QFETCH(QString, resolution);
    QFETCH(uint, reference);
    QFETCH(int, format);
    QFETCH(int, fps);
    QFETCH(uint, mode);
    QFETCH(uint, expected);
    QCOMPARE(getRecommendBitRate(resolution, reference, format, fps, mode), expected);
}

void TestCommonFunc::fiveMegapixelListHas26Entries()
{
    // A copy of the expected list, written out so that removing an entry from the function's own
    // list makes the test fail and name the resolution.
    const QStringList all = {"3000*1500", "2592*1944", "2688*1520", "2560*1440", "2304*1296", "2048*1536", "2592*2048",
                             "2592*1520", "2048*1560", "2000*2000", "2000*1500", "1920*1080", "1600*1200", "1280*1024",
                             "1280*960",  "1280*720",  "720*576",   "704*288",   "352*288",   "176*144",   "960*576",
                             "704*576",   "1024*768",  "720*288",   "960*432",   "1200*536"};
    QCOMPARE(all.size(), 26);
    for (const QString &res : all)
        QVERIFY2(isResolutionUpTo5MP(res), qPrintable(res));
    QVERIFY(!isResolutionUpTo5MP(QStringLiteral("3840*2160")));
    QVERIFY(!isResolutionUpTo5MP(QStringLiteral("3072*2048")));
}

void TestCommonFunc::utcTimeText()
{
    QCOMPARE(QString::fromStdString(getUtcTimeStr(86400)), QStringLiteral("1970-01-02 00:00:00"));
    // An argument of 0 stands for the current time, not for 1970-01-01, so a real time stamp of 0
    // cannot be printed with this function.
    const QDateTime now = QDateTime::fromString(QString::fromStdString(getUtcTimeStr(0)), "yyyy-MM-dd HH:mm:ss");
    QVERIFY(now.isValid());
    // The two clocks are read one after the other, so midnight may fall between them; one day of
    // difference is allowed for that.
    QVERIFY(qAbs(now.date().daysTo(QDateTime::currentDateTimeUtc().date())) <= 1);
}

void TestCommonFunc::spaceCodeRepair_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("firstOut");
    QTest::addColumn<QString>("secondOut");
    QTest::newRow("name") << "Front%20Door"
                          << "IPC%20A%201"
                          << "Front Door"
                          << "IPC A 1";
    // The match starts at the second percent sign: "a%", then "%20", then "20b" give "a% 20b". The
    // first percent sign stays, since it does not begin a "%20".
    QTest::newRow("nested") << "a%%2020b"
                            << ""
                            << "a% 20b"
                            << "";
    // A percent sign on its own is ordinary text and must not be lost.
    QTest::newRow("untouched") << "plain"
                               << "50%"
                               << "plain"
                               << "50%";
}

void TestCommonFunc::spaceCodeRepair()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, firstOut);
    QFETCH(QString, secondOut);
    // Both strings are changed in place. QFETCH made local copies of them, so the table row itself
    // stays as it was.
    replaceSpaceCode(first, second);
    QCOMPARE(first, firstOut);
    QCOMPARE(second, secondOut);
}

void TestCommonFunc::deviceTextEscapedForTheLog_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("logged");
    QTest::newRow("plain") << QStringLiteral("Gate 1 \u00e9") << QStringLiteral("Gate 1 \u00e9");
    // Left as it is, the line feed would start a new log line that reads like a genuine error
    // entry.
    QTest::newRow("forged line") << QStringLiteral("a\nERROR: b\r") << QStringLiteral("a\\x0aERROR: b\\x0d");
    // The length 6 is passed because the text contains a NUL, at which a plain C string would end
    // after three characters.
    QTest::newRow("tab, NUL and DEL") << QString::fromUtf8("x\ty\0z\x7f", 6) << QStringLiteral("x\\x09y\\x00z\\x7f");
    QTest::newRow("C1 and separators") << QStringLiteral("\u0085\u2028") << QStringLiteral("\\x85\\u2028");
    // The backslash is doubled, so a device text that literally contains \\x0a cannot be confused
    // with an escaped line feed.
    QTest::newRow("backslash stays unambiguous") << QStringLiteral("\\x0a") << QStringLiteral("\\\\x0a");
}

void TestCommonFunc::deviceTextEscapedForTheLog()
{
    QFETCH(QString, text);
    QFETCH(QString, logged);
    QCOMPARE(escapeControlChars(text), logged);
}

// These tests need no window system, so a QCoreApplication is enough;
// resourcesDirFollowsEnvironment() relies on it for applicationDirPath().
QTEST_GUILESS_MAIN(TestCommonFunc)
#include "tst_commonfunc.moc"
