/*
 * Builds the editor's widgets in code and reuses one set of time rows for whichever day is shown.
 * The constructor lays out and wires the widgets; initDlg then shapes the rows for a device type
 * and loads day 0, so the plan has to be filled in before it runs. Switching day, copying and OK
 * share one path: checkPeriods stops the action on a bad row, then savePeriods writes the rows
 * into m_plan. m_nCurrentDay names the day in the rows, and m_nTargetCount counts the other days
 * ticked for copying.
 */
#include "adv/adv_planEditDlg.h"

#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// The position is the day number used throughout the dialog: 0 is Monday, 6 Sunday, 7 the holiday.
// kDayBoxNames, the captions in retranslateUi and the slot table in connectAll have to keep the
// same order.
const char *const kDayButtonNames[stWeekPlan::kDaySlots] = {"oMonBtn", "oTueBtn", "oWedBtn", "oThuBtn",
                                                            "oFriBtn", "oSatBtn", "oSunBtn", "oHolidayBtn"};
const char *const kDayBoxNames[stWeekPlan::kDaySlots] = {"oMonCBox", "oTueCBox", "oWedCBox", "oThuCBox",
                                                         "oFriCBox", "oSatCBox", "oSunCBox", "oHolidayCBox"};

constexpr int kRowHeight = 30;

// The zero padding matters because loadRow compares times as text: "08:30:00" sorts before
// "10:00:00", while "8:30:00" would sort after it.
QString twoDigitTime(int hours, int minutes, int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", hours, minutes, seconds);
}

// Hours, minutes and seconds of a time text as "%d:%d:%d" reads them; fields that do not parse are 0.
void splitTime(const QString &text, int &hours, int &minutes, int &seconds)
{
    hours = minutes = seconds = 0;
    const QByteArray bytes = text.toUtf8();
    // The width of 3 keeps a long run of digits from overflowing an int. The text "08:30" gives 8,
    // 30 and 0, the last from the reset above.
    std::sscanf(bytes.constData(), "%3d:%3d:%3d", &hours, &minutes, &seconds);
}

} // namespace

CTimeEdit::CTimeEdit(QWidget *parent)
    : QTimeEdit(parent)
{
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignCenter);
    setFrame(false);
}

// The order counts: setupUi creates the widgets everything else touches, and the result timer has
// to exist before connectAll hooks up its timeout. The tooltips copy captions that retranslateUi
// has set by then.
CPlanEditDlg::CPlanEditDlg(QWidget *parent)
    : DialogEx(parent)
{
    setupUi();
    setMaxBtnVisible(false);
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("planEditDlgExtraSheet")));
    initDayButtons();
    m_pResultTimer = new QTimer(this);
    m_pResultTimer->setSingleShot(true);
    connectAll();
    m_pIconLbl->hide();
    m_pMsgLbl->hide();
    m_pMsgLbl->setText(tr("Operation succeeded"));
    m_pIconLbl->setStyleSheet(QStringLiteral("QLabel{background-image:url(:/images/dev_cfg_succeed.png);}"));
    m_pCopyBtn->setToolTip(m_pCopyBtn->text());
    m_pOkBtn->setToolTip(m_pOkBtn->text());
    m_pCancelBtn->setToolTip(m_pCancelBtn->text());
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        // One shared object name replaces the separate names from setupUi, so a lookup such as
        // "oMonBtn" finds nothing after this; dayButton still reaches a single button.
        m_pDayBtns[day]->setObjectName(QStringLiteral("oWeekEditBtn"));
        m_pDayBtns[day]->setToolTip(m_pDayBtns[day]->text());
    }
    m_pCopyGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pWidgetGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    m_pWeekBtnFrame->setStyleSheet(QStringLiteral("QFrame{border:none}"));
}

CPlanEditDlg::~CPlanEditDlg() = default;

