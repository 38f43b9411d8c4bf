// The maintenance-file jobs of the configuration engine against the stand-in fleet: the diagnosis
// export with its poll and its deadline, configuration export and import, plain and protected, the
// names of the files written, and the order in which waiting transfers start.

#include "common/vx_customizedProduct.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "support/enginefixture.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

// Stands in for the page that sends maintenance requests. It has no logic: tests emit its
// overloaded signals, and startEngine connects them to the engine's slots. The argument list alone
// selects the job, so a kind number with a path, a path with a password, and a folder with or
// without a password reach different slots. The bean travels as a non-const reference, so the
// caller's object must outlive the emit.
class CPageStub : public QObject
{
    Q_OBJECT
signals:
    void sigDevMtn(ULONG ulKind, QString strPath, CUIDeviceBean &oBean);
    void sigDevMtn(QString strPath, QString strPassword, CUIDeviceBean &oBean);
    void sigDevMtnExport(QString strFolder, CUIDeviceBean &oBean);
    void sigDevMtnExport(QString strFolder, QString strPassword, CUIDeviceBean &oBean);
};

// Prepares a bean that counts as logged in but gets no session handle here; runOne or the test
// sets m_lpUserID from devLogin. The model goes into both model fields, and the export cases
// expect it at the front of the file name.
CUIDeviceBean beanFor(const QString &ip, qint64 type = 2, const QString &model = QString())
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_strModel = model;
    bean.m_strModelFull = model;
    bean.m_nLoginState = 1;
    return bean;
}

// Asks the simulated device itself how many imports it took, so a test need not rely on the status
// the engine reports. It uses a session of its own, and -1 for a failed login cannot be mistaken
// for "no import", which is 0.
int importsTaken(const QString &ip)
{
    void *h = devLogin(beanFor(ip));
    if (!h)
        return -1;
    int32_t count = 0;
    UINT32 n = 0;
    // The 4 is the size in bytes of count, the int32_t that receives the answer.
    ORVEX_GetDevConfig(h, 0, ORVEX_SIM_RECORD_IMPORTS, &count, 4, &n);
    ORVEX_Logout(h);
    return count;
}

// Writes a configuration file of the device with the stand-in itself, protected when a key is given.
bool writeConfigFile(const QString &ip, const QString &path, const QByteArray &key = QByteArray())
{
    // The file is made in a separate session that is closed again before returning, so no key set
    // here is carried into the session that the engine's job uses later.
    void *h = devLogin(beanFor(ip));
    if (!h)
        return false;
    const QByteArray p = path.toUtf8();
    // The SDK calls count as successful only when they return 1. With a key, the && stops after a
    // refused key, so the V30 export is not attempted without protection in place.
    bool ok = false;
    if (key.isEmpty())
        ok = ORVEX_GetConfigFile(h, p.constData()) == 1;
    else
        ok = ORVEX_SetConfigFileKey(h, key.constData()) == 1 && ORVEX_GetConfigFile_V30(h, p.constData()) == 1;
    ORVEX_Logout(h);
    return ok;
}

} // namespace

// Qt Test runs init and cleanup around each data row, not just around each function. A row
// therefore starts with a freshly loaded fleet, an empty output folder and a new engine, and the
// import counts compared below do not build up from row to row.
class TestMaintJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void diagnosisExport_data();
    void diagnosisExport();
    void configExportNames_data();
    void configExportNames();
    void protectedExport_data();
    void protectedExport();
    void customizedBuildExportsIntoAddressFolder();
    void protectedImport_data();
    void protectedImport();
    void plainImportOfAnotherModelIsRefusedWithItsReason();
    void queuedProtectedImportsKeepTheirPassword();
    void protectedExportsRunOneAtATime();
    void unknownMaintenanceKindStillReports();
    void filePasswordKeepsEveryCharacter();

private:
    void startEngine();
    // Logs the device in, sends it through the engine by the call given and waits for its result.
    CUIDeviceBean runOne(CUIDeviceBean bean, const std::function<void(CUIDeviceBean &)> &send, bool login = true);

    // Lives for the whole run, whereas the output folder and the rig below are renewed for each
    // test.
    CEngineTestEnv m_env;
    std::unique_ptr<QTemporaryDir> m_out;
    CEngineRig<CPageStub, CEngineRecorder> m_rig;
};

