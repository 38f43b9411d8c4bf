/*
 * Shows and edits a device's time zone, clock and NTP settings, and builds the records that carry
 * them back. A job reads the settings, and showTimeSettings() fills the fields and keeps the
 * originals in m_oTime and m_oNtp, from which the outgoing records start. The date shown is a
 * start value plus the time elapsed since (m_runFrom and m_runSince), until the user edits it. One
 * timer moves that date on, and another copies the computer's clock while syncing. setDstCfg() and
 * setDeviceClock() must supply their values before getTimeCfg() is called, because the conversion
 * to standard time draws on them.
 */
#include "basic/basic_timeCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

constexpr int kTickMs = 1000;
// Labels take the width of the longest, "NTP Server Address".
constexpr int kLabelWidth = 130;
// The NTP address fields hold 63 bytes and their NUL.
constexpr int kMaxNtpAddressBytes = CDevNtpCfg::kAddrRoom - 1;

// Limits each of the four fields to 0-255; the narrower rule for the first field is checked in
// getNtpCfg().
const char kIpPattern[] = "^((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$";
const char kDomainPattern[] =
    "^((https|http|ftp|rstp|mms)?://)?(([0-9a-z_!~*'().&=+$%-]+: )?[0-9a-z_!~*'().&=+$%-]+@)?(([0-9a-z_!~*'()-]+.)*"
    "([0-9a-z][0-9a-z-]{0,61})?[0-9a-z].[a-z]{2,6})((/?)|(/[0-9a-z_!~*'().;?:@&=+$,%#-]+)+/?)$";

// The first number of the text when it reads as four numbers with one character between each and
// nothing after the fourth; otherwise the text is no address shape.
bool scanIpShape(const QString &text, int *first)
{
    const QByteArray bytes = text.toUtf8();
    int parts[4] = {0, 0, 0, 0};
    char seps[4] = {0, 0, 0, 0};
    const int n = std::sscanf(bytes.constData(), "%d%c%d%c%d%c%d%c", &parts[0], &seps[0], &parts[1], &seps[1],
                              &parts[2], &seps[2], &parts[3], &seps[3]);
    *first = parts[0];
    return n == 7;
}

} // namespace

CTimeCfgWgt::ClockHook CTimeCfgWgt::s_clockHook;

// The hook is static, so it replaces the clock for all pages at once; an empty one brings the
// system clock back.
void CTimeCfgWgt::setClockHook(ClockHook hook)
{
    s_clockHook = std::move(hook);
}

QDateTime CTimeCfgWgt::clockNow()
{
    return s_clockHook ? s_clockHook().toUTC() : QDateTime::currentDateTimeUtc();
}

qint64 CTimeCfgWgt::secondsSince(const QDateTime &since)
{
    // Rounds to the nearest second, because a timer tick may come slightly early: 2,998 ms counts
    // as 3 seconds, where cutting off would show 2 twice. An invalid start counts as no time
    // elapsed.
    return since.isValid() ? qRound64(since.msecsTo(clockNow()) / 1000.0) : 0;
}

