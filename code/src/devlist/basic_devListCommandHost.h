#pragma once

// What the device list page's command groups (adding, operations, address changes, search, projects)
// ask of the page that owns them: its dialogs and overlay, the selection and rows of the shown table
// page, the filter, the login hand-off and the end of a batch member's event, and the database queue.
// The page implements it; a test implements it to drive a group without any widget.

#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"

#include <QList>
#include <QString>

class QWidget;

class IDevListCommandHost
{
public:
    virtual ~IDevListCommandHost() = default;

    // -- the page's dialogs and its wait overlay --
    // The parent of the groups' dialogs; null when there is no window.
    virtual QWidget *dialogParent() = 0;
    // A modal message box of the kind (CMsgDlg kinds); returns its answer.
    virtual int showMessage(int kind, const QString &text) = 0;
    virtual void showWaitDlg(bool stopButton, bool progress) = 0;
    // The overlay over a wait for devices the user may end: it says what it waits for and offers Stop.
    // Stop, Escape or leaving the page end the running batch where it stands; nothing of it appears
    // afterwards. Called again while it shows, it only changes what it says.
    virtual void showDeviceWait(const QString &what, bool progress) = 0;
    virtual void hideWaitDlg() = 0;
    // The progress of the running batch: restarted with its total, advanced by one device.
    virtual void resetBatchProgress(int total) = 0;
    virtual void stepBatchProgress() = 0;

    // -- the shown table page --
    // The selected devices of the table page, in row order; false, with the user told why, when the
    // command must stop (nothing selected, or a device under upgrade).
    virtual bool collectSelectedDevs(QList<CUIDeviceBean> &devices) = 0;
    virtual QList<CUIDeviceBean> selectedDevsOfPage() const = 0;
    virtual int selectedCount() const = 0;
    virtual void clearSelection() = 0;
    // The rows of the table page and its current row (-1 when none).
    virtual const QList<CUIDeviceBean> &pageDevices() const = 0;
    virtual int currentRow() const = 0;
    // Every device the filter lets through, in id order.
    virtual const CSharedBeanList &filteredDevices() const = 0;
    virtual bool isDevMatchFilter(const CUIDeviceBean &bean) const = 0;
    // Applies the filter again to the given devices and to every device the store noted as changed
    // since the last filter, and brings just their rows of the table page up to date: the other rows
    // keep their order and selection.
    virtual void refilter(const QList<qint64> &ids) = 0;
    // Applies the filter to the whole list again and shows the table page: for another project.
    virtual void refilterAll() = 0;

    // -- logins and store writes --
    virtual void handToLogin(QList<CUIDeviceBean> &devices) = 0;
    // Ends a batch member's event: leaves the batch, returns its place in flight, logs it out.
    virtual void finishLoginEvent(CUIDeviceBean &bean) = 0;
    // Takes the device's new state into the list (and the database for final statuses).
    virtual void updateDevInfo(CUIDeviceBean &bean) = 0;
    // Queues a database write of the kind (SQL_* of the page's queue).
    virtual void addSqlTask(int kind, QList<CUIDeviceBean> &devices) = 0;
};

// A batch member that did not log in keeps its failed row and gives its place back; true when it ended
// so, false when it holds a handle and goes on to its step.
inline bool endFailedLogin(IDevListCommandHost &host, CUIDeviceBean &bean)
{
    if (bean.m_lpUserID)
        return false;
    host.updateDevInfo(bean);
    host.finishLoginEvent(bean);
    return true;
}
