#pragma once

// The solution-upgrade page as the upgrade center drives it. The page is built in an area above this
// one: it derives from this class and registers a maker, and the center builds it (in a standard
// build only) as its child. The center calls the operations below on the GUI thread and connects the
// page's three signals by signature.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

#include <functional>

class CUgdSolutionPage : public QWidget
{
    Q_OBJECT
public:
    using Maker = std::function<CUgdSolutionPage *(QWidget *parent)>;
    // Registers (or replaces, or with an empty maker removes) the page's maker; any thread.
    static void registerMaker(Maker maker);
    // A new page from the registered maker; null when none is registered.
    static CUgdSolutionPage *create(QWidget *parent);

    explicit CUgdSolutionPage(QWidget *parent = nullptr);
    ~CUgdSolutionPage() override;

    // The devices of the current project.
    virtual void setDevList(QList<CUIDeviceBean> &devices) = 0;
    // Refreshes the solution information; answers the page's result code.
    virtual int updateSolutionInfo() = 0;
    virtual void setProjectName(const QString &name) = 0;
    // The devices of a solution upgrade batch that the center has started.
    virtual void addUpgradeDevList(QList<CUIDeviceBean> &devices) = 0;
    // False while a solution upgrade (or download) batch runs, true when it has ended.
    virtual void setUpgrading(bool done) = 0;
    virtual void setDownloading(bool done) = 0;
    // Engine results to merge, every refresh tick.
    virtual void updateDevStatus(QList<CUIDeviceBean> &devices) = 0;
    // Devices whose waiting upgrade or download the user cancelled.
    virtual void cancelWaitingUpgrade(QList<CUIDeviceBean> &devices) = 0;
    virtual void cancelWaitingDownload(QList<CUIDeviceBean> &devices) = 0;
    // A solution download batch ended: its folder and its devices with their final statuses.
    virtual void showDownloadResult(const QString &folder, QList<CUIDeviceBean> &devices) = 0;
    // Channel lists of recorders, keyed by the parent keys of their rows.
    virtual void slotDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels) = 0;

signals:
    // Devices to upgrade (41) or download (42).
    void sigBatchUpgradeDev(QList<CUIDeviceBean> &devices, int code);
    void sigSyncDevStatusToSql(QList<CUIDeviceBean> &devices);
    void sigUpdateDevChnList(QList<CUIDeviceBean> &devices);
};
