// The upgrade parameters as res/config.ini gives them: the bound on simultaneous upgrades, the time
// window's defaults and parsing, the flags; and the record's trip through a queued connection.

#include "common/common_func.h"
#include "support/testenv.h"
#include "support/testwaits.h"
#include "upgrade/ugd_metaTypes.h"
#include "upgrade/ugd_upgParamCfg.h"

#include <QSettings>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// Writes settings to the configuration file and then constructs a CUpgParamCfg, whose default
// constructor loads them, so a setting must be stored before the record is made. A setting lives
// in a group of its own name, for example ThreadCount/ThreadCount, and an invalid QVariant removes
// the group, which is how a row asks for a missing key. The local QSettings object writes its
// changes out when it is destroyed at the end of the helper. The last case loads nothing of
// interest and instead sends a filled record from a relay on the test's thread to a sink on
// another.
void writeSetting(const QString &key, const QVariant &value)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(key + QLatin1Char('/') + key, value);
    else
        settings.remove(key);
}

// Sends the record through a queued signal to an object on another thread.
class CParamRelay : public QObject
{
    Q_OBJECT
signals:
    void sigUpParamChanged(CUpgParamCfg param);
};

// Lives on the second thread in the test, so its slot runs there and not on the thread that sends.
class CParamSink : public QObject
{
    Q_OBJECT
public slots:
    void slotUpParamChanged(CUpgParamCfg param)
    {
        // Stored before the signal goes out, so whoever is told of the arrival finds the record
        // complete.
        received = param;
        emit sigReceived();
    }
signals:
    void sigReceived();

public:
    // Written on the sink's thread without a lock; the test reads it only after that thread has
    // ended.
    CUpgParamCfg received;
};

} // namespace

class TestUpgParamCfg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void threadCountIsClampedToItsBound_data();
    void threadCountIsClampedToItsBound();
    void windowTimesFollowTheStoredTexts_data();
    void windowTimesFollowTheStoredTexts();
    void missingFlagsReadFalseAndStoredOnesAreTaken();
    void queuedSignalCarriesEveryField();

private:
    // Made anew for each data row, so that settings stored by one row are not found by the next.
    std::unique_ptr<CTestAppDir> m_appDir;
};

void TestUpgParamCfg::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
}

void TestUpgParamCfg::cleanup()
{
    m_appDir.reset();
}

// The accepted range is 1 to 60: 75 comes down to 60, while 0 and -4 go up to 1. Text that is no
// number and a missing key both load as 1.
void TestUpgParamCfg::threadCountIsClampedToItsBound_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("in range") << QVariant(33) << 33;
    QTest::newRow("lowest") << QVariant(1) << 1;
    QTest::newRow("highest") << QVariant(60) << 60;
    QTest::newRow("above the bound") << QVariant(75) << 60;
    QTest::newRow("zero") << QVariant(0) << 1;
    QTest::newRow("negative") << QVariant(-4) << 1;
    QTest::newRow("not a number") << QVariant(QStringLiteral("many")) << 1;
    QTest::newRow("missing") << QVariant() << 1;
}

void TestUpgParamCfg::threadCountIsClampedToItsBound()
{
    QFETCH(QVariant, stored);
    QFETCH(int, loaded);
    writeSetting(QStringLiteral("ThreadCount"), stored);
    QCOMPARE(CUpgParamCfg().nThreadCount, loaded);
    // Checks the clamp by itself with the same expectation. toInt() gives 0 for the text many and
    // for an invalid variant, and 0 is raised to 1, so these rows agree with the loaded record.
    QCOMPARE(CUpgParamCfg::clampThreadCount(stored.toInt()), loaded);
}

void TestUpgParamCfg::windowTimesFollowTheStoredTexts_data()
{
    const QDate today = QDate::currentDate();
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDateTime>("loadedStart");
    QTest::addColumn<QDateTime>("loadedEnd");
    QTest::newRow("both given") << "2031-05-06 07:08"
                                << "2031-05-06 22:30" << QDateTime(QDate(2031, 5, 6), QTime(7, 8))
                                << QDateTime(QDate(2031, 5, 6), QTime(22, 30));
    // One missing time discards the other as well: the stored start of 07:08 is not kept, and the
    // window becomes the whole of today, from 00:00 to 23:59.
    QTest::newRow("end empty") << "2031-05-06 07:08" << QString() << QDateTime(today, QTime(0, 0))
                               << QDateTime(today, QTime(23, 59));
    QTest::newRow("start empty") << QString() << "2031-05-06 22:30" << QDateTime(today, QTime(0, 0))
                                 << QDateTime(today, QTime(23, 59));
    // Start-up repairs a time with seconds; a record loaded before that keeps it invalid.
    QTest::newRow("with seconds") << "2031-05-06 07:08:09"
                                  << "2031-05-06 22:30" << QDateTime() << QDateTime(QDate(2031, 5, 6), QTime(22, 30));
    // Text that cannot be parsed gives an invalid time and not the default window, which applies
    // only when a time is missing. Each time is judged alone: in the row above, the end stays
    // valid beside an invalid start.
    QTest::newRow("not a time") << "soon"
                                << "later" << QDateTime() << QDateTime();
}

