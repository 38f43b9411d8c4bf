#pragma once

// The program's only top-level window: frameless, with the navigation menu on the left, the title bar
// and the device filter bar on top and a stack of pages switched by the menu. It wires the pages to
// each other, keeps its geometry right for the screen, opens the help documents and the about and FAQ
// dialogs, cleans up one stale self-update package at start, routes the project commands and asks
// before it closes. main creates exactly one on its stack.

#include "db/dbmanager.h"
#include "db/projectbean.h"
#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_sharedBean.h"
#include "widgets/filtercondition.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CAddProject;
class CFilterFrame;
class CMenuFrame;
class CProjectDialog;
class CTitleFrame;
class QStackedWidget;
class QThreadPool;
class QTimer;

class CBasicMainWgt;
class CCapMainWgt;
class CUgdMainWgt;
class CUpgradeCenterForm;
class CNvrMainWgt;
class CDevCfgMainWgt;
class CDocOpener;
class CDocViewerDlg;

class CVXKMainWind : public QWidget
{
    Q_OBJECT

public:
    // The device list page, placed into its slot of the page stack once it is built. The window makes
    // the page's rows of its wiring table here; project saving, deleting and switching go through it.
    void setDeviceListPage(CBasicMainWgt *page);
    CBasicMainWgt *deviceListPage() const;

    // The upgrade center, once the installer has built it and placed its pages into their places.
    void setUpgradeCenter(CUpgradeCenterForm *center);
    CUpgradeCenterForm *upgradeCenter() const;
    // The places of the solution-upgrade page (null in a customized build) and the custom-upgrade page.
    QWidget *solutionUpgradePlace() const { return m_pSolutionUgdWgt; }
    QWidget *customUpgradePlace() const { return m_pCustomUgdWgt; }
    CUgdMainWgt *ugdMainWgt() const { return m_pUgdMainWgt; }

    // The NVR channel page, placed into its slot of the page stack once it is built; it is handed a
    // copy of the device map when shown and when the device count changes while it is shown.
    void setNvrPage(CNvrMainWgt *page);
    CNvrMainWgt *nvrPage() const;

    // The device configuration page, placed into its slot of the page stack once it is built. The window
    // makes the page's rows of its wiring table here and hands it the device list page's filtered list
    // whenever it is shown or that filter changes.
    void setDevCfgPage(CDevCfgMainWgt *page);
    CDevCfgMainWgt *devCfgPage() const;

    // Page-stack indices; the solution-upgrade and apps pages exist only in a standard build, and the
    // custom-upgrade page moves to index 4 in a customized one.
    enum PageIndex
    {
        PageDeviceList = 0,
        PageDevConfig = 1,
        PageNvr = 2,
        PageCapacity = 3,
        PageSolutionUpgrade = 4,
        PageCustomUpgrade = 5,
        PageApps = 6
    };

    explicit CVXKMainWind(QWidget *parent = nullptr);
    ~CVXKMainWind() override;

    // Brings the window back from the minimized state and in front of the others (a second start).
    void bringToFront();

    // The screen-fit rule for a given available area: sizes and places the window and maximizes it when
    // the area is 1270 x 765 or smaller in either direction.
    void fitToAvailableArea(const QRect &area);

    // Stores a new project; with save set and the project really created, announces its own id through
    // sigSaveToProList. Returns the new id, or -1 when the store refused the project.
    qlonglong addProject(const CProjectBean &project, bool save);

