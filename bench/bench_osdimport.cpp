// The OSD import as the user waits on it: the real device configuration page (offscreen) over a
// generated site of 200 cameras, all of them checked on the shown table page, imports a file of
// 100,000 rows (the checked cameras' rows among the rows of 99,800 other devices, a few megabytes, each
// row with a custom text holding a comma) through the import dialog, from OK to the dialog's last
// count. The page's login-event timer keeps its own pace (a tick a second), so the time is mostly the
// two rounds of logins; the file is read in a job meanwhile.
// Printed, one line "name: value (goal ...)" each: the peak resident memory the import added, the time
// from OK to the last result, how long the file was being read, the longest stall of the window thread
// (the lateness of a 1 ms timer on it) while the file was read and during the whole import, the most
// processor time the window thread itself spent within one stall (the goal for the whole import: the
// program's work, not the machine's load), the OK click's own time, and how many cameras hold the file's
// text afterwards, read back from the simulated devices. Exit code 1 when a goal is missed.

#include "basicimport/basic_importDlg.h"
#include "benchsite.h"
#include "benchstall.h"
#include "config/cfg_osdCsv.h"
#include "devcfg/devcfg_importRun.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/common_devfunc.h"
#include "device/dev_devProducer.h"
#include "device/dev_loginMgr.h"
#include "device/dev_sharedBean.h"
#include "widgets/tipinfo.h"
#include "widgets/vxtablemodel.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include <orvexsim.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kDevices = 200;
constexpr int kRows = 100000;
constexpr double kMemoryGoalMb = 100.0;
constexpr double kStallGoalMs = 16.0;

QString textOf(int index)
{
    return QStringLiteral("Gate %1, North").arg(index);
}

