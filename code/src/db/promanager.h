#pragma once

// The project store: the rows of tbl_project and a copy of all of them in memory. Lists and name checks
// read only the copy; adds, renames and deletes go to the database first and reach the copy once they
// are committed. A process-wide singleton, driven from the GUI thread, safe from any thread.

#include "db/dbmanager.h"
#include "db/projectbean.h"

#include <QList>

#include <list>
#include <string>

class CProManager : public CDbManager
{
public:
    static CProManager *instance();

    virtual ~CProManager();

    // Inserts a project with the bean's name and remarks; 2032 when the name is taken. The new id and
    // times go to the cache only; the caller's bean is not changed.
    virtual int AddProElement(const CProjectBean &bean);
    virtual int DelProElement(const qlonglong &id);
    // Deletes every listed project in one transaction; the first failure, if any, once all were tried.
    virtual int DelProElements(std::list<CProjectBean> &list);
    // Writes name and remarks of the bean's id and stamps a new modification time into the bean.
    virtual int ModifyProElement(CProjectBean &bean);

    int DelProElements(QList<CProjectBean> &list);

    // Every cached project, ascending id; never touches the database. Always 0.
    int GetProElements(std::list<CProjectBean> &list);
    int GetProElements(QList<CProjectBean> &list);

    // 2032 when a cached project has exactly this name (its own current name included), else 0.
    int IsNameExist(const CProjectBean &bean);

    // Reads every row into list (cleared first; null reads and discards); 0, 1000 or 1001.
    int QueryProElement(std::list<CProjectBean> *list);

    // Empties the cache and loads it from the database again (after the database was replaced).
    int ReloadCache();

    // "yyyy-MM-dd HH:mm:ss" in UTC to the same form in local time; empty stays empty.
    static std::string UtcToLocal(const char *text);

private:
    CProManager();

    int LoadProElements();
    int InsertCache(const CProjectBean &bean);
    void EraseCache(qlonglong id);
    void UpdateCache(const CProjectBean &bean);
    bool nameCached(const QString &name);
};
