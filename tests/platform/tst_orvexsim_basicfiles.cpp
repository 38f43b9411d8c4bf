// The stand-in SDK's calls of the basic settings and maintenance files: the password change checks
// the current password, the named settings are kept, the diagnosis package is packed and written to
// a real file, and configuration files round-trip plain and protected.

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// "packPolls": 2 makes the diagnosis package answer two status queries as unfinished before it is
// ready. The second device turns file protection off, so that setting a file password can be
// refused.
const char kFleet[] = R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 2, "serial": "SN10", "maintenance": {"packPolls": 2}},
    {"ip": "127.0.1.11", "type": 2, "maintenance": {"fileProtection": false}}
  ]
})";

// The password can be given so that a test can log in again after changing it.
ORVEX_HANDLE login(const char *ip, const char *password = "123456")
{
    return ORVEX_Login(ip, 80, "admin", password, nullptr);
}

// The record has a fixed size with each text at its own offset. It starts as zeros, and each text
// must fit its field together with its terminator.
QByteArray passwordRecord(const char *user, const char *newPassword, const char *oldPassword)
{
    QByteArray rec(ORVEX_PASSWORD_RECORD_SIZE, '\0');
    std::strcpy(rec.data() + ORVEX_PSWD_OFF_USER, user);
    std::strcpy(rec.data() + ORVEX_PSWD_OFF_NEW, newPassword);
    std::strcpy(rec.data() + ORVEX_PSWD_OFF_OLD, oldPassword);
    return rec;
}

} // namespace

class TestOrvexSimBasicFiles : public QObject
{
    Q_OBJECT
private slots:
    // Reloads the fleet before each data row. The first password row changes the password to
    // "n3w", and the next row logs in with "123456" again, so it depends on this load.
    void init() { QVERIFY(ORVEX_Sim_LoadFleetJson(kFleet, int(sizeof(kFleet) - 1)) == 1); }

    void passwordChangeNeedsTheCurrentPassword_data();
    void passwordChangeNeedsTheCurrentPassword();
    void namedSettingsAreKept();
    void diagnosisPackageIsWrittenOnceReady();
    void configurationFilesRoundTrip();
};

// The error column matters only in the refused rows; the 0 in the first row is not compared.
void TestOrvexSimBasicFiles::passwordChangeNeedsTheCurrentPassword_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("oldPassword");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<ULONG>("error");
    QTest::newRow("current password") << QByteArray("admin") << QByteArray("123456") << true << ULONG(0);
    // "12345" is the beginning of the real password, so a check that compared only the characters
    // given would wrongly accept it.
    QTest::newRow("wrong password") << QByteArray("admin") << QByteArray("12345") << false
                                    << ULONG(ORVEX_ERR_USER_PASSWORD);
    // The password is right but the user is not the one logged in, and the error is the same as
    // for a wrong password.
    QTest::newRow("other user") << QByteArray("guest") << QByteArray("123456") << false
                                << ULONG(ORVEX_ERR_USER_PASSWORD);
}

void TestOrvexSimBasicFiles::passwordChangeNeedsTheCurrentPassword()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, oldPassword);
    QFETCH(bool, taken);
    QFETCH(ULONG, error);
    ORVEX_HANDLE h = login("127.0.1.10");
    QVERIFY(h);
    const QByteArray rec = passwordRecord(user.constData(), "n3w", oldPassword.constData());
    QCOMPARE(ORVEX_ModifyPassword(h, rec.constData()) == 1, taken);
    if (!taken)
        QCOMPARE(ORVEX_GetLastError(), error);
    ORVEX_Logout(h);
    // The return value alone does not show what was stored. Logging in again does: with the new
    // password after a change, with the old one after a refusal.
    ORVEX_HANDLE again = login("127.0.1.10", taken ? "n3w" : "123456");
    QVERIFY(again);
    ORVEX_Logout(again);
}

