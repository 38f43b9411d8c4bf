#pragma once

// Cancels the waiting logins of the login manager from a login pool thread; the manager posts it
// with a high priority so that it runs before logins queued on the pool.

#include <QRunnable>

class CDevLoginMgr;

class CStopTask : public QRunnable
{
public:
    explicit CStopTask(CDevLoginMgr *pMgr);
    ~CStopTask() override;

    void run() override;

private:
    CDevLoginMgr *m_pMgr;
};
