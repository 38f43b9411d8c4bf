#pragma once

// The motion-detection page of the advanced dialog: a header (alarm timing of a camera channel, or the
// on/off switch of a recorder channel) above three tabs: detection area, arming schedule and, for
// recorder channels, trigger actions. It keeps copies of the channel's six motion records, fills each
// tab from them the first time the tab is shown after a fill, and gathers them back with the tabs'
// changes when the dialog saves. A change in the area tab is passed on at once (sigAreaUIChanged).

#include "adv/adv_motionPage.h"
#include "adv/adv_stagedPage.h"

#include <memory>

class CMotionAreaWgt;
class CMotionLinkWgt;
class CMotionPlanWgt;
class CVXLineEdit;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class CAdvMotionDetWgt : public CAdvMotionPage, public CAdvStagedPage
{
    Q_OBJECT
public:
    explicit CAdvMotionDetWgt(QWidget *parent = nullptr, AdvPageBuild build = AdvPageBuild::Whole);
    ~CAdvMotionDetWgt() override;

    // Makes the page known to the advanced dialog.
    static void registerPage();

    bool startRealPlay(const CUIDeviceBean &device) override;
    void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done) override;
    bool initMotionCfg(qint64 devType, const CDevMotionType &type, const CDevMotionAreas &areas,
                       const CDevMotionGrid &grid, const CDevMotionInterval &interval, const CDevArmingPlan &plan,
                       const CDevMotionLink &link) override;
    void getMotionCfg(CDevMotionType *type, CDevMotionAreas *areas, CDevMotionGrid *grid, CDevMotionInterval *interval,
                      CDevArmingPlan *plan, CDevMotionLink *link) override;
    void setMotionCfgEnabled(bool enabled) override;
    bool planTabShown() const override { return m_bPlanFilled; }
    bool linkTabShown() const override { return m_bLinkFilled; }

    CMotionAreaWgt *areaTab() const { return m_pAreaWgt; }
    CMotionPlanWgt *planTab() const { return m_pPlanWgt; }
    CMotionLinkWgt *linkTab() const { return m_pLinkWgt; }

public slots:
    void slotAreaBtnClicked();
    void slotPlanBtnClicked();
    void slotLinkBtnClicked();
    void slotGetUIAreaPara(const CDevMotionType &type, const CDevMotionAreas &areas, const CDevMotionGrid &grid);

protected:
    int stepCount() const override;
    void makeStep(int step) override;

private:
    struct Records;

    void setupUi();
    // The last step, once the three tabs are in: the tab bar's group and texts.
    void completeTabs();
    void connectAll();
    void disconnectAll();
    bool isRecorder() const;

    std::unique_ptr<Records> m_pRecords;
    qint64 m_lDevType = 0;
    CUIDeviceBean m_device;
    bool m_bAreaFilled = false;
    bool m_bPlanFilled = false;
    bool m_bLinkFilled = false;
    QList<QMetaObject::Connection> m_connections;
    QButtonGroup *m_pTabGroup = nullptr;

    QGroupBox *m_pHeadGbx = nullptr;
    QGroupBox *m_pAlarmTimeGbx = nullptr;
    QLabel *m_pSupTimeLbl = nullptr;
    CVXLineEdit *m_pSupTimeEdt = nullptr;
    QLabel *m_pClearTimeLbl = nullptr;
    CVXLineEdit *m_pClearTimeEdt = nullptr;
    QGroupBox *m_pMotionEnableGbx = nullptr;
    QLabel *m_pMotionLbl = nullptr;
    QRadioButton *m_pOpenMotionBtn = nullptr;
    QRadioButton *m_pCloseMotionBtn = nullptr;
    QFrame *m_pMotionFrame = nullptr;
    QPushButton *m_pAreaBtn = nullptr;
    QPushButton *m_pPlanBtn = nullptr;
    QPushButton *m_pLinkActBtn = nullptr;
    QStackedWidget *m_pModulesWgt = nullptr;
    CMotionAreaWgt *m_pAreaWgt = nullptr;
    CMotionPlanWgt *m_pPlanWgt = nullptr;
    CMotionLinkWgt *m_pLinkWgt = nullptr;
};