void TestOrvexSimBasicFiles::namedSettingsAreKept()
{
    ORVEX_HANDLE h = login("127.0.1.10");
    // The record is filled with one letter because only its bytes matter here: they must come back
    // unchanged.
    QByteArray time(ORVEX_TIME_CFG_SIZE, 'T');
    QVERIFY(ORVEX_SetSystemTimeCfg(h, time.constData()));
    QByteArray read(ORVEX_TIME_CFG_SIZE, '\0');
    QVERIFY(ORVEX_GetSystemTimeCfg(h, read.data()));
    QCOMPARE(read, time);
    QVERIFY(ORVEX_SetAuthModeInfo(h, 0, 2));
    // Starts at -1, so the 2 compared below must have come from the call.
    INT32 mode = -1;
    QVERIFY(ORVEX_GetAuthModeInfo(h, 0, &mode));
    QCOMPARE(mode, 2);
    QByteArray entry(sizeof(ORVEX_CONTAINER_INFO_S), '\0');
    ORVEX_FORMAT_CONTAINER_INFO_S request{};
    // An empty request, with a count of 0 and no entries, is refused as a bad parameter; the same
    // request with one entry then passes.
    QVERIFY(!ORVEX_FormatContainers(h, &request));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_PARAM));
    request.ulNum = 1;
    // The request only points to the entry, so the byte array must live until the call is done.
    request.pstContainerInfo = reinterpret_cast<LPORVEX_CONTAINER_INFO_S>(entry.data());
    QVERIFY(ORVEX_FormatContainers(h, &request));
    ORVEX_Logout(h);
    const QByteArray snmp(ORVEX_SNMP_CFG_SIZE, 'S');
    // The handle was logged out just above on purpose: a setting sent through it must be refused
    // as an invalid handle.
    QVERIFY(!ORVEX_SetSNMPInfo(h, snmp.constData()));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_INVALID_HANDLE));
}

