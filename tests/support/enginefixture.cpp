/*
 * Drives the configuration engine against a simulated device fleet and checks what it left on the
 * devices. Fleet JSON goes into the simulator, simDevice describes one device of it, and the
 * record helpers open a session of their own, so they do not lean on the engine's login. The
 * engine object lives on a separate thread, while the gate and the recorder hook its signals with
 * direct connections and so run on whichever thread emits, sharing their state under a mutex.
 * Receivers are connected between create and start, and must still exist when stop deletes the
 * engine.
 */
#include "support/enginefixture.h"

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"

#include "orvexsim.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

#include <cstring>

void CEngineTestEnv::setUp()
{
    // On failure QVERIFY returns from this function only, before the application folder is made or
    // the log started.
    QVERIFY(qEnvironmentVariableIsSet("ORVEX_SIM_TEST"));
    m_appDir = std::make_unique<CTestAppDir>();
    CVXLogThread::instance()->setDrainInterval(20);
    CVXLogThread::instance()->init();
}

void CEngineTestEnv::tearDown()
{
    // Reverse order of setUp: the log thread is shut down while the application folder object
    // still exists.
    CVXLogThread::instance()->shutdown();
    m_appDir.reset();
}

QJsonArray takeSimJournal()
{
    char *text = ORVEX_Sim_TakeJournal();
    const QJsonArray entries = QJsonDocument::fromJson(QByteArray(text)).array();
    // The SDK handed out this text, so the SDK's own call releases it; the parsed entries no
    // longer refer to it.
    ORVEX_HttpSendDataFree(text);
    return entries;
}

QList<QByteArray> writtenRecords(const QJsonArray &entries, int command)
{
    QList<QByteArray> out;
    for (const QJsonValue &v : entries) {
        const QJsonObject e = v.toObject();
        // The journal mixes calls and commands; both must match before the hex text is turned back
        // into record bytes.
        if (e.value(QStringLiteral("call")).toString() == QLatin1String("ORVEX_SetDevConfig") &&
            e.value(QStringLiteral("command")).toInt() == command)
            out << QByteArray::fromHex(e.value(QStringLiteral("hex")).toString().toLatin1());
    }
    return out;
}

bool loadSimFleet(const QByteArray &json)
{
    return ORVEX_Sim_LoadFleetJson(json.constData(), json.size()) == 1;
}

bool loadSimFleet(const QJsonArray &devices, const QJsonObject &settings)
{
    QJsonObject root{{QStringLiteral("defaults"), QJsonObject{{QStringLiteral("user"), QStringLiteral("admin")},
                                                              {QStringLiteral("password"), QStringLiteral("123456")}}},
                     {QStringLiteral("devices"), devices}};
    // Empty settings leave the key out altogether, so the simulator gets no settings object rather
    // than an empty one.
    if (!settings.isEmpty())
        root.insert(QStringLiteral("settings"), settings);
    return loadSimFleet(QJsonDocument(root).toJson());
}

