#include "device/dev_loginMgr.h"

#include "device/dev_devProducer.h"
#include "device/dev_stopTask.h"

#include <QMutexLocker>
#include <QThreadPool>

namespace {

CDevLoginMgr *g_pLoginMgr = nullptr;

// Pages may hand devices over from the first moment of the program.
const bool g_bCreatedAtStart = (CDevLoginMgr::instance() != nullptr);

} // namespace

CDevLoginMgr *CDevLoginMgr::instance()
{
    if (!g_pLoginMgr)
        g_pLoginMgr = new CDevLoginMgr;
    return g_pLoginMgr;
}

CDevLoginMgr::CDevLoginMgr()
    : QObject(nullptr)
{
    Q_UNUSED(g_bCreatedAtStart);
    m_pProducer = new CDevProducer(this, this);
}

CDevLoginMgr::~CDevLoginMgr() = default;

void CDevLoginMgr::login(QList<CUIDeviceBean> &lstBeans)
{
    if (lstBeans.isEmpty())
        return;
    {
        // An observer may hand devices over from a login pool thread.
        QMutexLocker locker(&m_oMutex);
        if (!m_lstLastLogin.isSharedWith(lstBeans))
            m_lstLastLogin = lstBeans;
    }
    m_pProducer->produce(lstBeans);
}

void CDevLoginMgr::login(CUIDeviceBean &oBean)
{
    m_pProducer->produce(QList<CUIDeviceBean>{oBean});
}

void CDevLoginMgr::stop()
{
    // Ahead of every queued login on the pool.
    m_pProducer->pool()->start(new CStopTask(this, m_pProducer->handedInCount()), 6);
}
