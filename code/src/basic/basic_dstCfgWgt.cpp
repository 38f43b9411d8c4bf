/*
 * Edits a device's daylight-saving rules: an on/off switch, the start and end moments as month,
 * week, weekday and hour, and the bias in minutes. The form is built first and its lists filled
 * after; then a job reads the first device and showDstCfg turns the stored numbers into list
 * positions. getDstCfg goes the other way, laying the chosen items' data over the record as read.
 * Whether the rule lists can be used follows from two things together, a successful read and the
 * On button, and applyRulesEnabled is the one place that combines them.
 */
#include "basic/basic_dstCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The lowest byte of a field: the page shows nothing wider.
int lowByte(int32_t value)
{
    return value & 0xFF;
}

} // namespace

CDSTCfgWgt::CDSTCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDSTCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    // This has to come first: it creates the lists that the loops below fill.
    buildForm();

    const QStringList months = {tr("Jan"), tr("Feb"), tr("Mar"), tr("Apr"), tr("May"), tr("Jun"),
                                tr("Jul"), tr("Aug"), tr("Sep"), tr("Oct"), tr("Nov"), tr("Dec")};
    const QStringList weeks = {tr("First"), tr("Second"), tr("Third"), tr("Fourth"), tr("Last")};
    const QStringList weekdays = {tr("Sun"), tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"), tr("Fri"), tr("Sat")};
    // An item's data is the number stored in the record, while its position counts from 0: "Mar"
    // sits at index 2 and carries 3. showDstCfg relies on this distance of one, so the order and
    // completeness of the items matter.
    for (CustomBaseComboBox *list : {m_pStartMonCmb, m_pEndMonCmb}) {
        for (int i = 0; i < months.size(); ++i)
            list->addItem(months.at(i), i + 1);
    }
    // Weeks count from 1 as well, which makes "Last" 5.
    for (CustomBaseComboBox *list : {m_pStartWekNumCmb, m_pEndWekNumCmb}) {
        for (int i = 0; i < weeks.size(); ++i)
            list->addItem(weeks.at(i), i + 1);
    }
    // Weekdays count from 0 with Sunday first, so here index and data are the same number.
    for (CustomBaseComboBox *list : {m_pStartDayCmb, m_pEndDayCmb}) {
        for (int i = 0; i < weekdays.size(); ++i)
            list->addItem(weekdays.at(i), i);
    }
    // Hours start at 0 too; the text is padded to two digits, so 7 reads "07".
    for (CustomBaseComboBox *list : {m_pStartHourCmb, m_pEndHourCmb}) {
        for (int hour = 0; hour < 24; ++hour)
            list->addItem(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')), hour);
    }
    // The even steps of 30 are what lets showDstCfg compute the position as minutes / 30 - 1;
    // another set of values would need a lookup there.
    for (int minutes : {30, 60, 90, 120})
        m_pBiasCmb->addItem(tr("%1 min").arg(minutes), minutes);

    for (CustomBaseComboBox *list : lists())
        connect(list, &QComboBox::textHighlighted, this, &CDSTCfgWgt::showTip);
}

CDSTCfgWgt::~CDSTCfgWgt() = default;

CustomBaseComboBox *CDSTCfgWgt::makeList(const char *name, int width)
{
    auto *list = new CustomBaseComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setFixedSize(width, 30);
    return list;
}

void CDSTCfgWgt::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(30, 20, 30, 10);
    outer->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);

    auto *dstLbl = basicpage::makeLabel(tr("DST"), "oDstLbl", this);
    dstLbl->setFixedWidth(90);
    m_pOpenRbtn = new QRadioButton(tr("On"), this);
    m_pOpenRbtn->setObjectName(QStringLiteral("oOpenRbtn"));
    m_pCloseRbtn = new QRadioButton(tr("Off"), this);
    m_pCloseRbtn->setObjectName(QStringLiteral("oCloseRbtn"));
    // The group is exclusive by default, so checking one button unchecks the other. That is why
    // the toggled signal of the On button alone reports a change in both directions.
    auto *group = new QButtonGroup(this);
    for (QRadioButton *radio : {m_pOpenRbtn, m_pCloseRbtn}) {
        radio->setToolTip(radio->text());
        group->addButton(radio);
    }
    grid->addWidget(dstLbl, 0, 0);
    grid->addWidget(m_pOpenRbtn, 0, 1);
    grid->addWidget(m_pCloseRbtn, 0, 2);

    auto *startLbl = basicpage::makeLabel(tr("Start Time"), "oStartTmLbl", this);
    m_pStartMonCmb = makeList("oStartMonCmb", 75);
    m_pStartWekNumCmb = makeList("oStartWekNumCmb", 75);
    m_pStartDayCmb = makeList("oStartDayCmb", 75);
    m_pStartHourCmb = makeList("oStartHourCmb", 75);
    auto *startHourLbl = basicpage::makeLabel(tr("o'clock "), "oStartHourLbl", this);
    auto *endLbl = basicpage::makeLabel(tr("End Time"), "oEndTmLbl", this);
    m_pEndMonCmb = makeList("oEndMonCmb", 75);
    m_pEndWekNumCmb = makeList("oEndWekNumCmb", 75);
    m_pEndDayCmb = makeList("oEndDayCmb", 75);
    m_pEndHourCmb = makeList("oEndHourCmb", 75);
    auto *endHourLbl = basicpage::makeLabel(tr("o'clock "), "oEndHourLbl", this);
    // Start and end fill grid rows 1 and 2 from column 0 in the same order, so their matching
    // lists stand under each other in columns 1 to 4.
    int column = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{startLbl, m_pStartMonCmb, m_pStartWekNumCmb, m_pStartDayCmb,
                                                       m_pStartHourCmb, startHourLbl})
        grid->addWidget(w, 1, column++);
    column = 0;
    for (QWidget *w : std::initializer_list<QWidget *>{endLbl, m_pEndMonCmb, m_pEndWekNumCmb, m_pEndDayCmb,
                                                       m_pEndHourCmb, endHourLbl})
        grid->addWidget(w, 2, column++);
    // The widgets end at column 5; the empty column behind them takes the spare width.
    grid->setColumnStretch(6, 1);
    outer->addLayout(grid);
    // These labels are greyed together with the lists. The bias label joins them below, while the
    // "DST" label is left out because the switch beside it does not depend on the rules.
    m_lstRuleLabels = {startLbl, startHourLbl, endLbl, endHourLbl};

    auto *biasRow = new QHBoxLayout;
    biasRow->setSpacing(10);
    auto *biasLbl = basicpage::makeLabel(tr("Bias"), "oBiasLbl", this);
    biasLbl->setFixedWidth(90);
    m_pBiasCmb = makeList("oBiasCmb", 200);
    m_lstRuleLabels.append(biasLbl);
    biasRow->addWidget(biasLbl);
    biasRow->addWidget(m_pBiasCmb);
    biasRow->addStretch();
    outer->addLayout(biasRow);
    outer->addStretch();

    // The rules do nothing while daylight saving is off, and look so.
    connect(m_pOpenRbtn, &QRadioButton::toggled, this, &CDSTCfgWgt::applyRulesEnabled);

    setTabOrder(m_pOpenRbtn, m_pCloseRbtn);
    // Each step links one widget to the one before it, so the order of this list is the order of
    // the Tab key: switch, start, end, bias.
    QWidget *previous = m_pCloseRbtn;
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pStartMonCmb, m_pStartWekNumCmb, m_pStartDayCmb, m_pStartHourCmb,
                                          m_pEndMonCmb, m_pEndWekNumCmb, m_pEndDayCmb, m_pEndHourCmb, m_pBiasCmb}) {
        setTabOrder(previous, w);
        previous = w;
    }
}

