#pragma once

// The working half of the login manager: runs one login task per device on its own pool of 40
// threads, keeps the devices beyond that bound in a first-in, first-out queue that refills as tasks
// end, and tells the manager when nothing runs and nothing waits any more. The end of a batch is
// found by counting, so no thread waits for the pool to become idle.

#include "device/dev_deviceBean.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <atomic>
#include <deque>
#include <functional>

class CDevLoginMgr;
class QRunnable;
class QThreadPool;

class CDevProducer : public QObject
{
    Q_OBJECT
public:
    // Logins that run at once; also the size of the login pool.
    static constexpr int kMaxRunning = 40;

    // The call that logs one device in: devLogin unless a test replaces it.
    using LoginFunction = std::function<void *(const CUIDeviceBean &)>;

    CDevProducer(CDevLoginMgr *pMgr, QObject *parent = nullptr);
    ~CDevProducer() override;

    // Queues the devices in list order behind those already waiting and starts logins while fewer
    // than 40 run.
    void produce(QList<CUIDeviceBean> lstBeans);

    // Logs one device in on a login pool thread, working on the task's own copy of the bean: reads
    // its details when the reason for the login needs them, publishes the bean and lets the next
    // waiting device start.
    void loginTask(CUIDeviceBean &oBean);

    // Starts waiting devices, oldest first, while there is room (after one login ends, that is one);
    // signals the end when nothing runs and nothing waits.
    void next();

    // Drops the waiting devices and the logins not yet begun on the pool among the first
    // nHandedInBefore devices ever handed in, with the running count adjusted under the same lock;
    // devices handed in later are kept. Signals the end when that leaves nothing running.
    void cancelWaiting(qint64 nHandedInBefore);

    // Devices handed in since the start: the mark a stop takes, so that it spares later devices.
    qint64 handedInCount() const;

    // True for the reasons of a login that need the device's details read.
    static bool readsDetails(int eventType);
    // Logins whose handlers on the window thread tell devices apart by type and channel count (the
    // advanced dialog, the name and OSD import) read them here, so the handlers call no device.
    static bool readsType(int eventType);

    // Makes the pool's 40 threads from a helper thread, once, so that the first batch does not pay
    // for making them on the thread that hands it in (a window would stall for each). Returns at once.
    void prestartThreads();
    // True once the prestarted threads are all made and idle.
    bool threadsReady() const { return m_bThreadsReady.load(); }

    QThreadPool *pool() const { return m_pPool; }
    int runningCount() const;
    int pendingCount() const;

    // Test seam: replaces the login call. Set only while no login runs.
    void setLoginFunction(LoginFunction fnLogin);

signals:
    void sigProductFinished();

public slots:
    // Emits the manager's sigTaskFinished on this object's thread, once for overlapping batches.
    void handleFinished();

private:
    friend class CLoginRunnable;

    // The callers of these hold the manager's mutex.
    void startLocked(const CUIDeviceBean &oBean, qint64 nSerial);
    void startWaitingLocked();
    void nextLocked();
    void postEndIfIdleLocked();
    void markStarted(QRunnable *pTask);

    CDevLoginMgr *m_pMgr;
    QThreadPool *m_pPool;
    int m_nRunning = 0; // logins handed to the pool and not yet ended
    // One list handed in and the first of its devices not started yet.
    struct CPendingBatch
    {
        QList<CUIDeviceBean> lstBeans;
        int nNext;
        qint64 nFirstSerial; // place of the list's first device among all devices handed in
    };

    std::deque<CPendingBatch> m_lstPending;     // lists with devices waiting for room, oldest first
    int m_nPending = 0;                         // devices waiting in all of them
    QHash<QRunnable *, qint64> m_mapNotStarted; // logins handed to the pool that have not begun
    qint64 m_nHandedIn = 0;                     // devices handed in since the start
    std::atomic<bool> m_bPrestarted{false};
    std::atomic<bool> m_bThreadsReady{false};
    int m_nEndsPosted = 0; // end notices on their way to handleFinished
    LoginFunction m_fnLogin;
};
