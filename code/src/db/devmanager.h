#pragma once

// The device store: every row of tbl_device, mirrored in an in-memory cache of device beans keyed by
// device id. Reads come from the cache; every write goes to the database first, in a transaction that
// holds the database mutex, and reaches the cache only once it is committed. A process-wide singleton,
// used from the GUI thread and from the device list page's database thread.
//
// Lock order: the database mutex, then the cache lock; never the cache lock while waiting for the
// database mutex.

#include "db/dbmanager.h"
#include "db/projectbean.h"
#include "device/dev_deviceBean.h"

#include <QByteArray>
#include <QList>
#include <QSet>

#include <functional>
#include <memory>

class CDevCacheChanges;
class IStatement;

class CDevManager : public CDbManager
{
public:
    // A password the scrambler refuses: the device is not written (it is never stored as empty).
    static constexpr int kPasswordRefused = 1005;

    using DevicePtr = std::shared_ptr<const CUIDeviceBean>;

    static CDevManager *instance();

    virtual ~CDevManager();

    // Inserts the device, or updates its row when its id is cached. 0, 1000, the statement's failure
    // or kPasswordRefused.
    virtual int AddElement(const CUIDeviceBean &bean);
    // The same for every device, in one transaction. A device that fails is logged and skipped; the
    // answer is then the first failure, once every other device was written.
    virtual int AddElements(QList<CUIDeviceBean> &list);
    // Deletes the device's row; 0 also when it is not stored.
    virtual int DelElement(const CUIDeviceBean &bean);
    // Removes the project from each listed device (as the caller's bean lists them); a device left
    // without project is deleted.
    virtual int DelElements(qint64 projectId, QList<CUIDeviceBean> &list);
    // Full update of a stored device; 0 without writing when it is not stored.
    virtual int ModifyElement(const CUIDeviceBean &bean);
    virtual int ModifyElements(QList<CUIDeviceBean> &list);
    // User name and password of each stored device.
    virtual int ModifyUserInfos(QList<CUIDeviceBean> &list);
    // Address and port of each stored device.
    virtual int ModifyDevIp(QList<CUIDeviceBean> &list);
    // Deletes every row; the cache is emptied only when that worked.
    virtual int ClearElements();

    // Appends copies of the cached devices of the project (or of all), ascending id, with "%20" shown
    // as a blank in model and name. Always 0.
    int GetProDevList(qint64 projectId, QList<CUIDeviceBean> &list);
    QList<CUIDeviceBean> GetProDevList(qint64 projectId);
    int GetAllDevList(QList<CUIDeviceBean> &list);
    QList<CUIDeviceBean> GetAllDevList();
    // The number of cached devices of the project, without copying them.
    int GetProDevCount(qint64 projectId);
    // How many devices the store holds, of every project.
    int GetDevCount();

    // The largest stored device id (0 for an empty table) in maxId; the answer is 0, 1000, 1001 or
    // 1004. On failure maxId is left unchanged: a failure is never an id.
    int GetMaxDevId(qint64 &maxId);

    // Adds the project to each device, inserting devices not yet stored.
    int SaveToProject(qint64 projectId, QList<CUIDeviceBean> &list);
    // Removes the projects from every device, deleting devices left without project.
    int DeleteProjects(const QList<CProjectBean> &projects);
    // Deletes every row in one transaction; 0, 1000 or 1001.
    int ClearDevice();

    // Reads every row (list cleared first); 0, 1000 or 1001.
    int QueryElement(QList<CUIDeviceBean> &list);

    // Empties the cache and loads it from the database again (after the database was replaced).
    int ReloadCache();

    // The column text of a project set: decimal ids joined by ","; and back, keeping ids above 0.
    static QByteArray ProjectIdsToText(const QSet<qint64> &ids);
    static QSet<qint64> ProjectIdsFromText(const char *text);

private:
    CDevManager();

    int LoadDevices();
    // The bean of the id as the operation so far leaves it (its pending changes, else the cache); null
    // when there is none.
    DevicePtr findDevice(qint64 id, const CDevCacheChanges &pending, bool lockCache = true) const;
    void applyChanges(const CDevCacheChanges &changes);
    // Commits the operation's transaction and, once it committed, gives the cache its changes; answers
    // the commit's status.
    int commitChanges(CDbTransaction &transaction, const CDevCacheChanges &changes);
    // Writes one device in the operation's transaction: runs the statement of the SQL and commits the
    // changes the caller prepared. A missing connection or a failed statement is logged in the caller's
    // name and answered.
    int commitOne(IConnection *connection, CDbTransaction &transaction, const CDevCacheChanges &changes,
                  const char *sql, const char *caller, const std::function<int(IStatement *)> &run);
    enum class StoredWrite
    {
        Update,
        Delete
    };
    // Writes one device the store holds in a transaction of its own (the statement of the SQL) and
    // gives the cache the change once it committed; a device the store does not hold is left alone.
    int writeStored(const CUIDeviceBean &bean, StoredWrite write, const char *sql, const char *caller,
                    const std::function<int(IStatement *)> &run);
    // Runs one prepared update per listed device that the store holds, in one transaction; the cache takes
    // the rows that were written once the transaction committed. Answers the first failure.
    int updateListed(const QList<CUIDeviceBean> &list, const char *sql, const char *caller,
                     const std::function<QString(const CUIDeviceBean &)> &notFoundText,
                     const std::function<int(IStatement *, const CUIDeviceBean &)> &writeRow);
    // Deletes every device row and, once that committed, empties the cache.
    int clearDeviceTable(const char *caller);
};