// Stacks the day buttons, the table and the copy row in one borderless group box, with the result
// message and the two buttons below. The table has the stretch and takes the spare height.
// Captions come last because retranslateUi needs the widgets to exist.
void CPlanEditDlg::setupUi()
{
    setObjectName(QStringLiteral("CPlanEditDlg"));
    resize(708, 557);
    setMinimumSize(500, 380);
    setMaximumSize(720, 800);
    auto *outer = new QVBoxLayout(this);
    // Room for the title bar that DialogEx places by hand.
    outer->setContentsMargins(16, 41, 16, 14);
    outer->setSpacing(10);

    m_pEditAllGbx = new CVXGroupBox(this);
    m_pEditAllGbx->setObjectName(QStringLiteral("oEditAllGbx"));
    m_pEditAllGbx->setStyleSheet(QStringLiteral("QGroupBox{border:none}"));
    auto *editAll = new QVBoxLayout(m_pEditAllGbx);
    editAll->setContentsMargins(0, 0, 0, 0);
    editAll->setSpacing(10);

    m_pWeekBtnFrame = new QFrame(m_pEditAllGbx);
    m_pWeekBtnFrame->setObjectName(QStringLiteral("oWeekBtnframe"));
    auto *week = new QHBoxLayout(m_pWeekBtnFrame);
    week->setContentsMargins(10, 0, 10, 0);
    week->setSpacing(4);
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        m_pDayBtns[day] = new QPushButton(m_pWeekBtnFrame);
        m_pDayBtns[day]->setObjectName(QString::fromLatin1(kDayButtonNames[day]));
        m_pDayBtns[day]->setMinimumSize(70, 30);
        m_pDayBtns[day]->setCursor(Qt::PointingHandCursor);
        week->addWidget(m_pDayBtns[day]);
    }
    week->addStretch(1);
    editAll->addWidget(m_pWeekBtnFrame);

    m_pWidgetGbx = new CVXGroupBox(m_pEditAllGbx);
    m_pWidgetGbx->setObjectName(QStringLiteral("oWidgetGbx"));
    auto *tableBox = new QVBoxLayout(m_pWidgetGbx);
    tableBox->setContentsMargins(10, 0, 10, 0);
    m_pTable = new QTableWidget(m_pWidgetGbx);
    m_pTable->setObjectName(QStringLiteral("oTableWidget"));
    m_pTable->setFocusPolicy(Qt::NoFocus);
    m_pTable->setFrameShape(QFrame::NoFrame);
    tableBox->addWidget(m_pTable);
    editAll->addWidget(m_pWidgetGbx, 1);

    m_pCopyGbx = new CVXGroupBox(m_pEditAllGbx);
    m_pCopyGbx->setObjectName(QStringLiteral("groupBox"));
    auto *copy = new QHBoxLayout(m_pCopyGbx);
    copy->setContentsMargins(10, 0, 10, 0);
    copy->setSpacing(12);
    m_pAllBox = new QCheckBox(m_pCopyGbx);
    m_pAllBox->setObjectName(QStringLiteral("oAllCBox"));
    copy->addWidget(m_pAllBox);
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        m_pDayBoxes[day] = new QCheckBox(m_pCopyGbx);
        m_pDayBoxes[day]->setObjectName(QString::fromLatin1(kDayBoxNames[day]));
        copy->addWidget(m_pDayBoxes[day]);
    }
    copy->addStretch(1);
    m_pCopyBtn = new QPushButton(m_pCopyGbx);
    m_pCopyBtn->setObjectName(QStringLiteral("oCopyWeekBtn"));
    m_pCopyBtn->setFixedSize(90, 30);
    copy->addWidget(m_pCopyBtn);
    editAll->addWidget(m_pCopyGbx);
    outer->addWidget(m_pEditAllGbx, 1);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    m_pIconLbl = new QLabel(this);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(16, 16);
    m_pMsgLbl = new QLabel(this);
    m_pMsgLbl->setObjectName(QStringLiteral("oMsgLbl"));
    m_pMsgLbl->setFixedSize(120, 20);
    bottom->addSpacing(10);
    bottom->addWidget(m_pIconLbl);
    bottom->addWidget(m_pMsgLbl);
    bottom->addStretch(1);
    m_pOkBtn = new QPushButton(this);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pCancelBtn = new QPushButton(this);
    m_pCancelBtn->setObjectName(QStringLiteral("oCancelBtn"));
    for (QPushButton *button : {m_pOkBtn, m_pCancelBtn}) {
        button->setFixedSize(120, 30);
        button->setFocusPolicy(Qt::ClickFocus);
        button->setCursor(Qt::PointingHandCursor);
        bottom->addWidget(button);
    }
    outer->addLayout(bottom);
    retranslateUi();
}