// Used both for connecting the tips and for enabling, so a rule list added to the form belongs
// here too. The pointers are null until buildForm has run.
QList<CustomBaseComboBox *> CDSTCfgWgt::lists() const
{
    return {m_pStartMonCmb,  m_pStartWekNumCmb, m_pStartDayCmb, m_pStartHourCmb, m_pEndMonCmb,
            m_pEndWekNumCmb, m_pEndDayCmb,      m_pEndHourCmb,  m_pBiasCmb};
}

void CDSTCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    // An empty list is stored as well, but the kept device, the shown rules and a running read
    // then stay as they are.
    m_lstDev = list;
    if (m_lstDev.isEmpty())
        return;
    m_oDev = m_lstDev.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP] {
            return CDevDstCfg::read(handle, channel, address);
        },
        [this](const CDevRead<CDevDstCfg> &read) { showDstCfg(read); });
}

void CDSTCfgWgt::showDstCfg(const CDevRead<CDevDstCfg> &read)
{
    m_bLoaded = read.ok;
    // Unread, nothing of another device stays in the base (the read answers zeros then).
    m_oDst = read.value;
    // After a failed read the buttons and lists keep what they showed; applyRulesEnabled below
    // takes the lists out of use.
    if (m_bLoaded) {
        const CDevDstCfg &cfg = read.value;
        (cfg.enabled != 0 ? m_pOpenRbtn : m_pCloseRbtn)->setChecked(true);
        // Pairing each rule with its four lists lets start and end share one loop, so a change to
        // the conversion reaches both.
        const struct
        {
            const CDevDstCfg::Rule &rule;
            CustomBaseComboBox *month, *week, *weekday, *hour;
        } rules[] = {{cfg.start, m_pStartMonCmb, m_pStartWekNumCmb, m_pStartDayCmb, m_pStartHourCmb},
                     {cfg.end, m_pEndMonCmb, m_pEndWekNumCmb, m_pEndDayCmb, m_pEndHourCmb}};
        for (const auto &shown : rules) {
            // Month and week are stored from 1: month 3 selects index 2, "Mar". A stored 0 gives
            // -1 and a month of 13 gives 12, past the last item; either way the list ends up with
            // nothing selected.
            shown.month->setCurrentIndex(lowByte(shown.rule.month) - 1);
            shown.week->setCurrentIndex(lowByte(shown.rule.week) - 1);
            // Weekday and hour are stored from 0 and serve as the index directly.
            shown.weekday->setCurrentIndex(lowByte(shown.rule.weekday));
            shown.hour->setCurrentIndex(lowByte(shown.rule.hour));
        }
        // The low 16 bits are taken as minutes: 60 gives index 1 and 120 gives index 3. The
        // division rounds down, so 45 shows as 30 min, and 0 gives -1, no selection.
        m_pBiasCmb->setCurrentIndex((cfg.bias & 0xFFFF) / 30 - 1);
    }
    // Called directly because toggled is not emitted when the button already had the state just
    // set, and not at all after a failed read, yet m_bLoaded may have changed.
    applyRulesEnabled();
    emit sigLoaded();
}