CTimeCfgWgt::CTimeCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CTimeCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    buildForm();

    // Each entry carries its zone number as data, and the code looks zones up by that number with
    // findData().
    for (int i = 0; i < basictime::kZoneCount; ++i)
        m_pTimeZoneCmb->addItem(basictime::zoneLabel(i), i);
    for (int i = 0; i < basictime::kIntervalCount; ++i)
        m_pIntervalCmb->addItem(basictime::intervalLabel(i), i);
    m_pPortEdt->setRange(65535, 1, CVXLineEdit::InputRangeNumber);
    m_pPortEdt->setToolTip(tr("Enter an integer in the range of[1-65535]."));
    // The On button's signal is not connected yet, so the panel has to be hidden by hand below.
    m_pOffRadioBtn->setChecked(true);
    m_pNTPWgt->hide();
    m_pCelSyncBtn->hide();

    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, &CTimeCfgWgt::timeSlot);
    m_pRunTimer = new QTimer(this);
    m_pRunTimer->setInterval(kTickMs);
    connect(m_pRunTimer, &QTimer::timeout, this, &CTimeCfgWgt::runOn);
    connect(m_pDateEdt, &QDateTimeEdit::dateTimeChanged, this, &CTimeCfgWgt::onDateEdited);
    connect(m_pSynSysTimeBtn, &QPushButton::clicked, this, &CTimeCfgWgt::on_oSynSysTimeBtn_clicked);
    connect(m_pCelSyncBtn, &QPushButton::clicked, this, &CTimeCfgWgt::on_oCelSyncBtn_clicked);
    // Connected only after the zone list is filled, since selecting the first entry would
    // otherwise run onChangeSysTime() and start the date running.
    connect(m_pTimeZoneCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CTimeCfgWgt::onChangeSysTime);
    // The two buttons exclude each other, so following On alone catches a change to either.
    connect(m_pOnRadioBtn, &QRadioButton::toggled, this, &CTimeCfgWgt::OnChangRadioBtn);
    connect(m_pTimeZoneCmb, &QComboBox::textHighlighted, this, &CTimeCfgWgt::onShowTip);
    connect(m_pIntervalCmb, &QComboBox::textHighlighted, this, &CTimeCfgWgt::onShowTip);
}

CTimeCfgWgt::~CTimeCfgWgt()
{
    m_pTimer->stop();
    m_pRunTimer->stop();
}

