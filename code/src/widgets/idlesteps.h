#pragma once

// Work done ahead of need (table rows a later fill will only place, say) in steps that each take a few
// milliseconds, run only in turns where the window's loop has nothing else to do. A step that ran right
// before or after other work would hold the window for both; so a step runs only when its tick comes on
// time and the window's thread has done next to nothing since the last one. A tick that comes late,
// because something held the loop, or amid other work (a window built a piece a turn) does nothing but
// wait for the next one. The work never starves: after a run of such ticks (a live view drawing all the
// while, a loaded machine), the next tick runs its step whatever the loop did.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

class CIdleSteps : public QObject
{
public:
    // step makes one piece of the work and returns whether pieces are left.
    CIdleSteps(std::function<bool()> step, QObject *parent);

    // Runs the steps left, the first no sooner than delayMs from now and never before the loop has been
    // watched one interval; a start while running starts over from the delay.
    void start(int delayMs = 0);
    void stop();
    bool isActive() const { return m_timer.isActive(); }

    // The wait after each step, how late a tick may come, and how much of the window thread's time the
    // wait may have taken for the loop to count as quiet.
    static constexpr int kIntervalMs = 10;
    static constexpr int kSlackMs = 3;
    static constexpr int kBusyMs = 2;
    // How many ticks in a row may find the loop busy before one runs its step anyway.
    static constexpr int kPatienceTicks = 10;

private:
    void tick();
    void wait(int ms);

    std::function<bool()> m_step;
    QTimer m_timer;
    QElapsedTimer m_sinceSet;
    int m_dueInMs = 0;
    int m_busyTicks = 0;
    // The thread's processor time when the timer was set.
    qint64 m_busyAtSetNs = 0;
};
