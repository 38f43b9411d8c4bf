#pragma once

// The two-step front of the solution page: "Select Mode & Solution" (CUpgradeCase) and "Device Upgrade"
// (CUpgradeCheck, embedded as a plain page), a step bar and the bottom buttons of each mode. It decides
// nothing itself: each button press becomes an operation code in sigWizardOperType that the page
// carries out, and the page's calls are forwarded to the two child pages. GUI thread.

#include "solution/ugd_solutionMatcher.h"
#include "solution/ugd_solutionTypes.h"

#include <QList>
#include <QWidget>

class CUpgradeCase;
class CUpgradeCheck;
class CHoverImgBtn;
class CustomStep;
class QButtonGroup;
class QFrame;
class QPushButton;
class QStackedWidget;

class CUpgradeWizard : public QWidget
{
    Q_OBJECT
public:
    // Operation codes of sigWizardOperType.
    enum OperType
    {
        OPER_DOWNLOAD = 0,
        OPER_NEXT = 1,
        OPER_DOWNLOAD_UPGRADE = 2,
        OPER_SAVE = 3,
        OPER_SAVE_CHECK = 4,
        OPER_CANCEL = 5,
        OPER_BACK_TO_CASE = 6
    };
    // Modes of setWizardPage.
    enum PageMode
    {
        MODE_CASE = 0,
        MODE_CHECK = 1,
        MODE_CHANGE = 2
    };

    explicit CUpgradeWizard(QWidget *parent = nullptr);
    ~CUpgradeWizard() override;

    void setWizardPage(int mode);
    void showUpgradeStep(const QList<CUIDeviceBean> &devices);
    void setDevChnMap(const SolutionDevTree &map);
    QList<CUIDeviceBean> getDevList() const { return m_lstDevices; }
    QList<CUIDeviceBean> getParentDevList(const QList<CUIDeviceBean> &rows) const;

    void setCaseTable(const QList<CUIDeviceBean> &rows, int pageState);
    void updateSolutionList(const QList<stSolutionProfile> &profiles);
    void setCaseDetail(const CUgdCaseDetailInfo &info);
    void setProjectName(const QString &name);
    void RecoverCaseInfo(const CUgdCaseDetailInfo &info);
    void updateUgdMode(int mode);
    void setWizardEnabled(bool enabled);

    CUpgradeCase *casePage() const { return m_pCasePage; }
    CUpgradeCheck *checkPage() const { return m_pCheckPage; }
    CustomStep *stepBar() const { return m_pStep; }
    QFrame *stepFrame() const { return m_pStepFrm; }
    QFrame *backFrame() const { return m_pBackFrm; }
    QFrame *bottomFrame() const { return m_pBottomFrm; }
    QStackedWidget *stack() const { return m_pStack; }
    QPushButton *button(int id) const;

signals:
    void sigWizardOperType(int code);
    void sigGetCaseDetails(CUgdCaseDetailInfo &info);
    void sigUgdModeChanged();
    void sigUpdateDevChnList(QList<CUIDeviceBean> &devices);

public slots:
    void slotBtnClicked(int id);
    void slotStepClicked(int index);

private:
    void buildForm();
    void showStep(int index);
    // Download Upgrade and Download and Upgrade: the ticked rows, a warning or the question, then code.
    void confirmTicked(const QString &question, int code);
    // Goes on to the check step once a solution is chosen; otherwise says what to choose.
    void next();

    QList<CUIDeviceBean> m_lstDevices;
    QButtonGroup *m_pButtons = nullptr;
    QFrame *m_pStepFrm = nullptr;
    CustomStep *m_pStep = nullptr;
    QFrame *m_pBackFrm = nullptr;
    CHoverImgBtn *m_pBackToMainBtn = nullptr;
    QStackedWidget *m_pStack = nullptr;
    CUpgradeCase *m_pCasePage = nullptr;
    CUpgradeCheck *m_pCheckPage = nullptr;
    QFrame *m_pBottomFrm = nullptr;
};