void TestMaintJobs::initTestCase()
{
    m_env.setUp();
    // Set once, before the first engine exists. The device that never finishes packing must reach
    // the deadline within the 10 seconds runOne waits, or the test would get an empty bean instead
    // of the failure status.
    CCfgCenterThread::setPackPollTiming(5, 400);
}

void TestMaintJobs::cleanupTestCase()
{
    m_env.tearDown();
}

void TestMaintJobs::init()
{
    // The fleet of the single-device cases, with the maintenance behaviour of each device.
    QVERIFY(loadSimFleet(testDataFile(QStringLiteral("maintfleet.json"))));
    m_out = std::make_unique<QTemporaryDir>();
    // Exports go into a subfolder rather than the temporary folder itself, so a file name that
    // climbs out with ".." lands where configExportNames can still find it.
    QVERIFY(QDir().mkpath(m_out->filePath(QStringLiteral("chosen"))));
    // The returned text is dropped here. What a test gets from its own later call is then judged
    // as the log of that test.
    m_env.newLogText();
    startEngine();
}

void TestMaintJobs::cleanup()
{
    // The engine stops before the folder is deleted, so a job still running does not lose its
    // target while it writes. Qt Test calls cleanup after a failed check as well, so this order
    // also holds for tests that end early.
    m_rig.stop();
    m_out.reset();
}