void CPlanEditDlg::retranslateUi()
{
    setWindowTitle(tr("Edit"));
    titleBar()->setTitle(tr("Edit"));
    m_pEditAllGbx->setTitle(QString());
    m_pWidgetGbx->setTitle(QString());
    m_pCopyGbx->setTitle(QString());
    const QString names[stWeekPlan::kDaySlots] = {tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"),
                                                  tr("Fri"), tr("Sat"), tr("Sun"), tr("Holiday")};
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        m_pDayBtns[day]->setText(names[day]);
        m_pDayBoxes[day]->setText(names[day]);
    }
    m_pAllBox->setText(tr("All"));
    m_pCopyBtn->setText(tr("Copy"));
    m_pOkBtn->setText(tr("OK"));
    m_pCancelBtn->setText(tr("Cancel"));
}

QPushButton *CPlanEditDlg::dayButton(int day) const
{
    return day >= 0 && day < stWeekPlan::kDaySlots ? m_pDayBtns[day] : nullptr;
}

QCheckBox *CPlanEditDlg::dayCheckBox(int day) const
{
    return day >= 0 && day < stWeekPlan::kDaySlots ? m_pDayBoxes[day] : nullptr;
}

// The group makes the buttons exclusive and carries the day number as button id, which checkedDay
// reads back. Monday starts checked to match m_nCurrentDay, which begins at 0.
void CPlanEditDlg::initDayButtons()
{
    m_pDayGroup = new QButtonGroup(this);
    m_pDayGroup->setExclusive(true);
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        m_pDayBtns[day]->setCheckable(true);
        m_pDayGroup->addButton(m_pDayBtns[day], day);
    }
    m_pDayBtns[0]->setChecked(true);
}

// Each disconnect keeps a repeated call from stacking a second connection, which would run slots
// twice and throw off m_nTargetCount. The boxes are tied to clicked, which setChecked doesn't
// emit, so ticking them from code leaves the count alone.
void CPlanEditDlg::connectAll()
{
    using Slot = void (CPlanEditDlg::*)();
    const Slot daySlots[stWeekPlan::kDaySlots] = {
        &CPlanEditDlg::slotMonBtnClicked, &CPlanEditDlg::slotTueBtnClicked,    &CPlanEditDlg::slotWedBtnClicked,
        &CPlanEditDlg::slotThuBtnClicked, &CPlanEditDlg::slotFriBtnClicked,    &CPlanEditDlg::slotSatBtnClicked,
        &CPlanEditDlg::slotSunBtnClicked, &CPlanEditDlg::slotHolidayBtnClicked};
    for (int day = 0; day < stWeekPlan::kDaySlots; ++day) {
        disconnect(m_pDayBtns[day], &QPushButton::clicked, this, daySlots[day]);
        connect(m_pDayBtns[day], &QPushButton::clicked, this, daySlots[day]);
        disconnect(m_pDayBoxes[day], &QCheckBox::clicked, this, &CPlanEditDlg::slotCheckBoxClicked);
        connect(m_pDayBoxes[day], &QCheckBox::clicked, this, &CPlanEditDlg::slotCheckBoxClicked);
    }
    disconnect(m_pAllBox, &QCheckBox::clicked, this, &CPlanEditDlg::slotAllBoxClicked);
    connect(m_pAllBox, &QCheckBox::clicked, this, &CPlanEditDlg::slotAllBoxClicked);
    disconnect(m_pCopyBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotCopyBtnClicked);
    connect(m_pCopyBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotCopyBtnClicked);
    disconnect(m_pOkBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotOkBtnClicked);
    connect(m_pOkBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotOkBtnClicked);
    disconnect(m_pCancelBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotCancelBtnClicked);
    connect(m_pCancelBtn, &QPushButton::clicked, this, &CPlanEditDlg::slotCancelBtnClicked);
    disconnect(m_pResultTimer, &QTimer::timeout, this, &CPlanEditDlg::slotResetCfgResultTimer);
    connect(m_pResultTimer, &QTimer::timeout, this, &CPlanEditDlg::slotResetCfgResultTimer);
}

