// The window on a slow site: a generated fleet where every SDK call takes 200 ms and one camera 5 s more
// (settings.latencyMs and its faults.latencyMs). On that camera it opens the details dialog, the live
// preview, the advanced dialog and the basic dialog as the pages open them (logged in first, as the pages'
// logins already run off the window thread; each dialog made in the action that opens it), switches through the
// dialogs' pages (the advanced dialog's OSD and motion pages included: no menu path shows their buttons, their loads
// are measured all the same; the basic dialog's also while its pages still read the camera), and saves on the basic
// dialog (a name, the DNS servers, and the time, whose save reads the stored daylight-saving rules first). The process
// is set up as the program starts: Fusion, the application style sheet, and the real main window with its pages shown
// first (its search finds nothing), each dialog made over it. For each action it prints the longest stall of the window
// thread (the longest gap between the beats of a 1 ms timer on it, less the beat) less the longest stall of an idle
// thread over the same span (what the machine alone holds a thread), "name: value ms (goal 16)"; an action that shows
// a dialog lasts until the dialog is drawn. Exit code 1 when an action misses the goal. VANTIX_BENCH_ONLY=details,
// preview, advanced or basic runs that dialog's actions alone.

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_metaTypes.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_searchCommands.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_pageInstall.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <orvexsim.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr int kSiteLatencyMs = 200;
constexpr int kSlowExtraMs = 5000;
constexpr double kStallGoalMs = 16.0;
const char kSlowCamera[] = "127.31.0.250";

bool loadSlowSite()
{
    const std::string json = R"({"settings": {"latencyMs": )" + std::to_string(kSiteLatencyMs) +
                             R"(, "discoveryDelayMs": 0, "serveHttp": false},
        "defaults": {"user": "admin", "password": "123456"},
        "devices": [{"ip": ")" +
                             kSlowCamera + R"(", "type": 1, "name": "Far camera", "faults": {"latencyMs": )" +
                             std::to_string(kSlowExtraMs) + R"(}}],
        "generate": [{"count": 200, "firstIp": "127.31.0.1"}]})";
    return ORVEX_Sim_LoadFleetJson(json.data(), int(json.size())) == 1;
}

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The longest gap between the beats of a 1 ms timer on the window thread while it lives.
class CWindowBeat
{
public:
    CWindowBeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            const qint64 now = steadyNs();
            m_longestNs = std::max(m_longestNs, now - m_lastNs);
            m_lastNs = now;
        });
        m_lastNs = steadyNs();
        m_timer.start();
    }
    // The gap still open counts too: an action that held the thread and was over when it returned (a
    // close) leaves the timer no turn to beat in.
    double longestMs() const
    {
        const qint64 longest = std::max(m_longestNs, steadyNs() - m_lastNs);
        return std::max(0.0, longest / 1e6 - 1.0);
    }

private:
    QTimer m_timer;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
};

// The longest gap of a thread that only sleeps 1 ms at a time: what the machine alone holds a thread.
class CIdleBeat
{
public:
    CIdleBeat()
        : m_thread([this] {
            qint64 last = steadyNs();
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                const qint64 now = steadyNs();
                m_longestNs = std::max<qint64>(m_longestNs, now - last);
                last = now;
            }
        })
    {}
    ~CIdleBeat() { stop(); }
    double stop()
    {
        if (m_thread.joinable()) {
            m_stop = true;
            m_thread.join();
        }
        return std::max(0.0, m_longestNs / 1e6 - 1.0);
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_longestNs{0};
    std::thread m_thread;
};

// Runs the window's loop until done() holds (looked at every 5 ms) or the limit passes.
bool runUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool g_met = true;

// Whether the dialog's actions run this time (VANTIX_BENCH_ONLY).
bool runs(const char *dialog)
{
    const QByteArray only = qgetenv("VANTIX_BENCH_ONLY");
    return only.isEmpty() || only == dialog;
}

// Measures one action: starts it, lets the window run until it is over, and prints the stall.
void measure(const char *name, const std::function<void()> &start, const std::function<bool()> &over)
{
    CIdleBeat idle;
    double windowMs = 0;
    bool ended = false;
    {
        CWindowBeat beat;
        start();
        ended = runUntil(over, 180000);
        windowMs = beat.longestMs();
    }
    const double machineMs = idle.stop();
    const double ownMs = std::max(0.0, windowMs - machineMs);
    g_met = g_met && ended && ownMs <= kStallGoalMs;
    std::printf("%s: %.1f ms (goal %.0f)%s\n", name, ownMs, kStallGoalMs, ended ? "" : " [did not end]");
}

// An end condition that holds once the given time has passed since it was first asked, right after the
// action started, so that the window's loop turns after the action whatever it took.
std::function<bool()> afterMs(int ms)
{
    auto clock = std::make_shared<QElapsedTimer>();
    return [clock, ms] {
        if (!clock->isValid()) {
            clock->start();
            return false;
        }
        return clock->elapsed() >= ms;
    };
}

