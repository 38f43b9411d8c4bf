#include "widgets/windowturns.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <utility>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// A timer, not a zero-time shot, puts each step in a turn of its own: a zero-time shot runs among the
// posted events of the turn that asked for it.
constexpr int kTurnMs = 1;

// The thread's processor time when the window's loop last woke for a turn, and what the turn before
// took. The dispatcher says it is awake once a turn: after the wait of a turn that waits, at the start
// of one that does not (an explicit processEvents).
qint64 g_turnStartNs = 0;
qint64 g_lastTurnNs = 0;
// The turns counted, and the turn in which a step last ran.
quint64 g_turn = 0;
quint64 g_stepTurn = ~quint64(0);
QPointer<QAbstractEventDispatcher> g_meteredDispatcher;

// A turn is quiet when it has spent next to nothing so far and the turn before spent next to nothing
// either. The second half matters as much: a turn runs its due timers before it reads the display's
// events, so what came from the display during a long turn waits out the timers of the next one too.
bool turnIsQuiet()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher != g_meteredDispatcher) {
        g_meteredDispatcher = dispatcher;
        g_turnStartNs = threadBusyNs();
        g_lastTurnNs = 0;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] {
            const qint64 now = threadBusyNs();
            g_lastTurnNs = now - g_turnStartNs;
            g_turnStartNs = now;
            ++g_turn;
        });
    }
    const qint64 limitNs = qint64(kQuietTurnBusyMs) * 1000000;
    return threadBusyNs() - g_turnStartNs <= limitNs && g_lastTurnNs <= limitNs;
}

void runInQuietTurn(QObject *context, std::function<void()> step, int patience)
{
    turnIsQuiet();
    QTimer::singleShot(kTurnMs, context, [context, step = std::move(step), patience]() mutable {
        // Out of patience, a step still waits for a turn in which no other step has run: the steps of
        // several chains overdue together would otherwise all run in one.
        const bool quiet = turnIsQuiet();
        if (!quiet && (patience > 0 || g_stepTurn == g_turn)) {
            runInQuietTurn(context, std::move(step), qMax(0, patience - 1));
            return;
        }
        g_stepTurn = g_turn;
        step();
    });
}

// Child of the window, so it goes with it; watches the window's paints until the step has run.
class CFirstPaintWait : public QObject
{
public:
    CFirstPaintWait(QWidget *window, std::function<void()> step)
        : QObject(window)
        , m_window(window)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
        runInQuietTurn(this, [this] {
            if (!m_window->isVisible())
                run();
            else
                QTimer::singleShot(kFirstPaintPatienceMs, this, [this] { runInQuietTurn(this, [this] { run(); }); });
        });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            runInQuietTurn(this, [this] { run(); });
        }
        return false;
    }

private:
    // Once, whichever of the paint, the patience and a window not on show comes first.
    void run()
    {
        if (!m_step)
            return;
        m_window->removeEventFilter(this);
        const std::function<void()> step = std::move(m_step);
        m_step = nullptr;
        deleteLater();
        step();
    }

    QWidget *m_window;
    std::function<void()> m_step;
    bool m_painted = false;
};

class CSurfacePreparer : public QObject
{
public:
    CSurfacePreparer(QWidget *window, int bands)
        : QObject(window)
        , m_window(window)
        , m_bands(qMax(1, bands))
    {
        setObjectName(QStringLiteral("vxSurfacePreparer"));
        runInQuietTurn(this, [this] { touchBand(); });
    }

private:
    void touchBand()
    {
        if (m_window->isVisible()) {
            deleteLater();
            return;
        }
        m_window->winId();
        QBackingStore *store = m_window->backingStore();
        const QSize size = m_window->size();
        if (!store || size.isEmpty()) {
            deleteLater();
            return;
        }
        if (store->size() != size)
            store->resize(size);
        const int rows = (size.height() + m_bands - 1) / m_bands;
        const QRect band(0, m_next * rows, size.width(), qMin(rows, size.height() - m_next * rows));
        store->beginPaint(band);
        if (QPaintDevice *device = store->paintDevice()) {
            QPainter painter(device);
            painter.fillRect(band, m_window->palette().window());
        }
        store->endPaint();
        if (++m_next * rows < size.height())
            runInQuietTurn(this, [this] { touchBand(); });
        else
            deleteLater();
    }

    QWidget *m_window;
    int m_bands;
    int m_next = 0;
};

// Child of the window, so it goes with it whoever deletes the window first.
class CTurnDeleter : public QObject
{
public:
    CTurnDeleter(QWidget *window, const QList<QWidget *> &parts)
        : QObject(window)
        , m_window(window)
    {
        QList<QWidget *> order = parts;
        order.removeAll(nullptr);
        std::stable_partition(order.begin(), order.end(), [](QWidget *part) {
            const auto *stack = qobject_cast<QStackedWidget *>(part->parentWidget());
            return !stack || stack->currentWidget() != part;
        });
        for (QWidget *part : qAsConst(order))
            m_parts.append(part);
        runInQuietTurn(this, [this] { step(); });
    }

private:
    void step()
    {
        while (m_next < m_parts.size()) {
            if (QWidget *part = m_parts.at(m_next++).data()) {
                delete part;
                runInQuietTurn(this, [this] { step(); });
                return;
            }
        }
        // Takes this along; the window may be inside none of its own code at a posted deletion.
        m_window->deleteLater();
    }

    QWidget *m_window;
    QVector<QPointer<QWidget>> m_parts;
    int m_next = 0;
};

} // namespace

qint64 threadBusyNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void runInQuietTurn(QObject *context, std::function<void()> step)
{
    runInQuietTurn(context, std::move(step), kPatienceTurns);
}

void runAfterFirstPaint(QWidget *window, std::function<void()> step)
{
    new CFirstPaintWait(window, std::move(step));
}

void prepareSurfaceInSlices(QWidget *window, int bands)
{
    new CSurfacePreparer(window, bands);
}

void prepareSurfaceAside(QWidget *window)
{
    QBackingStore *store = window->backingStore();
    const QSize size = window->size();
    if (!store || size.isEmpty() || store->size() == size)
        return;
    store->resize(size);
    const auto *image = dynamic_cast<const QImage *>(store->paintDevice());
    if (!image || image->isNull())
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto begin = std::uintptr_t(image->constBits()) & ~(page - 1);
    const auto end = std::uintptr_t(image->constBits()) + std::uintptr_t(image->sizeInBytes());
    // Asks the system to fault the pages in as for a write, without writing: nothing the window draws
    // meanwhile is touched. A surface freed meanwhile makes the call fail or fault in pages of whatever
    // took its place, which writes nothing either; a system without the request refuses it, and the
    // first fill pays as before.
    std::thread([begin, end] { madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE); }).detach();
}

void deleteInTurns(QWidget *window, const QList<QWidget *> &parts)
{
    window->hide();
    for (QObject *child : window->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, window, nullptr);
    // Calls queued to it before the connections went would still come.
    QCoreApplication::removePostedEvents(window, QEvent::MetaCall);
    new CTurnDeleter(window, parts);
}