// The device type and period count are stored first because initTable builds its rows from them
// and loads day 0 out of m_plan.
void CPlanEditDlg::initDlg(qint64 devType)
{
    m_lDevType = devType;
    const bool recorder = isPlanRecorderType(devType);
    m_nDayCount = planDayCountFor(devType);
    m_nPeriods = planPeriodsFor(devType);
    m_pDayBtns[7]->setVisible(recorder);
    m_pDayBoxes[7]->setVisible(recorder);
    initTable();
    // Monday's box is ticked and locked because the day being shown is the source of a copy.
    // dayButtonClicked moves the lock to the new day.
    m_pDayBoxes[0]->setEnabled(false);
    m_pDayBoxes[0]->setChecked(true);
}

void CPlanEditDlg::initTable()
{
    const bool recorder = isPlanRecorderType(m_lDevType);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->verticalHeader()->hide();
    m_pTable->setShowGrid(true);
    m_pTable->setColumnCount(3);
    m_pTable->setHorizontalHeaderLabels({tr("No."), tr("Start Time"), tr("End Time")});
    QHeaderView *header = m_pTable->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    header->setFocusPolicy(Qt::NoFocus);
    header->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("border-left:1px solid @headerLine@")));
    m_pTable->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QTableView::Item{background-color:@white@}")));
    m_pTable->clearContents();
    m_startEdits.clear();
    m_endEdits.clear();
    m_numberLabels.clear();
    m_pTable->setRowCount(m_nPeriods);
    // Without a seconds section rowSeconds counts 0 for it; loadRow and savePeriods zero the
    // seconds of recorders as well.
    const QString format = recorder ? QStringLiteral("hh:mm") : QStringLiteral("hh:mm:ss");
    for (int row = 0; row < m_nPeriods; ++row) {
        auto *number = new QLabel(QStringLiteral("%1").arg(row + 1));
        number->setAlignment(Qt::AlignCenter);
        number->setFocusPolicy(Qt::NoFocus);
        auto *start = new CTimeEdit;
        auto *end = new CTimeEdit;
        start->setDisplayFormat(format);
        end->setDisplayFormat(format);
        m_numberLabels << number;
        m_startEdits << start;
        m_endEdits << end;
        // loadRow checks the row against m_startEdits, so it has to run after the edits are
        // appended; earlier it would return without setting a time.
        loadRow(row, 0);
        m_pTable->setCellWidget(row, 0, number);
        m_pTable->setCellWidget(row, 1, start);
        m_pTable->setCellWidget(row, 2, end);
        m_pTable->setRowHeight(row, kRowHeight);
    }
    m_pTable->setColumnWidth(0, 160);
    m_pTable->setColumnWidth(1, 220);
    m_pTable->setColumnWidth(2, 220);
    setFixedHeight(m_nPeriods == 4 ? 437 : 557);
    // Tab goes from a start to its end and on to the next row's start. The modulo closes the ring:
    // with 4 periods the end in row 3 leads back to row 0. Qt wants both widgets in the same
    // window, so this waits until the cells are filled.
    for (int row = 0; row < m_nPeriods; ++row) {
        QWidget::setTabOrder(m_startEdits[row], m_endEdits[row]);
        QWidget::setTabOrder(m_endEdits[row], m_startEdits[(row + 1) % m_nPeriods]);
    }
}

void CPlanEditDlg::loadRow(int row, int day)
{
    if (row < 0 || row >= m_startEdits.size() || day < 0 || day >= stWeekPlan::kDaySlots)
        return;
    const stPlanPeriod &period = m_plan.days[day].periods[row];
    int sh = 0, sm = 0, ss = 0, eh = 0, em = 0, es = 0;
    // Texts are compared as they stand: a start that sorts after its end, or two equal texts, show as a
    // free row.
    if (period.start < period.end) {
        splitTime(period.start, sh, sm, ss);
        splitTime(period.end, eh, em, es);
        // QTime has no hour 24, so a period to the end of the day shows as ending at 23:59:59, or
        // 23:59 on recorders once the seconds are dropped below. A later savePeriods stores that
        // shown time.
        if (eh == 24) {
            eh = 23;
            em = 59;
            es = 59;
        }
    }
    if (isPlanRecorderType(m_lDevType))
        ss = es = 0;
    // QTime refuses fields out of range; such a text shows as midnight.
    const QTime start(sh, sm, ss);
    const QTime end(eh, em, es);
    m_startEdits[row]->setTime(start.isValid() ? start : QTime(0, 0));
    m_endEdits[row]->setTime(end.isValid() ? end : QTime(0, 0));
}

