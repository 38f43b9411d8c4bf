#pragma once

// The companion-apps page of the main window: a stack of the overview (advert pictures and the
// catalogue grid) and one page per app (Ostrel, Dormak64, Trevane to download, Skellan to read about).
// It does no network work: it routes the overview's signals to the detail pages and back, fills the
// pages with names, pictures and texts in the user's language, and opens the new-version notice. Every
// visit of the page (the window's sigAppCheckUpdate) starts a version check.

#include <QWidget>

#include <functional>

class CAllAppWgt;
class CAppDetailWgt;
class CSoftWareDetailWgt;
class QDialog;
class QStackedWidget;

class CAppMainWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CAppMainWgt(QWidget *parent = nullptr);
    ~CAppMainWgt() override;

    // True when res/config.ini names Chinese ("Chs") as the interface language.
    static bool isChineseLanguage();

    CAllAppWgt *overview() const { return m_pAllAppWgt; }
    CSoftWareDetailWgt *detailPage(quint32 app) const;
    CAppDetailWgt *skellanPage() const { return m_pSkellanWgt; }
    QStackedWidget *stack() const { return m_pStack; }

    // Test seam for the new-version notice: while a hook is set it runs in place of exec().
    using ExecHook = std::function<int(QDialog *)>;
    static void setExecHook(ExecHook hook);

signals:
    void sigDtlBtnClicked(quint32 app);
    void sigAppCheckUpdate();

public slots:
    void slotBackMainWgt();
    void slotShowOstrelWgt();
    void slotShowDormak64Wgt();
    void slotShowTrevaneWgt();
    void slotShowSkellanWgt();
    void slotShowPloviaWgt();
    void slotAPPStateChanged(quint32 app, quint32 state);
    void slotOstrelDtlClicked();
    void slotDormak64DtlClicked();
    void slotTrevaneDtlClicked();
    void slotShowOstrelNewDialog();
    void slotShowDormak64NewDialog();
    void slotShowTrevaneNewDialog();
    void slotAPPDownloadFailed(quint32 app);

private:
    void fillPages(bool chinese);
    void connectPages();
    void showDetail(CSoftWareDetailWgt *page);
    void showNewVersion(const QString &icon, const QString &version, const QString &notes);

    QStackedWidget *m_pStack = nullptr;
    CAllAppWgt *m_pAllAppWgt = nullptr;
    CAppDetailWgt *m_pSkellanWgt = nullptr;
    CSoftWareDetailWgt *m_pOstrelWgt = nullptr;
    CSoftWareDetailWgt *m_pDormak64Wgt = nullptr;
    CSoftWareDetailWgt *m_pTrevaneWgt = nullptr;
};
