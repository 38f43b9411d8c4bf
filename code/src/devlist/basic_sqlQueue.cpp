/*
 * Queues database writes and performs them one after another away from the caller's thread.
 * Queuing copies the fields a task's kind uses into a record, appends it to a list under a mutex
 * and starts one pool run. That run takes the oldest record, passes it to the executor and posts
 * the outcome back to the queue object's own thread. The list is the state callers and runs share,
 * and a record must be in it before its run starts, or the run would find nothing to do.
 */
#include "devlist/basic_sqlQueue.h"

#include "common/vx_logThread.h"
#include "db/devmanager.h"
#include "devlist/basic_devListStore.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

CDevListSqlQueue::CDevListSqlQueue(QObject *parent)
    : QObject(parent)
    , m_pSqlThreadPool(new QThreadPool(this))
    , m_pSqlWatcher(new QFutureWatcher<void>(this))
    , m_executor(&CDevListSqlQueue::executeOnStore)
{
    // With a second thread, two runs could take neighbouring records and finish them in either
    // order, so a modify could reach the store before the add it depends on.
    m_pSqlThreadPool->setMaxThreadCount(1);
    // A run that waits in the pool must not time out its thread between tasks of a burst.
    m_pSqlThreadPool->setExpiryTimeout(-1);
}

CDevListSqlQueue::~CDevListSqlQueue()
{
    // Runs capture this and use the list, mutex and executor, so these members must outlive the
    // last run.
    waitForDone();
}

void CDevListSqlQueue::setExecutor(Executor executor)
{
    // The pool's thread reads m_executor without the mutex, so replace it before the first task is
    // queued.
    m_executor = std::move(executor);
}

int CDevListSqlQueue::pendingCount() const
{
    QMutexLocker locker(&m_oSqlTaskMutex);
    // A record leaves the list before its write begins, so 0 here does not mean the last write has
    // ended.
    return m_oSqlTaskList.size();
}

// Completion signals are posted, not emitted directly, so some may still await the event loop when
// this returns.
void CDevListSqlQueue::waitForDone()
{
    m_pSqlThreadPool->waitForDone();
}

bool CDevListSqlQueue::addSqlTask(const stSqlTask &task)
{
    stSqlTask record;
    record.nType = task.nType;
    switch (task.nType) {
    case SQL_ADD:
    case SQL_MODIFY:
    case SQL_DELETE:
    case SQL_USER_INFO:
    case SQL_PROBE:
    case SQL_MODIFY_IP:
        if (task.devices.isEmpty()) {
            LOG_INFO(QStringLiteral("addSqlTask::list is empty"));
            return false;
        }
        record.devices = task.devices;
        record.lProjectId = task.lProjectId;
        break;
    case SQL_SAVE_PROJECT:
        record.devices = task.devices;
        record.candidates = task.candidates;
        record.lProjectId = task.lProjectId;
        break;
    case SQL_DEL_PROJECTS:
    case SQL_CLEAR_DEVICE:
        record.projects = task.projects;
        break;
    default:
        return false;
    }

    // The GUI thread must stay responsive while a run holds the queue for an instant.
    while (!m_oSqlTaskMutex.tryLock(0))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    m_oSqlTaskList.append(record);
    m_oSqlTaskMutex.unlock();

    const QFuture<void> run = QtConcurrent::run(m_pSqlThreadPool, [this] { execSqlTask(); });
    // The future and its watcher belong to the owner's thread; a run started by the discovery thread
    // reports its end through sigTaskFinished like every other.
    if (thread() == QThread::currentThread()) {
        m_oSqlFuture = run;
        m_pSqlWatcher->setFuture(m_oSqlFuture);
    }
    return true;
}