void CTimeCfgWgt::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    // The page's width is fixed; the zone list may reach nearer its right edge for its longest entry.
    outer->setContentsMargins(30, 20, 10, 10);
    outer->setSpacing(10);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    m_pTimeZoneLbl = basicpage::makeLabel(tr("Time Zone"), "oTimeZoneLbl", this);
    m_pTimeZoneLbl->setFixedWidth(kLabelWidth);
    m_pTimeZoneCmb = new CustomBaseComboBox(this);
    m_pTimeZoneCmb->setObjectName(QStringLiteral("oTimeZoneCmb"));
    m_pTimeZoneCmb->setMinimumWidth(263);
    m_pTimeZoneCmb->setFixedHeight(30);
    QFont zoneFont = m_pTimeZoneCmb->font();
    zoneFont.setFamily(QStringLiteral("微软雅黑"));
    m_pTimeZoneCmb->setFont(zoneFont);
    m_pTimeZoneCmb->setView(new QListView(m_pTimeZoneCmb));
    m_pTimeZoneCmb->setItemDelegate(new QStyledItemDelegate(m_pTimeZoneCmb));
    m_pSysTimeLbl = basicpage::makeLabel(tr("System Time"), "oSysTimeLbl", this);
    m_pDateEdt = new QDateTimeEdit(this);
    m_pDateEdt->setObjectName(QStringLiteral("oDateEdt"));
    // Wide enough for a full date and time beside its arrows.
    m_pDateEdt->setFixedSize(170, 30);
    // The edit holds a wall-clock time of the selected zone, not of this computer.
    m_pDateEdt->setTimeSpec(Qt::UTC);
    m_pDateEdt->setDisplayFormat(QStringLiteral("yyyy-M-d HH:mm:ss"));
    m_pDateEdt->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Also the date that stays if the device reports one that does not exist; see
    // showTimeSettings().
    m_pDateEdt->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0), Qt::UTC));
    m_pSynSysTimeBtn = new QPushButton(tr("Sync with Computer Time"), this);
    m_pSynSysTimeBtn->setObjectName(QStringLiteral("oSynSysTimeBtn"));
    m_pCelSyncBtn = new QPushButton(tr("Cancel Sync"), this);
    m_pCelSyncBtn->setObjectName(QStringLiteral("oCelSyncBtn"));
    for (QPushButton *btn : {m_pSynSysTimeBtn, m_pCelSyncBtn}) {
        btn->setToolTip(btn->text());
        btn->setMinimumWidth(120);
        btn->setFixedHeight(30);
        btn->setCursor(Qt::PointingHandCursor);
    }
    grid->addWidget(m_pTimeZoneLbl, 0, 0);
    // The zone list reaches into the stretching column, so that its longest city list shows whole.
    grid->addWidget(m_pTimeZoneCmb, 0, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(m_pSysTimeLbl, 1, 0);
    grid->addWidget(m_pDateEdt, 1, 1);
    auto *syncRow = new QHBoxLayout;
    syncRow->setSpacing(10);
    syncRow->addWidget(m_pSynSysTimeBtn);
    syncRow->addWidget(m_pCelSyncBtn);
    syncRow->addStretch();
    grid->addLayout(syncRow, 1, 2);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    auto *radioRow = new QHBoxLayout;
    radioRow->setSpacing(10);
    m_pAutoUpdateLbl = basicpage::makeLabel(tr("Auto Update"), "oAutoUpdateLbl", this);
    m_pAutoUpdateLbl->setFixedWidth(kLabelWidth);
    m_pOnRadioBtn = new QRadioButton(tr("On"), this);
    m_pOnRadioBtn->setObjectName(QStringLiteral("oOnRadioBtn"));
    m_pOffRadioBtn = new QRadioButton(tr("Off"), this);
    m_pOffRadioBtn->setObjectName(QStringLiteral("oOffRadioBtn"));
    auto *group = new QButtonGroup(this);
    for (QRadioButton *radio : {m_pOnRadioBtn, m_pOffRadioBtn}) {
        radio->setToolTip(radio->text());
        radio->setMinimumWidth(80);
        group->addButton(radio);
    }
    radioRow->addWidget(m_pAutoUpdateLbl);
    radioRow->addWidget(m_pOnRadioBtn);
    radioRow->addWidget(m_pOffRadioBtn);
    radioRow->addStretch();
    outer->addLayout(radioRow);

    // The three NTP rows share one container, so that they can be shown and hidden together.
    m_pNTPWgt = new QWidget(this);
    m_pNTPWgt->setObjectName(QStringLiteral("oNTPWgt"));
    auto *form = new QFormLayout(m_pNTPWgt);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(10);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pAddressLbl = basicpage::makeLabel(tr("NTP Server Address"), "oAddressLbl", m_pNTPWgt);
    m_pAddressEdt = new CVXLineEdit(m_pNTPWgt);
    m_pAddressEdt->setObjectName(QStringLiteral("oAddressEdt"));
    m_pPortLbl = basicpage::makeLabel(tr("NTP Port"), "oPortLbl", m_pNTPWgt);
    m_pPortEdt = new CVXLineEdit(m_pNTPWgt);
    m_pPortEdt->setObjectName(QStringLiteral("oPortEdt"));
    m_pIntervalLbl = basicpage::makeLabel(tr("Update Interval"), "oIntervalLbl", m_pNTPWgt);
    m_pIntervalCmb = new CustomBaseComboBox(m_pNTPWgt);
    m_pIntervalCmb->setObjectName(QStringLiteral("oIntervalCmb"));
    m_pIntervalCmb->setItemDelegate(new QStyledItemDelegate(m_pIntervalCmb));
    for (QLabel *label : {m_pAddressLbl, m_pPortLbl, m_pIntervalLbl})
        label->setFixedWidth(kLabelWidth);
    for (QWidget *input : std::initializer_list<QWidget *>{m_pAddressEdt, m_pPortEdt, m_pIntervalCmb})
        input->setFixedSize(263, 30);
    form->addRow(m_pAddressLbl, m_pAddressEdt);
    form->addRow(m_pPortLbl, m_pPortEdt);
    form->addRow(m_pIntervalLbl, m_pIntervalCmb);
    outer->addWidget(m_pNTPWgt);
    outer->addStretch();
}

void CTimeCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    // An empty list replaces the stored one but starts no read, so sigLoaded() does not follow
    // from it.
    m_lstDev = list;
    if (m_lstDev.isEmpty())
        return;
    m_oDev = m_lstDev.first();
    reloadDevTime();
}

