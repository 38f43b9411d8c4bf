#include "devlist/basic_loginEventDispatcher.h"

#include <QElapsedTimer>
#include <QTimer>

CLoginEventDispatcher::CLoginEventDispatcher(QObject *parent)
    : QObject(parent)
    , m_pTick(new QTimer(this))
{
    m_pTick->setInterval(kTickMs);
    connect(m_pTick, &QTimer::timeout, this, &CLoginEventDispatcher::tick);
    m_pTick->start();
}

void CLoginEventDispatcher::setHandler(ELoginEvent type, EHandlerKind kind, Handler handler)
{
    m_handlers.insert(loginEventCode(type), Entry{kind, std::move(handler)});
}

void CLoginEventDispatcher::setTickInterval(int ms)
{
    m_pTick->setInterval(ms);
}

void CLoginEventDispatcher::post(const CUIDeviceBean &bean)
{
    if (!m_bAccepting) {
        drop(bean);
        return;
    }
    {
        QWriteLocker locker(&m_lock);
        // Checked again under the lock: stopAccepting() drops the queue under it.
        if (!m_bAccepting) {
            locker.unlock();
            drop(bean);
            return;
        }
        m_queue.append(bean);
        m_nQueued = m_queue.size();
    }
    // Shown as soon as a place is free, not at the next tick: the tick only catches what is left.
    postDispatch();
}

void CLoginEventDispatcher::setAccepting(bool on)
{
    // Without the lock: the window thread sets this on every hand-off, while forty login threads post.
    m_bAccepting = on;
}

bool CLoginEventDispatcher::isAccepting() const
{
    return m_bAccepting;
}

void CLoginEventDispatcher::stopAccepting()
{
    QList<CUIDeviceBean> dropped;
    {
        QWriteLocker locker(&m_lock);
        m_bAccepting = false;
        dropped.swap(m_queue);
        m_nQueued = 0;
    }
    for (const CUIDeviceBean &bean : qAsConst(dropped))
        drop(bean);
}

void CLoginEventDispatcher::drop(const CUIDeviceBean &bean) const
{
    if (bean.m_lpUserID && m_onDropped && m_handlers.contains(bean.m_nEventType))
        m_onDropped(bean);
}

int CLoginEventDispatcher::queued() const
{
    return m_nQueued;
}

void CLoginEventDispatcher::release()
{
    if (m_nInFlight > 0)
        --m_nInFlight;
    // A freed place takes the next waiting event now rather than at the tick.
    if (queued() > 0)
        postDispatch();
}

void CLoginEventDispatcher::setBatch(const QList<CUIDeviceBean> &devices)
{
    QWriteLocker locker(&m_lock);
    m_batch = devices;
}

QList<CUIDeviceBean> CLoginEventDispatcher::batch() const
{
    QReadLocker locker(&m_lock);
    return m_batch;
}

bool CLoginEventDispatcher::isBatchEmpty() const
{
    QReadLocker locker(&m_lock);
    return m_batch.isEmpty();
}

void CLoginEventDispatcher::clearBatch()
{
    QWriteLocker locker(&m_lock);
    m_batch.clear();
}

bool CLoginEventDispatcher::leaveBatch(qint64 devId, bool &batchEmpty)
{
    QWriteLocker locker(&m_lock);
    for (int i = 0; i < m_batch.size(); ++i) {
        if (m_batch.at(i).m_lDevId == devId) {
            m_batch.removeAt(i);
            batchEmpty = m_batch.isEmpty();
            return true;
        }
    }
    return false;
}

void CLoginEventDispatcher::forgetBatchHandle(void *handle)
{
    QWriteLocker locker(&m_lock);
    for (CUIDeviceBean &member : m_batch) {
        if (member.m_lpUserID == handle)
            member.m_lpUserID = nullptr;
    }
}

bool CLoginEventDispatcher::isBatchMember(qint64 devId) const
{
    QReadLocker locker(&m_lock);
    for (const CUIDeviceBean &bean : m_batch) {
        if (bean.m_lDevId == devId)
            return true;
    }
    return false;
}

void CLoginEventDispatcher::putBack(const QList<CUIDeviceBean> &events)
{
    {
        QWriteLocker locker(&m_lock);
        // A step may have stopped the results meanwhile; those left are then dropped like the waiting ones.
        if (m_bAccepting) {
            m_queue = events + m_queue;
            m_nQueued = m_queue.size();
            return;
        }
    }
    for (const CUIDeviceBean &bean : events)
        drop(bean);
}

void CLoginEventDispatcher::postDispatch()
{
    if (m_bPosted.exchange(true))
        return;
    // Posted to the dispatcher itself: one destroyed meanwhile drops the call with its other events.
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_bPosted = false;
            dispatch();
        },
        Qt::QueuedConnection);
}

void CLoginEventDispatcher::tick()
{
    // A modal step runs the event loop, and this timer with it: the nested tick must not dispatch.
    if (m_bDispatching)
        return;
    if (queued() == 0) {
        // Results are dispatched as they come, so an empty queue alone does not mean the logins are
        // over: drained is a whole tick without a result.
        if (!m_bDispatchedSinceTick)
            m_bDrained = true;
        m_bDispatchedSinceTick = false;
        return;
    }
    dispatch();
}

void CLoginEventDispatcher::dispatch()
{
    if (m_bDispatching || m_nInFlight >= kMaxEventsInFlight || queued() == 0)
        return;
    m_bDispatching = true;
    QList<CUIDeviceBean> events;
    {
        QWriteLocker locker(&m_lock);
        const int n = qMin(kMaxEventsInFlight - m_nInFlight, m_queue.size());
        events = m_queue.mid(0, n);
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        m_nQueued = m_queue.size();
    }
    bool dispatched = false;
    bool onlyOwnRows = true;
    QList<qint64> changed;
    QElapsedTimer turn;
    turn.start();
    int taken = 0;
    for (; taken < events.size(); ++taken) {
        // One turn of the window thread stays short: what is left waits for the next turn, after the
        // paints and input that queued up meanwhile.
        if (taken > 0 && turn.nsecsElapsed() > m_turnBudgetNs)
            break;
        CUIDeviceBean &event = events[taken];
        const auto entry = m_handlers.constFind(event.m_nEventType);
        if (entry == m_handlers.constEnd())
            continue;
        if (entry->kind == EHandlerKind::OwnRow) {
            if (m_listed && !m_listed(event.m_lDevId)) {
                drop(event);
                continue;
            }
        } else {
            if (!isBatchMember(event.m_lDevId)) {
                drop(event);
                continue;
            }
            onlyOwnRows = false;
        }
        ++m_nInFlight;
        dispatched = true;
        m_bDispatchedSinceTick = true;
        changed.append(event.m_lDevId);
        entry->handler(event);
    }
    if (taken < events.size())
        putBack(events.mid(taken));
    if (dispatched && m_onDispatched)
        m_onDispatched(changed, onlyOwnRows);
    m_bDispatching = false;
    if (m_nInFlight < kMaxEventsInFlight && queued() > 0)
        postDispatch();
}
