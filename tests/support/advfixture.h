#pragma once

// What the advanced dialog's tests share: the test fleet (tests/adv/data/advfleet.json with the shipped
// record sets), logged-in devices, the message boxes the dialog shows (answered without a loop) and a
// recorder of everything the dialog emits.

#include "adv/adv_cfgDlg.h"
#include "device/dev_deviceBean.h"

#include "orvexsdk.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

// The 32-bit field at the offset of a record as the dialog sent it or a page was filled with it.
int32_t int32Of(const QByteArray &record, int offset);

// Waits until the page reads the dialog runs off the window thread have ended (their results shown);
// false when they have not after 20 s.
bool pageLoadsEnded(const CAdvCfgDlg *dlg);

// Opens the dialog on the devices as the device configuration page does (its reads off the window
// thread) and waits for its answer and then for the page reads and live views it started; the answer,
// false also when none came within 20 s.
bool openAdvDialog(CAdvCfgDlg *dlg, const QList<CUIDeviceBean> &devices);

// Opens the page of the dialog as its menu button (or, for the pages the menu hides, its slot) does.
void openAdvPage(CAdvCfgDlg *dlg, AdvPage page);

// Loads the advanced dialog's test fleet; true when the stand-in took it.
bool loadAdvTestFleet();

// A device of the test fleet, logged in (its handle is logged out by logoutAll).
CUIDeviceBean loggedInAdvDevice(const QString &ip, qint64 type = 1);
// Logs out every device loggedInAdvDevice logged in.
void logoutAllAdvDevices();

// Answers every message box with its first button and keeps its title and text, while it lives.
class CAdvMessages
{
public:
    CAdvMessages();
    ~CAdvMessages();
    CAdvMessages(const CAdvMessages &) = delete;
    CAdvMessages &operator=(const CAdvMessages &) = delete;

    // "title: text" of each box shown since the last call.
    QStringList take();
};

// One thing the dialog emitted.
struct stAdvEmitted
{
    QString signal; // the signal's name without "sig"
    ULONG kind = ULONG(-1);
    QList<QByteArray> records;
    CUIDeviceBean bean;
    bool result = false;
    QList<CUIDeviceBean> targets;
    QMap<ULONG, QByteArray> params;
    QMap<ULONG, QByteArray> caps;
    int total = -1;
};

// Records every signal of the dialog, in order.
class CAdvDlgSpy : public QObject
{
    Q_OBJECT
public:
    explicit CAdvDlgSpy(CAdvCfgDlg *dlg);

    QList<stAdvEmitted> emitted;
    // The names in order ("SetImageCfg", "StartBatchCfg", ...); clear() forgets them.
    QStringList names() const;
    void clear() { emitted.clear(); }
    // The last emission of the signal, or an empty one.
    stAdvEmitted last(const QString &signal) const;
};

// The byte ranges (offset, length pairs) of an arming-schedule record that a page of days and periods
// shows: the day count, then in each day shown its number and count and the start and end texts of the
// periods shown.
QList<int> shownArmingSchedule(int days, int periods);
// A motion record (by its write command) of device or channel d's own: bytes of its own everywhere, and
// values a page can show in the fields it reads, which differ between d = 0 and the others (the others'
// hidden detection mode too). The trigger actions' lists hold nothing behind their entries.
QByteArray plantedMotionRecord(UINT32 write, int size, int d, int mode);
