#pragma once

// A flag that one thread raises and others wait on with a time limit: the end of one upload for its
// progress poll, or the end of the engine for every pause of its tasks. Safe from any thread.

#include <QMutex>
#include <QWaitCondition>

class CUgdStopFlag
{
public:
    void raise();
    bool isRaised() const;
    // Waits up to ms (0: not at all) for the flag; true when it is raised.
    bool waitFor(int ms);

private:
    mutable QMutex m_oMutex;
    QWaitCondition m_oRaised;
    bool m_bRaised = false;
};
