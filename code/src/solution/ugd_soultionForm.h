#pragma once

// The solution upgrade page of the upgrade center. A project follows one solution (a matched set of
// firmware versions per model, from the solution service), stored in res/config.ini. While none is
// stored the page shows the two-step wizard; otherwise its device view: the solution and mode, the
// devices that take part in downloads and upgrades with live statuses, counters, filters, retries and
// the export. Devices are matched against the solution's table, their package addresses are asked for
// one at a time, and the batches go to the upgrade center, whose results come back here. The service
// client, the table file, the matcher, the address queue and the sync record are its collaborators.
// GUI thread.

#include "solution/ugd_solutionCaseFile.h"
#include "solution/ugd_solutionMatcher.h"
#include "solution/ugd_solutionTracking.h"
#include "solution/ugd_solutionTypes.h"
#include "upgrade/ugd_solutionPage.h"

#include <QList>
#include <QMap>
#include <QSslCertificate>

class CHoverImgBtn;
class CSolutionDevTableModel;
class CSolutionDevTableView;
class CSolutionServiceClient;
class CUgdDownload;
class CUgdUpdateCase;
class CUpgradeCheck;
class CUpgradeWizard;
class CVXNoFocusDelegate;
class CustomBaseComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSizeGrip;
class QTextEdit;
class QTimer;
class SearchEditBox;
class WaitWidget;

class CSoultionUgdForm : public CUgdSolutionPage
{
    Q_OBJECT
public:
    // The page's intervals; a test runs them in milliseconds.
    struct stTimings
    {
        int syncMs = 500;    // statuses handed to the device store
        int unlockMs = 1000; // the solution controls unlock after the last batch
        int serviceWaitMs = 5000;
        int tableWaitMs = 30000;
    };
    static void setTimings(const stTimings &timings);
    static stTimings timings();

    // Page states: the wizard's first or second step, or the device view.
    enum PageState
    {
        STATE_WIZARD_CASE = 0,
        STATE_WIZARD_CHECK = 1,
        STATE_DEVICE_VIEW = 4
    };

    // Registers the page with the upgrade center (before the center is built).
    static void registerPage();

    explicit CSoultionUgdForm(QWidget *parent = nullptr);
    ~CSoultionUgdForm() override;

    void setDevList(QList<CUIDeviceBean> &devices) override;
    int updateSolutionInfo() override;
    void setProjectName(const QString &name) override;
    void addUpgradeDevList(QList<CUIDeviceBean> &devices) override;
    void setUpgrading(bool idle) override;
    void setDownloading(bool idle) override;
    void updateDevStatus(QList<CUIDeviceBean> &devices) override;
    void cancelWaitingUpgrade(QList<CUIDeviceBean> &devices) override;
    void cancelWaitingDownload(QList<CUIDeviceBean> &devices) override;
    void showDownloadResult(const QString &folder, QList<CUIDeviceBean> &devices) override;
    void slotDevChnUpdate(QMap<QStringList, QList<CUIDeviceBean>> channels) override;

    // Certificate authorities trusted besides the system's, for the solution, version and table hosts.
    void setExtraCaCertificates(const QList<QSslCertificate> &certificates);