// Adds up the section texts of one edit: 08:30 gives 8 * 3600 + 30 * 60 = 30600. A section absent
// from the display format yields an empty text and counts as 0, and so does a row that doesn't
// exist.
int32_t CPlanEditDlg::rowSeconds(int row, bool start) const
{
    const CTimeEdit *edit = start ? m_startEdits.value(row) : m_endEdits.value(row);
    if (!edit)
        return 0;
    const int hours = edit->sectionText(QDateTimeEdit::HourSection).toInt();
    const int minutes = edit->sectionText(QDateTimeEdit::MinuteSection).toInt();
    const int seconds = edit->sectionText(QDateTimeEdit::SecondSection).toInt();
    return hours * 3600 + minutes * 60 + seconds;
}

void CPlanEditDlg::showWarning(const QString &text)
{
    auto *box = new CMsgDlg(tr("Message"), text, CMsgDlg::MsgWarning, this);
    box->exec();
    delete box;
}

bool CPlanEditDlg::checkPeriods()
{
    const int rows = m_startEdits.size();
    for (int row = 0; row < rows; ++row) {
        const int32_t start = rowSeconds(row, true);
        // A start of 0 needs no test: with an end of 0 the row is free, and with a later end the
        // period begins at midnight. Any other start whose end was left at 0 is refused here.
        if (start != 0 && start >= rowSeconds(row, false)) {
            showWarning(tr("The start time of the arming schedule must be earlier than the end time."));
            return false;
        }
    }
    if (rows == 1)
        return true;
    for (int a = 0; a < rows; ++a) {
        for (int b = a + 1; b < rows; ++b) {
            // Two spans overlap when each starts before the other ends. The strict comparison lets
            // them touch, so 08:00-12:00 and 12:00-18:00 pass, and a free row can't match because
            // no start is below 0.
            if (rowSeconds(b, true) < rowSeconds(a, false) && rowSeconds(a, true) < rowSeconds(b, false)) {
                showWarning(tr("Overlapping periods are not allowed."));
                return false;
            }
        }
    }
    return true;
}

// Writes the rows into one day of m_plan, sorted by start and with free slots last: 14:00-18:00,
// free, 08:00-12:00 is stored as 08:00-12:00, 14:00-18:00, free.
void CPlanEditDlg::savePeriods(int day)
{
    if (day < 0 || day >= stWeekPlan::kDaySlots)
        return;
    struct Times
    {
        int sh, sm, ss, eh, em, es;
    };
    // The map does the sorting. Equal starts would overwrite one another, which a prior
    // checkPeriods rules out because two such periods overlap.
    QMap<int32_t, Times> byStart;
    for (int row = 0; row < m_startEdits.size(); ++row) {
        const QTime start = m_startEdits[row]->time();
        const QTime end = m_endEdits[row]->time();
        const bool seconds = !isPlanRecorderType(m_lDevType);
        const Times t{start.hour(), start.minute(), seconds ? start.second() : 0,
                      end.hour(),   end.minute(),   seconds ? end.second() : 0};
        if (t.eh == 0 && t.em == 0 && t.es == 0)
            continue;
        byStart.insert(t.sh * 3600 + t.sm * 60 + t.ss, t);
    }
    auto it = byStart.cbegin();
    for (int slot = 0; slot < m_nPeriods; ++slot) {
        stPlanPeriod &period = m_plan.days[day].periods[slot];
        if (it != byStart.cend()) {
            period.start = twoDigitTime(it->sh, it->sm, it->ss);
            period.end = twoDigitTime(it->eh, it->em, it->es);
            ++it;
        } else {
            // Leftover slots are reset, otherwise a period removed from the rows would stay in the
            // plan.
            period.start = period.end = QStringLiteral("00:00:00");
        }
    }
}

// checkedId is -1 when no button is checked; the day in the rows is used then.
int CPlanEditDlg::checkedDay() const
{
    const int day = m_pDayGroup->checkedId();
    return day < 0 ? m_nCurrentDay : day;
}

