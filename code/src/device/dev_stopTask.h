#pragma once

// Cancels the waiting logins of the login manager from a login pool thread; the manager posts it
// with a high priority so that it runs before logins queued on the pool. It cancels only devices
// handed in before the stop, so a batch started right after a stop is kept.

#include <QRunnable>
#include <QtGlobal>

class CDevLoginMgr;

class CStopTask : public QRunnable
{
public:
    CStopTask(CDevLoginMgr *pMgr, qint64 nHandedInBefore);
    ~CStopTask() override;

    void run() override;

private:
    CDevLoginMgr *m_pMgr;
    qint64 m_nHandedInBefore;
};
