#pragma once

// The device list page's projects: switching the shown project, saving devices into a project and
// deleting projects, the database task queue that carries every store write of the page off the GUI
// thread, and the device-list cache snapshot. Owned by the page; the window calls it for the project
// dialog's commands.

#include "db/projectbean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"
#include "devlist/basic_devListStore.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

class CDevListAddCommands;
class CDevListSearchCommands;
class CDevListSqlQueue;
class CDevListStore;
class CLoginEventDispatcher;
class IDevListCommandHost;

class CDevListProjectCommands : public QObject
{
    Q_OBJECT
public:
    CDevListProjectCommands(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                            CDevListSearchCommands &search, CDevListAddCommands &channels, QObject *parent = nullptr);

    // Queues a database write of the kind (SQL_* of the queue); the project kinds take what
    // slotSaveToPro and deleteProjects prepared.
    void addSqlTask(int kind, QList<CUIDeviceBean> &devices);
    CDevListSqlQueue *sqlQueue() const { return m_pSqlQueue; }

    // Shows the project's devices; the default project, when nothing is listed in it yet, starts a
    // search. A project of more than kOpenOnTheSpot devices is read off the window thread and listed
    // on a later turn of the event loop (sigProjectListed).
    void switchProject(int projectId);
    static constexpr int kOpenOnTheSpot = 500;
    // The number of devices a save into a project would take: the selected ones, else every listed one.
    int prepareSaveDevList();
    void deleteProjects(QList<CProjectBean> &projects);
    // The device-list cache: a snapshot of the map with the channel lists, written off the GUI thread.
    void startSavePjtDevList();

public slots:
    // Saves into the project the devices not in it yet, up to its limit.
    void slotSaveToPro(qlonglong projectId);
    void slotDefaultProjectDevIsNull(bool &isNull);

signals:
    void sigDevChange(bool changed);
    void sigUpdateDevCount(int count);
    void sigDeleteProFinished(QList<CProjectBean> &projects);
    // The shown project is left: its logins have stopped and its devices are still listed.
    void sigLeavingProject();
    // A project is shown: the default project offers saving its devices, the others clearing them.
    void sigProjectShown(bool defaultProject);
    // Every device of the project shown last is listed (for the default project with nothing listed,
    // at once, as its search starts).
    void sigProjectListed();

private:
    void onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects);
    // The project's stored devices as the page lists them: as saved, not logged in. Any thread.
    static CDevListStore::DevMap readProject(qint64 projectId);
    // List the devices read for the switch of the serial, unless another switch came since.
    void listProject(int serial, const CDevListStore::DevMap &devices);
    // What the default project's held devices take from the store: their stored names, logins,
    // projects and upgrade state (a few fields, so that the hand-over frees little on the window thread).
    struct StoredLogin
    {
        qint64 id = -1;
        QString name;
        QString ip;
        QString user;
        QString password;
        QSet<qint64> projects;
        qint64 upgradeStatus = -1;
    };
    static QVector<StoredLogin> readStoredLogins();
    void listDefaultProject(int serial, const QVector<StoredLogin> &stored);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    CDevListSearchCommands &m_search;
    CDevListAddCommands &m_channels;
    CDevListSqlQueue *m_pSqlQueue = nullptr;

    // The save into a project and the deletion of projects the queue's next such task carries.
    qint64 m_saveProjectId = -1;
    // The last project switch.
    int m_nOpenSerial = 0;
    CSharedBeanList m_saveCandidates;
    QList<CProjectBean> m_delProjectList;
};
