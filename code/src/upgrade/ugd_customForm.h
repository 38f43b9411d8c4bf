#pragma once

// The custom upgrade page of the main window. It lists the current project's devices, checks the
// update service for newer packages ("Check for Updates"), downloads them ("Check and Download"),
// upgrades devices or recorder channels through the upgrade dialog, and exports an upgrade report.
// The upgrade center builds it, fills it and feeds it the engine's results; every request leaves the
// page as a signal to the center.

#include "device/dev_deviceBean.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_upgParamCfg.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class CCustomUgdTableModel;
class CCustomUgdTableView;
class CHoverImgBtn;
class CUgdOnlineDlg;
class CVXNoFocusDelegate;
class QAction;
class QLabel;
class QMenu;
class QSizeGrip;
class QVBoxLayout;
class SearchEditBox;
class WaitWidget;

class CCustomUgdForm : public QWidget
{
    Q_OBJECT
public:
    explicit CCustomUgdForm(QWidget *parent = nullptr);
    ~CCustomUgdForm() override;

    // The project's devices (management servers and type 501 left out). With automatic detection on,
    // the devices that were not on the page before are checked for updates.
    void setDevList(QList<CUIDeviceBean> &devices);
    // Engine results: each device of the page with the same identity key takes them over.
    void updateDevStatus(QList<CUIDeviceBean> &devices);
    // A check-and-download batch ended; path is its package list file.
    void showDownloadFinished(const QString &path);
    // A check and download that found nothing to fetch: an open upgrade dialog takes its button back.
    void endCheckDownload();
    bool isChannelDlgVisible() const;
    void setChannelList(QMap<QStringList, QList<CUIDeviceBean>> channels);

    QList<CUIDeviceBean> pageDevices() const { return m_lstPageDevices; }
    QList<CUIDeviceBean> shownDevices() const { return m_lstShownDevices; }
    CCustomUgdTableModel *tableModel() const { return m_pModel; }
    CCustomUgdTableView *tableView() const { return m_pTableView; }
    CUgdOnlineDlg *channelDialog() const { return m_pChannelDlg; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    QLabel *countLabel() const { return m_pDevNumLbl; }
    QAction *checkAction() const { return m_pCheckAction; }
    QAction *downloadAction() const { return m_pDownloadAction; }
    QString downloadFolder() const { return m_strDownloadFolder; }

signals:
    void sigDeviceUpgrade(QList<CUIDeviceBean> &oDevList);
    void sigBatchLoginDev(QList<CUIDeviceBean> &oDevList);
    void sigUpParamChanged(CUpgParamCfg oParam);
    void sigCheckDwdFinish(QString strPath);
    void sigGetUgdCheckInfoFinish(CUIDeviceBean &oBean);
    void sigUpdateDevChnList(QList<CUIDeviceBean> &oDevList);
    void sigWaitingProgress(int nValue);
    void sigGetUpParam(CUpgParamCfg &oParam);

public slots:
    void slotUpgradeDetection();
    void slotCheckDownload();
    void slotDeviceUpgrade();
    void slotDevChannelUpgrade();
    void slotExportUgdReport();
    void slotCheckFinished();
    void slotEditChange(const QString &text);
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotLoginUgdDev(QList<CUIDeviceBean> &oDevList);
    void slotOpenDownPath(qlonglong flag);
    void slotSortColumnChanged(int column, Qt::SortOrder order);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    // The columns' shares of the page's width, each widened to its texts where they need more.
    void fitColumns();
    void filterDevList();
    void updateDevCount();
    void rebuildIndex();
    QList<CUIDeviceBean> getSelectedDevList();
    bool checkSelectedDevList(QList<CUIDeviceBean> &selected);
    bool isDevUpgrading(const CUIDeviceBean &device);
    // Check (25) or check and download (39) of the selected devices.
    void requestCheck(int code);
    void openDeviceUpgrade(QList<CUIDeviceBean> devices, int templateType, const QStringList &channelModels = {});
    void showWaitWidget(bool stopShown, bool progressShown);
    void message(int kind, const QString &text);

    QVBoxLayout *m_pGripLayout = nullptr;
    QSizeGrip *m_pSizeGrip = nullptr;
    CHoverImgBtn *m_pCheckBtn = nullptr;
    CHoverImgBtn *m_pUpgradeBtn = nullptr;
    CHoverImgBtn *m_pChannelBtn = nullptr;
    CHoverImgBtn *m_pReportBtn = nullptr;
    QLabel *m_pDevNumLbl = nullptr;
    SearchEditBox *m_pSearchEdt = nullptr;
    CCustomUgdTableView *m_pTableView = nullptr;
    CCustomUgdTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QList<CUIDeviceBean> m_lstPageDevices;
    QList<CUIDeviceBean> m_lstShownDevices;
    // Where each identity key stands in the page list.
    QHash<QString, int> m_mapPageIndex;
    QList<OPERATE_STATUS_E> m_lstBusyStatus;
    WaitWidget *m_pWaitWidget = nullptr;
    CUgdOnlineDlg *m_pChannelDlg = nullptr;
    QAction *m_pCheckAction = nullptr;
    QAction *m_pDownloadAction = nullptr;
    QMenu *m_pCheckMenu = nullptr;
    QString m_strSearchText;
    QString m_strDownloadFolder;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
};
