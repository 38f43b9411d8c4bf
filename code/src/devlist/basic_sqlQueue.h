#pragma once

// The device list page's database task queue. The page never writes the device store on the GUI
// thread: each change becomes a task record that carries copies of everything its store operation
// needs, and the records run one at a time, in the order queued, on a pool of exactly one thread.
// Each run takes its own record off the queue and reports its own completion on the owner's thread,
// so no record is run twice or lost, however many runs are started before the first one ends.

#include "db/projectbean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"

#include <QFuture>
#include <QList>
#include <QMutex>
#include <QObject>

#include <functional>

class QThreadPool;
template<typename T> class QFutureWatcher;

// Kinds of task and the store operation each runs.
enum SqlTaskKind
{
    SQL_ADD = 0,          // AddElements
    SQL_MODIFY = 1,       // ModifyElements
    SQL_DELETE = 2,       // DelElements from the project shown when queued
    SQL_USER_INFO = 3,    // ModifyUserInfos
    SQL_PROBE = 4,        // ModifyElements
    SQL_SAVE_PROJECT = 5, // SaveToProject
    SQL_DEL_PROJECTS = 6, // DeleteProjects
    SQL_CLEAR_DEVICE = 7, // ClearDevice
    SQL_MODIFY_IP = 8     // ModifyDevIp
};

struct stSqlTask
{
    int nType = -1;
    QList<CUIDeviceBean> devices;
    // Kind 5: the devices to save, as the page holds them; the run leaves out those the project holds
    // and stops at the project's limit (pickForProject), so the window thread copies no device.
    CSharedBeanList candidates;
    // Kind 2: the project the devices leave; kind 5: the target project.
    qint64 lProjectId = -1;
    // Kind 6 (and 7, for the completion signal): the deleted projects.
    QList<CProjectBean> projects;
};

class CDevListSqlQueue : public QObject
{
    Q_OBJECT
public:
    // Performs one task and answers the store's status (0 when it worked); runs on the pool's thread.
    // The default runs the device store.
    using Executor = std::function<int(const stSqlTask &)>;

    explicit CDevListSqlQueue(QObject *parent = nullptr);
    ~CDevListSqlQueue() override;

    // Queues the task and starts one run. Kinds 0 to 4 and 8 need devices: an empty list is logged and
    // refused. Kind 5 takes its candidates (or, without them, its devices as they are); kinds 6 and 7
    // ignore the device list. Other kinds are refused silently. Callable from any
    // thread; the GUI thread keeps processing events while another thread holds the queue.
    bool addSqlTask(const stSqlTask &task);

    void setExecutor(Executor executor);
    // Statuses of kind 5 beside the store's: the devices that fitted were saved and the rest did not
    // fit in the project; the project was full and nothing was saved.
    static constexpr int kSavedUpToLimit = -1;
    static constexpr int kProjectFull = -2;

    // The store operation of the task's kind on the device store singleton; its status.
    static int executeOnStore(const stSqlTask &task);
    // Of the candidates, in their order, those the project does not hold, until the project would hold
    // limit devices; limitHit tells whether a device was left out for the limit. A device is in the
    // project under its id, or under another id when the default project listed it before the
    // project's own search stored it: then its serial number, address, MAC and port tell.
    static QList<CUIDeviceBean> pickForProject(const QList<CUIDeviceBean> &held, const CSharedBeanList &candidates,
                                               int limit, bool &limitHit);

    // Records waiting for their run (for tests and the exit path).
    int pendingCount() const;
    // Blocks until every started run has ended (the destructor and tests use it).
    void waitForDone();

signals:
    // On the owner's thread, once per finished run, with the record that run performed and the store's
    // status (0 when the write worked), so that a failed write reaches the user.
    void sigTaskFinished(int kind, int status, QList<CProjectBean> projects);

private:
    void execSqlTask();

    QList<stSqlTask> m_oSqlTaskList;
    mutable QMutex m_oSqlTaskMutex;
    QThreadPool *m_pSqlThreadPool;
    // The last run started on the owner's thread, and its watcher; touched only on that thread.
    QFutureWatcher<void> *m_pSqlWatcher;
    QFuture<void> m_oSqlFuture;
    Executor m_executor;
};
