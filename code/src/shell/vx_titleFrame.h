#pragma once

// The bar across the top of the main window's right side: device count, the upgrade and download
// hints with their Cancel buttons, the new-version link, the language menu, configuration, help and
// window buttons. It keeps [TitleStatus] IsShow true exactly while a hint is shown, persists the
// language choice, checks for a newer program version and asks before the program quits.

#include "common/vx_customizedProduct.h"
#include "device/dev_deviceBean.h"
#include "upgrade/ugd_upgParamCfg.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QWidget>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSettings;

class CTitleFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CTitleFrame(QWidget *parent = nullptr);
    ~CTitleFrame() override;

    // The question before quitting, for the title bar's close button and the window's close alike: a
    // scheduled task (its start given) will not run while the program is closed; a running one is lost.
    static QString quitQuestion(bool running, const QString &scheduledStart);

    void setDevCount(int count);
    void showDevCount();
    void hideDevCount();

    QString currentLanguage() const { return m_strCurLang; }
    QMenu *languageMenu() const { return m_pLangMenu; }
    QMenu *helpMenu() const { return m_pHelpMenu; }
    QList<QAction *> languageActions() const { return m_listLangActions; }
    int hintState() const { return m_nHintState; }
    QFrame *upgradeHint() const;
    QFrame *downloadHint() const;
    QPushButton *upgradeHintText() const;
    QPushButton *downloadHintText() const;
    QLabel *languageLabel() const;
    QLabel *countLabel() const;
    QLabel *versionLabel() const;
    QPushButton *maxButton() const;
    // Whether quitting first offers to save the default project's devices.
    bool needSavePrompt();

signals:
    void sigQueryUgdSvc();
    void sigCheckUpdate(CUIDeviceBean bean);
    void sigShowMax();
    void sigShowMin();
    void sigShowAbout();
    void sigShowHelp(const QString &lang);
    void sigShowLicense(const QString &lang);
    void sigCancelUpgrade();
    void sigCancelDownload();
    void sigUpParamChanged(CUpgParamCfg param);
    void sigGetUpgradeStatus(bool &running);
    // The start of a scheduled upgrade task waiting for its time, or nothing.
    void sigGetScheduledUpgrade(QString &start);
    void sigSaveDev();
    void sigShowFAQ();
    void sigDefaultProjectDevIsNull(bool &empty);

public slots:
    void onQueryUgdSvcEnd(bool bRet);
    void onCheckUpdateRet(CUIDeviceBean bean);
    void onClickLang(QAction *action);
    void showHelpSlot();
    void showLicenseSlot();
    void slotFAQ();
    void closeWndSlot();
    void isMaxWindowSlot(bool bMax);
    void slotConfigClicked();
    void slotUgdParamChanged(int lType, const QString &strText);
    void slotBtnCancelClicked();
    void slotExitApp(qlonglong code);
    void slotDevChange(bool changed);
    void slotBtnDwnCancelClicked();
    void slotBtnTextClicked();
    void slotServiceBtnClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void initLanguage();
    void initLanguageMenu();
    void initHelpMenu();
    void saveCurrentLang(const QString &lang);
    void saveHintStatus();

    struct Form;
    Form *m_pForm;
    QAction *m_pAboutAction;
    QAction *m_pManualAction;
    QAction *m_pLicenseAction;
    QMenu *m_pLangMenu;
    QMenu *m_pHelpMenu;
    QString m_strCurLang;
    QList<QAction *> m_listLangActions;
    QActionGroup *m_pLangGroup;
    stProductInfo m_oProduct;
    QMap<QAction *, QString> m_mapActionLang;
    QPoint m_ptLastMouse;
    bool m_bDragging;
    bool m_bMaximized;
    bool m_bDevChanged;
    int m_nHintState;
    QString m_strHintArg;
    QSettings *m_pSettings;
    QWidget *m_pWindow;
};