void CTimeCfgWgt::reloadDevTime()
{
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The job captures single values rather than the page, so the read does not touch the widgets;
    // the second function shows the result.
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP,
         camera = isCameraType(m_oDev.m_lDevType)] {
            return basicjobs::readTimeSettings(handle, channel, address, camera);
        },
        [this](const basicjobs::CTimeLoad &load) { showTimeSettings(load); });
}

void CTimeCfgWgt::showTimeSettings(const basicjobs::CTimeLoad &load)
{
    m_bTimeRead = load.time.ok;
    if (m_bTimeRead) {
        const CDevTimeCfg &time = load.time.value;
        m_oTime = time;
        // Must come before showDate(): a changed index runs onChangeSysTime(), which puts the
        // computer's time in the field, and the device's time then has to replace it. A zone the
        // list does not know gives -1 and clears the selection.
        m_pTimeZoneCmb->setCurrentIndex(m_pTimeZoneCmb->findData(time.zone));
        // Numbers are padded with zeros to suit the format below: month 3 becomes "03".
        const QString text = QStringLiteral("%1-%2-%3 %4:%5:%6")
                                 .arg(time.year, 4, 10, QLatin1Char('0'))
                                 .arg(time.month, 2, 10, QLatin1Char('0'))
                                 .arg(time.day, 2, 10, QLatin1Char('0'))
                                 .arg(time.hour, 2, 10, QLatin1Char('0'))
                                 .arg(time.minute, 2, 10, QLatin1Char('0'))
                                 .arg(time.second, 2, 10, QLatin1Char('0'));
        QDateTime shown = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // Changes only the label, not the digits: 14:30 stays 14:30. The edit works in UTC, so a
        // value still marked as local time would be converted and shown shifted.
        shown.setTimeSpec(Qt::UTC);
        // The device's clock runs on while the page is open, and so does the date shown.
        showDate(shown.isValid() ? shown : m_pDateEdt->dateTime(), DateSource::Device);
        // A newly read device time ends a running sync, whose next tick would overwrite it.
        on_oCelSyncBtn_clicked();
        m_bNtpRead = load.ntp.ok;
        if (m_bNtpRead) {
            m_oNtp = load.ntp.value;
            showNtpCfg(m_oNtp);
        }
    }
    // Emitted after a failed read too, so listeners learn the outcome from checkCfgLoaded().
    emit sigLoaded();
}

void CTimeCfgWgt::showNtpCfg(const CDevNtpCfg &ntp)
{
    // The server stands in the field its type names; it is shown also while NTP is off, ready for On.
    if (ntp.addrType == CDevNtpCfg::kAddrDomain || ntp.addrType == CDevNtpCfg::kAddrIpv4)
        m_pAddressEdt->setText(ntp.server);
    if (ntp.enabled) {
        // toggled is emitted only on a change. If On was already checked, the panel and the sync
        // button would not follow, so both are set here directly.
        m_pOnRadioBtn->setChecked(true);
        m_pNTPWgt->show();
        m_pSynSysTimeBtn->setEnabled(false);
    } else {
        m_pOffRadioBtn->setChecked(true);
        m_pNTPWgt->hide();
    }
    m_pPortEdt->setText(QString::number(ntp.port));
    // Only the low 32 bits count, read as a signed number: 0xFFFFFFFF becomes -1.
    const int interval = int32_t(ntp.interval & 0xFFFFFFFF);
    m_pIntervalCmb->setCurrentIndex(basictime::intervalIndexFor(interval, m_pIntervalCmb->currentIndex()));
    // Kept so that getNtpCfg() can tell whether the user has picked another interval since.
    m_nShownInterval = m_pIntervalCmb->currentIndex();
}

void CTimeCfgWgt::setControlsEnabled(bool enabled)
{
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_pTimeZoneCmb, m_pDateEdt, m_pSynSysTimeBtn, m_pOnRadioBtn, m_pOffRadioBtn})
        w->setEnabled(enabled);
}

