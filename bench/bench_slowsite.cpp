// The window on a slow site: a generated fleet where every SDK call takes 200 ms and one camera 5 s more
// (settings.latencyMs and its faults.latencyMs), with four recorders. On that camera it opens the details dialog,
// the live preview, the advanced dialog and the basic dialog as the pages open them (logged in first, as the pages'
// logins already run off the window thread; each dialog made in the action that opens it), switches through the
// dialogs' pages (the advanced dialog's OSD and motion pages included: no menu path shows their buttons, their loads
// are measured all the same; the basic dialog's also while its pages still read the camera), opens the basic dialog
// on two devices, and saves on the basic dialog (a name, the DNS servers, and the time, whose save reads the stored
// daylight-saving rules first). With the site saved into a project and opened on the device list it runs
// Maintenance, Edit -> OK (the new login waits for the slow camera), Cloud and the NVR page's fill; with a project of
// 10,000 cameras, opening the default project and that project again as the Project List does, the Project List,
// the NVR page, its camera search and back to the device list. The process is set
// up as the program starts: Fusion, the application style sheet, and the real main window with its pages shown first
// (its search finds nothing), each dialog made over it.
// For each action it prints the most processor time the window thread spent within one stall (a gap between the
// beats of a 1 ms timer on it) with the goal, 16 ms, beside it, and the longest stall with its own processor time:
// the stall's length depends on the machine's load, the processor time in it is the program's own work. An action
// that shows a dialog lasts until the dialog is drawn. Unless QT_QPA_PLATFORM is set it runs twice, offscreen and
// then under X (a private Xvfb with openbox, when Xvfb is installed). Exit code 1 when an action misses the goal.
// VANTIX_BENCH_ONLY=details, preview, advanced, basic, devicelist or site10k runs those actions alone.

#include "adv/adv_cfgDlg.h"
#include "basic/basic_basicCfgDlg.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "benchfleet.h"
#include "benchstall.h"
#include "common/vx_logThread.h"
#include "db/dbmanager.h"
#include "db/devmanager.h"
#include "db/promanager.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_loginMgr.h"
#include "device/dev_metaTypes.h"
#include "devlist/basic_devDetailsDlg.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_operationCommands.h"
#include "devlist/basic_searchCommands.h"
#include "nvr/nvr_livePreviewDlg.h"
#include "nvr/nvr_mainWgt.h"
#include "nvr/nvr_store.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_pageInstall.h"
#include "widgets/basic_tableView.h"
#include "widgets/dialogex.h"
#include "widgets/msgdlg.h"
#include "widgets/treemodel.h"
#include "widgets/treeviewex.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"
#include "widgets/vxtablemodel.h"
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
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kSiteLatencyMs = 200;
constexpr int kSlowExtraMs = 5000;
const char kSlowCamera[] = "127.31.0.250";
constexpr int kSiteCameras = 200;
constexpr int kSiteRecorders = 4;
constexpr int k10kCameras = 10000;

