/*
 * Drives the advanced dialog from a test and turns what comes out into plain values the test can
 * compare. The usual path is to load the fleet, log devices in, open the dialog, switch pages, and
 * then read the emissions the spy has copied. The waits run the Qt event loop, so results the
 * dialog gets from other threads can arrive meanwhile. Two file-level lists carry state between
 * calls: the devices to log out and the message texts, so a test has to log out and drop its
 * message recorder before the next one starts. The last two functions compute expected byte ranges
 * and build motion records.
 */
#include "support/advfixture.h"

#include "device/dev_armingPlan.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionLink.h"
#include "device/dev_motionType.h"

#include "device/common_devfunc.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"
#include "widgets/msgdlg.h"

#include "orvexsdk_advcfg.h"

#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include <cstring>

namespace {

// Holds copies of the beans whose login gave a handle; it grows with each such login until
// logoutAllAdvDevices empties it.
QList<CUIDeviceBean> g_loggedIn;
// Lives outside CAdvMessages, so its instances share one list and only one should exist at a time.
QStringList g_messages;

} // namespace

// Gives 0 for a negative offset or one whose four bytes would run past the end: in an 8-byte
// record offset 4 is read, offset 5 yields 0. A 0 can therefore also mean a record too short. The
// copy by memcpy lets the offset be unaligned.
int32_t int32Of(const QByteArray &record, int offset)
{
    int32_t value = 0;
    if (offset >= 0 && offset + int(sizeof(value)) <= record.size())
        std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// Polls the loading flag while events are processed; a plain sleep would block the window thread
// and with it the delivery of the results.
bool pageLoadsEnded(const CAdvCfgDlg *dlg)
{
    return QTest::qWaitFor([dlg] { return !dlg->isPageLoading(); }, 20000);
}

bool openAdvDialog(CAdvCfgDlg *dlg, const QList<CUIDeviceBean> &devices)
{
    bool answered = false;
    bool prepared = false;
    dlg->initAdvCfg(devices, [&answered, &prepared](bool ok) {
        answered = true;
        prepared = ok;
    });
    // The order matters: prepared means something only once the answer has come, and the page
    // loads are waited for only after a positive answer. Each wait has its own 20 s, so the call
    // can take about twice that.
    return QTest::qWaitFor([&answered] { return answered; }, 20000) && prepared && pageLoadsEnded(dlg);
}

// Calls the click slots directly, so no button has to be visible or enabled. It does not wait for
// reads the page may start; a test that needs their results calls pageLoadsEnded afterwards. A
// page value without a case does nothing.
void openAdvPage(CAdvCfgDlg *dlg, AdvPage page)
{
    switch (page) {
    case AdvPageImage:
        dlg->on_oImageBtn_clicked();
        break;
    case AdvPageEncode:
        dlg->on_oEncodeBtn_clicked();
        break;
    case AdvPageOSD:
        dlg->on_oOSDBtn_clicked();
        break;
    case AdvPageAudio:
        dlg->on_oAudioBtn_clicked();
        break;
    case AdvPageMotion:
        dlg->slotMotionBtnClicked();
        break;
    case AdvPageServer:
        dlg->slotServerBtnClicked();
        break;
    default:
        break;
    }
}

bool loadAdvTestFleet()
{
    return loadSimFleet(withShippedRecordSets(testDataFile(QStringLiteral("advfleet.json"))));
}

// A refused login is not reported separately: the bean comes back with a null handle, its login
// state as simDevice left it, and it is not queued for logout. Tests should check m_lpUserID.
CUIDeviceBean loggedInAdvDevice(const QString &ip, qint64 type)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lpUserID = devLogin(bean);
    if (bean.m_lpUserID) {
        bean.m_nLoginState = 1;
        g_loggedIn.append(bean);
    }
    return bean;
}

// Works on the copies kept here, so beans the tests still hold are not updated and their handles
// must not be used afterwards. Clearing the list keeps a second call from logging out the same
// handles again.
void logoutAllAdvDevices()
{
    for (CUIDeviceBean &bean : g_loggedIn)
        devLogout(bean);
    g_loggedIn.clear();
}