void TestUpgParamCfg::windowTimesFollowTheStoredTexts()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QDateTime, loadedStart);
    QFETCH(QDateTime, loadedEnd);
    // An empty column removes the key instead of storing an empty text.
    writeSetting(QStringLiteral("UpgradeStartTime"), start.isEmpty() ? QVariant() : QVariant(start));
    writeSetting(QStringLiteral("UpgradeEndTime"), end.isEmpty() ? QVariant() : QVariant(end));
    const CUpgParamCfg param;
    // Validity is compared first and the value only where one is expected, so an invalid time is
    // judged by its state alone.
    QCOMPARE(param.oStartTime.isValid(), loadedStart.isValid());
    QCOMPARE(param.oEndTime.isValid(), loadedEnd.isValid());
    if (loadedStart.isValid())
        QCOMPARE(param.oStartTime, loadedStart);
    if (loadedEnd.isValid())
        QCOMPARE(param.oEndTime, loadedEnd);
}

void TestUpgParamCfg::missingFlagsReadFalseAndStoredOnesAreTaken()
{
    // Loaded before anything is written in this case, so all four settings are missing from the
    // file.
    const CUpgParamCfg empty;
    QVERIFY(!empty.bTimeEnable);
    QVERIFY(!empty.bTaskEnable);
    QVERIFY(!empty.bAutoCheck);
    QVERIFY(empty.strOnlinePath.isEmpty());

    // The three flags are stored in different forms, as a boolean, as text and as the number 1,
    // and each must read as true.
    writeSetting(QStringLiteral("UpgradeTimeEnable"), true);
    writeSetting(QStringLiteral("UpgradeTaskEnable"), QStringLiteral("true"));
    writeSetting(QStringLiteral("UpgradeAutoCheck"), 1);
    writeSetting(QStringLiteral("UpgradeOnlinePath"), QStringLiteral("/srv/packages"));
    const CUpgParamCfg set;
    QVERIFY(set.bTimeEnable);
    QVERIFY(set.bTaskEnable);
    QVERIFY(set.bAutoCheck);
    QCOMPARE(set.strOnlinePath, QStringLiteral("/srv/packages"));
}

void TestUpgParamCfg::queuedSignalCarriesEveryField()
{
    // A queued connection copies its arguments through the metatype system and finds the type by
    // name, so the record must be registered before the signal is sent.
    registerUpgradeMetaTypes();
    QVERIFY(QMetaType::type("CUpgParamCfg") != QMetaType::UnknownType);
    QThread thread;
    CParamSink sink;
    sink.moveToThread(&thread);
    thread.start();
    CParamRelay relay;
    // The signatures are matched as text at run time, so the type name must be spelled as it was
    // registered; connect() returns false when they do not match.
    QVERIFY(connect(&relay, SIGNAL(sigUpParamChanged(CUpgParamCfg)), &sink, SLOT(slotUpParamChanged(CUpgParamCfg)),
                    Qt::QueuedConnection));
    // The slot runs on the sink's thread and may finish before the wait starts: a flag, not a spy's
    // wait (which only counts arrivals after it starts), and the thread is stopped before any check.
    std::atomic<bool> arrived{false};
    // The direct connection sets the flag on the sink's thread while the test's thread polls it,
    // which is why the flag is atomic.
    connect(
        &sink, &CParamSink::sigReceived, &sink, [&arrived]() { arrived = true; }, Qt::DirectConnection);

    CUpgParamCfg sent;
    // The values differ from what a record loads from an empty configuration, such as a count of 1
    // and flags that are false, so a field lost on the way would show up as its default.
    sent.nThreadCount = 17;
    sent.bTimeEnable = true;
    sent.oStartTime = QDateTime(QDate(2030, 1, 2), QTime(3, 4));
    sent.oEndTime = QDateTime(QDate(2030, 1, 2), QTime(5, 6));
    sent.strOnlinePath = QStringLiteral("/data/pkg");
    sent.bTaskEnable = true;
    sent.bAutoCheck = true;
    emit relay.sigUpParamChanged(sent);
    const bool delivered = QTest::qWaitFor([&arrived]() { return arrived.load(); }, kTestWaitMs);
    // After wait() returns, the slot can no longer run, so the sink's record can be read here
    // without a lock and the thread object is no longer running when it is destroyed.
    thread.quit();
    thread.wait();
    QVERIFY(delivered);
    const CUpgParamCfg &got = sink.received;
    QCOMPARE(got.nThreadCount, 17);
    QVERIFY(got.bTimeEnable);
    QCOMPARE(got.oStartTime, sent.oStartTime);
    QCOMPARE(got.oEndTime, sent.oEndTime);
    QCOMPARE(got.strOnlinePath, sent.strOnlinePath);
    QVERIFY(got.bTaskEnable);
    QVERIFY(got.bAutoCheck);
}

QTEST_GUILESS_MAIN(TestUpgParamCfg)
#include "tst_upgparamcfg.moc"