// Reports a failed read and brings the controls into line with it. A failure of NTP alone still
// returns true, because zone and time can be edited without it.
bool CTimeCfgWgt::checkCfgLoaded()
{
    if (m_bTimeRead && !m_bNtpRead)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get NTP configurations."), CMsgDlg::MsgError);
    else if (!m_bTimeRead)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get time configurations."), CMsgDlg::MsgError);
    refreshTimeState();
    return m_bTimeRead;
}

// Call it once a load has ended: showTimeSettings() sets the radio buttons through
// on_oCelSyncBtn_clicked() before m_bNtpRead has its new value.
void CTimeCfgWgt::refreshTimeState()
{
    setControlsEnabled(m_bTimeRead);
    if (m_bTimeRead && !m_bNtpRead) {
        m_pOnRadioBtn->setEnabled(false);
        m_pOffRadioBtn->setEnabled(false);
        m_pOffRadioBtn->setChecked(true);
        m_pNTPWgt->hide();
    }
}

// Checks the NTP fields and writes the record into the buffer. On a refusal the user sees a
// message, the buffer keeps its length but is filled with zero bytes, and the result is false.
// m_oNtp itself is not changed in either case.
bool CTimeCfgWgt::getNtpCfg(QByteArray &buffer)
{
    const auto refuse = [this, &buffer](const QString &text) {
        basicpage::showMsg(this, tr("Message"), text, CMsgDlg::MsgWarning);
        buffer.fill('\0');
        return false;
    };
    // Every field the user leaves stays as the device gave it, what the page does not show included.
    CDevNtpCfg ntp = m_oNtp;
    ntp.given = true;
    // Off: NTP switched off; the server, port and interval stay for the day it is switched on again.
    if (!m_pOnRadioBtn->isChecked()) {
        ntp.enabled = false;
        buffer = ntp.toRecord();
        return true;
    }
    const QString address = m_pAddressEdt->text();
    int first = 0;
    if (scanIpShape(address, &first)) {
        // 127 is the loopback range, and addresses above 223 are multicast or reserved. A negative
        // first number passes this test but fails the pattern below.
        if (first == 0 || first == 127 || first > 223)
            return refuse(tr("The first field of the IP address must be within the range of 1-223 and cannot be 127."));
        if (!QRegularExpression(QString::fromLatin1(kIpPattern)).match(address).hasMatch())
            return refuse(tr("The server address must be a valid IP."));
        ntp.addrType = CDevNtpCfg::kAddrIpv4;
    } else {
        // A name longer than its field would run into the port and the interval.
        if (address.isEmpty() || address.toUtf8().size() > kMaxNtpAddressBytes ||
            !QRegularExpression(QString::fromLatin1(kDomainPattern)).match(address).hasMatch())
            return refuse(tr("The server address must be a valid domain name."));
        ntp.addrType = CDevNtpCfg::kAddrDomain;
    }
    ntp.server = address;
    // An empty port becomes 1, and the field is changed with it, so the user sees the value that
    // is used.
    if (m_pPortEdt->text().isEmpty())
        m_pPortEdt->setText(QStringLiteral("1"));
    ntp.port = m_pPortEdt->text().toLongLong();
    // An interval the list does not offer (1,000 s, say) stays while the user leaves the list alone.
    if (m_pIntervalCmb->currentIndex() != m_nShownInterval)
        ntp.interval = basictime::intervalSeconds(m_pIntervalCmb->currentIndex());
    ntp.enabled = true;
    buffer = ntp.toRecord();
    return true;
}

void CTimeCfgWgt::setDstCfg(const QByteArray &dstRecord)
{
    m_oDstCfg = DSTTimeCfg::fromDstRecord(dstRecord);
}

int CTimeCfgWgt::selectedZoneOffset() const
{
    // With no zone selected the lookup gets -1. The result is in seconds, positive east of UTC, so
    // eight hours ahead is 28,800.
    return basictime::zoneOffsetSeconds(m_pTimeZoneCmb->currentData().isValid() ? m_pTimeZoneCmb->currentData().toInt()
                                                                                : -1);
}