QByteArray testDataFile(const QString &name)
{
    // With VANTIX_TEST_DATA unset the path is "/" plus the name, at the root of the file system.
    QFile file(qEnvironmentVariable("VANTIX_TEST_DATA") + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CUIDeviceBean simDevice(const QString &ip, qint64 type, const QString &password)
{
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = password;
    bean.m_lDevType = type;
    return bean;
}

QByteArray readSimRecord(const QString &ip, UINT32 command, int size, INT32 channel, const QString &password)
{
    ORVEX_HANDLE handle = devLogin(simDevice(ip, 1, password));
    if (!handle)
        return QByteArray();
    // The result has the requested size however much the device returned; bytes the call does not
    // fill stay zero.
    QByteArray record(size, '\0');
    UINT32 returned = 0;
    const bool ok = ORVEX_GetDevConfig(handle, channel, command, record.data(), UINT32(size), &returned) != 0;
    ORVEX_Logout(handle);
    return ok ? record : QByteArray();
}

bool writeSimRecord(const QString &ip, UINT32 command, const QByteArray &record, INT32 channel)
{
    ORVEX_HANDLE handle = devLogin(simDevice(ip, 1));
    // SNMP goes through its own SDK call, which takes neither channel nor length, so the record
    // must already be complete.
    if (!handle)
        return false;
    const bool ok = command == ORVEX_SIM_RECORD_SNMP
                        ? ORVEX_SetSNMPInfo(handle, record.constData()) != 0
                        : ORVEX_SetDevConfig(handle, channel, command, record.constData(), UINT32(record.size())) != 0;
    ORVEX_Logout(handle);
    return ok;
}

QJsonObject readSimRelationInfo(const QString &ip)
{
    QByteArray buf(1 << 20, '\0');
    const INT32 n = ORVEX_Sim_RelationInfo(ip.toLatin1().constData(), buf.data(), buf.size());
    // A count above the 1 MiB buffer is taken as no answer. The count includes one byte after the
    // text, cut off below: 101 leaves 100 bytes of JSON.
    if (n <= 0 || n > buf.size())
        return {};
    return QJsonDocument::fromJson(buf.left(n - 1)).object();
}

bool simAnswersAt(const QString &ip)
{
    CUIDeviceBean bean = simDevice(ip);
    // devLogout takes the bean, so the handle has to be stored in it and not just tested.
    bean.m_lpUserID = devLogin(bean);
    if (!bean.m_lpUserID)
        return false;
    devLogout(bean);
    return true;
}

QString readSimDeviceName(const QString &ip)
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lpUserID = devLogin(bean);
    if (!bean.m_lpUserID)
        return QString();
    // loginGetDevInfo reports success as 1 and leaves the name in the bean.
    const QString name = loginGetDevInfo(bean) == 1 ? bean.m_strDevName : QString();
    devLogout(bean);
    return name;
}

QJsonObject readSimPlanData(const QString &ip)
{
    ORVEX_HANDLE handle = devLogin(simDevice(ip, 1));
    if (!handle)
        return QJsonObject();
    char *reply = nullptr;
    INT32 length = 0;
    QJsonObject data;
    // A reply that is not JSON, or lacks Response or Data, ends as an empty object, just like a
    // failed request.
    if (ORVEX_HttpSendWithWait(handle, "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage", ORVEX_HTTP_GET, "{}",
                               &reply, &length) != 0)
        data = QJsonDocument::fromJson(QByteArray(reply, length))
                   .object()
                   .value(QStringLiteral("Response"))
                   .toObject()
                   .value(QStringLiteral("Data"))
                   .toObject();
    ORVEX_HttpSendDataFree(reply);
    ORVEX_Logout(handle);
    return data;
}

int32_t recordInt32(const QByteArray &record, int offset)
{
    int32_t value = 0;
    // The whole field must fit: in a 12-byte record offset 8 is read and offset 9 gives 0. The
    // copy avoids an unaligned read, since offsets need not be multiples of four.
    if (offset >= 0 && offset + 4 <= record.size())
        std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

int64_t recordInt64(const QByteArray &record, int offset)
{
    int64_t value = 0;
    if (offset >= 0 && offset + 8 <= record.size())
        std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

QString recordText(const QByteArray &record, int offset)
{
    if (offset < 0 || offset >= record.size())
        return QString();
    const char *field = record.constData() + offset;
    // Text stops at the first NUL or at the record's end. A field filled to its last byte
    // therefore reads on into the bytes behind it.
    return QString::fromUtf8(field, int(qstrnlen(field, uint(record.size() - offset))));
}

CCfgCenterThread *CEngineOnThread::create()
{
    // Calling create() again replaces the earlier pair, so pointers from the previous call become
    // invalid.
    stop();
    m_thread = new QThread;
    m_engine = new CCfgCenterThread;
    m_engine->moveToThread(m_thread);
    return m_engine;
}

void CEngineOnThread::start()
{
    m_thread->start();
}

void CEngineOnThread::stop()
{
    if (m_thread) {
        // The engine is deleted from the calling thread, which is allowed only once its own thread
        // has finished; hence wait() first. The null pointers set below make a second stop() do
        // nothing.
        m_thread->quit();
        m_thread->wait();
    }
    delete m_engine;
    delete m_thread;
    m_engine = nullptr;
    m_thread = nullptr;
}

void CResultGate::hold(CCfgCenterThread *engine)
{
    connect(
        engine, &CCfgCenterThread::sigFinishedResult, this,
        [state = m_state](CUIDeviceBean &, bool) {
            QMutexLocker lock(&state->mutex);
            // A loop, because a wait can wake without cause. Nothing shuts the gate again, so
            // results after open() pass straight through.
            while (state->bShut)
                state->opened.wait(&state->mutex);
        },
        Qt::DirectConnection);
}

void CResultGate::open()
{
    // Changing the flag under the mutex keeps a task from missing the wake-up between its test and
    // its wait.
    QMutexLocker lock(&m_state->mutex);
    m_state->bShut = false;
    m_state->opened.wakeAll();
}

void CEngineRecorder::watch(CCfgCenterThread *engine)
{
    connect(
        engine, &CCfgCenterThread::sigUpdateCfgStatus, this,
        [this](CUIDeviceBean &oBean) {
            QMutexLocker lock(&mutex);
            startOrder.append(oBean.m_strIP);
            // If two results are in when a device starts, 2 is stored; a later start at the same
            // address overwrites it.
            resultsAtStart.insert(oBean.m_strIP, resultCount);
            updates[oBean.m_strIP].append(oBean.m_lOperateStatus);
            running.insert(oBean.m_strIP);
            // Highest number of addresses busy at once: A and B start, A ends, C starts, and it
            // stays 2. Two tasks on one address count once.
            maxRunning = qMax(maxRunning, running.size());
        },
        Qt::DirectConnection);
    connect(
        engine, &CCfgCenterThread::sigFinishedResult, this,
        [this](CUIDeviceBean &oBean, bool bResult) {
            QMutexLocker lock(&mutex);
            running.remove(oBean.m_strIP);
            results[oBean.m_strIP].append(oBean);
            flags[oBean.m_strIP].append(bResult);
            ++resultCount;
        },
        Qt::DirectConnection);
}

// Takes the mutex, which is not recursive: calling this while holding it deadlocks.
int CEngineRecorder::count()
{
    QMutexLocker lock(&mutex);
    return resultCount;
}

int CEngineRecorder::started()
{
    QMutexLocker lock(&mutex);
    return startOrder.size();
}

CUIDeviceBean CEngineRecorder::only(const QString &ip)
{
    QMutexLocker lock(&mutex);
    const QList<CUIDeviceBean> got = results.value(ip);
    // No result and a duplicate result look the same here, so a device reported twice is not
    // mistaken for one that finished properly.
    return got.size() == 1 ? got.first() : CUIDeviceBean();
}

qint64 CEngineRecorder::status(const QString &ip)
{
    QMutexLocker lock(&mutex);
    const QList<CUIDeviceBean> got = results.value(ip);
    return got.size() == 1 ? got.first().m_lOperateStatus : -100;
}

QString misplacedByte(const QByteArray &before, const QByteArray &after, const QByteArray &shownFrom,
                      const QList<int> &shown, const QList<int> &unchecked)
{
    if (after.size() != before.size())
        return QStringLiteral("record of %1 bytes, was %2").arg(after.size()).arg(before.size());
    const auto within = [](int i, const QList<int> &pairs) {
        // With pairs {4, 2} bytes 4 and 5 are inside and 6 is not; a last value without a partner
        // is ignored.
        for (int k = 0; k + 1 < pairs.size(); k += 2) {
            if (i >= pairs.at(k) && i < pairs.at(k) + pairs.at(k + 1))
                return true;
        }
        return false;
    };
    for (int i = 0; i < after.size(); ++i) {
        // Unchecked wins over shown where the two overlap. Only the first wrong byte is reported.
        if (within(i, unchecked))
            continue;
        const bool isShown = within(i, shown);
        const QByteArray &want = isShown ? shownFrom : before;
        if (after.at(i) != want.at(i))
            return QStringLiteral("%1 byte %2 is %3, should be %4")
                .arg(isShown ? QStringLiteral("shown") : QStringLiteral("hidden"))
                .arg(i)
                .arg(quint8(after.at(i)))
                .arg(quint8(want.at(i)));
    }
    return QString();
}