    bool isMaxState() const { return m_bMax; }
    qint64 fittedWidth() const { return m_nWidth; }
    qint64 fittedHeight() const { return m_nHeight; }
    QRect normalRect() const { return m_rcNormal; }
    QList<CProjectBean> projects() const { return m_listProjects; }
    // The optional columns the configuration page is to show (the device list page's last choice).
    CUICustomMadeBean devCfgColumns() const { return m_oDevCfgColumns; }
    CMenuFrame *menuFrame() const { return m_pMenuFrame; }
    CTitleFrame *titleFrame() const { return m_pTitleFrame; }
    CFilterFrame *filterFrame() const { return m_pFilterFrame; }
    QStackedWidget *pageStack() const;
    CCapMainWgt *capacityPage() const { return m_pCapMainWgt; }
    QTimer *clearTimer() const { return m_pClearTimer; }

signals:
    void sigIsMaxWindow(bool bMax);
    void sigGetUpgradeStatus(bool &running);
    // The start of a scheduled upgrade task waiting for its time, or nothing.
    void sigGetScheduledUpgrade(QString &start);
    void sigRefreshList();
    void sigAppCheckUpdate();
    void sigSaveToProList(qlonglong id);

public slots:
    void showMaxSlot();
    void showMinSlot();
    void showAboutSlot();
    void slotShowFAQ();
    void showHelpSlot(const QString &lang);
    void slotShowLicense(const QString &lang);
    void onShowBasicMainWgt();
    void slotShowDevCfgMainWgt();
    void onShowUgdMainWgt(int code);
    void onShowNvrMainWgt();
    void onShowCapMainWgt();
    void onShowAppMainWgt();
    void onClearTimerOut();
    void onDesktopResize();
    void slotTimeOut();
    void slotFrameFilter(const stFilterCondition &condition);
    void slotUpdateDevCount(int count);
    void slotGetDevList();
    void onBasicCfgRet(CUIDeviceBean &bean);
    void slotFilteredListChanged();
    void slotToDevManager();
    void slotUpdateDevCfgColumn(CUICustomMadeBean &bean);
    void slotUpdateBasicColumn(CUICustomMadeBean &bean);
    void slotCheckUpgradeTask();

    void slotAddProjectDlg(bool save);
    void slotShowProjectDlg();
    void slotSaveProject();
    void slotDeleteProject(QList<CProjectBean> projects);
    void slotDeleteProFinished(QList<CProjectBean> &projects);
    void slotUpdateProject(CProjectBean project);
    void slotSelectProject(qlonglong id);
    void slotSwitchProject(qlonglong id);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Tells the user that the database was restored, from which backup and of when.
    void showRestoreNotice(const CDbManager::RestoreNotice &restore);
    QPointer<CBasicMainWgt> m_pBasicPage;
    QPointer<QWidget> m_pUpgradeCenterWidget;
    CUgdMainWgt *m_pUgdMainWgt = nullptr;
    QPointer<CNvrMainWgt> m_pNvrPage;
    QPointer<CDevCfgMainWgt> m_pDevCfgPage;
    // The device list page's rows toward the configuration page, made once both pages exist.
    void connectPages();
    // A copy of the device list page's devices, empty without that page.
    QMap<qlonglong, CUIDeviceBean> deviceMap() const;
    // The device list page's devices themselves (shared, not copied), empty without that page.
    QMap<qint64, CSharedBean> heldDeviceMap() const;
    CBasicMainWgt *basicPage() const;
    // A page whose function is not built yet: its place in the stack says so in one line.
    QWidget *makePlaceholderPage(const char *objectName, const QString &function);
    // A write the user asked for failed: the message box says so.
    void showFailure(const QString &text);
    void refreshProjectList(bool save);
    void showProjectDialog(bool save);
    QList<CProjectBean> projectsWithDeviceCounts();
    // Opens res/<name>.pdf (name filled with the language, else with "Eng") in the desktop's viewer; when
    // the desktop's opener did not open it (it reports so after a moment), shows the document's HTML form in
    // the program's own window, and failing that says where the PDF is.
    void openDocument(const QString &name, const QString &missingText, const QString &failedText, const QString &lang);
    // The program's own window for a document: true when it shows the file.
    bool showDocumentWindow(const QString &htmlPath);

    struct Form;
    Form *ui;
    QPoint m_ptNormal;
    QRect m_rcNormal;
    QWidget *m_pBasicMainWgt;
    QWidget *m_pDevCfgMainWgt;
    QWidget *m_pNvrMainWgt;
    CCapMainWgt *m_pCapMainWgt;
    QWidget *m_pAppMainWgt;
    QWidget *m_pSolutionUgdWgt;
    QWidget *m_pCustomUgdWgt;
    CMenuFrame *m_pMenuFrame;
    CTitleFrame *m_pTitleFrame;
    CFilterFrame *m_pFilterFrame;
    CProjectDialog *m_pProjectDlg;
    CAddProject *m_pAddProjectDlg;
    qint64 m_nHeight;
    qint64 m_nWidth;
    bool m_bMax;
    QTimer *m_pClearTimer;
    QThreadPool *m_pThreadPool;
    QList<CProjectBean> m_listProjects;
    int m_nSaveDevCount;
    bool m_bCustomized;
    CUICustomMadeBean m_oDevCfgColumns;
    QPointer<CDocViewerDlg> m_pDocViewer;
    CDocOpener *m_pDocOpener = nullptr;
};