void TestMaintJobs::startEngine()
{
    // The rig must be created first, because the connections need its page and engine, and it is
    // started only after all four connections are made.
    m_rig.create();
    // The signals and slots are overloaded, so the written signature picks the pair. Qt resolves
    // such strings at run time and merely returns false on a mismatch; QVERIFY turns a changed
    // parameter type into a test failure instead of a request nobody receives.
    QVERIFY(connect(m_rig.page(), SIGNAL(sigDevMtn(ULONG, QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyDeviceMtn(ULONG, QString, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigDevMtn(QString, QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyDeviceMtn(QString, QString, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigDevMtnExport(QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyDeviceMtnExport(QString, CUIDeviceBean &))));
    QVERIFY(connect(m_rig.page(), SIGNAL(sigDevMtnExport(QString, QString, CUIDeviceBean &)), m_rig.engine(),
                    SLOT(onReadyDeviceMtnExport(QString, QString, CUIDeviceBean &))));
    m_rig.start();
}

// The bean is a copy, and send receives a reference to that copy, which stays alive until the
// result has arrived or the wait has run out. The recorder must hold no earlier result on entry,
// so a test that calls this twice has to clear it in between.
CUIDeviceBean TestMaintJobs::runOne(CUIDeviceBean bean, const std::function<void(CUIDeviceBean &)> &send, bool login)
{
    // With login false the handle stays as beanFor left it, which is how the "no login" row
    // reaches the engine without a session.
    if (login)
        bean.m_lpUserID = devLogin(bean);
    send(bean);
    // Waiting this way keeps the event loop turning, so queued signals are still delivered. On a
    // timeout the caller gets a default bean, whose status the following comparison then checks.
    if (!QTest::qWaitFor([&] { return m_rig.recorder()->count() >= 1; }, 10000))
        return CUIDeviceBean();
    // The session is closed only after the result is in, because the job works with this handle
    // while it runs.
    if (bean.m_lpUserID)
        ORVEX_Logout(bean.m_lpUserID);
    QMutexLocker lock(&m_rig.recorder()->mutex);
    // Looks up the first result under the address that was sent. A result filed under another
    // address is not taken for it; the lookup then yields a default bean.
    return m_rig.recorder()->results.value(bean.m_strIP).value(0);
}

void TestMaintJobs::diagnosisExport_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<bool>("login");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("logLine");
    // This address appears again in the "no login" row, where only the login flag differs. That
    // shows the failure there comes from the absent session and not from the device.
    QTest::newRow("polled until packed") << "127.0.1.10" << true << qint64(OPERATE_EXPORT_SUCCEED) << QString();
    QTest::newRow("address without pack id mark")
        << "127.0.1.17" << true << qint64(OPERATE_EXPORT_SUCCEED) << QString();
    QTest::newRow("packing failed") << "127.0.1.13" << true << qint64(OPERATE_EXPORT_FAILED)
                                    << "127.0.1.13 ORVEX_QueryPackStatus failed,ErrorCode:0";
    QTest::newRow("never packed ends at the deadline")
        << "127.0.1.14" << true << qint64(OPERATE_EXPORT_FAILED) << "127.0.1.14 ORVEX_QueryPackStatus still packing";
    QTest::newRow("address on another host")
        << "127.0.1.15" << true << qint64(OPERATE_EXPORT_FAILED) << "127.0.1.15 diagnosis address refused";
    QTest::newRow("address not http") << "127.0.1.16" << true << qint64(OPERATE_EXPORT_FAILED)
                                      << "127.0.1.16 diagnosis address refused";
    QTest::newRow("nothing written") << "127.0.1.18" << true << qint64(OPERATE_EXPORT_FAILED)
                                     << "127.0.1.18 ORVEX_ExportDiag failed,ErrorCode:0";
    // The expected log line has no SDK function or error code in it, unlike the rows where an SDK
    // call fails.
    QTest::newRow("no login") << "127.0.1.10" << false << qint64(OPERATE_EXPORT_FAILED)
                              << "127.0.1.10 diagnosis export without a login";
}

// Runs one row: kind 0 with a folder as the path asks for the diagnosis export. Final status,
// interim reports, files left behind and log text are checked separately, so a job that reports
// failure but leaves a file behind does not pass.
void TestMaintJobs::diagnosisExport()
{
    QFETCH(QString, ip);
    QFETCH(bool, login);
    QFETCH(qint64, status);
    QFETCH(QString, logLine);
    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    const CUIDeviceBean got = runOne(
        beanFor(ip), [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(0, folder, b); }, login);
    QCOMPARE(got.m_lOperateStatus, status);
    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        // The comparison is with a list of one entry, so a second "exporting" report would fail as
        // well. It holds for the failing rows too, including the one without a login.
        QCOMPARE(m_rig.recorder()->updates.value(ip), QList<qint64>{OPERATE_EXPORTING});
        QCOMPARE(m_rig.recorder()->flags.value(ip), QList<bool>{false});
    }
    const QStringList files = QDir(folder).entryList(QDir::Files);
    if (status == OPERATE_EXPORT_SUCCEED) {
        QCOMPARE(files.size(), 1);
        const QRegularExpression name(QRegularExpression::escape(ip) + QStringLiteral("_MaintainInfo_\\d{14}\\.tgz"));
        QVERIFY2(name.match(files.first()).hasMatch(), qPrintable(files.first()));
    } else {
        // Whatever the reason for the failure, the chosen folder must be left without a file.
        QVERIFY2(files.isEmpty(), qPrintable(files.join(',')));
    }
    const QString log = m_env.newLogText();
    // A successful row allows no "ERROR" in the log at all, while a failing row only needs its own
    // line to be present among others.
    if (logLine.isEmpty())
        QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
    else
        QVERIFY2(log.contains(logLine), qPrintable(log));
}

void TestMaintJobs::configExportNames_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("file");
    // The expected name is model, address and "config" joined by underscores. The extension
    // follows the device: .tgz for the type 2 rows, .xml for the type 101 rows.
    QTest::newRow("camera") << "127.0.1.10" << qint64(2) << "CAM-1"
                            << "CAM-1_127.0.1.10_config.tgz";
    QTest::newRow("recorder") << "127.0.1.11" << qint64(101) << "NVR-8"
                              << "NVR-8_127.0.1.11_config.xml";
    // Only the slash is replaced, the dots stay: "../x" becomes ".._x". Used unchanged, it would
    // lead out of the chosen folder into its parent.
    QTest::newRow("model climbing out") << "127.0.1.10" << qint64(2) << "../x"
                                        << ".._x_127.0.1.10_config.tgz";
    // The C++ literal stands for a/b\c d, so slash, backslash and space each turn into one
    // underscore.
    QTest::newRow("model with separators") << "127.0.1.10" << qint64(2) << "a/b\\c d"
                                           << "a_b_c_d_127.0.1.10_config.tgz";
    // "@", on which spreadsheets and some file shares trip, is not kept either.
    QTest::newRow("model with @") << "127.0.1.11" << qint64(101) << "NVR-T20@R4"
                                  << "NVR-T20_R4_127.0.1.11_config.xml";
}

void TestMaintJobs::configExportNames()
{
    QFETCH(QString, ip);
    QFETCH(qint64, type);
    QFETCH(QString, model);
    QFETCH(QString, file);
    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    const CUIDeviceBean got =
        runOne(beanFor(ip, type, model), [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtnExport(folder, b); });
    QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    // QDir::Hidden is needed for the "../x" row: its file name starts with a dot, which counts as
    // hidden on Unix, and the listing would otherwise be empty there.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    // Nothing was written beside the chosen folder.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMaintJobs::protectedExport_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("logLine");
    // A protected file has an extension of its own, which the import recognises.
    QTest::newRow("protected") << "127.0.1.10" << qint64(OPERATE_EXPORT_SUCCEED) << "CAM-1_127.0.1.10_config.enc"
                               << QString();
    // The same request ends differently here: the device answers that protection is not supported,
    // the engine logs code 8 and still succeeds with a plain .tgz. The next row shows that another
    // kind of refusal gets no such fallback.
    QTest::newRow("no file protection exports plain")
        << "127.0.1.12" << qint64(OPERATE_EXPORT_SUCCEED) << "CAM-1_127.0.1.12_config.tgz"
        << "127.0.1.12 Not Supported:8";
    QTest::newRow("password refused otherwise")
        << "127.0.1.19" << qint64(OPERATE_EXPORT_FAILED) << QString() << QString();
}

void TestMaintJobs::protectedExport()
{
    QFETCH(QString, ip);
    QFETCH(qint64, status);
    QFETCH(QString, file);
    QFETCH(QString, logLine);
    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    const CUIDeviceBean got = runOne(beanFor(ip, 2, QStringLiteral("CAM-1")), [&](CUIDeviceBean &b) {
        emit m_rig.page()->sigDevMtnExport(folder, QStringLiteral("f1le-pw"), b);
    });
    QCOMPARE(got.m_lOperateStatus, status);
    // An empty file column has to become an empty list. QStringList{file} would hold one empty
    // name and never equal the listing of an empty folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files), file.isEmpty() ? QStringList() : QStringList{file});
    const QString log = m_env.newLogText();
    if (!logLine.isEmpty())
        QVERIFY2(log.contains(logLine), qPrintable(log));
    // Checked for all rows, whether the export succeeds, falls back or fails: the file password
    // must not appear in the log.
    QVERIFY(!log.contains(QLatin1String("f1le-pw")));
    // A refused password is reported through the status; the log must not carry it as an ERROR.
    if (status == OPERATE_EXPORT_FAILED)
        QVERIFY2(!log.contains(QLatin1String("ERROR")), qPrintable(log));
}

void TestMaintJobs::customizedBuildExportsIntoAddressFolder()
{
    // A re-branded build keeps each device's protected export in a folder named after its address.
    QTemporaryDir resources;
    // The product data is a process-wide singleton read by load(), so the test has to put back
    // both the variable and the loaded values before others run.
    const QByteArray previous = qgetenv("VANTIX_RESOURCES_DIR");
    qputenv("VANTIX_RESOURCES_DIR", resources.path().toUtf8());
    QVERIFY(QDir().mkpath(resources.filePath(QStringLiteral("res"))));
    QFile product(resources.filePath(QStringLiteral("res/product.xml")));
    QVERIFY(product.open(QIODevice::WriteOnly));
    product.write("<?xml version=\"1.0\"?><product><customized>1</customized></product>");
    // Closing writes the buffered text to disk; load() on the next line could otherwise read an
    // incomplete file.
    product.close();
    CCustomizedProduct::instance()->load();
    QCOMPARE(CCustomizedProduct::instance()->product().customized, 1);

    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    const CUIDeviceBean got = runOne(beanFor(QStringLiteral("127.0.1.10"), 2, QStringLiteral("CAM-1")),
                                     [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtnExport(folder, "k1", b); });

    // Restoring comes before the export result is checked. A failed QCOMPARE leaves the function
    // at once, and the later tests would then run with the customized product.
    qputenv("VANTIX_RESOURCES_DIR", previous);
    QVERIFY(product.remove());
    CCustomizedProduct::instance()->load();
    QCOMPARE(CCustomizedProduct::instance()->product().customized, 0);

    QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    QVERIFY(QFileInfo(folder + QStringLiteral("/127.0.1.10/127.0.1.10_config.enc")).isFile());
}

void TestMaintJobs::protectedImport_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("password");
    QTest::addColumn<qint64>("status");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("right password") << "127.0.1.11"
                                    << "k1" << qint64(OPERATE_IMPORT_SUCCEED) << QString();
    // The device's reason reaches the status, not only the log.
    QTest::newRow("wrong password") << "127.0.1.11"
                                    << "k2" << qint64(OPERATE_IMPORT_WRONG_PASSWORD)
                                    << "127.0.1.11 ORVEX_SetConfigFile_V30 failed,ErrorCode:2";
    QTest::newRow("file of another model")
        << "127.0.1.10"
        << "k1" << qint64(OPERATE_IMPORT_OTHER_MODEL) << "127.0.1.11 ORVEX_SetConfigFile_V30 failed,ErrorCode:10";
}

void TestMaintJobs::protectedImport()
{
    QFETCH(QString, writer);
    QFETCH(QString, password);
    QFETCH(qint64, status);
    QFETCH(QString, logLine);
    const QString file = m_out->filePath(QStringLiteral("protected_config.enc"));
    QVERIFY(writeConfigFile(writer, file, "k1"));
    const QString ip = QStringLiteral("127.0.1.11");
    const CUIDeviceBean got =
        runOne(beanFor(ip, 101), [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(file, password, b); });
    QCOMPARE(got.m_lOperateStatus, status);
    // The device's own count must agree with the status: one import after success, none after a
    // refusal.
    QCOMPARE(importsTaken(ip), status == OPERATE_IMPORT_SUCCEED ? 1 : 0);
    {
        QMutexLocker lock(&m_rig.recorder()->mutex);
        QCOMPARE(m_rig.recorder()->updates.value(ip), QList<qint64>{OPERATE_IMPORTING});
    }
    const QString log = m_env.newLogText();
    if (logLine.isEmpty())
        QVERIFY2(!log.contains(QLatin1String("ORVEX_SetConfigFile_V30 failed")), qPrintable(log));
    else
        QVERIFY2(log.contains(logLine), qPrintable(log));

    // A device without file protection refuses the password, and says so; no plain import follows.
    m_rig.recorder()->results.clear();
    // The recorder must be emptied before runOne is used again, or its wait would be met at once
    // by the first device's result.
    m_rig.recorder()->resultCount = 0;
    const CUIDeviceBean plain = runOne(beanFor(QStringLiteral("127.0.1.12")),
                                       [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(file, password, b); });
    QCOMPARE(plain.m_lOperateStatus, qint64(OPERATE_IMPORT_NO_FILE_PASSWORD));
    // The count proves that the engine did not retry without the password, which is the opposite
    // of the export, where a device without protection falls back to a plain file.
    QCOMPARE(importsTaken(QStringLiteral("127.0.1.12")), 0);
    QVERIFY(
        m_env.newLogText().contains(QLatin1String("127.0.1.12 ORVEX_SetConfigFileKey not supportedj ,ErrorCode:8")));
}

// Kind 1 with a file path is the plain import. The same file is sent first to a foreign device and
// then to its writer, so the refusal is shown to depend on the receiving device and not on a
// damaged file.
void TestMaintJobs::plainImportOfAnotherModelIsRefusedWithItsReason()
{
    const QString file = m_out->filePath(QStringLiteral("CAM-1_127.0.1.10_config.tgz"));
    QVERIFY(writeConfigFile(QStringLiteral("127.0.1.10"), file));
    const CUIDeviceBean other = runOne(beanFor(QStringLiteral("127.0.1.11"), 101),
                                       [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(1, file, b); });
    QCOMPARE(other.m_lOperateStatus, qint64(OPERATE_IMPORT_OTHER_MODEL));
    QCOMPARE(importsTaken(QStringLiteral("127.0.1.11")), 0);
    // The device that wrote it takes it back.
    m_rig.recorder()->results.clear();
    m_rig.recorder()->resultCount = 0;
    const CUIDeviceBean own = runOne(beanFor(QStringLiteral("127.0.1.10")),
                                     [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(1, file, b); });
    QCOMPARE(own.m_lOperateStatus, qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(importsTaken(QStringLiteral("127.0.1.10")), 1);
}

void TestMaintJobs::queuedProtectedImportsKeepTheirPassword()
{
    // 40 plain imports fill every place; 5 protected imports wait behind them and are started as the
    // plain ones end. Each must still be imported with its own file password.
    QJsonArray devices;
    for (int i = 0; i < 45; ++i)
        devices.append(
            QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.3.0.%1").arg(i + 1)}, {QStringLiteral("type"), 2}});
    // The latency of 40 ms makes the calls last long enough for the first imports to hold their
    // places while the others are requested.
    const QJsonObject fleet{{QStringLiteral("settings"), QJsonObject{{QStringLiteral("latencyMs"), 40}}},
                            {QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                                     {QStringLiteral("password"), "123456"}}},
                            {QStringLiteral("devices"), devices}};
    QVERIFY(loadSimFleet(QJsonDocument(fleet).toJson()));
    const QString plainFile = m_out->filePath(QStringLiteral("plain_config"));
    const QString keyFile = m_out->filePath(QStringLiteral("protected_config"));
    QVERIFY(writeConfigFile(QStringLiteral("127.3.0.1"), plainFile));
    QVERIFY(writeConfigFile(QStringLiteral("127.3.0.1"), keyFile, "k1"));

    // All beans are added and logged in before the first signal is sent. The signals pass
    // references into this list, and a later append could move its elements.
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < 45; ++i) {
        beans.append(beanFor(QStringLiteral("127.3.0.%1").arg(i + 1)));
        beans.last().m_lpUserID = devLogin(beans.last());
        QVERIFY(beans.last().m_lpUserID);
    }
    // Indexes 0 to 39 take the 40 places, and 40 to 44 have to wait. A waiting job that lost its
    // password or was started as a plain import would not end with the success status checked
    // below.
    for (int i = 0; i < 45; ++i) {
        if (i < 40)
            emit m_rig.page()->sigDevMtn(1, plainFile, beans[i]);
        else
            emit m_rig.page()->sigDevMtn(keyFile, QStringLiteral("k1"), beans[i]);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), 45, 20000);
    for (int i = 0; i < 45; ++i) {
        QCOMPARE(m_rig.recorder()->status(beans[i].m_strIP), qint64(OPERATE_IMPORT_SUCCEED));
        ORVEX_Logout(beans[i].m_lpUserID);
    }
    // The highest number of jobs seen running together must not pass 40, even while the waiting
    // ones move up.
    QVERIFY(m_rig.recorder()->maxRunning <= 40);
}

