/*
 * Runs a step function from a single-shot timer that is set again after each tick until the step
 * reports nothing left. wait records the due time and the thread's busy time, and tick compares
 * both with the present to choose between running the step and counting a busy tick.
 */
#include "widgets/idlesteps.h"

#include "widgets/windowturns.h"

#include <utility>

CIdleSteps::CIdleSteps(std::function<bool()> step, QObject *parent)
    : QObject(parent)
    , m_step(std::move(step))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CIdleSteps::tick);
}

void CIdleSteps::start(int delayMs)
{
    m_busyTicks = 0;
    wait(qMax(int(kIntervalMs), delayMs));
}

void CIdleSteps::stop()
{
    m_timer.stop();
}

void CIdleSteps::wait(int ms)
{
    m_dueInMs = ms;
    m_sinceSet.start();
    m_busyAtSetNs = threadBusyNs();
    m_timer.start(ms);
}

void CIdleSteps::tick()
{
    const bool onTime = m_sinceSet.elapsed() - m_dueInMs <= kSlackMs;
    const bool quiet = threadBusyNs() - m_busyAtSetNs <= qint64(kBusyMs) * 1000000;
    // A tick due after 10 ms that comes after 14 is 4 late, over the slack of 3, and is skipped;
    // after ten skips in a row the eleventh tick runs the step.
    if ((onTime && quiet) || m_busyTicks >= kPatienceTicks) {
        m_busyTicks = 0;
        if (!m_step()) {
            stop();
            return;
        }
    } else {
        ++m_busyTicks;
    }
    // The wait counts from the end of the step, so the loop has it free whatever the step took.
    wait(kIntervalMs);
}