void CDSTCfgWgt::getDstCfg(QByteArray &buffer)
{
    // The bytes past the offset are the device's own: they go back as read.
    CDevDstCfg built = m_oDst;
    // The rules below are taken whether the switch is on or off: disabled lists keep their
    // selection, so turning daylight saving off does not wipe them from the record.
    built.enabled = m_pOpenRbtn->isChecked() ? 1 : 0;
    const auto valueOf = [](const CustomBaseComboBox *list) {
        // A list with nothing selected gives 0, so a month or week of 0, shown as no selection,
        // goes back as 0. Otherwise the item's data counts and not its index: "Mar" gives 3.
        return list->currentIndex() < 0 ? 0 : lowByte(list->currentData().toInt());
    };
    const struct
    {
        // The rule is a reference into built, so the loop's assignments go straight into the copy
        // that toRecord() turns into bytes.
        CDevDstCfg::Rule &rule;
        const CustomBaseComboBox *month, *week, *weekday, *hour;
    } rules[] = {{built.start, m_pStartMonCmb, m_pStartWekNumCmb, m_pStartDayCmb, m_pStartHourCmb},
                 {built.end, m_pEndMonCmb, m_pEndWekNumCmb, m_pEndDayCmb, m_pEndHourCmb}};
    for (const auto &taken : rules) {
        taken.rule.month = valueOf(taken.month);
        taken.rule.week = valueOf(taken.week);
        taken.rule.weekday = valueOf(taken.weekday);
        taken.rule.hour = valueOf(taken.hour);
    }
    built.bias = m_pBiasCmb->currentIndex() < 0 ? 0 : m_pBiasCmb->currentData().toInt();
    buffer = built.toRecord();
}

// Called when the page is opened after the read has ended; it tells a failure each time it is
// asked. The return value says whether there is a base worth saving from.
bool CDSTCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get DST configurations."), CMsgDlg::MsgError);
    m_pOpenRbtn->setEnabled(m_bLoaded);
    m_pCloseRbtn->setEnabled(m_bLoaded);
    // The switch follows the read alone, but the lists also depend on which button is checked, so
    // they go through the shared function.
    applyRulesEnabled();
    return m_bLoaded;
}

void CDSTCfgWgt::applyRulesEnabled()
{
    // Both conditions are needed: after a failed read the On button may still be checked from an
    // earlier device.
    const bool enabled = m_bLoaded && m_pOpenRbtn->isChecked();
    for (CustomBaseComboBox *list : lists())
        list->setEnabled(enabled);
    for (QLabel *label : qAsConst(m_lstRuleLabels))
        label->setEnabled(enabled);
}

void CDSTCfgWgt::showTip(const QString &text)
{
    basicpage::showTipAtCursor(text);
}
