/*
 * Shows a weekly arming schedule in a table and lets the user edit or clear it. One plan object,
 * m_plan, is the shared state: the table view and the editor dialog are handed its address, and
 * Reset changes it in place. Writing to it signals nothing, so each change here is followed by a
 * repaint of the viewport. initPlanCfg has to run first, since it keeps the device type, connects
 * the buttons and hands the plan to the view. Changes stay in m_plan until getPlanCfg converts
 * them back into a record.
 */
#include "adv/adv_motionPlanWgt.h"

#include "adv/adv_planDelegate.h"
#include "adv/adv_planEditDlg.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/vxstylesheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QVBoxLayout>

#include <memory>

CMotionPlanWgt::CMotionPlanWgt(QWidget *parent)
    : QWidget(parent)
{
    // Must come first: the model and the button settings below use the view and the buttons that
    // setupUi creates.
    setupUi();
    m_pModel = new CPlanModel(m_pTableView, &m_rows, nullptr);
    m_pTableView->setModel(m_pModel);
    m_pTableView->horizontalHeader()->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QHeaderView {background-color:@white@}")));
    m_pEditBtn->setIcon(QIcon(QStringLiteral(":/images/edit_new_inactive.png")));
    m_pEditBtn->setIconSize(QSize(24, 24));
    m_pEditBtn->setText(tr("Edit"));
    m_pEditBtn->setToolTip(tr("Edit"));
    m_pEditBtn->setImages(QStringLiteral(":/images/edit_new_active.png"),
                          QStringLiteral(":/images/edit_new_inactive.png"));
    m_pReplanBtn->setIcon(QIcon(QStringLiteral(":/images/restart_inactive.png")));
    m_pReplanBtn->setIconSize(QSize(24, 24));
    m_pReplanBtn->setText(tr("Reset"));
    m_pReplanBtn->setToolTip(tr("Reset"));
    m_pReplanBtn->setImages(QStringLiteral(":/images/restart_active.png"),
                            QStringLiteral(":/images/restart_inactive.png"));
}

CMotionPlanWgt::~CMotionPlanWgt()
{
    disconnect(m_pEditBtn, nullptr, this, nullptr);
    disconnect(m_pReplanBtn, nullptr, this, nullptr);
    // The view is a child widget and is deleted only in the QWidget destructor, after m_rows is
    // gone. Detaching the model first keeps the view from reaching it or its rows in between.
    m_pTableView->setModel(nullptr);
    delete m_pModel;
}

void CMotionPlanWgt::setupUi()
{
    setObjectName(QStringLiteral("CMotionPlanWgt"));
    resize(756, 390);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    m_pEditBtn = new CHoverImgBtn(this);
    m_pEditBtn->setObjectName(QStringLiteral("oEditBtn"));
    m_pReplanBtn = new CHoverImgBtn(this);
    m_pReplanBtn->setObjectName(QStringLiteral("oReplanBtn"));
    for (CHoverImgBtn *button : {m_pEditBtn, m_pReplanBtn}) {
        button->setFixedSize(100, 30);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_pTableView = new CPlanTableView(this);
    m_pTableView->setObjectName(QStringLiteral("oPlanTableView"));
    m_pTableView->setLineWidth(0);
    m_pTableView->setToolTipDuration(-1);
    layout->addWidget(m_pTableView, 1);
    setStyleSheet(styleSheetWithNamedColours(
        QStringLiteral("CHoverImgBtn{background-color:@white@;color:@textSoft@;border:none;text-align:left;}"
                       "CHoverImgBtn:hover{color:@brand@;}")));
}

void CMotionPlanWgt::initPlanCfg(qint64 devType, const CDevArmingPlan &record)
{
    m_lDevType = devType;
    // The page may be filled more than once. Without the disconnect each fill would add a
    // connection, and after two fills one click would open the editor twice.
    disconnect(m_pEditBtn, &QPushButton::clicked, this, &CMotionPlanWgt::slotEditBtnClicked);
    connect(m_pEditBtn, &QPushButton::clicked, this, &CMotionPlanWgt::slotEditBtnClicked);
    disconnect(m_pReplanBtn, &QPushButton::clicked, this, &CMotionPlanWgt::slotReplanBtnClicked);
    connect(m_pReplanBtn, &QPushButton::clicked, this, &CMotionPlanWgt::slotReplanBtnClicked);
    // The address stays valid over later fills, because the assignment below replaces the contents
    // of m_plan and not the object.
    m_pTableView->setPlan(&m_plan);
    m_pTableView->setStyleSheet(QStringLiteral("QTableView{border:none}"));
    // Starting from a fresh plan keeps periods of an earlier fill from surviving where the new
    // record sets none.
    m_plan = stWeekPlan();
    refreshTable();
    armingRecordToPlan(devType, record, m_plan);
    m_pTableView->viewport()->update();
}

void CMotionPlanWgt::getPlanCfg(CDevArmingPlan *record) const
{
    if (record)
        planToArmingRecord(m_lDevType, m_plan, *record);
}

void CMotionPlanWgt::refreshTable()
{
    // The model holds a pointer to m_rows, so refresh() must follow every change of the list. The
    // device type must be set by then, as it decides the number of days.
    m_rows.clear();
    const int days = planDayCountFor(m_lDevType);
    for (int day = 0; day < days; ++day)
        m_rows.append(stPlanRow{0, CPlanTableView::dayName(day), QString()});
    m_pModel->refresh();
    // Heights come last, because a height can be set only on a row the view already has.
    for (int row = 0; row < m_rows.size(); ++row)
        m_pTableView->setRowHeight(row, CPlanTableView::kRowHeight);
}

void CMotionPlanWgt::slotEditBtnClicked()
{
    auto dialog = std::make_unique<CPlanEditDlg>(this);
    // The dialog receives the address of m_plan as well as a copy in its own plan, both before
    // initDlg. The result of exec() is not looked at, so the table is repainted however the dialog
    // was closed.
    dialog->setCallerPlan(&m_plan);
    dialog->plan() = m_plan;
    dialog->initDlg(m_lDevType);
    dialog->exec();
    m_pTableView->viewport()->update();
}

void CMotionPlanWgt::slotReplanBtnClicked()
{
    // The counts are held in the plan itself, so they are bounded before they serve as indexes. A
    // negative count becomes 0 and clears nothing; one above kDaySlots is cut to it, so the last
    // index is kDaySlots - 1.
    const int days = qBound(0, int(m_plan.dayCount), int(stWeekPlan::kDaySlots));
    const int periods = qBound(0, int(m_plan.periodsPerDay), int(stDayPlan::kPeriodSlots));
    for (int day = 0; day < days; ++day) {
        for (int slot = 0; slot < periods; ++slot) {
            // Only the start and end are emptied; the day and period counts stay, so the grid
            // keeps its shape.
            m_plan.days[day].periods[slot].start.clear();
            m_plan.days[day].periods[slot].end.clear();
        }
    }
    refreshTable();
    m_pTableView->viewport()->update();
}
