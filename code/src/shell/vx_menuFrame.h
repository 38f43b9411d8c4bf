#pragma once

// The left column of the main window: logo, project area (add, manage, the project selector) and the
// page entries, with a button that collapses the column to a 50 px icon strip or expands it to 210 px.
// Clicks become page and project signals that the main window maps onto its page stack and project
// commands. The top 61 px serve as a window grip.

#include "db/projectbean.h"

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

class CUpgradeCardWgt;
class CustomMenu;
class CustomUpgradeMenu;
class FilterComboBox;
class QCompleter;
class QFrame;
class QLabel;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QPushButton;
class QStandardItemModel;

class CMenuFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CMenuFrame(QWidget *parent = nullptr);
    ~CMenuFrame() override;

    // Fills the selector after start-up and announces the default project.
    void setProjectList(const QList<CProjectBean> &projects);
    // Brings the selector in line after projects were added, removed or renamed; keepSelection is set
    // when the new project was made to receive devices being saved.
    void updateProjectList(const QList<CProjectBean> &projects, bool keepSelection);
    // Selects a project without asking and without announcing it.
    void selectProjectById(qlonglong id);
    QString currentProjectName() const;
    void selectDevListEntry();

    bool isExpanded() const { return m_bExpanded; }
    int upgradeChoice() const { return m_nUpgradeChoice; }
    FilterComboBox *projectCombo() const;
    CustomMenu *entry(const QString &objectName) const;
    CustomUpgradeMenu *upgradeMenu() const;
    CUpgradeCardWgt *upgradeCard() const { return m_pUpgradeCard; }
    QPushButton *shrinkButton() const;
    QPushButton *launchButton() const;
    QParallelAnimationGroup *animationGroup() const { return m_pAnimGroup; }

signals:
    void sigShowBasicMainWgt();
    void sigShowDevCfgMainWgt();
    void sigShowUgdWgt(int id);
    void sigShowNvrMainWgt();
    void sigShowCapMainWgt();
    void sigShowAppMainWgt();
    void sigShowMax();
    void sigAddProjectDlg(bool save);
    void sigShowProjectDlg();
    void sigSelectProject(qlonglong id);

public slots:
    void isMaxWindow(bool bMax);
    void slotDevBtnClicked();
    void slotDevCfgBtnClicked();
    void slotNVRBtnClicked();
    void slotCapBtnClicked();
    void slotShowAppCenterWgt();
    void slotUpgradeBtnClicked();
    void slotSliderBtnClicked();
    void slotAnimationFinished();
    void slotUpgradeCardClicked(int id);
    void slotAddProBtnClicked();
    void slotShowProBtnClicked();
    void slotSelectProject(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void resetOtherEntries(CustomMenu *keep);
    QList<CustomMenu *> pageEntries() const;
    QList<CustomMenu *> foldingItems() const;
    void showLogo(const QString &path);
    void appendProject(const CProjectBean &project);
    qlonglong itemId(int index) const;
    void syncComboToolTip();

    struct Form;
    Form *m_pForm;
    QPixmap m_oLogo;
    int m_bDragging;
    int m_bMaximized;
    QPoint m_ptPress;
    QWidget *m_pWindow;
    QPropertyAnimation *m_pFrameAnim;
    QPropertyAnimation *m_pBtnAnim;
    QParallelAnimationGroup *m_pAnimGroup;
    bool m_bExpanded;
    bool m_bUpgradeUnfolded;
    QRect m_rcExpanded;
    QRect m_rcShrinkBtn;
    CUpgradeCardWgt *m_pUpgradeCard;
    int m_nUpgradeChoice;
    QList<CProjectBean *> m_listProjects;
    bool m_bFilling;
    bool m_bSwitchCancelled;
    bool m_bRemoving;
    int m_nCurProjectIndex;
    QStandardItemModel *m_pComboModel;
    QCompleter *m_pCompleter;
    QString m_strBigLogo;
    QString m_strSmallLogo;
};
