#pragma once

// The time page of the basic configuration dialog: the first device's time zone, date and time, and
// its NTP client (on or off, server, port, update interval), read once when the dialog gets its
// devices. It can follow the computer's clock, and it builds the time and NTP records of a save. When
// the time to set falls in the device's daylight saving (by the rules the save step reads from the
// device), the offset is taken out, since the device keeps standard time. A date the user has not
// edited is a clock: it runs on from the time it was shown, so that a save writes the time now.

#include "basic/basic_cfgJobs.h"
#include "basic/basic_dstTime.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class CustomBaseComboBox;
class CVXLineEdit;
class QDateTimeEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;

class CTimeCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeCfgWgt(QWidget *parent = nullptr);
    ~CTimeCfgWgt() override;

    // Keeps the list and its first device, then starts reading the device's time and NTP settings as
    // a job; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    bool isTimeRead() const { return m_bTimeRead; }
    // Opening the page from the menu: tells what could not be read, enables the controls by it and
    // answers whether the time was read.
    bool checkCfgLoaded();
    // The same enabled state, without messages (the dialog opens the page itself for a batch).
    void refreshTimeState();
    // The time and the NTP settings were both read.
    bool isNtpCfgLoaded() const { return m_bTimeRead && m_bNtpRead; }
    // Checks the NTP input and writes the 1,576-byte NTP record into the buffer, every field the user
    // left as the device gave it; false, after a warning and with the buffer zeroed, when the input is
    // refused.
    bool getNtpCfg(QByteArray &buffer);
    // Takes the daylight-saving rules of a 168-byte daylight-saving record.
    void setDstCfg(const QByteArray &dstRecord);
    // Writes the 288-byte time record: the zone and the date and time to set.
    void getTimeCfg(QByteArray &buffer);
    // The device's clock as read for the save, which needs it only in the hour that repeats after
    // daylight saving ends; unread, such an hour counts as standard time.
    void setDeviceClock(bool read, qint64 utc);
    // The moment the date edit shows, in the selected zone (seconds since 1970), before any
    // daylight-saving correction, and that zone's offset from UTC in seconds.
    qint64 shownSeconds() const;
    int selectedZoneOffset() const;
    // Where the date shown comes from: the device's clock as read, the computer's clock (the selected
    // zone's present time, or following the computer), or the user, who edited it.
    enum class DateSource
    {
        Device,
        Computer,
        User
    };
    DateSource dateSource() const { return m_eDateSource; }
    // Until the user edits the date, it runs on from the moment the page last put into it, by the page
    // clock; the edit shows it running while it does not have the focus.
    bool isDateRunning() const { return m_eDateSource != DateSource::User; }
    // That moment, counted as shownSeconds() counts, and the page clock's moment when it was put there.
    qint64 runningFromSeconds() const;
    QDateTime runningSince() const { return m_runSince; }
    // The whole seconds (rounded) the page clock has run since the moment given; 0 for none.
    static qint64 secondsSince(const QDateTime &since);
    // The page clock: the present moment (UTC), through the test seam below.
    static QDateTime clockNow();
    // The 288-byte time record for a moment (seconds since 1970) of the selected zone: the zone, the
    // moment's date and time there, every other byte as the device answered it.
    QByteArray timeRecordAt(qint64 seconds) const;
    // Starts reading the device's time and NTP settings again.
    void reloadDevTime();

    // Test seam for the present moment (UTC) the page reckons with; an empty hook means the real one.
    using ClockHook = std::function<QDateTime()>;
    static void setClockHook(ClockHook hook);

    CustomBaseComboBox *zoneCombo() const { return m_pTimeZoneCmb; }
    QDateTimeEdit *dateEdit() const { return m_pDateEdt; }
    QPushButton *syncButton() const { return m_pSynSysTimeBtn; }
    QPushButton *cancelSyncButton() const { return m_pCelSyncBtn; }
    QRadioButton *onButton() const { return m_pOnRadioBtn; }
    QRadioButton *offButton() const { return m_pOffRadioBtn; }
    QWidget *ntpGroup() const { return m_pNTPWgt; }
    CVXLineEdit *addressEdit() const { return m_pAddressEdt; }
    CVXLineEdit *portEdit() const { return m_pPortEdt; }
    CustomBaseComboBox *intervalCombo() const { return m_pIntervalCmb; }
    bool isSyncing() const;
    const DSTTimeCfg &dstCfg() const { return m_oDstCfg; }