    // What the page shows and holds, for the window and its tests.
    bool isWizardShown() const;
    int pageState() const { return m_nPageState; }
    QString projectName() const { return m_strProjectName; }
    const SolutionDevTree &deviceTable() const { return m_mapTable; }
    const QMap<qint64, CUIDeviceBean> &deviceMap() const { return m_mapDevices; }
    const SolutionCaseMap &caseMap() const { return m_oCaseFile.caseMap(); }
    const QList<CUIDeviceBean> &caseRows() const { return m_oMatcher.perModelList(); }
    CUgdCaseDetailInfo caseDetail() const { return m_oCaseDetail; }
    QList<CUIDeviceBean> waitingForAddress() const { return m_oAddressQueue.waiting(); }
    CUpgradeWizard *wizard() const { return m_pWizard; }
    CUpgradeCheck *checkDialog() const { return m_pCheckDlg; }
    CUgdUpdateCase *updateCaseDialog() const { return m_pUpdateCaseDlg; }
    CUgdDownload *downloadDialog() const { return m_pDownloadDlg; }
    CSolutionDevTableView *tableView() const { return m_pTableView; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }
    QTimer *syncTimer() const { return m_pSyncTimer; }

signals:
    void sigQueryDownloadUrl(QString url);

public slots:
    void slotWizardOperType(int code);
    void slotCheckUpdatesFromGetLatestVer();
    void slotEditChange(const QString &text);
    void slotModifyCaseClicked();
    void slotCheckUgdClicked();
    void slotExportBtnClicked();
    void slotUgdModeChanged(int index);
    void slotUpgradeStatusChanged(int index);
    void slotCheckLatestCase();
    void slotBatchReDownload();
    void slotBatchReUpgrade();
    void slotGetCaseDetails(CUgdCaseDetailInfo &info);
    void slotUgdModeChangedFromCase();
    void slotDownloadDev(QList<CUIDeviceBean> devices);
    void slotUpgradeDev(QList<CUIDeviceBean> devices);
    void slotReDownloadDev(QList<CUIDeviceBean> devices);
    void slotUpgradeDevFromDownload(QList<CUIDeviceBean> devices);
    void slotQueryDownloadUrl(QString url);
    void slotGetFilterDevList(QList<CUIDeviceBean> &devices);
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotReDownload(int row);
    void slotReUpgrade(int row);
    void slotSortColumnChanged(int column, Qt::SortOrder order);
    void slotSyncTimerOut();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void bindTable();
    // The table's columns take their shares of the page's width, widened where a text needs more.
    void fitColumns();
    void applyLook();
    void connectSlots();
    void checkCaseCsvFile();
    void showDeviceView();
    void showWizardView();
    // Gives the page's spare height to the view that shows.
    void setViewStretch(bool wizard);
    void setSolutionControlsEnabled(bool enabled);
    void setModeBox(int index);
    void setVersionLabel(const QString &type, const QString &name, const QString &version);
    void showWaitWidget();
    void hideWaitWidget();
    void message(int kind, const QString &text);
    void refreshRows();
    void updateCounters();
    void refreshCaseButtons();
    void scheduleCaseButtons();
    // The device map's entry of the device becomes the device, when the map holds it.
    void replaceDevice(const CUIDeviceBean &device);
    // Recorders and management-server entries among the devices, as channel-list requests (code 40).
    QList<CUIDeviceBean> channelRequest(const QList<CUIDeviceBean> &devices) const;
    void runCheckDialog(const QList<CUIDeviceBean> &devices);
    QList<CUIDeviceBean> keptInIdOrder() const;
    // The ticked rows in a failure group; tells the user when nothing is ticked, logs when none is in it.
    QList<CUIDeviceBean> tickedInGroup(bool (*inGroup)(qint64), const QString &emptyLog);
    QList<CUIDeviceBean> parentsOf(const QList<CUIDeviceBean> &rows) const;
    void postAddressQuery();
    void sendBatch(const QList<CUIDeviceBean> &rows);
    void checkUpgradableDev(bool carryOver);
    // Downloads and reads the detail's table; report: a table that cannot be read is told to the user.
    bool fetchCaseCsv(const CUgdCaseDetailInfo &detail, bool recheck, bool report = true);
    bool loadCaseCsvFile(const QString &path, bool report = true);
    void reapplyCaseToActiveDevs();
    bool exportDevInfo(const QString &path);
    QVariant setting(const QString &key, const QVariant &fallback = QVariant()) const;
    void setSetting(const QString &key, const QVariant &value);

    QSizeGrip *m_pSizeGrip = nullptr;
    CUpgradeWizard *m_pWizard = nullptr;
    int m_nReplyError = -1;
    bool m_bWizard = false;
    WaitWidget *m_pWaitWidget = nullptr;
    CUgdDownload *m_pDownloadDlg = nullptr;
    CUpgradeCheck *m_pCheckDlg = nullptr;
    CUgdUpdateCase *m_pUpdateCaseDlg = nullptr;
    CSolutionDevTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QList<CUIDeviceBean> m_lstAllDevs;
    QMap<qint64, CUIDeviceBean> m_mapDevices;
    CSolutionMatcher m_oMatcher;
    CSolutionCaseFile m_oCaseFile;
    CSolutionAddressQueue m_oAddressQueue;
    QList<CUIDeviceBean> m_lstBatch;
    // Devices of the running address chain whose answer could not be read, and the reason of the last.
    QStringList m_lstUnreadAddresses;
    QString m_strUnreadReason;
    SolutionDevTree m_mapCheck;
    SolutionDevTree m_mapTable;
    QString m_strKeyword;
    CUgdCaseDetailInfo m_oCaseDetail;
    CSolutionServiceClient *m_pClient = nullptr;
    QString m_strCaseFilePath;
    bool m_bUpgradeIdle = true;
    bool m_bDownloadIdle = true;
    QTimer *m_pSyncTimer = nullptr;
    int m_nPageState = STATE_DEVICE_VIEW;
    QString m_strProjectName;
    bool m_bReload = false;
    // Set while a refresh waits for the service: a second refresh meanwhile is not started.
    bool m_bRefreshing = false;
    CSolutionSyncRecord m_oSyncRecord;

    QFrame *m_pUgdCaseFrm = nullptr;
    QFrame *m_pMainFrm = nullptr;
    QFrame *m_pSolutionCaseFrm = nullptr;
    CustomBaseComboBox *m_pUpgradeModeCbx = nullptr;
    QFrame *m_pSolutionVerFrm = nullptr;
    QLabel *m_pSolutionVerLbl = nullptr;
    QPushButton *m_pCheckLatestBtn = nullptr;
    QPushButton *m_pModifyCaseBtn = nullptr;
    QTextEdit *m_pCaseDetailLbl = nullptr;
    CustomBaseComboBox *m_pStatusComb = nullptr;
    SearchEditBox *m_pSearchEdt = nullptr;
    CHoverImgBtn *m_pCheckUgdBtn = nullptr;
    CHoverImgBtn *m_pExpReportBtn = nullptr;
    CHoverImgBtn *m_pReDownloadBtn = nullptr;
    CHoverImgBtn *m_pReUpgradeBtn = nullptr;
    QLabel *m_pDevNumLbl = nullptr;
    CSolutionDevTableView *m_pTableView = nullptr;
};
