#pragma once

// What the tests of the device list page share: listing devices in the page's store as a project load
// does, reading the rows its table shows, and finding the page's widgets by their object names.

#include "devlist/basic_mainWgt.h"
#include "devlist/basic_mdfIpCommands.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_sqlQueue.h"
#include "devlist/basic_tableModel.h"
#include "widgets/basic_tableView.h"
#include "widgets/commonpagewdt.h"
#include "widgets/waitingdlg.h"

#include <QLabel>
#include <QList>
#include <QTimer>

// The page's child of that type and object name; fails the test when there is none.
template<class T> T *pageChild(const QWidget &page, const char *name)
{
    T *child = page.findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("the device list page has no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

inline CBasicTableView *pageTable(const CBasicMainWgt &page)
{
    return pageChild<CBasicTableView>(page, "oTableView");
}

inline CBasicTableModel *pageModel(const CBasicMainWgt &page)
{
    return qobject_cast<CBasicTableModel *>(pageTable(page)->model());
}

inline WaitWidget *pageWait(const CBasicMainWgt &page)
{
    return pageChild<WaitWidget>(page, "oWaitWidget");
}

inline CommonPageWdt *pagePager(const CBasicMainWgt &page)
{
    return pageChild<CommonPageWdt>(page, "oPageWgt");
}

// The "Selected: n" count.
inline QLabel *pageSelectCount(const CBasicMainWgt &page)
{
    return pageChild<QLabel>(page, "oSelectCntLbl");
}

// Lists exactly these devices in the page's store and shows them through the page's filter.
inline void listDevices(CBasicMainWgt &page, const QList<CUIDeviceBean> &devices)
{
    page.store().replaceAll(devices);
    page.slotFilter(page.filterCondition());
}

// The rows of the table page as the table model shows them.
inline const QList<CUIDeviceBean> &shownRows(const CBasicMainWgt &page)
{
    return *pageModel(page)->rowList();
}