// Compares two rounds on the same three devices: protected exports must never overlap, plain ones
// must. The second round shows that the first was limited by the engine and not by slow requests.
void TestMaintJobs::protectedExportsRunOneAtATime()
{
    const char fleet[] = R"({"defaults": {"user": "admin", "password": "123456"},
      "devices": [{"ip": "127.0.1.10", "type": 2, "faults": {"latencyMs": 40}},
                  {"ip": "127.0.1.11", "type": 2, "faults": {"latencyMs": 40}},
                  {"ip": "127.0.1.12", "type": 2, "faults": {"latencyMs": 40}}]})";
    QVERIFY(loadSimFleet(fleet));
    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    QList<CUIDeviceBean> beans;
    for (int i = 0; i < 3; ++i) {
        beans.append(beanFor(QStringLiteral("127.0.1.1%1").arg(i), 2, QStringLiteral("M%1").arg(i)));
        beans.last().m_lpUserID = devLogin(beans.last());
    }
    for (CUIDeviceBean &bean : beans)
        emit m_rig.page()->sigDevMtnExport(folder, QStringLiteral("k1"), bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), 3, 10000);
    QCOMPARE(m_rig.recorder()->maxRunning, 1);
    for (CUIDeviceBean &bean : beans) {
        QCOMPARE(m_rig.recorder()->status(bean.m_strIP), qint64(OPERATE_EXPORT_SUCCEED));
        ORVEX_Logout(bean.m_lpUserID);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);

    // Plain exports start together.
    QMutexLocker lock(&m_rig.recorder()->mutex);
    // The peak is reset along with the results; it is 1 after the first round and has to be
    // measured afresh for the plain exports.
    m_rig.recorder()->maxRunning = 0;
    m_rig.recorder()->resultCount = 0;
    m_rig.recorder()->results.clear();
    // Released by hand because the lock would otherwise last to the end of the function and block
    // the recorder during the second round.
    lock.unlock();
    // All logged in first, so the three requests arrive together and only the engine decides the overlap.
    for (CUIDeviceBean &bean : beans)
        bean.m_lpUserID = devLogin(bean);
    for (CUIDeviceBean &bean : beans)
        emit m_rig.page()->sigDevMtnExport(folder, bean);
    QTRY_COMPARE_WITH_TIMEOUT(m_rig.recorder()->count(), 3, 10000);
    // Only "more than one" is required, since how many of the three overlap depends on timing.
    QVERIFY(m_rig.recorder()->maxRunning > 1);
    for (CUIDeviceBean &bean : beans)
        ORVEX_Logout(bean.m_lpUserID);
}