signals:
    void sigLoaded();

public slots:
    // The row of the zone table that the computer's standard UTC offset picks.
    int getSysTimeZone();
    void on_oSynSysTimeBtn_clicked();
    void on_oCelSyncBtn_clicked();
    void timeSlot();
    void onChangeSysTime();
    void OnChangRadioBtn();
    void onShowTip(const QString &text);

private:
    void buildForm();
    void showTimeSettings(const basicjobs::CTimeLoad &load);
    void showNtpCfg(const CDevNtpCfg &ntp);
    void setControlsEnabled(bool enabled);
    // Puts a moment into the date edit as the page's own (not the user's edit); the date runs on from it.
    void showDate(const QDateTime &wall, DateSource source);
    // The user changed the date: what they set is kept, and no longer runs on.
    void onDateEdited();
    // A tick of the running date.
    void runOn();
    // The seconds since 1970 of a wall-clock date and time of the selected zone.
    qint64 zoneSeconds(const QDateTime &wall) const;
    // The date edit's date and time in the selected zone (run on, while the user has not edited it),
    // less the daylight-saving offset when it falls in daylight saving.
    QDateTime getCfgDateTime();
    bool IsDayLightTime(qint64 t);
    // The device's clock (seconds since 1970 UTC) as the save read it.
    bool readDeviceClock(qint64 *utc);

    QList<CUIDeviceBean> m_lstDev;
    CUIDeviceBean m_oDev;
    bool m_bTimeRead = false;
    bool m_bNtpRead = false;
    CDevTimeCfg m_oTime;
    // The NTP settings as read, and the interval entry they selected: the base of the NTP record saved.
    CDevNtpCfg m_oNtp;
    int m_nShownInterval = -1;
    CDevJob m_loadJob;
    bool m_bClockRead = false;
    qint64 m_nDeviceClock = 0;
    DSTTimeCfg m_oDstCfg;
    QTimer *m_pTimer = nullptr;
    // The running date: where it runs from and since when by the page clock; where it came from; set
    // while the page itself puts a date into the edit.
    QDateTime m_runFrom;
    QDateTime m_runSince;
    DateSource m_eDateSource = DateSource::Computer;
    bool m_bSettingDate = false;
    QTimer *m_pRunTimer = nullptr;

    QLabel *m_pTimeZoneLbl = nullptr;
    CustomBaseComboBox *m_pTimeZoneCmb = nullptr;
    QLabel *m_pSysTimeLbl = nullptr;
    QDateTimeEdit *m_pDateEdt = nullptr;
    QPushButton *m_pSynSysTimeBtn = nullptr;
    QPushButton *m_pCelSyncBtn = nullptr;
    QLabel *m_pAutoUpdateLbl = nullptr;
    QRadioButton *m_pOnRadioBtn = nullptr;
    QRadioButton *m_pOffRadioBtn = nullptr;
    QWidget *m_pNTPWgt = nullptr;
    QLabel *m_pAddressLbl = nullptr;
    CVXLineEdit *m_pAddressEdt = nullptr;
    QLabel *m_pPortLbl = nullptr;
    CVXLineEdit *m_pPortEdt = nullptr;
    QLabel *m_pIntervalLbl = nullptr;
    CustomBaseComboBox *m_pIntervalCmb = nullptr;

    static ClockHook s_clockHook;
};