CUIDeviceBean slowCamera()
{
    CUIDeviceBean bean;
    bean.m_lDevId = 1;
    bean.m_strIP = QString::fromLatin1(kSlowCamera);
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_lDevType = 1;
    bean.m_lChannelId = 1;
    bean.m_lChannelNum = 1;
    return bean;
}

// Logs the camera in off the window thread, as the pages' logins do, and waits for the handle.
CUIDeviceBean loggedInCamera()
{
    CUIDeviceBean bean = slowCamera();
    void *handle = nullptr;
    bool done = false;
    QObject context;
    CDevJobRunner::run(
        &context, [bean] { return devLogin(bean); },
        [&](void *h) {
            handle = h;
            done = true;
        });
    runUntil([&done] { return done; }, 60000);
    bean.m_lpUserID = handle;
    return bean;
}

// Tells whether a widget has been drawn since it was watched: a dialog is open once it is on screen.
class CPaintWatch : public QObject
{
public:
    explicit CPaintWatch(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    registerDeviceMetaTypes();
    CVXLogThread::instance()->init();
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
    if (!loadSlowSite()) {
        std::fprintf(stderr, "fleet not loaded\n");
        return 2;
    }
    registerAdvancedPages();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setStyleSheet(readApplicationStyleSheet(QStringLiteral(":/style.qss")));
    // The program's window, shown and settled before the first action, as the user sees it.
    CVXKMainWind window;
    CBasicMainWgt *deviceList = installDeviceListPage(&window);
    deviceList->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    deviceList->search().setDiscoverFn([](const QString &, const QString &) { return 1; });
    installDevConfigPage(&window)->setLoginHandOff([](QList<CUIDeviceBean> &) {});
    installNvrPage(&window);
    window.show();
    runUntil(afterMs(2000), 5000);
    std::printf("site: every call %d ms, the camera %s %d ms more\n", kSiteLatencyMs, kSlowCamera, kSlowExtraMs);

    if (runs("details")) {
        const CUIDeviceBean camera = loggedInCamera();
        // Each dialog is made in the action that opens it, as the pages make theirs.
        std::unique_ptr<CDevDetailsDlg> dialog;
        WaitWidget *overlay = nullptr;
        measure(
            "view details",
            [&] {
                dialog = std::make_unique<CDevDetailsDlg>(&window);
                overlay = dialog->findChild<WaitWidget *>();
                dialog->setDevInfo(camera);
                dialog->show();
            },
            [&] { return overlay->isHidden(); });
        measure(
            "view details close", [&] { dialog.reset(); }, [] { return CDevJobRunner::pendingJobs() == 0; });
    }
    if (runs("preview")) {
        CUIDeviceBean camera = loggedInCamera();
        std::unique_ptr<CLivePreviewDlg> dialog;
        bool answered = false;
        bool played = false;
        CPaintWatch *drawn = nullptr;
        measure(
            "live preview",
            [&] {
                dialog = std::make_unique<CLivePreviewDlg>(&window);
                drawn = new CPaintWatch(dialog.get());
                dialog->startRealPlay(camera, [&](bool ok) {
                    answered = true;
                    played = ok;
                    if (ok)
                        dialog->show();
                });
            },
            [&] { return answered && (!played || drawn->painted()); });
        measure(
            "live preview close", [&] { dialog.reset(); }, [] { return CDevJobRunner::pendingJobs() == 0; });
        devLogout(camera);
    }
    if (runs("advanced")) {
        CUIDeviceBean camera = loggedInCamera();
        std::unique_ptr<CAdvCfgDlg> dialog;
        QList<CUIDeviceBean> batch{camera};
        bool opened = false;
        bool answered = false;
        CPaintWatch *drawn = nullptr;
        // As the device configuration page opens it when the camera's login answers: made, prepared, and
        // shown once prepared; the action lasts until the dialog is drawn.
        measure(
            "advanced config open",
            [&] {
                dialog = std::make_unique<CAdvCfgDlg>();
                drawn = new CPaintWatch(dialog.get());
                dialog->SetCfgDevTotalNum(batch);
                dialog->initAdvCfg(batch, [&](bool prepared) {
                    answered = true;
                    opened = prepared;
                    if (prepared)
                        dialog->show();
                });
            },
            [&] { return answered && (!opened || drawn->painted()); });
        if (opened) {
            const std::pair<const char *, const char *> pages[] = {
                {"advanced config encoding", "oEncodeBtn"}, {"advanced config osd", "oOSDBtn"},
                {"advanced config audio", "oAudioBtn"},     {"advanced config motion", "oMotionBtn"},
                {"advanced config server", "oServerBtn"},   {"advanced config image again", "oImageBtn"}};
            for (const auto &[name, button] : pages) {
                const QString object = QString::fromLatin1(button);
                auto *btn = dialog->findChild<QPushButton *>(object);
                const bool unlisted = object == QLatin1String("oOSDBtn") || object == QLatin1String("oMotionBtn");
                if (!btn || (btn->isHidden() && !unlisted))
                    continue;
                measure(
                    name, [btn] { btn->click(); }, [&] { return !dialog->isPageLoading(); });
            }
        }
        // As the page closes it: a page a turn, until the dialog is gone.
        QPointer<CAdvCfgDlg> closing = dialog.get();
        measure(
            "advanced config close", [&] { dialog.release()->discard(); },
            [&] { return closing.isNull() && CDevJobRunner::pendingJobs() == 0; });
        devLogout(camera);
    }
    if (runs("basic")) {
        CUIDeviceBean camera = loggedInCamera();
        QList<CUIDeviceBean> one{camera};
        const auto openBasic = [&one](CBasicCfgDlg &dialog) {
            dialog.initDevList(one);
            dialog.setSelectedDevList(one);
            dialog.setBatchMode(false);
            dialog.show();
        };
        const std::pair<const char *, int> pages[] = {
            {"time", CBasicCfgDlg::CfgTime}, {"dst", CBasicCfgDlg::CfgDst},     {"network", CBasicCfgDlg::CfgNetwork},
            {"dns", CBasicCfgDlg::CfgDns},   {"port", CBasicCfgDlg::CfgPort},   {"ziv", CBasicCfgDlg::CfgZiv},
            {"snmp", CBasicCfgDlg::CfgSnmp}, {"onvif", CBasicCfgDlg::CfgOnvif}, {"storage", CBasicCfgDlg::CfgStorage}};
        {
            // The user switches pages while the pages still read the camera, then closes the dialog; each
            // click is one action, given 50 ms for what it sets off on the window thread.
            std::unique_ptr<CBasicCfgDlg> dialog;
            measure(
                "basic config open while loading",
                [&] {
                    dialog = std::make_unique<CBasicCfgDlg>(&window);
                    openBasic(*dialog);
                },
                afterMs(50));
            for (const auto &page : pages) {
                QPushButton *btn = dialog->menuButton(page.second);
                const std::string name = std::string("basic config ") + page.first + " while loading";
                measure(
                    name.c_str(), [btn] { btn->click(); }, afterMs(50));
            }
            measure(
                "basic config close while loading",
                [&] {
                    dialog->closeButton()->click();
                    dialog.reset();
                },
                [] { return CDevJobRunner::pendingJobs() == 0; });
        }
        std::unique_ptr<CBasicCfgDlg> dialog;
        measure(
            "basic config open",
            [&] {
                dialog = std::make_unique<CBasicCfgDlg>(&window);
                openBasic(*dialog);
            },
            [&] { return !dialog->isLoading(); });
        for (const auto &page : pages) {
            QPushButton *btn = dialog->menuButton(page.second);
            if (!btn || btn->isHidden())
                continue;
            const std::string name = std::string("basic config ") + page.first;
            measure(
                name.c_str(), [btn] { btn->click(); },
                [&] { return !dialog->pageWaitWidget()->isVisible() && !dialog->storagePage()->isCollecting(); });
        }
        int sent = 0;
        int renamed = 0;
        QObject::connect(dialog.get(), &CBasicCfgDlg::sigSetNetCfg, dialog.get(), [&sent] { ++sent; });
        QObject::connect(dialog.get(), &CBasicCfgDlg::sigSetTimeCfg, dialog.get(), [&sent] { ++sent; });
        QObject::connect(dialog.get(), &CBasicCfgDlg::sigBasicMdf, dialog.get(), [&renamed] { ++renamed; });
        measure(
            "basic config save name",
            [&] {
                dialog->menuButton(CBasicCfgDlg::CfgName)->click();
                dialog->namePage()->nameEdit()->setText(QStringLiteral("Far camera"));
                dialog->saveButton()->click();
            },
            [&] { return renamed == 1; });
        measure(
            "basic config save dns",
            [&] {
                dialog->menuButton(CBasicCfgDlg::CfgDns)->click();
                dialog->saveButton()->click();
            },
            [&] { return sent == 1; });
        measure(
            "basic config save time",
            [&] {
                dialog->menuButton(CBasicCfgDlg::CfgTime)->click();
                dialog->saveButton()->click();
            },
            [&] { return sent == 2; });
        measure(
            "basic config close", [&] { dialog.reset(); }, [] { return CDevJobRunner::pendingJobs() == 0; });
        devLogout(camera);
    }
    CVXLogThread::instance()->shutdown();
    return g_met ? 0 : 1;
}