// Kind 2 is neither the diagnosis export (0) nor the plain import (1). The engine must still send
// a final result, because a page waiting for one would otherwise never learn that the job ended.
void TestMaintJobs::unknownMaintenanceKindStillReports()
{
    const CUIDeviceBean got = runOne(beanFor(QStringLiteral("127.0.1.10")), [&](CUIDeviceBean &b) {
        emit m_rig.page()->sigDevMtn(2, m_out->filePath(QStringLiteral("chosen")), b);
    });
    QCOMPARE(got.m_lOperateStatus, qint64(OPERATE_FAILED));
    QCOMPARE(m_rig.recorder()->flags.value(QStringLiteral("127.0.1.10")), QList<bool>{false});
    QVERIFY(m_env.newLogText().contains(QLatin1String("127.0.1.10 unknown maintenance kind 2")));
}

void TestMaintJobs::filePasswordKeepsEveryCharacter()
{
    // Two passwords that differ only in characters an 8-bit encoding lacks are two passwords: the file
    // exported with one is refused with the other.
    const QString key = QStringLiteral("k\u0915\U0001F511");
    // Both characters after the "k" are one code point higher than in key. In UTF-8 that changes
    // only the last byte of each, 95 to 96 and 91 to 92, so a conversion that loses even those
    // bytes makes the two passwords equal.
    const QString other = QStringLiteral("k\u0916\U0001F512");
    const QString folder = m_out->filePath(QStringLiteral("chosen"));
    const CUIDeviceBean exported =
        runOne(beanFor(QStringLiteral("127.0.1.10"), 2, QStringLiteral("CAM-1")),
               [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtnExport(folder, key, b); });
    QCOMPARE(exported.m_lOperateStatus, qint64(OPERATE_EXPORT_SUCCEED));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    // The name is taken from the folder listing, so this test does not depend on how export files
    // are named.
    QCOMPARE(files.size(), 1);
    const QString file = QDir(folder).filePath(files.first());
    // Taken back by the device that wrote it (a device takes only its own model's files).
    const QString ip = QStringLiteral("127.0.1.10");
    // Clears the recorder and sends one protected import of the exported file. The inner block
    // ends the lock before runOne starts, because runOne takes the same mutex to read the result.
    const auto import = [&](const QString &password) {
        {
            QMutexLocker lock(&m_rig.recorder()->mutex);
            m_rig.recorder()->results.clear();
            m_rig.recorder()->resultCount = 0;
        }
        return runOne(beanFor(ip, 2), [&](CUIDeviceBean &b) { emit m_rig.page()->sigDevMtn(file, password, b); })
            .m_lOperateStatus;
    };
    // The wrong password goes first, so the single import counted at the end must come from the
    // right one.
    QCOMPARE(import(other), qint64(OPERATE_IMPORT_WRONG_PASSWORD));
    QCOMPARE(import(key), qint64(OPERATE_IMPORT_SUCCEED));
    QCOMPARE(importsTaken(ip), 1);
}

// Starts the tests with a QCoreApplication, so they have an event loop but need no display. The
// moc output is included below because the Q_OBJECT classes are declared in this source file and
// not in a header.
QTEST_GUILESS_MAIN(TestMaintJobs)
#include "tst_maintjobs.moc"
