// The device list page at scale.
//  1. Discovery intake: 1,000 and 10,000 generated answers through the page's observer entry
//     Update(stDiscoveryBean&) (what the SDK's discovery thread calls), then the 200 ms hand-off that
//     lists them and passes them to the login seam. Prints the time per device at both sizes and their
//     ratio; the lookups are hash indexes, so the ratio must stay near 1 (target below 2).
//  2. Filtering and paging 10,000 devices: one filter change (map copy, filter test, page slice of 500,
//     sort) and one page change, each against one 16 ms frame.
// Both sizes run on a heap that already holds the memory of the largest run, so that neither pays for
// the kernel's first touch of fresh pages and the other not (the page faults per device are printed).
// Exit code 1 when the intake ratio reaches 2.

#include "db/dbmanager.h"
#include "devlist/basic_mainWgt.h"
#include "devlist/basic_projectCommands.h"
#include "devlist/basic_searchCommands.h"
#include "devlist/basic_tableModel.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The rows of the page's table page.
int shownRowCount(const CBasicMainWgt &page)
{
    const auto *view = page.findChild<QTableView *>(QStringLiteral("oTableView"));
    return static_cast<const CBasicTableModel *>(view->model())->rowList()->size();
}

constexpr double kRatioLimit = 2.0;
constexpr double kFrameMs = 16.0;