// The rows are shared by all days, so the old day is checked and saved before loadRow overwrites
// them, and m_nCurrentDay moves on only afterwards.
void CPlanEditDlg::dayButtonClicked(int day)
{
    if (!checkPeriods()) {
        // The group has already checked the clicked button, so the old one is checked again to
        // match the rows that stay. setChecked doesn't emit clicked, so this doesn't lead back
        // here.
        m_pDayBtns[m_nCurrentDay]->setChecked(true);
        return;
    }
    savePeriods(m_nCurrentDay);
    for (int row = 0; row < m_startEdits.size(); ++row)
        loadRow(row, day);
    m_nCurrentDay = day;
    // The ticks start afresh for the new source day: slotAllBoxClicked clears the boxes and sets
    // the target count to 0, and only then is the new day's box ticked and locked. In the other
    // order the clearing would remove that tick.
    for (QCheckBox *box : m_pDayBoxes)
        box->setEnabled(true);
    m_pAllBox->setChecked(false);
    slotAllBoxClicked();
    m_pDayBoxes[day]->setChecked(true);
    m_pDayBoxes[day]->setEnabled(false);
}

void CPlanEditDlg::slotMonBtnClicked()
{
    dayButtonClicked(0);
}

void CPlanEditDlg::slotTueBtnClicked()
{
    dayButtonClicked(1);
}

void CPlanEditDlg::slotWedBtnClicked()
{
    dayButtonClicked(2);
}

void CPlanEditDlg::slotThuBtnClicked()
{
    dayButtonClicked(3);
}

void CPlanEditDlg::slotFriBtnClicked()
{
    dayButtonClicked(4);
}

void CPlanEditDlg::slotSatBtnClicked()
{
    dayButtonClicked(5);
}

void CPlanEditDlg::slotSunBtnClicked()
{
    dayButtonClicked(6);
}

void CPlanEditDlg::slotHolidayBtnClicked()
{
    dayButtonClicked(7);
}

// Brings the day boxes in line with the All box and sets the count anew. The source day isn't a
// target, so with 7 days the count is 6.
void CPlanEditDlg::slotAllBoxClicked()
{
    const bool all = m_pAllBox->isChecked();
    for (QCheckBox *box : m_pDayBoxes)
        box->setChecked(all);
    m_nTargetCount = all ? m_nDayCount - 1 : 0;
}

// Follows a user's click and ticks All once the count plus the source day reaches the day total:
// with 7 days, at the sixth target. The locked box of the current day can't be clicked and so
// isn't counted.
void CPlanEditDlg::slotCheckBoxClicked(bool checked)
{
    m_nTargetCount += checked ? 1 : -1;
    m_pAllBox->setChecked(m_nDayCount == m_nTargetCount + 1);
}

// Copies one period slot of the checked day to the ticked days. With All ticked it goes by the day
// count instead of the boxes, so with 7 days the holiday stays as it is.
void CPlanEditDlg::copyPeriod(int slot)
{
    const int source = checkedDay();
    const stPlanPeriod from = m_plan.days[source].periods[slot];
    const bool all = m_pAllBox->isChecked();
    for (int day = 0; day < (all ? m_nDayCount : stWeekPlan::kDaySlots); ++day) {
        if (!all && !m_pDayBoxes[day]->isChecked())
            continue;
        m_plan.days[day].periods[slot].start = from.start;
        m_plan.days[day].periods[slot].end = from.end;
    }
}

// The rows are saved first because copyPeriod reads from m_plan, not from the widgets.
void CPlanEditDlg::slotCopyBtnClicked()
{
    if (!checkPeriods())
        return;
    savePeriods(checkedDay());
    for (int slot = 0; slot < m_nPeriods; ++slot)
        copyPeriod(slot);
    // With no other day ticked there is no success to report. Another copy while the message shows
    // restarts the two seconds.
    if (m_nTargetCount != 0) {
        m_pIconLbl->show();
        m_pMsgLbl->show();
        m_pResultTimer->start(2000);
    }
}

// A failed check leaves the dialog open and the caller's plan untouched. savePeriods covers only
// the day in the rows; other edited days were saved when the user switched away from them.
void CPlanEditDlg::slotOkBtnClicked()
{
    if (!checkPeriods())
        return;
    savePeriods(checkedDay());
    if (m_pCallerPlan)
        *m_pCallerPlan = m_plan;
    accept();
}

void CPlanEditDlg::slotCancelBtnClicked()
{
    reject();
}

void CPlanEditDlg::slotResetCfgResultTimer()
{
    m_pIconLbl->hide();
    m_pMsgLbl->hide();
}