// The import file: every 500th row is one of the site's cameras (its name area gets a new text), the
// others belong to devices elsewhere.
QByteArray importFile()
{
    QString text = OsdCsv::joinRow(OsdCsv::osdHeader());
    const int every = kRows / kDevices;
    for (int row = 0; row < kRows; ++row) {
        const bool ours = row % every == 0;
        const int index = ours ? row / every : row;
        const QString ip = ours ? generatedAddress(21, index) : generatedAddress(99, index);
        const QString serial = ours ? serialOf(index) : QStringLiteral("FAR%1").arg(index, 8, 10, QLatin1Char('0'));
        text +=
            QStringLiteral("%1,%2,1,IPC-GEN,3,2,16777215,1,0,0,2,1,1,\"%3\",1,68,90\n").arg(ip, serial, textOf(index));
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// How many cameras hold their row's text in their name area, read from the devices.
int camerasHoldingTheirText()
{
    int holding = 0;
    for (int i = 0; i < kDevices; ++i) {
        CUIDeviceBean bean;
        bean.m_strIP = generatedAddress(21, i);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("123456");
        const ORVEX_HANDLE handle = devLogin(bean);
        if (!handle)
            continue;
        QByteArray record(ORVEX_OSD_CONTENT_SIZE, '\0');
        UINT32 returned = 0;
        if (ORVEX_GetDevConfig(handle, 1, ORVEX_GET_OSD_CONTENT, record.data(), ORVEX_OSD_CONTENT_SIZE, &returned) ==
            1) {
            const char *text =
                record.constData() + ORVEX_OSD_OFF_FIRST_AREA + ORVEX_OSD_AREA_SIZE + ORVEX_OSD_AREA_OFF_ITEMS + 4;
            if (QString::fromUtf8(text, int(strnlen(text, ORVEX_OSD_ITEM_TEXT_LEN))) == textOf(i))
                ++holding;
        }
        ORVEX_Logout(handle);
    }
    return holding;
}

} // namespace

int main(int argc, char *argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (!startSimulatedSite(kDevices, "127.21.0.1"))
        return 2;

    const QString path = appDir.filePath(QStringLiteral("OSD_info_bench.csv"));
    {
        const QByteArray bytes = importFile();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "import file not written\n");
            return 2;
        }
        std::printf("import file: %d rows, %.1f MB\n", kRows, bytes.size() / 1048576.0);
    }

    CSharedBeanList list;
    for (int i = 0; i < kDevices; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i + 1;
        bean.m_strIP = generatedAddress(21, i);
        bean.m_nPort = 80;
        bean.m_strUser = QStringLiteral("admin");
        bean.m_strPassword = QStringLiteral("123456");
        bean.m_strSerialNum = serialOf(i);
        bean.m_strModel = QStringLiteral("IPC-GEN");
        bean.m_lDevType = 1;
        list.append(bean);
    }
    CDevCfgMainWgt page;
    page.resize(1280, 720);
    page.setFilteredList(&list);
    page.tableModel()->selectAllRows();
    page.show();
    CBasicImportDlg::setFileDialogHook([path](bool, const QString &, const QString &) { return path; });
    page.slotoModifyOSDBtnClicked();
    CBasicImportDlg *dlg = page.importDialog();
    dlg->slotImportPathBtn();
    // A user clicks OK seconds after the page opened: by then the helper the page started has made the
    // login threads, which the program does not make on the window thread.
    {
        QElapsedTimer waited;
        waited.start();
        while (!CDevLoginMgr::instance()->producer()->threadsReady() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    QApplication::processEvents();

    // The window thread's beat: a 1 ms timer whose lateness is the longest the window could not answer.
    QElapsedTimer clock;
    qint64 lastBeatNs = 0;
    qint64 longestGapNs = 0;
    QTimer beat;
    beat.setTimerType(Qt::PreciseTimer);
    beat.setInterval(1);
    qint64 longestGapAtNs = 0;
    // The same while the file is read in its job.
    qint64 longestReadGapNs = 0;
    QObject::connect(&beat, &QTimer::timeout, [&]() {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastBeatNs > longestGapNs) {
            longestGapNs = now - lastBeatNs;
            longestGapAtNs = lastBeatNs;
        }
        if (page.importRun()->isReading())
            longestReadGapNs = qMax(longestReadGapNs, now - lastBeatNs);
        lastBeatNs = now;
    });
    qint64 readingNs = 0;
    qint64 readingSince = -1;
    QTimer watchRead;
    watchRead.setInterval(1);
    QObject::connect(&watchRead, &QTimer::timeout, [&]() {
        const bool reading = page.importRun()->isReading();
        if (reading && readingSince < 0)
            readingSince = clock.nsecsElapsed();
        if (!reading && readingSince >= 0) {
            readingNs += clock.nsecsElapsed() - readingSince;
            readingSince = -1;
        }
    });

    TipInfo::instance()->messageLabel()->clear();
    const qint64 before = statusBytes("VmRSS:");
    resetPeak();
    clock.start();
    beat.start();
    watchRead.start();
    // The window thread's own processor time in each stall: the program's work, whatever the machine.
    benchstall::CStallBeat ownBeat;
    const qint64 okCpuBefore = benchstall::threadCpuNs();
    dlg->slotOkBtn();
    const qint64 okHandledNs = clock.nsecsElapsed();
    const qint64 okOwnNs = benchstall::threadCpuNs() - okCpuBefore;
    // Until the dialog shows its count (or ten minutes, for a run that never ends).
    QEventLoop untilDone;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (TipInfo::instance()->messageLabel()->text().startsWith(QStringLiteral("Completed.")) ||
            clock.elapsed() > 600000)
            untilDone.quit();
    });
    poll.start(20);
    untilDone.exec();
    const qint64 tookMs = clock.elapsed();
    beat.stop();
    watchRead.stop();
    const benchstall::CStallBeat::Figures own = ownBeat.figures();
    const double addedMb = (statusBytes("VmHWM:") - before) / 1048576.0;
    const double stallMs = qMax<qint64>(0, longestGapNs - 1000000) / 1e6;
    const double readStallMs = qMax<qint64>(0, longestReadGapNs - 1000000) / 1e6;
    const QString tip = TipInfo::instance()->messageLabel()->text();

    std::printf("result: %s\n", qPrintable(tip.section(QLatin1Char('\n'), 0, 0)));
    std::printf("import %d rows peak memory added MB: %.1f (goal < %.0f)\n", kRows, addedMb, kMemoryGoalMb);
    std::printf("import %d rows from OK to last result ms: %lld (the page's login timer ticks once a second; no "
                "goal)\n",
                kRows, tookMs);
    std::printf("import %d rows file read in its job ms: %.0f (off the window thread; no goal)\n", kRows,
                readingNs / 1e6);
    std::printf("import %d rows longest window stall while the file is read ms: %.1f (goal <= %.0f)\n", kRows,
                readStallMs, kStallGoalMs);
    std::printf("import %d rows longest window stall ms: %.1f (the machine's load included; no goal), from %.0f ms "
                "after OK\n",
                kRows, stallMs, longestGapAtNs / 1e6);
    const bool ownMet = benchstall::printStall("import 100000 rows window thread", own);
    std::printf("import %d rows OK handled in ms: %.1f, own cpu %.1f ms (the file's header checked, the devices "
                "handed to the logins; reference, no goal)\n",
                kRows, okHandledNs / 1e6, okOwnNs / 1e6);
    const int holding = camerasHoldingTheirText();
    std::printf("cameras holding their row's text: %d (goal %d)\n", holding, kDevices);

    const bool met = addedMb < kMemoryGoalMb && readStallMs <= kStallGoalMs && ownMet && holding == kDevices &&
                     tip.startsWith(QStringLiteral("Completed. %1 channel(s) succeeded, 0").arg(kDevices));
    return met ? 0 : 1;
}