// Stores a reading that the caller has already made. readDeviceClock() only hands it back and does
// not contact the device.
void CTimeCfgWgt::setDeviceClock(bool read, qint64 utc)
{
    m_bClockRead = read;
    m_nDeviceClock = utc;
}

// The value is written even when the result is false, so a caller must check the result before
// using it.
bool CTimeCfgWgt::readDeviceClock(qint64 *utc)
{
    *utc = m_nDeviceClock;
    return m_bClockRead;
}

qint64 CTimeCfgWgt::zoneSeconds(const QDateTime &wall) const
{
    // Takes only the digits of the date and reads them as wall-clock time in the selected zone.
    // With an offset of 28,800, 1970-01-01 08:00:00 gives 0.
    return QDateTime(wall.date(), wall.time(), Qt::OffsetFromUTC, selectedZoneOffset()).toSecsSinceEpoch();
}

qint64 CTimeCfgWgt::shownSeconds() const
{
    return zoneSeconds(m_pDateEdt->dateTime());
}

qint64 CTimeCfgWgt::runningFromSeconds() const
{
    return zoneSeconds(m_runFrom);
}

// All dates set by the program, apart from the ticks of runOn(), go through here. It makes the
// given date the new starting point and restarts the run timer, so counting begins at this moment.
void CTimeCfgWgt::showDate(const QDateTime &wall, DateSource source)
{
    // Setting the date emits dateTimeChanged; without the flag onDateEdited() would take it for
    // the user's input and stop the clock.
    m_bSettingDate = true;
    m_pDateEdt->setDateTime(wall);
    m_bSettingDate = false;
    // Read back from the edit, so that counting starts from what is really shown.
    m_runFrom = m_pDateEdt->dateTime();
    m_runSince = clockNow();
    m_eDateSource = source;
    m_pRunTimer->start();
}

void CTimeCfgWgt::onDateEdited()
{
    if (m_bSettingDate)
        return;
    // From here on the date stands still at the user's value until the next showDate().
    m_eDateSource = DateSource::User;
    m_pRunTimer->stop();
}

void CTimeCfgWgt::runOn()
{
    // Under the user's cursor the date holds still, so that a tick never overwrites what they type.
    if (!isDateRunning() || isSyncing() || m_pDateEdt->hasFocus())
        return;
    m_bSettingDate = true;
    // Counted from the starting point instead of adding one second to the field, so skipped ticks
    // are made up. Starting at 12:00:00 and held for 10 seconds by the focus, the next tick shows
    // 12:00:10.
    m_pDateEdt->setDateTime(m_runFrom.addSecs(secondsSince(m_runSince)));
    m_bSettingDate = false;
}

// The answer depends on the zone selected now and on the rule from setDstCfg(), so both must be in
// place first.
bool CTimeCfgWgt::IsDayLightTime(qint64 t)
{
    return basictime::isDaylightTime(t, selectedZoneOffset(), m_oDstCfg,
                                     [this](qint64 *utc) { return readDeviceClock(utc); });
}

QDateTime CTimeCfgWgt::getCfgDateTime()
{
    const int offset = selectedZoneOffset();
    const bool running = isDateRunning();
    // For a running date the start value and the elapsed seconds are passed separately, because
    // the field may be held still by the focus. Started at 12:00:00 and 90 seconds ago, it passes
    // 12:00:00 and 90. A date typed by the user is passed as shown, with 0.
    const qint64 t = basictime::standardTimeFor(
        running ? runningFromSeconds() : shownSeconds(), offset, m_oDstCfg,
        [this](qint64 *utc) { return readDeviceClock(utc); }, running ? secondsSince(m_runSince) : 0);
    return QDateTime::fromSecsSinceEpoch(t, Qt::OffsetFromUTC, offset);
}

