#pragma once

// What the tests of the configuration engine share: the test program's environment (application
// folder, log), the stand-in fleet and its devices, the engine on a thread of its own as the pages run
// it, and a recorder of the engine's per-device reports.

#include "config/thread_configuration.h"
#include "device/dev_deviceBean.h"
#include "support/logtail.h"
#include "support/testenv.h"

#include "orvexsdk.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <cstdint>
#include <memory>

class QThread;

// The environment of one test program: set up in initTestCase, torn down in cleanupTestCase.
class CEngineTestEnv
{
public:
    // The stand-in SDK must run in its test mode; a fresh application folder; the program's log
    // drained every 20 ms, so that a step reads its own log lines promptly.
    void setUp();
    void tearDown();

    // What the program's log gained since the last call.
    QString newLogText() { return m_logTail.newText(); }
    // The application folder of the test program (valid between setUp and tearDown).
    const CTestAppDir &appDir() const { return *m_appDir; }

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    CLogTail m_logTail;
};

// Loads the stand-in fleet from its JSON text; true when the stand-in took it.
bool loadSimFleet(const QByteArray &json);
// Loads these devices with the fleet's default login (admin / 123456) and, when given, its settings.
bool loadSimFleet(const QJsonArray &devices, const QJsonObject &settings = QJsonObject());
// A file of the test's data folder (VANTIX_TEST_DATA), or an empty array when it cannot be read.
QByteArray testDataFile(const QString &name);

// The stand-in's journal entries (ORVEX_Sim_SetJournal) since the last call.
QJsonArray takeSimJournal();
// The records that the entries write with the command (ORVEX_SetDevConfig), in order.
QList<QByteArray> writtenRecords(const QJsonArray &entries, int command);

// A device of the stand-in fleet as a page hands it to the engine: its address on port 80 with the
// fleet's default user, not logged in.
CUIDeviceBean simDevice(const QString &ip, qint64 type = 1, const QString &password = QStringLiteral("123456"));

// The record of the command (or ORVEX_SIM_RECORD_* number) that the stand-in device at ip keeps, read
// over a session of its own; empty when the login or the read failed.
QByteArray readSimRecord(const QString &ip, UINT32 command, int size, INT32 channel = 0,
                         const QString &password = QStringLiteral("123456"));
// Sets the record of the write command (or ORVEX_SIM_RECORD_* number, whose record is stored as it
// stands) on the stand-in device at ip over a session of its own; false when the login or the write
// failed.
bool writeSimRecord(const QString &ip, UINT32 command, const QByteArray &record, INT32 channel = 0);
// Where a record a batch wrote differs from what it must hold: a byte inside the shown (offset, length)
// pairs as in shownFrom, every other byte as in before, the unchecked pairs aside. Empty when none does.
QString misplacedByte(const QByteArray &before, const QByteArray &after, const QByteArray &shownFrom,
                      const QList<int> &shown, const QList<int> &unchecked = {});
// The Data object of the device's SD-card plan document ("/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage"),
// read over a session of its own; empty when the read failed.
QJsonObject readSimPlanData(const QString &ip);

// The related devices and location the stand-in device at ip keeps (ORVEX_Sim_RelationInfo), as JSON;
// empty when it answers nothing.
QJsonObject readSimRelationInfo(const QString &ip);
// True when the stand-in device at ip takes a login with the fleet's default account.
bool simAnswersAt(const QString &ip);
// The name the stand-in device at ip reports over a session of its own; empty when it cannot be read.
QString readSimDeviceName(const QString &ip);

// Fields of a device record, read within the record (0 or empty outside it).
int32_t recordInt32(const QByteArray &record, int offset);
int64_t recordInt64(const QByteArray &record, int offset);
QString recordText(const QByteArray &record, int offset);

// The engine on a thread of its own, as the program runs it.
class CEngineOnThread
{
public:
    CEngineOnThread() = default;
    ~CEngineOnThread() { stop(); }
    CEngineOnThread(const CEngineOnThread &) = delete;
    CEngineOnThread &operator=(const CEngineOnThread &) = delete;

    // A new engine moved to a new thread; the thread starts with start(), once the engine is wired.
    CCfgCenterThread *create();
    void start();
    // Ends the thread, then deletes the engine. The engine still reports the jobs it held while it is
    // deleted: whatever receives its reports must outlive this call.
    void stop();

    CCfgCenterThread *engine() const { return m_engine; }
    QThread *thread() const { return m_thread; }

private:
    QThread *m_thread = nullptr;
    CCfgCenterThread *m_engine = nullptr;
};

// The engine on its thread together with the stand-in page whose signals reach its slots and the
// recorder that watches its reports (TRecorder::watch(CCfgCenterThread *)). The test connects the page
// to the engine between create() and start(), by signature as the pages do.
template<class TPage, class TRecorder> class CEngineRig
{
public:
    CEngineRig() = default;
    ~CEngineRig() { stop(); }
    CEngineRig(const CEngineRig &) = delete;
    CEngineRig &operator=(const CEngineRig &) = delete;

    void create()
    {
        stop();
        m_page = std::make_unique<TPage>();
        m_recorder = std::make_unique<TRecorder>();
        m_recorder->watch(m_onThread.create());
    }
    void start() { m_onThread.start(); }
    // Ends the thread and deletes the engine; the page and the recorder, with what it recorded, stay.
    void stopEngine() { m_onThread.stop(); }
    // Everything, the engine first: its last reports still reach the recorder.
    void stop()
    {
        m_onThread.stop();
        m_page.reset();
        m_recorder.reset();
    }

    CCfgCenterThread *engine() const { return m_onThread.engine(); }
    QThread *thread() const { return m_onThread.thread(); }
    TPage *page() const { return m_page.get(); }
    TRecorder *recorder() const { return m_recorder.get(); }

private:
    CEngineOnThread m_onThread;
    std::unique_ptr<TPage> m_page;
    std::unique_ptr<TRecorder> m_recorder;
};

// Holds the engine's tasks at their result while shut: a task that reports keeps its place in the
// engine until open() is called, so a test can queue work behind busy tasks however slowly the machine
// runs. Watch with the recorder first, so that the result is recorded before the task waits.
class CResultGate : public QObject
{
    Q_OBJECT
public:
    ~CResultGate() override { open(); }
    void hold(CCfgCenterThread *engine);
    void open();

private:
    // Shared with the tasks waiting on it, which may still be waking when the gate goes.
    struct stState
    {
        QMutex mutex;
        QWaitCondition opened;
        bool bShut = true;
    };
    std::shared_ptr<stState> m_state = std::make_shared<stState>();
};

// Records the engine's per-device reports, on the threads that send them: the start of each device
// (its status update) and its result. Everything is read under the mutex.
class CEngineRecorder : public QObject
{
    Q_OBJECT
public:
    QMutex mutex;
    QStringList startOrder;
    QHash<QString, QList<qint64>> updates;
    QHash<QString, QList<CUIDeviceBean>> results;
    QHash<QString, QList<bool>> flags;
    QHash<QString, int> resultsAtStart; // results reported before the device started
    QSet<QString> running;
    int maxRunning = 0;
    int resultCount = 0;

    void watch(CCfgCenterThread *engine);

    int count();
    int started();
    // The device's result when it got exactly one, else an empty bean.
    CUIDeviceBean only(const QString &ip);
    // The status of the device's result when it got exactly one, else -100.
    qint64 status(const QString &ip);
};