// Starts from an empty list, so texts left by an earlier instance do not leak into this test. The
// hook is set on the CMsgDlg class, not on one box, and so catches boxes opened anywhere in the
// program.
CAdvMessages::CAdvMessages()
{
    g_messages.clear();
    CMsgDlg::setExecHook([](CMsgDlg *box) {
        g_messages.append(box->windowTitle() + QStringLiteral(": ") + box->messageLabel()->text());
        return 1;
    });
}

CAdvMessages::~CAdvMessages()
{
    CMsgDlg::setExecHook(nullptr);
}

QStringList CAdvMessages::take()
{
    QStringList out;
    // Swapping hands over the texts and empties the shared list in one step, so a second call
    // without a new box returns nothing.
    out.swap(g_messages);
    return out;
}

// The dialog is the parent, so the spy is deleted with it and must not be used after that. The
// handlers copy beans, records and maps at the moment of emission; what the dialog changes later
// does not show in the recorded entries.
CAdvDlgSpy::CAdvDlgSpy(CAdvCfgDlg *dlg)
    : QObject(dlg)
{
    // Each handler holds its own copy of this helper. The fill function runs before add returns,
    // which is why the inner lambdas may capture the signal's arguments by reference. Fields a
    // signal does not fill keep their defaults, for instance kind at ULONG(-1) and total at -1.
    auto add = [this](const char *name, std::function<void(stAdvEmitted &)> fill) {
        stAdvEmitted e;
        e.signal = QString::fromLatin1(name);
        if (fill)
            fill(e);
        emitted.append(e);
    };
    // The positions in records are what tests index by: here 0 is the record and 1 the
    // capabilities. A new handler should keep the order of the signal's arguments.
    connect(dlg, &CAdvCfgDlg::sigSetImageCfg, this,
            [add](ULONG kind, const QByteArray &rec, CUIDeviceBean &bean, const QByteArray &caps) {
                add("SetImageCfg", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {rec, caps};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetEncodeCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeAndMode, this,
            [add](const QByteArray &mode, const QByteArray &streams, CUIDeviceBean &bean) {
                add("SetEncodeAndMode", [&](stAdvEmitted &e) {
                    e.records = {mode, streams};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCfg, this, [add](ULONG kind, const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetOSDCfg", [&](stAdvEmitted &e) {
            e.kind = kind;
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCopyCfg, this,
            [add](const QByteArray &content, const QByteArray &style, CUIDeviceBean &bean) {
                add("SetOSDCopyCfg", [&](stAdvEmitted &e) {
                    e.records = {content, style};
                    e.bean = bean;
                });
            });
    // The path is stored as UTF-8 bytes in records, so a test compares it with toUtf8() or decodes
    // it with fromUtf8().
    connect(dlg, &CAdvCfgDlg::sigSetOSDPicCfg, this, [add](QString path, CUIDeviceBean &bean) {
        add("SetOSDPicCfg", [&](stAdvEmitted &e) {
            e.records = {path.toUtf8()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetAudioCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetAudioCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetNVRMotionCfg, this,
            [add](const QByteArray &grid, const QByteArray &plan, const QByteArray &link, CUIDeviceBean &bean) {
                add("SetNVRMotionCfg", [&](stAdvEmitted &e) {
                    e.records = {grid, plan, link};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetIPCMotionCfg, this,
            [add](const QByteArray &mode, const QByteArray &area, const QByteArray &grid, const QByteArray &interval,
                  const QByteArray &plan, CUIDeviceBean &bean) {
                add("SetIPCMotionCfg", [&](stAdvEmitted &e) {
                    e.records = {mode, area, grid, interval, plan};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetSceneCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetSceneCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    // The variants ending in Shown keep just the record taken from the shown fields, at index 0.
    // Where the plain signal has several records, as SetEncodeAndMode does, the Shown one still
    // has a single entry.
    connect(dlg, &CAdvCfgDlg::sigSetEncodeCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetEncodeCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeAndModeShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetEncodeAndModeShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetAudioCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetAudioCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCfgShown, this,
            [add](quint32 kind, const CDevShownFields &shown, CUIDeviceBean &bean) {
                add("SetOSDCfgShown", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {shown.record()};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCopyShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetOSDCopyShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetNVRMotionCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetNVRMotionCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetIPCMotionCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetIPCMotionCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetSceneCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetSceneCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetImageCfgShown, this,
            [add](quint32 kind, const CDevShownFields &shown, CUIDeviceBean &bean, const QByteArray &caps) {
                add("SetImageCfgShown", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {shown.record(), caps};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetServerCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetServerCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetCaptureMode, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetCaptureMode", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    // A copy to several channels fills targets, params and caps; bean and records stay empty, so
    // tests must not look for the device there.
    connect(dlg, &CAdvCfgDlg::sigChnCopyCfg, this,
            [add](QList<CUIDeviceBean> &targets, const QMap<ULONG, QByteArray> &params,
                  const QMap<ULONG, QByteArray> &caps) {
                add("ChnCopyCfg", [&](stAdvEmitted &e) {
                    e.targets = targets;
                    e.params = params;
                    e.caps = caps;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigMotionMode, this,
            [add](const QByteArray &mode) { add("MotionMode", [&](stAdvEmitted &e) { e.records = {mode}; }); });
    connect(dlg, &CAdvCfgDlg::sigCfgChnTotalNum, this,
            [add](int total) { add("CfgChnTotalNum", [&](stAdvEmitted &e) { e.total = total; }); });
    // These two signals carry no data; the null fill leaves everything but the name at its
    // default.
    connect(dlg, &CAdvCfgDlg::sigStartBatchCfg, this, [add]() { add("StartBatchCfg", nullptr); });
    connect(dlg, &CAdvCfgDlg::sigCloseWindow, this, [add]() { add("CloseWindow", nullptr); });
    connect(dlg, &CAdvCfgDlg::sigFinishedResult, this, [add](CUIDeviceBean &bean, bool result) {
        add("FinishedResult", [&](stAdvEmitted &e) {
            e.bean = bean;
            e.result = result;
        });
    });
}

QStringList CAdvDlgSpy::names() const
{
    QStringList out;
    for (const stAdvEmitted &e : emitted)
        out << e.signal;
    return out;
}

// Searches from the end, so repeated emissions give the newest. When there is none, the returned
// entry has an empty signal name, which tells it apart from a real one.
stAdvEmitted CAdvDlgSpy::last(const QString &signal) const
{
    for (int i = emitted.size() - 1; i >= 0; --i) {
        if (emitted.at(i).signal == signal)
            return emitted.at(i);
    }
    return stAdvEmitted();
}

// Yields 2 + days * (2 + 2 * periods) numbers: one day with two periods gives 8, that is four
// pairs. The 64 bytes of a period span its start and end texts of 32 bytes each. Zero days leaves
// only the day count's pair.
QList<int> shownArmingSchedule(int days, int periods)
{
    QList<int> shown{CDevArmingPlan::kDayCountOffset, 4};
    for (int i = 0; i < days; ++i) {
        const int day = CDevArmingPlan::kFirstDayOffset + i * CDevArmingPlan::kDaySize;
        shown << day << 8;
        for (int j = 0; j < periods; ++j)
            shown << day + CDevArmingPlan::kFirstPeriodOffset + j * CDevArmingPlan::kPeriodSize << 64;
    }
    return shown;
}

QByteArray plantedMotionRecord(UINT32 write, int size, int d, int mode)
{
    QByteArray record(size, '\0');
    // As long as the sum is not negative, each filler byte is 1 to 251 and never 0, so a zeroed or
    // skipped byte stands out. Going from d = 0 to d = 1 shifts the sum by 59, which changes the
    // byte at every position.
    for (int i = 0; i < size; ++i)
        record[i] = char((i * 7 + d * 59 + int(write) * 13) % 251 + 1);
    // Neither helper checks bounds: size must cover the fields of the chosen write command.
    auto put = [&record](int at, int32_t value) { std::memcpy(record.data() + at, &value, sizeof(value)); };
    // Clears the whole room first, since otherwise filler would follow the text directly instead
    // of a terminating zero. The value must be shorter than the room.
    auto text = [&record](int at, int room, const QByteArray &value) {
        std::memset(record.data() + at, 0, size_t(room));
        std::memcpy(record.data() + at, value.constData(), size_t(value.size()));
    };
    switch (write) {
    case ORVEX_SET_MOTION_MODE:
        // Expects mode to be 0 or 1, so that the others get the opposite: with mode 1, d = 0 holds
        // 1 and d = 1 holds 0.
        put(CDevMotionType::kModeOffset, d == 0 ? mode : 1 - mode);
        break;
    case ORVEX_SET_MOTION_AREA:
        // The count drops with d, 4 for d = 0 and 3 for d = 1, yet all four entries are written.
        // For d = 1 the entry with index 3 thus lies beyond the count.
        put(CDevMotionAreas::kCountOffset, 4 - d);
        for (int n = 0; n < 4; ++n) {
            const int at = CDevMotionAreas::kFirstEntryOffset + n * CDevMotionAreas::kEntrySize;
            put(at + CDevMotionAreas::kIndexOffset, n);
            put(at + CDevMotionAreas::kEnabledOffset, d == 0 ? 1 : n % 2);
            // Entry, device and edge can be read back from the numbers: for n = 2 and d = 1 the
            // sensitivity is 32 and the edges are 2100, 2101, 5102 and 5103. The last two edges
            // exceed the first two by about 3000.
            put(at + CDevMotionAreas::kSensitivityOffset, 10 + n + 20 * d);
            for (int edge = 0; edge < 4; ++edge)
                put(at + CDevMotionAreas::kEdgesOffset + 4 * edge, 1000 * n + 100 * d + (edge < 2 ? 0 : 3000) + edge);
        }
        break;
    case ORVEX_SET_MOTION_GRID:
        put(CDevMotionGrid::kEnabledOffset, d == 0 ? 7 : 0);
        put(CDevMotionGrid::kSensitivityOffset, 30 + 20 * d);
        for (int c = 0; c < CDevMotionGrid::kRows * CDevMotionGrid::kColumns; ++c) {
            // Every third cell is set, shifted by d: cells 0, 3, 6 for d = 0 and 2, 5, 8 for d =
            // 1. The pattern repeats for d = 3.
            const quint16 cell = (c + d) % 3 == 0 ? 1 : 0;
            std::memcpy(record.data() + CDevMotionGrid::kCellsOffset + 2 * c, &cell, sizeof(cell));
        }
        break;
    case ORVEX_SET_MOTION_INTERVAL:
        put(0, 30 + 10 * d);
        put(4, 10 + d);
        break;
    case ORVEX_SET_ARMING_PLAN:
        for (int i = 0; i < CDevArmingPlan::kDays; ++i) {
            for (int j = 0; j < CDevArmingPlan::kPeriods; ++j) {
                // Each period is half an hour starting at hour j + d: j = 3 with d = 1 gives
                // 04:00:00 to 04:30:00. All days get the same periods, and the day count keeps its
                // filler.
                const int at = CDevArmingPlan::kFirstDayOffset + i * CDevArmingPlan::kDaySize +
                               CDevArmingPlan::kFirstPeriodOffset + j * CDevArmingPlan::kPeriodSize;
                text(at, 32, QStringLiteral("%1:00:00").arg(j + d, 2, 10, QLatin1Char('0')).toLatin1());
                text(at + 32, 32, QStringLiteral("%1:30:00").arg(j + d, 2, 10, QLatin1Char('0')).toLatin1());
            }
        }
        break;
    case ORVEX_SET_MOTION_LINK:
        // The lists, which the first device gets written afresh, hold nothing behind their entries.
        put(CDevMotionLink::kBuzzerOffset, d == 0 ? 1 : 0);
        put(CDevMotionLink::kEmailOffset, d);
        // Count and ids are cleared together before one id is set, 1 for d = 0 and 2 for the
        // others; filler left behind it would look like further ids.
        std::memset(record.data() + CDevMotionLink::kRecordCountOffset, 0, size_t(4 + 4 * CDevMotionLink::kRecordRoom));
        put(CDevMotionLink::kRecordCountOffset, 1);
        put(CDevMotionLink::kRecordIdsOffset, d == 0 ? 1 : 2);
        std::memset(record.data() + CDevMotionLink::kOutputCountOffset, 0,
                    size_t(4 + CDevMotionLink::kOutputSize * CDevMotionLink::kOutputRoom));
        break;
    default:
        break;
    }
    return record;
}
