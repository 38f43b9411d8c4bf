#pragma once

// The arming-schedule tab of the motion-detection page: Edit and Reset above the weekly schedule grid.
// It owns the channel's schedule while the advanced dialog is open: filled from the schedule record the
// dialog read, changed in the grid, in the editor dialog or by Reset, and written back into the record
// when the page collects its settings for Save.

#include "adv/adv_planRecords.h"
#include "adv/adv_planTableView.h"

#include <QList>
#include <QWidget>

class CHoverImgBtn;

class CMotionPlanWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CMotionPlanWgt(QWidget *parent = nullptr);
    ~CMotionPlanWgt() override;

    // Keeps the device type, wires the buttons, points the grid at the plan and fills the plan.
    void initPlanCfg(qint64 devType, const CDevArmingPlan &record);
    // Writes the plan into the schedule with the device's midnight rules.
    void getPlanCfg(CDevArmingPlan *record) const;
    // One row per day: eight with Holiday on recorders, seven otherwise.
    void refreshTable();

    const stWeekPlan &plan() const { return m_plan; }
    stWeekPlan &plan() { return m_plan; }
    CPlanTableView *tableView() const { return m_pTableView; }
    CPlanModel *model() const { return m_pModel; }

public slots:
    void slotEditBtnClicked();
    void slotReplanBtnClicked();

private:
    void setupUi();

    stWeekPlan m_plan;
    qint64 m_lDevType = 0;
    QList<stPlanRow> m_rows;
    CPlanModel *m_pModel = nullptr;
    CHoverImgBtn *m_pEditBtn = nullptr;
    CHoverImgBtn *m_pReplanBtn = nullptr;
    CPlanTableView *m_pTableView = nullptr;
};