// Follows the order a client needs: get the URL, ask for the state until the package is ready,
// then download with a record that names the URL, the kind and the target path.
void TestOrvexSimBasicFiles::diagnosisPackageIsWrittenOnceReady()
{
    QTemporaryDir dir;
    ORVEX_HANDLE h = login("127.0.1.10");
    char url[ORVEX_DIAG_URL_LEN] = {};
    QVERIFY(ORVEX_GetSysDiagnosisFileUrl(h, 0, url));
    // The package id at the end is the device's serial number, and the status queries below use
    // the same id.
    QCOMPARE(QByteArray(url), QByteArray("http://127.0.1.10/cgi-bin/diagnosis?packid=SN10"));

    QByteArray record(ORVEX_DOWNLOAD_INFO_SIZE, '\0');
    std::strcpy(record.data() + ORVEX_DOWNLOAD_OFF_URL, url);
    const int32_t kind = 1;
    std::memcpy(record.data() + ORVEX_DOWNLOAD_OFF_KIND, &kind, 4);
    // The path has no extension; the download adds ".tgz", which is why the file is looked for
    // under that name.
    const QByteArray base = dir.filePath(QStringLiteral("pkg")).toUtf8();
    std::strcpy(record.data() + ORVEX_DOWNLOAD_OFF_PATH, base.constData());
    // Not packed yet: nothing to fetch.
    QVERIFY(!ORVEX_DownloadFileStream(h, record.data()));

    INT32 state = -1;
    // A query for an unknown id is refused and does not count as a poll: the next two queries for
    // SN10 still give 1, and the third gives ready.
    QVERIFY(!ORVEX_QueryPackStatus(h, "other", &state));
    QVERIFY(ORVEX_QueryPackStatus(h, "SN10", &state));
    QCOMPARE(state, 1);
    QVERIFY(ORVEX_QueryPackStatus(h, "SN10", &state));
    QCOMPARE(state, 1);
    QVERIFY(ORVEX_QueryPackStatus(h, "SN10", &state));
    QCOMPARE(state, ORVEX_PACK_READY);
    QVERIFY(ORVEX_DownloadFileStream(h, record.data()));
    const QString package = QString::fromUtf8(base) + QStringLiteral(".tgz");
    QVERIFY(QFile::exists(package));
    // A real gzip-compressed tar that any archive tool opens: identity, log and settings.
    QProcess tar;
    // Needs a tar program on the search path. Listing the archive checks both the compression and
    // the file order.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), package});
    QVERIFY(tar.waitForFinished(10000));
    QCOMPARE(tar.exitCode(), 0);
    // The output ends with a line break, which would leave an empty last entry without
    // SkipEmptyParts.
    QCOMPARE(QString::fromUtf8(tar.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
             (QStringList{"diagnosis/device_info.txt", "diagnosis/system.log", "diagnosis/config.json"}));
    // The O option writes the file to standard output, so nothing is unpacked to disk.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzOf"), package, QStringLiteral("diagnosis/device_info.txt")});
    QVERIFY(tar.waitForFinished(10000));
    QCOMPARE(tar.exitCode(), 0);
    const QString info = QString::fromUtf8(tar.readAllStandardOutput());
    QVERIFY2(info.contains(QStringLiteral("Serial number: SN10\n")) &&
                 info.contains(QStringLiteral("IP address: 127.0.1.10\n")),
             qPrintable(info));
    ORVEX_Logout(h);
}

void TestOrvexSimBasicFiles::configurationFilesRoundTrip()
{
    QTemporaryDir dir;
    const QByteArray plain = dir.filePath(QStringLiteral("plain")).toUtf8();
    const QByteArray locked = dir.filePath(QStringLiteral("locked")).toUtf8();
    ORVEX_HANDLE h = login("127.0.1.10");
    QVERIFY(ORVEX_GetConfigFile(h, plain.constData()));
    // A protected export needs the password first.
    QVERIFY(!ORVEX_GetConfigFile_V30(h, locked.constData()));
    // The password is stored by this call and used by the later V30 calls, so setting another one
    // changes how the next import is read.
    QVERIFY(ORVEX_SetConfigFileKey(h, "pw"));
    QVERIFY(ORVEX_GetConfigFile_V30(h, locked.constData()));

    QVERIFY(ORVEX_SetConfigFile(h, plain.constData()));
    // A protected file is refused by the plain import even though the right password is set at
    // this point.
    QVERIFY(!ORVEX_SetConfigFile(h, locked.constData()));
    QVERIFY(ORVEX_SetConfigFileKey(h, "wrong"));
    QVERIFY(!ORVEX_SetConfigFile_V30(h, locked.constData()));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_USER_PASSWORD));
    QVERIFY(ORVEX_SetConfigFileKey(h, "pw"));
    QVERIFY(ORVEX_SetConfigFile_V30(h, locked.constData()));
    INT32 imports = 0;
    UINT32 n = 0;
    // The number of imports is read like a configuration record. It is 2, one plain and one
    // protected, so the two refused imports were not counted.
    QVERIFY(ORVEX_GetDevConfig(h, 0, ORVEX_SIM_RECORD_IMPORTS, &imports, 4, &n));
    QCOMPARE(imports, 2);
    ORVEX_Logout(h);

    ORVEX_HANDLE unprotected = login("127.0.1.11");
    // With "fileProtection": false the refusal comes when the password is set, before any file is
    // involved.
    QVERIFY(!ORVEX_SetConfigFileKey(unprotected, "pw"));
    QCOMPARE(ORVEX_GetLastError(), ULONG(ORVEX_ERR_NOT_SUPPORTED));
    ORVEX_Logout(unprotected);
}

// Needs no display, though the diagnosis test does start an outside program.
QTEST_GUILESS_MAIN(TestOrvexSimBasicFiles)
#include "tst_orvexsim_basicfiles.moc"
