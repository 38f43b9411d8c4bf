// Sorting and filtering 10,000 rows of the base table model, timed against one 16 ms frame. Between two
// operations the window idles for 100 ms, as between a user's keystrokes or clicks, so work the model
// does in idle turns is done as it would be in the program.
// Run: QT_QPA_PLATFORM=offscreen ./bench_tablemodel [rows] [repetitions]

#include "widgets/vxtablemodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr double kFrameMs = 16.0;

// Rows come out the same on each run: the seed is fixed and one number r per row feeds most
// fields, while the id, the Gate or Lobby suffix and the last MAC byte follow i.
QList<CUIDeviceBean> makeRows(int count)
{
    QList<CUIDeviceBean> rows;
    rows.reserve(count);
    // A deterministic shuffle so that no sort starts from sorted input.
    quint32 seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by definition. The shift drops the weak low bits of
        // such a generator, and the mask leaves 24 bits, enough for three address bytes.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFFFF;
    };
    for (int i = 0; i < count; ++i) {
        CUIDeviceBean bean;
        bean.m_lDevId = i;
        const quint32 r = next();
        // One byte of r per part: r = 0x0A0B0C gives 10.10.11.12.
        bean.m_strIP = QStringLiteral("10.%1.%2.%3").arg((r >> 16) & 0xFF).arg((r >> 8) & 0xFF).arg(r & 0xFF);
        bean.m_strDevName =
            QStringLiteral("Camera %1 %2").arg(r % 997).arg(i % 2 ? QStringLiteral("Lobby") : QStringLiteral("Gate"));
        // Three ports only, so the port sort meets long runs of equal keys: r = 3 gives 80, r = 4
        // gives 8000, r = 5 gives 37777.
        bean.m_nPort = int(r % 3 == 0 ? 80 : (r % 3 == 1 ? 8000 : 37777));
        bean.m_strModel = QStringLiteral("VX-IPC%1").arg(r % 50);
        bean.m_strVersion = QStringLiteral("V5.%1.%2").arg(r % 9).arg(r % 31);
        bean.m_strMac = QStringLiteral("00:11:22:%1:%2:%3")
                            .arg(r & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg((r >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                            .arg(i & 0xFF, 2, 16, QLatin1Char('0'));
        bean.m_strSerialNum = QStringLiteral("SN%1").arg(r, 8, 10, QLatin1Char('0'));
        bean.m_lOperateStatus = (r % 5 == 0) ? 0 : 2;
        rows << bean;
    }
    return rows;
}

struct Result
{
    const char *name;
    double medianMs;
    double worstMs;
};

// Needs at least one repetition, since the median and back() read from times; main clamps the
// count to 1 or more.
Result measure(const char *name, int repetitions, const std::function<void()> &op)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        QElapsedTimer clock;
        clock.start();
        op();
        // Read before the idle loop, so work done in idle turns stays out of the figure.
        times.push_back(clock.nsecsElapsed() / 1e6);
        QElapsedTimer idle;
        idle.start();
        // processEvents returns early when nothing is pending, so the loop keeps calling it until
        // the 100 ms are up.
        while (idle.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    std::sort(times.begin(), times.end());
    // Takes the upper middle for even counts: 9 runs give index 4, 4 runs give index 2.
    return {name, times[times.size() / 2], times.back()};
}
} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform when constructed. A value already set is
    // kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which the clamp turns into 2 rows.
    const int rows = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10000;
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;

    QList<CUIDeviceBean> list = makeRows(rows);
    QTableView view;
    // Holds pointers to view and list, so it is declared after both and destroyed before them.
    CVXTableModel model(&view, &list);
    model.setIpColumn(CVXTableModel::COL_IP);
    view.setModel(&model);
    view.resize(1200, 800);

    // Shared by all the sorts and toggled before each, so consecutive sorts ask for opposite
    // orders.
    bool flip = false;
    std::vector<Result> results;
    results.push_back(measure("sort by address (IP column)", repetitions, [&] {
        flip = !flip;
        model.sort(CVXTableModel::COL_IP, flip ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
    results.push_back(measure("sort by name (text with numbers)", repetitions, [&] {
        flip = !flip;
        model.sort(CVXTableModel::COL_NAME, flip ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
    results.push_back(measure("sort by port", repetitions, [&] {
        flip = !flip;
        model.sort(CVXTableModel::COL_PORT, flip ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
    results.push_back(measure("sort by status text", repetitions, [&] {
        flip = !flip;
        model.sort(CVXTableModel::COL_STATUS, flip ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
    int visible = 0;
    results.push_back(measure("filter by keyword \"lobby\"", repetitions, [&] {
        // Clearing first makes each pass filter from the full table; both calls are timed.
        model.filterByKeyword(QString());
        visible = model.filterByKeyword(QStringLiteral("lobby"));
    }));
    // Relies on the "lobby" keyword left set by the previous measurement, so these two must stay
    // in this order.
    results.push_back(measure("sort while filtered (re-filter after reset)", repetitions, [&] {
        flip = !flip;
        model.sort(CVXTableModel::COL_IP, flip ? Qt::AscendingOrder : Qt::DescendingOrder);
    }));
    results.push_back(measure("clear, then select all visible rows", repetitions, [&] {
        model.clearSelectRows();
        model.selectAllRows();
    }));
    model.filterByKeyword(QString());

    std::printf("Base table model, %d rows, %d repetitions (keyword left %d rows visible)\n", rows, repetitions,
                visible);
    std::printf("%-46s %10s %10s %12s\n", "operation", "median ms", "worst ms", "frames(16ms)");
    for (const Result &r : results)
        std::printf("%-46s %10.2f %10.2f %12.2f\n", r.name, r.medianMs, r.worstMs, r.medianMs / kFrameMs);
    std::fflush(stdout);
    return 0;
}