stDiscoveryBean generatedAnswer(int i)
{
    stDiscoveryBean bean;
    bean.strIP = QStringLiteral("127.%1.%2.%3").arg(20 + i / 62500).arg((i / 250) % 250).arg(i % 250 + 1);
    bean.nPort = 80;
    bean.strSerialNum = QStringLiteral("GEN%1").arg(i, 8, 10, QLatin1Char('0'));
    bean.strMac = QStringLiteral("02:00:%1:%2:%3:%4")
                      .arg((i >> 24) & 0xFF, 2, 16, QLatin1Char('0'))
                      .arg((i >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                      .arg((i >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                      .arg(i & 0xFF, 2, 16, QLatin1Char('0'));
    bean.strModel = i % 5 ? QStringLiteral("VX-IPC-2231@R2") : QStringLiteral("VX-NVR-3216@R1");
    bean.strVersion = QStringLiteral("V2.%1.%2").arg(i % 7).arg(i % 13);
    bean.lDevType = i % 5 ? 1 : 101;
    bean.strDevName = QStringLiteral("cam-%1").arg(i);
    bean.strKey = bean.strSerialNum + bean.strIP + bean.strMac + QString::number(bean.nPort);
    return bean;
}

std::unique_ptr<CBasicMainWgt> makePage(int &handedOff)
{
    auto page = std::make_unique<CBasicMainWgt>();
    page->setLoginHandOff([&handedOff](QList<CUIDeviceBean> &devices) { handedOff += devices.size(); });
    page->search().setDiscoverFn([](const QString &, const QString &) { return 0; });
    // The default project, as on a fresh start: the page attaches to discovery and the store sees
    // nothing of the intake (the seams stand in for the SDK search and the login pipeline).
    page->projects().switchProject(int(CBasicMainWgt::kDefaultProjectId));
    // Logins are not made here, so there is nothing to log out.
    QObject::disconnect(page.get(), &CBasicMainWgt::sigLogout, nullptr, nullptr);
    return page;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct IntakeResult
{
    double intakeUsPerDevice;
    double faultsPerDevice;
    double handOffMs;
    int listed;
    int handedOff;
};

IntakeResult runIntake(int count, std::unique_ptr<CBasicMainWgt> *keep = nullptr)
{
    std::vector<stDiscoveryBean> answers;
    answers.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        answers.push_back(generatedAnswer(i));
    int handedOff = 0;
    auto page = makePage(handedOff);
    const long faultsBefore = minorFaults();
    QElapsedTimer clock;
    clock.start();
    for (stDiscoveryBean &answer : answers)
        page->search().Update(answer);
    const qint64 intakeNs = clock.nsecsElapsed();
    const long faults = minorFaults() - faultsBefore;
    clock.restart();
    page->search().slotUptDcvDevTOut();
    // Beyond the first slice the devices reach the login seam a slice a turn of the event loop: the
    // hand-off ends when the last slice is handed over (or after a generous bound, shown by the count).
    QDeadlineTimer bound(30000);
    while (handedOff < count && !bound.hasExpired())
        QCoreApplication::processEvents();
    const qint64 handOffNs = clock.nsecsElapsed();
    IntakeResult result{double(intakeNs) / 1000.0 / count, double(faults) / count, double(handOffNs) / 1e6,
                        page->getDevMap().size(), handedOff};
    if (keep)
        *keep = std::move(page);
    return result;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings, log and database of the run go to a folder of their own.
    QTemporaryDir appDir;
    qputenv("VANTIX_APP_DIR", appDir.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (CDbManager::InitDatabase() != 0) {
        std::fprintf(stderr, "database not created\n");
        return 1;
    }

    // Freed memory stays in the heap for the next run: no trimming, and the large blocks (the indexes'
    // tables, the lists) from the heap rather than mapped apart. Otherwise each page's memory goes back
    // to the kernel when it is deleted; a 1,000 run then fits in what is left while a 10,000 run takes
    // fresh pages and faults them in, and the ratio measures the kernel's page faults, not the intake.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Warm-up at the largest size: first-use costs (translators, meta types, fonts) and the heap's
    // growth are not the intake's.
    runIntake(10000);

    std::vector<double> small;
    std::vector<double> large;
    IntakeResult last1k{};
    IntakeResult last10k{};
    std::unique_ptr<CBasicMainWgt> page;
    for (int run = 0; run < 3; ++run) {
        last1k = runIntake(1000);
        small.push_back(last1k.intakeUsPerDevice);
        last10k = runIntake(10000, run == 2 ? &page : nullptr);
        large.push_back(last10k.intakeUsPerDevice);
    }
    const double small_us = median(small);
    const double large_us = median(large);
    const double ratio = large_us / small_us;
    std::printf("intake 1,000 devices: %.2f us per device, %.3f page faults per device (listed %d, handed to "
                "login %d, hand-off %.1f ms)\n",
                small_us, last1k.faultsPerDevice, last1k.listed, last1k.handedOff, last1k.handOffMs);
    std::printf("intake 10,000 devices: %.2f us per device, %.3f page faults per device (listed %d, handed to "
                "login %d, hand-off %.1f ms)\n",
                large_us, last10k.faultsPerDevice, last10k.listed, last10k.handedOff, last10k.handOffMs);
    std::printf("per-device ratio 10,000 / 1,000 (median of 3): %.2f, limit %.1f: %s\n", ratio, kRatioLimit,
                ratio < kRatioLimit ? "ok" : "TOO HIGH");

    // Filter changes over the 10,000 listed devices: keyword, kind, status word, and back to all.
    stFilterCondition all;
    all.all = true;
    stFilterCondition keyword = all;
    keyword.keyword = QStringLiteral("127.20.3");
    stFilterCondition recorders;
    recorders.nvr = true;
    stFilterCondition status = all;
    status.keyword = QStringLiteral("--");
    const stFilterCondition changes[] = {keyword, recorders, status, all};
    std::vector<double> filterMs;
    for (int round = 0; round < 5; ++round) {
        for (const stFilterCondition &condition : changes) {
            QElapsedTimer clock;
            clock.start();
            page->slotFilter(condition);
            filterMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    const int shown = page->getFilterDevList().size();
    std::vector<double> pageMs;
    for (int round = 0; round < 10; ++round) {
        QElapsedTimer clock;
        clock.start();
        page->slotPageChanged((round % 20) * 500, 500);
        pageMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const double filter = median(filterMs);
    const double paging = median(pageMs);
    std::printf("filter change over %d devices (last shows %d, page of %d): median %.2f ms, worst %.2f ms, "
                "%.2f frames of %.0f ms\n",
                last10k.listed, shown, shownRowCount(*page), filter,
                *std::max_element(filterMs.begin(), filterMs.end()), filter / kFrameMs, kFrameMs);
    std::printf("page change (500 rows, sorted by address): median %.2f ms, %.2f frames\n", paging, paging / kFrameMs);
    return ratio < kRatioLimit ? 0 : 1;
}