QByteArray CTimeCfgWgt::timeRecordAt(qint64 seconds) const
{
    // Starts from the device's own settings, so fields that the page does not show are kept. With
    // no zone selected the device's zone number stays as well.
    CDevTimeCfg time = m_oTime;
    if (m_pTimeZoneCmb->currentIndex() >= 0)
        time.zone = m_pTimeZoneCmb->currentData().toInt();
    return basictime::timeRecordAt(time.toRecord(), seconds, selectedZoneOffset());
}

void CTimeCfgWgt::getTimeCfg(QByteArray &buffer)
{
    buffer = timeRecordAt(getCfgDateTime().toSecsSinceEpoch());
}

int CTimeCfgWgt::getSysTimeZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    // Uses the offset without daylight saving, so the choice does not change with the season: in
    // Berlin it is 3,600 in July too, not 7,200.
    return basictime::zoneIndexForStandardOffset(zone.standardTimeOffset(QDateTime::currentDateTime()));
}

bool CTimeCfgWgt::isSyncing() const
{
    return m_pTimer->isActive();
}

void CTimeCfgWgt::on_oSynSysTimeBtn_clicked()
{
    // Has to precede timeSlot(): a new zone makes onChangeSysTime() show standard time. At 10:00
    // UTC in a Berlin July that would be 11:00, and timeSlot() then corrects it to the computer's
    // 12:00.
    m_pTimeZoneCmb->setCurrentIndex(m_pTimeZoneCmb->findData(getSysTimeZone()));
    // Called directly so that the time appears at once and not after the first tick.
    timeSlot();
    m_pDateEdt->setEnabled(false);
    m_pSynSysTimeBtn->hide();
    m_pCelSyncBtn->show();
    // NTP cannot be switched while syncing, because OnChangRadioBtn() would also change the state
    // of the sync button.
    m_pOnRadioBtn->setEnabled(false);
    m_pOffRadioBtn->setEnabled(false);
    m_pTimer->start(kTickMs);
}

void CTimeCfgWgt::on_oCelSyncBtn_clicked()
{
    m_pCelSyncBtn->hide();
    m_pSynSysTimeBtn->show();
    m_pDateEdt->setEnabled(true);
    // Without NTP settings from the device the two buttons stay disabled after a sync as well.
    m_pOnRadioBtn->setEnabled(m_bNtpRead);
    m_pOffRadioBtn->setEnabled(m_bNtpRead);
    // Only the copying of the computer's clock ends. The date runs on from the last copied value
    // through m_pRunTimer.
    m_pTimer->stop();
}

void CTimeCfgWgt::timeSlot()
{
    const QDateTime local = clockNow().toLocalTime();
    // The local digits are relabelled as UTC to suit the edit: 15:20 local time is shown as 15:20.
    showDate(QDateTime(local.date(), local.time(), Qt::UTC), DateSource::Computer);
}

// Shows the present time in the newly selected zone, replacing a date the user typed. 10:00 UTC
// with an offset of 28,800 becomes 18:00. Without a valid zone the offset is 0, and daylight
// saving is not added.
void CTimeCfgWgt::onChangeSysTime()
{
    const int index = m_pTimeZoneCmb->currentData().isValid() ? m_pTimeZoneCmb->currentData().toInt() : -1;
    const int offset = index >= 0 && index < basictime::kZoneCount ? basictime::zoneOffsetSeconds(index) : 0;
    const QDateTime zoneNow = clockNow().addSecs(offset);
    showDate(QDateTime(zoneNow.date(), zoneNow.time(), Qt::UTC), DateSource::Computer);
}

void CTimeCfgWgt::OnChangRadioBtn()
{
    const bool on = m_pOnRadioBtn->isChecked();
    m_pNTPWgt->setVisible(on);
    // A clock kept by NTP is not also set from the computer, so On disables the sync button.
    m_pSynSysTimeBtn->setEnabled(!on);
}

void CTimeCfgWgt::onShowTip(const QString &text)
{
    basicpage::showTipAtCursor(text);
}