void CDevListSqlQueue::execSqlTask()
{
    stSqlTask task;
    {
        // The lock covers only the removal; holding it through the store operation would keep
        // callers of addSqlTask waiting for the whole write.
        QMutexLocker locker(&m_oSqlTaskMutex);
        if (m_oSqlTaskList.isEmpty())
            return;
        // The run removes the record it performs: it is the only one that will ever see it.
        task = m_oSqlTaskList.takeFirst();
    }
    const int status = m_executor ? m_executor(task) : 0;
    // The two excluded statuses are outcomes of a project save, not database errors; they still
    // reach the signal.
    if (status != 0 && status != kSavedUpToLimit && status != kProjectFull)
        LOG_ERROR(QStringLiteral("database task %1 failed: %2").arg(task.nType).arg(status));
    const int kind = task.nType;
    const QList<CProjectBean> projects = task.projects;
    QMetaObject::invokeMethod(
        this, [this, kind, status, projects] { emit sigTaskFinished(kind, status, projects); }, Qt::QueuedConnection);
}

int CDevListSqlQueue::executeOnStore(const stSqlTask &task)
{
    CDevManager *store = CDevManager::instance();
    QList<CUIDeviceBean> devices = task.devices;
    switch (task.nType) {
    case SQL_ADD:
        return store->AddElements(devices);
    case SQL_MODIFY:
    case SQL_PROBE:
        return store->ModifyElements(devices);
    case SQL_DELETE:
        return store->DelElements(task.lProjectId, devices);
    case SQL_USER_INFO:
        return store->ModifyUserInfos(devices);
    case SQL_SAVE_PROJECT: {
        if (task.candidates.isEmpty())
            return store->SaveToProject(task.lProjectId, devices);
        const QList<CUIDeviceBean> held = store->GetProDevList(task.lProjectId);
        if (held.size() >= CDevListStore::kProjectDevLimit)
            return kProjectFull;
        bool limitHit = false;
        QList<CUIDeviceBean> picked = pickForProject(held, task.candidates, CDevListStore::kProjectDevLimit, limitHit);
        const int status = store->SaveToProject(task.lProjectId, picked);
        // A store error takes precedence over the limit: kSavedUpToLimit is reported only when the
        // picked devices were really saved.
        return status == 0 && limitHit ? kSavedUpToLimit : status;
    }
    case SQL_DEL_PROJECTS:
        return store->DeleteProjects(task.projects);
    case SQL_CLEAR_DEVICE:
        return store->ClearDevice();
    case SQL_MODIFY_IP:
        return store->ModifyDevIp(devices);
    default:
        return 0;
    }
}

QList<CUIDeviceBean> CDevListSqlQueue::pickForProject(const QList<CUIDeviceBean> &held,
                                                      const CSharedBeanList &candidates, int limit, bool &limitHit)
{
    // Without a serial number the key is empty, and such a device is matched by its id alone.
    const auto identity = [](const CUIDeviceBean &bean) {
        return bean.m_strSerialNum.isEmpty()
                   ? QString()
                   : makeDevKey(bean.m_strSerialNum, bean.m_strIP, bean.m_strMac, int(bean.m_nPort));
    };
    QSet<qint64> heldIds;
    QSet<QString> heldKeys;
    heldIds.reserve(held.size());
    for (const CUIDeviceBean &bean : held) {
        heldIds.insert(bean.m_lDevId);
        const QString key = identity(bean);
        if (!key.isEmpty())
            heldKeys.insert(key);
    }
    QList<CUIDeviceBean> picked;
    limitHit = false;
    for (const CSharedBean &candidate : candidates) {
        const CUIDeviceBean &bean = candidate;
        // With limit 5, 3 devices held and 4 new candidates, two are picked; at the third, 2 + 3
        // reaches 5, so limitHit is set and the loop ends.
        if (picked.size() + held.size() >= limit) {
            limitHit = true;
            break;
        }
        if (heldIds.contains(bean.m_lDevId))
            continue;
        const QString key = identity(bean);
        if (key.isEmpty() || !heldKeys.contains(key))
            picked.append(bean);
    }
    return picked;
}
