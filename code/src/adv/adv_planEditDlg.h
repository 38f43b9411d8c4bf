#pragma once

// The schedule editor of the arming-schedule tab: the periods of one day at a time as start and end
// times, the eight day buttons to switch day, and copying the current day's periods to other days. It
// works on a copy of the tab's plan; OK checks the rows and writes the copy back, Cancel drops it. The
// tab opens it modally for one Edit click.

#include "adv/adv_planRecords.h"
#include "widgets/dialogex.h"

#include <QTimeEdit>
#include <QVector>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

// The time field of each row of the editor, in the editor's own look.
class CTimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget *parent = nullptr);
};

class CPlanEditDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CPlanEditDlg(QWidget *parent = nullptr);
    ~CPlanEditDlg() override;

    // The tab's plan, written only by OK.
    void setCallerPlan(stWeekPlan *plan) { m_pCallerPlan = plan; }
    // The plan the dialog edits (a copy of the caller's, taken before initDlg).
    stWeekPlan &plan() { return m_plan; }
    // Shapes the dialog for the device type: days, periods, time format, height.
    void initDlg(qint64 devType);

    int currentDay() const { return m_nCurrentDay; }
    int targetCount() const { return m_nTargetCount; }
    int rowCount() const { return m_startEdits.size(); }
    CTimeEdit *startEdit(int row) const { return m_startEdits.value(row); }
    CTimeEdit *endEdit(int row) const { return m_endEdits.value(row); }
    QPushButton *dayButton(int day) const;
    QCheckBox *dayCheckBox(int day) const;

public slots:
    void slotMonBtnClicked();
    void slotTueBtnClicked();
    void slotWedBtnClicked();
    void slotThuBtnClicked();
    void slotFriBtnClicked();
    void slotSatBtnClicked();
    void slotSunBtnClicked();
    void slotHolidayBtnClicked();
    void slotAllBoxClicked();
    void slotCheckBoxClicked(bool checked);
    void slotCopyBtnClicked();
    void slotOkBtnClicked();
    void slotCancelBtnClicked();
    void slotResetCfgResultTimer();

private:
    void setupUi();
    void retranslateUi();
    void initDayButtons();
    void connectAll();
    void initTable();
    void loadRow(int row, int day);
    int32_t rowSeconds(int row, bool start) const;
    bool checkPeriods();
    void savePeriods(int day);
    void copyPeriod(int slot);
    void dayButtonClicked(int day);
    int checkedDay() const;
    void showWarning(const QString &text);

    stWeekPlan *m_pCallerPlan = nullptr;
    stWeekPlan m_plan;
    int m_nDayCount = 7;
    int m_nPeriods = 4;
    qint64 m_lDevType = 0;
    int m_nCurrentDay = 0;
    int m_nTargetCount = 0;
    QButtonGroup *m_pDayGroup = nullptr;
    QTimer *m_pResultTimer = nullptr;
    QVector<CTimeEdit *> m_startEdits;
    QVector<CTimeEdit *> m_endEdits;
    QVector<QLabel *> m_numberLabels;

    QGroupBox *m_pEditAllGbx = nullptr;
    QFrame *m_pWeekBtnFrame = nullptr;
    QPushButton *m_pDayBtns[stWeekPlan::kDaySlots] = {};
    QGroupBox *m_pWidgetGbx = nullptr;
    QTableWidget *m_pTable = nullptr;
    QGroupBox *m_pCopyGbx = nullptr;
    QCheckBox *m_pAllBox = nullptr;
    QCheckBox *m_pDayBoxes[stWeekPlan::kDaySlots] = {};
    QPushButton *m_pCopyBtn = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pMsgLbl = nullptr;
    QPushButton *m_pOkBtn = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
};
