#pragma once

// The device list page's projects: switching the shown project, saving devices into a project and
// deleting projects, the database task queue that carries every store write of the page off the GUI
// thread, and the device-list cache snapshot. Owned by the page; the window calls it for the project
// dialog's commands.

#include "db/projectbean.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QObject>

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
    // search.
    void switchProject(int projectId);
    // The devices a save into a project would take: the selected ones, else every listed one.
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

private:
    void onSqlTaskFinished(int kind, int status, QList<CProjectBean> projects);

    IDevListCommandHost &m_host;
    CDevListStore &m_store;
    CLoginEventDispatcher &m_dispatcher;
    CDevListSearchCommands &m_search;
    CDevListAddCommands &m_channels;
    CDevListSqlQueue *m_pSqlQueue = nullptr;

    // The save into a project and the deletion of projects the queue's next such task carries.
    qint64 m_saveProjectId = -1;
    bool m_bSaveLimitHit = false;
    QList<CUIDeviceBean> m_saveDevList;
    QList<CProjectBean> m_delProjectList;
};
