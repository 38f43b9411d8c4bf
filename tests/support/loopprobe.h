#pragma once

// Shows whether the window thread's event loop kept turning while something loaded: a 5 ms timer on the
// test's thread counts the turns during which the condition held. A load that blocks the thread leaves
// the count at 0 however long it takes; one that runs off the thread lets it grow.
//
// On a loaded machine a device call can end before the window thread is next scheduled, so a probe can
// also hold the simulated devices' calls until it has counted a few turns: the calls are then certainly
// under way while it counts. A call wrongly made on the window thread stops the timer with it, and ends
// only when the hold's bound runs out, with the count still at 0.

#include "orvexsim.h"
#include "testwaits.h"

#include <QTimer>

#include <functional>
#include <utility>

class CLoopProbe
{
public:
    explicit CLoopProbe(std::function<bool()> during)
        : m_during(std::move(during))
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            if (!m_during())
                return;
            ++m_turns;
            if (m_holding && m_turns >= m_releaseAt)
                letCallsGo();
        });
        m_timer.start(5);
    }

    ~CLoopProbe()
    {
        if (m_holding)
            letCallsGo();
    }

    CLoopProbe(const CLoopProbe &) = delete;
    CLoopProbe &operator=(const CLoopProbe &) = delete;

    // Holds every device call that has not yet begun until the condition has held for `turns` more turns.
    void holdCalls(int turns)
    {
        m_releaseAt = m_turns + turns;
        m_holding = true;
        ORVEX_Sim_HoldCalls(kTestWaitMs);
    }

    int turns() const { return m_turns; }

private:
    void letCallsGo()
    {
        m_holding = false;
        ORVEX_Sim_HoldCalls(0);
    }

    std::function<bool()> m_during;
    QTimer m_timer;
    int m_turns = 0;
    int m_releaseAt = 0;
    bool m_holding = false;
};
