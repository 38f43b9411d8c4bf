#pragma once

// Shows whether the window thread's event loop kept turning while something loaded: a 5 ms timer on the
// test's thread counts the turns during which the condition held. A load that blocks the thread leaves
// the count at 0 however long it takes; one that runs off the thread lets it grow.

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
            if (m_during())
                ++m_turns;
        });
        m_timer.start(5);
    }

    int turns() const { return m_turns; }

private:
    std::function<bool()> m_during;
    QTimer m_timer;
    int m_turns = 0;
};