bool loadSlowSite()
{
    const std::string json = R"({"settings": {"latencyMs": )" + std::to_string(kSiteLatencyMs) +
                             R"(, "discoveryDelayMs": 0, "serveHttp": false},
        "defaults": {"user": "admin", "password": "123456"},
        "devices": [{"ip": ")" +
                             kSlowCamera + R"(", "type": 1, "name": "Far camera",
                      "cloud": {"enabled": true, "status": 1, "server": "cloud.example.invalid", "user": "installer01",
                                "registerCode": "RC-FAR-250", "addWithoutSignup": true}, "faults": {"latencyMs": )" +
                             std::to_string(kSlowExtraMs) + R"(}}],
        "generate": [{"count": )" +
                             std::to_string(kSiteCameras) +
                             R"(, "firstIp": "127.31.0.1"},
                     {"count": )" +
                             std::to_string(kSiteRecorders) +
                             R"(, "firstIp": "127.32.0.1", "type": 101, "model": "NVR-GEN", "channels": 16}]})";
    return ORVEX_Sim_LoadFleetJson(json.data(), int(json.size())) == 1;
}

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

// Measures one action: starts it, lets the window run until it is over, and prints its stalls.
void measure(const char *name, const std::function<void()> &start, const std::function<bool()> &over)
{
    bool ended = false;
    benchstall::CStallBeat::Figures figures;
    {
        benchstall::CStallBeat beat;
        start();
        ended = runUntil(over, 180000);
        figures = beat.figures();
    }
    g_met = benchstall::printStall(name, figures, ended ? "" : " [did not end]") && ended && g_met;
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

// What the bench answers a frameless dialog run modally (exec): set by the action that opens one.
std::function<int(DialogEx *)> g_dialogAnswer;

// Measures an action that runs a frameless dialog modally: "<name> open" from the start until the dialog
// is drawn (and 100 ms more for what its first turns do), then, once answered with answer,
// "<name> <answerName>" until over() holds.
void measureDialog(const std::string &name, const char *answerName, int answer, const std::function<void()> &start,
                   const std::function<bool()> &over)
{
    auto beat = std::make_unique<benchstall::CStallBeat>();
    bool opened = false;
    g_dialogAnswer = [&](DialogEx *dialog) {
        auto *drawn = new CPaintWatch(dialog);
        dialog->show();
        const bool shown = runUntil([drawn] { return drawn->painted(); }, 120000);
        runUntil(afterMs(100), 1000);
        g_met = benchstall::printStall((name + " open").c_str(), beat->figures(), shown ? "" : " [not drawn]") &&
                shown && g_met;
        opened = true;
        beat = std::make_unique<benchstall::CStallBeat>();
        return answer;
    };
    start();
    const bool ended = runUntil([&] { return opened && over(); }, 180000);
    g_dialogAnswer = nullptr;
    if (!opened) {
        std::printf("%s open: [the dialog did not open]\n", name.c_str());
        g_met = false;
        return;
    }
    g_met = benchstall::printStall((name + " " + answerName).c_str(), beat->figures(), ended ? "" : " [did not end]") &&
            ended && g_met;
}

// A device as the store keeps it: id, address, login, type and model.
CUIDeviceBean storedDevice(qint64 id, const QString &ip, qint64 type, const QString &model)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = 80;
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = QStringLiteral("123456");
    bean.m_lDevType = type;
    bean.m_strModel = model;
    bean.m_strDevName = QStringLiteral("%1-%2").arg(model).arg(id);
    bean.m_strSerialNum = QStringLiteral("SN%1").arg(id, 8, 10, QLatin1Char('0'));
    bean.m_lChannelId = 1;
    bean.m_lChannelNum = 1;
    return bean;
}

// The generated cameras (in the fleet's subnet 127.<subnet>.0.0 and up) and then the recorders, as the
// store keeps them, with ids from firstId.
QList<CUIDeviceBean> generatedSite(qint64 firstId, int subnet, int cameras)
{
    QList<CUIDeviceBean> site;
    for (int i = 0; i < cameras; ++i)
        site << storedDevice(firstId + i, generatedAddress(subnet, i), 1, QStringLiteral("IPC-GEN"));
    for (int i = 0; i < kSiteRecorders; ++i)
        site << storedDevice(firstId + cameras + i, generatedAddress(32, i), 101, QStringLiteral("NVR-GEN"));
    return site;
}

// Saves the devices into a new project and opens it on the window, as the user does from the project
// list, until the device list lists them all; the project's id, or -1.
qint64 openProjectOf(CVXKMainWind &window, CBasicMainWgt &page, const QString &name, QList<CUIDeviceBean> devices)
{
    CProjectBean project;
    project.strProName = name;
    if (CProManager::instance()->AddProElement(project) != 0)
        return -1;
    qint64 id = -1;
    QList<CProjectBean> projects;
    CProManager::instance()->GetProElements(projects);
    for (const CProjectBean &each : qAsConst(projects)) {
        if (each.strProName == name)
            id = each.llProId;
    }
    if (id < 0 || CDevManager::instance()->SaveToProject(id, devices) != 0)
        return -1;
    window.slotSwitchProject(id);
    const int count = devices.size();
    if (!runUntil([&page, count] { return page.getFilterDevList().size() == count; }, 120000))
        return -1;
    runUntil(afterMs(500), 1000);
    return id;
}

// Ticks exactly the given devices on the device list page's table and makes the first the current row.
void tickDevices(CBasicMainWgt &page, const QList<qint64> &ids)
{
    auto *view = page.findChild<CBasicTableView *>();
    auto *model = qobject_cast<CVXTableModel *>(view->model());
    model->clearSelectRows();
    for (qint64 id : ids)
        model->selectRowsByData(id);
    // The row that shows the first device's address (the address column's text, role 257).
    QString address;
    for (const CSharedBean &bean : page.getFilterDevList()) {
        if (bean->m_lDevId == ids.value(0))
            address = bean->m_strIP;
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 2).data(Qt::UserRole + 1).toString() == address)
            view->setCurrentIndex(model->index(row, 1));
    }
}

// The page's own overlay (its direct child), shown while a batch of the page runs.
WaitWidget *pageOverlay(QWidget &page)
{
    return page.findChild<WaitWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int passes = benchstall::runOffscreenAndUnderX(argv);
    if (passes >= 0)
        return passes;
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchstall::printPlatform(QGuiApplication::platformName());
    registerDeviceMetaTypes();
    CVXLogThread::instance()->init();
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
    DialogEx::setExecHook(
        [](DialogEx *dialog) { return g_dialogAnswer ? g_dialogAnswer(dialog) : int(QDialog::Rejected); });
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
            // Two devices selected, the camera first: the dialog opens on the time page (the name and network
            // pages are for one device) and fills each page as the camera answers.
            CUIDeviceBean other = slowCamera();
            other.m_lDevId = 2;
            other.m_strIP = generatedAddress(31, 0);
            QList<CUIDeviceBean> two{camera, other};
            std::unique_ptr<CBasicCfgDlg> dialog;
            measure(
                "basic config two devices open",
                [&] {
                    dialog = std::make_unique<CBasicCfgDlg>(&window);
                    dialog->setWindowTitle(QStringLiteral("Basic Config (2 devices selected)"));
                    dialog->initDevList(one);
                    dialog->setSelectedDevList(two);
                    dialog->setBatchMode(true);
                    dialog->setModal(true);
                    dialog->show();
                },
                [&] { return !dialog->isLoading(); });
            QPointer<CBasicCfgDlg> closing = dialog.get();
            measure(
                "basic config two devices close", [&] { dialog.release()->discard(); },
                [&] { return closing.isNull() && CDevJobRunner::pendingJobs() == 0; });
        }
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
    if (runs("devicelist") || runs("site10k")) {
        // The device list page logs devices in from here on, as it does in the program.
        deviceList->setLoginHandOff([](QList<CUIDeviceBean> &devices) { CDevLoginMgr::instance()->login(devices); });
    }
    if (runs("devicelist")) {
        // The site saved into a project and opened: the camera (id 1), the generated cameras, the recorders.
        QList<CUIDeviceBean> site{storedDevice(1, QString::fromLatin1(kSlowCamera), 1, QStringLiteral("IPC-FAR"))};
        site << generatedSite(2, 31, kSiteCameras);
        if (openProjectOf(window, *deviceList, QStringLiteral("Slow site"), site) < 0) {
            std::fprintf(stderr, "slow site project not opened\n");
            return 2;
        }
        WaitWidget *overlay = pageOverlay(*deviceList);
        tickDevices(*deviceList, {1});
        measureDialog(
            "maintenance", "close", QDialog::Rejected, [&] { deviceList->operations().slotMaintain(); }, afterMs(200));
        // The camera and a generated camera: the new login goes to both and the page waits for the camera's.
        tickDevices(*deviceList, {1, 2});
        measureDialog(
            "edit", "ok", QDialog::Accepted, [&] { deviceList->slotEditBtnClicked(); },
            [&] { return overlay->isHidden(); });
        tickDevices(*deviceList, {1});
        auto *view = deviceList->findChild<CBasicTableView *>();
        measureDialog(
            "cloud", "close", QDialog::Rejected, [&] { emit view->sigCloudServe(); },
            [] { return CDevJobRunner::pendingJobs() == 0; });
        CNvrMainWgt *nvr = window.nvrPage();
        measure(
            "nvr page fill", [&] { window.onShowNvrMainWgt(); },
            [&] { return !nvr->isBusy() && nvr->ipcModel()->rowCount() > 0; });
        window.onShowBasicMainWgt();
        runUntil(afterMs(300), 1000);
    }
    if (runs("site10k")) {
        // 10,000 cameras and the recorders, saved into a project and opened.
        const QList<CUIDeviceBean> site = generatedSite(100001, 40, k10kCameras);
        const qint64 project10k = openProjectOf(window, *deviceList, QStringLiteral("10,000 cameras"), site);
        if (project10k < 0) {
            std::fprintf(stderr, "10,000-device project not opened\n");
            return 2;
        }
        // Opening a project as the Project List does (its choice reaches the window's switch), away from
        // the 10,000 devices and back to them, each until the list shows them and 300 ms more.
        const int listed10k = site.size();
        const auto listedAfter = [&](std::function<bool()> listed) {
            auto settled = std::make_shared<std::function<bool()>>();
            return [listed, settled]() {
                if (*settled)
                    return (*settled)();
                if (!listed())
                    return false;
                *settled = afterMs(300);
                (*settled)();
                return false;
            };
        };
        measure(
            "open default project from 10000", [&] { window.slotSwitchProject(CBasicMainWgt::kDefaultProjectId); },
            listedAfter([&] {
                return deviceList->store().currentProjectId() == CBasicMainWgt::kDefaultProjectId &&
                       deviceList->getFilterDevList().size() < listed10k;
            }));
        measure(
            "open project 10000", [&] { window.slotSwitchProject(project10k); },
            listedAfter([&] { return deviceList->getFilterDevList().size() == listed10k; }));
        measureDialog(
            "project list 10000", "close", QDialog::Rejected, [&] { window.slotShowProjectDlg(); }, afterMs(200));
        CNvrMainWgt *nvr = window.nvrPage();
        measure(
            "nvr page 10000 cameras", [&] { window.onShowNvrMainWgt(); },
            [&] { return !nvr->isBusy() && nvr->store().ipcList().size() >= k10kCameras; });
        runUntil(afterMs(300), 1000);
        measure(
            "nvr camera search 10000", [&] { nvr->ipcSearchEdit()->setText(QStringLiteral("127.40.1")); },
            afterMs(300));
        measure(
            "nvr camera search cleared 10000", [&] { nvr->ipcSearchEdit()->clear(); }, afterMs(300));
        measure(
            "back to the device list 10000", [&] { window.onShowBasicMainWgt(); }, afterMs(300));
    }
    CVXLogThread::instance()->shutdown();
    return g_met ? 0 : 1;
}
