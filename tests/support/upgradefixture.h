#pragma once

// What the tests of the upgrade engine share: the engine on a thread of its own, driven by a stand-in
// owner whose signals reach its slots by signature as the upgrade center's do, and a recorder of every
// report the engine sends, taken on the sending thread so that each device's steps keep their order.

#include "device/dev_deviceBean.h"
#include "support/enginefixture.h"
#include "upgrade/thread_maintain.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

// Short pauses for tests: polls every 5 ms, logins retried after 5 ms, checks reported after 300 ms.
CMaintainThread::stTimings fastUpgradeTimings();

// A camera of the stand-in fleet (admin / 123456) with the given firmware script.
QJsonObject simUpgradeCamera(const QString &ip, const QJsonObject &script = QJsonObject());

// Writes a package file of the given size (creating its folder) and answers its path.
QString writePackage(const QString &path, int bytes = 1024);
// The smallest whole zip archive (a local header and the directory's end record), to be written as a
// ".zip" package; cut short by a few bytes it is a truncated package.
QByteArray minimalZipArchive();

// Values a device reports that the upgrade device files (the exported template, the package list of a
// check-and-download batch) carry: the columns "field" ("model", "version" or "serial"), "value" and
// "refusal", empty when the file's readers must give the value back as it is, else how the message
// naming the device left out ends ("<value as shown> (<reason>)").
void addDeviceFileValueRows();
void setDeviceFileValue(CUIDeviceBean &bean, const QString &field, const QString &value);
QString deviceFileValue(const CUIDeviceBean &bean, const QString &field);

// Signals of the upgrade center (and of the online dialog's buffer) that reach the engine.
class CUpgradeOwnerStub : public QObject
{
    Q_OBJECT
signals:
    void sigLocalUpgrade(QList<CUIDeviceBean> &devices);
    void sigCheckUpgrade(CUIDeviceBean &bean);
    void sigDownLoad(CUIDeviceBean &bean);
    void sigDownLoadSingle(CUIDeviceBean &bean);
    void sigQueryUpgradeSvc();
    void sigDelUgdWaitDev(QList<CUIDeviceBean> &devices);

public:
    // Connects every signal to its engine slot, as the owners do.
    void wire(CMaintainThread *engine);
    void localUpgrade(QList<CUIDeviceBean> devices) { emit sigLocalUpgrade(devices); }
    void checkUpgrade(CUIDeviceBean bean) { emit sigCheckUpgrade(bean); }
    void download(CUIDeviceBean bean) { emit sigDownLoad(bean); }
    void downloadSingle(CUIDeviceBean bean) { emit sigDownLoadSingle(bean); }
    void cancelWaiting(QList<CUIDeviceBean> devices) { emit sigDelUgdWaitDev(devices); }
};

// Everything the engine reports, per device address. Read under the mutex (or through the helpers).
class CUpgradeRecorder : public QObject
{
    Q_OBJECT
public:
    void watch(CMaintainThread *engine);

    QMutex mutex;
    QHash<QString, QList<CUIDeviceBean>> results;
    QList<CUIDeviceBean> sequence; // every report of every device, in the order they came
    QList<CUIDeviceBean> checkResults;
    QStringList startOrder; // addresses in the order they first reported status 14
    QStringList upgradedPaths;
    QStringList waitingForDownload;
    QSet<QString> running; // reported 14 and no end since
    int maxRunning = 0;
    int finishCount = 0;
    int startDownloadCount = 0;

    // Steps of one device: statuses with repeats run together, progress values, the last report.
    QList<qint64> statuses(const QString &ip);
    QList<qint64> progress(const QString &ip);
    CUIDeviceBean last(const QString &ip);
    int reportCount(const QString &ip);
    int finished();
    QStringList starts();
    int checkCount();

public slots:
    void onResult(CUIDeviceBean &bean);
    void onCheckResult(CUIDeviceBean &bean);
    void onUpgradeFinish();
    void onUpgrade(QString path, CUIDeviceBean &bean);
    void onWaitForDownload(CUIDeviceBean &bean);
    void onStartDownload();
};

// The engine in a QThread of its own, as the upgrade center runs it, with its owner stub and recorder.
class CUpgradeRig
{
public:
    CUpgradeRig() = default;
    ~CUpgradeRig() { stop(); }
    CUpgradeRig(const CUpgradeRig &) = delete;
    CUpgradeRig &operator=(const CUpgradeRig &) = delete;

    // Builds the engine (reading the settings as they are now), wires it and starts its thread.
    CMaintainThread *start();
    // Ends the thread, then deletes the engine; what the recorder holds stays.
    void stop();

    CMaintainThread *engine() const { return m_pEngine; }
    CUpgradeOwnerStub owner;
    CUpgradeRecorder recorder;

private:
    QThread *m_pThread = nullptr;
    CMaintainThread *m_pEngine = nullptr;
};

// The environment of an upgrade test program (set up in initTestCase, torn down in cleanupTestCase)
// and of each of its cases, with the rig the case drives.
class CUpgradeTestEnv
{
public:
    // The program's environment (application folder, log) and the fast pauses.
    void setUp();
    void tearDown();
    // Before a case: the stand-in forgotten, the settings a case starts from (ThreadCount as given,
    // UpgradeTimeOut 60 s, no time window) and a new rig, not started.
    void startCase(int threadCount);
    // After a case: the rig stopped, the real clock back, and every session of the case logged out.
    void endCase();

    CUpgradeRig &rig() { return *m_rig; }
    QString newLogText() { return m_env.newLogText(); }

private:
    CEngineTestEnv m_env;
    std::unique_ptr<CUpgradeRig> m_rig;
};
