/*
 * Follows restarted devices until they can be logged in again. watch() notes the status to show at
 * the end and starts one timer shared by the awaited devices; a tick hands those that are due to
 * the login as one list, and their results come back through the dispatcher to onLogin(), which
 * settles a device or leaves it for a later tick. The timer runs only while m_waiting has entries.
 * A device is given up in onLogin() when its last try times out, or in onTick() when that try's
 * result never arrives.
 */
#include "devlist/basic_devReturnWatch.h"

#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "devlist/basic_devListCommandHost.h"
#include "devlist/basic_devListStore.h"
#include "devlist/basic_loginEventDispatcher.h"

#include <QTimer>

namespace {

CDevReturnWatch::stTimings g_timings;

// A login handed over this many ticks ago without a result is taken as lost.
constexpr int kLostAfterTicks = 3;

} // namespace

void CDevReturnWatch::setTimings(const stTimings &timings)
{
    g_timings = timings;
}

CDevReturnWatch::stTimings CDevReturnWatch::timings()
{
    return g_timings;
}

CDevReturnWatch::CDevReturnWatch(IDevListCommandHost &host, CDevListStore &store, CLoginEventDispatcher &dispatcher,
                                 QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_store(store)
    , m_dispatcher(dispatcher)
    , m_pTimer(new QTimer(this))
{
    m_pTimer->setInterval(g_timings.intervalMs);
    connect(m_pTimer, &QTimer::timeout, this, &CDevReturnWatch::onTick);
    m_dispatcher.setHandler(ELoginEvent::RestartReturn, CLoginEventDispatcher::EHandlerKind::OwnRow,
                            [this](CUIDeviceBean &bean) { onLogin(bean); });
}

// finalStatus counts only when this returns true: an import writes it even when the answer is
// false, and other statuses leave it untouched.
bool CDevReturnWatch::restartsDevice(const CUIDeviceBean &result, qint64 &finalStatus)
{
    switch (result.m_lOperateStatus) {
    case OPERATE_RESTART_SUCCEED:
    case OPERATE_RESTORE_SUCCEED:
    case OPERATE_FACTORY_RESTORE_SUCCEED:
        finalStatus = result.m_lOperateStatus;
        return true;
    case OPERATE_IMPORT_SUCCEED:
        // A configuration file takes effect with a restart; the other imports (names, addresses,
        // server settings) do not restart the device.
        finalStatus = result.m_lOperateStatus;
        return loginEventOf(result.m_nEventType) == ELoginEvent::Maintenance;
    default:
        return false;
    }
}

void CDevReturnWatch::watch(CUIDeviceBean &bean, qint64 finalStatus)
{
    stWaiting waiting;
    waiting.finalStatus = finalStatus;
    waiting.triesLeft = qMax(1, g_timings.tries);
    // A device already awaited gets a fresh entry, so a second restart starts its count of tries
    // anew.
    m_waiting.insert(bean.m_lDevId, waiting);
    bean.m_lOperateStatus = OPERATE_RESTARTING;
    bean.m_nLoginState = 2;
    m_host.updateDevInfo(bean);
    m_host.refilter({bean.m_lDevId});
    // A running timer is not restarted, or each further device would push back the tick for those
    // already waiting. The interval is read again here so that setTimings() also reaches a watch
    // built earlier.
    if (!m_pTimer->isActive()) {
        m_pTimer->setInterval(g_timings.intervalMs);
        m_pTimer->start();
    }
}

void CDevReturnWatch::clear()
{
    // Logins already handed over keep running; onLogin() finds no entry for them and only closes
    // their sessions.
    m_waiting.clear();
    m_pTimer->stop();
}

void CDevReturnWatch::onTick()
{
    QList<CUIDeviceBean> tries;
    for (auto it = m_waiting.begin(); it != m_waiting.end();) {
        CUIDeviceBean held;
        if (!m_store.find(it.key(), held)) {
            // Deleted meanwhile.
            it = m_waiting.erase(it);
            continue;
        }
        stWaiting &waiting = it.value();
        // Handed over at tick T the count is 1; T+1 makes it 2 and T+2 makes it 3, both skipped.
        // T+3 makes it 4, so the login is taken as lost and the device is tried again or given up.
        if (waiting.ticksInFlight > 0 && ++waiting.ticksInFlight <= kLostAfterTicks) {
            ++it;
            continue;
        }
        if (waiting.triesLeft <= 0) {
            // The key is copied first because erase() invalidates the iterator. settle() is not
            // used here, since it removes from the hash being walked.
            const qint64 id = it.key();
            it = m_waiting.erase(it);
            LOG_WARN(QStringLiteral("%1 did not answer after its restart").arg(held.m_strIP));
            held.m_lOperateStatus = OPERATE_RESTART_NO_ANSWER;
            held.m_nLoginState = 2;
            m_host.updateDevInfo(held);
            m_host.refilter({id});
            continue;
        }
        --waiting.triesLeft;
        waiting.ticksInFlight = 1;
        held.m_nEventType = loginEventCode(ELoginEvent::RestartReturn);
        // onLogin() reads a non-null handle as a successful login, so an old one must not travel
        // with the try.
        held.m_lpUserID = nullptr;
        tries.append(held);
        ++it;
    }
    if (m_waiting.isEmpty())
        m_pTimer->stop();
    if (tries.isEmpty())
        return;
    // Must come before the hand-off: the dispatcher drops results that arrive while it is not
    // accepting.
    m_dispatcher.setAccepting(true);
    m_host.handToLogin(tries);
}

void CDevReturnWatch::onLogin(CUIDeviceBean &bean)
{
    // The dispatcher counted a place before calling this handler; giving it back first covers
    // every return below.
    m_dispatcher.release();
    const auto it = m_waiting.find(bean.m_lDevId);
    if (it == m_waiting.end()) {
        // No longer awaited (another project, or already settled): only the session is closed.
        if (bean.m_lpUserID)
            emit sigLogout(bean);
        return;
    }
    stWaiting &waiting = it.value();
    waiting.ticksInFlight = 0;
    if (bean.m_lpUserID) {
        settle(bean, waiting.finalStatus, 1);
    } else if (bean.m_lOperateStatus != OPERATE_LOGIN_TIMEOUT) {
        // It answers, but refuses the login (a restore may have reset its password): the row says why.
        settle(bean, bean.m_lOperateStatus, 2);
    } else if (waiting.triesLeft <= 0) {
        LOG_WARN(QStringLiteral("%1 did not answer after its restart").arg(bean.m_strIP));
        settle(bean, OPERATE_RESTART_NO_ANSWER, 2);
    }
    // Otherwise it is still restarting: the row keeps saying so until the next try.
}

void CDevReturnWatch::settle(CUIDeviceBean &bean, qint64 status, qint32 loginState)
{
    // The status arrives by value, so removing the entry it was read from is harmless.
    m_waiting.remove(bean.m_lDevId);
    if (m_waiting.isEmpty())
        m_pTimer->stop();
    if (bean.m_lpUserID) {
        // The signal gets a copy that keeps the handle, while the bean stored below loses it, so
        // the row never offers a closed session.
        CUIDeviceBean copy = bean;
        emit sigLogout(copy);
        bean.m_lpUserID = nullptr;
    }
    bean.m_lOperateStatus = status;
    bean.m_nLoginState = loginState;
    m_host.updateDevInfo(bean);
}
