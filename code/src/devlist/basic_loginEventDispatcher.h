#pragma once

// Turns the login results of the device list page into the page's steps. Results arrive on the login
// pool's threads and wait here; at most 40 are in flight at a time (a step holds its place until it
// gives it back), and a waiting result is dispatched as soon as a place frees or it arrives, with a 1 s
// tick behind that which also tells when the logins are over. Each event type has one handler in a
// table; search and refresh results reach theirs only for devices still listed, the others only for
// members of the running batch. Driven on the window thread; post() may be called from any thread.

#include "device/dev_deviceBean.h"
#include "device/dev_loginEvent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QReadWriteLock>

#include <atomic>
#include <functional>

class QTimer;

class CLoginEventDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxEventsInFlight = 40;
    static constexpr int kTickMs = 1000;
    // Handlers run in one turn of the window thread until this much time has gone.
    static constexpr qint64 kTurnBudgetNs = 1500000;

    // Search and refresh results change their own row only; batch steps may change more.
    enum class EHandlerKind
    {
        OwnRow,
        BatchMember
    };
    using Handler = std::function<void(CUIDeviceBean &)>;
    // Whether a device is still listed (a search or refresh result of a removed device is dropped).
    using ListedFn = std::function<bool(qint64)>;
    // After a dispatch: the devices whose results went to their steps, and whether only their own rows
    // changed.
    using DispatchedFn = std::function<void(const QList<qint64> &changed, bool onlyOwnRows)>;
    // A result of one of the page's own logins that no step takes (not accepted, dropped when the page
    // stops accepting, or no longer listed or in the batch) and that holds a handle: the session is the
    // page's to close. May be called on a login thread.
    using DroppedFn = std::function<void(const CUIDeviceBean &)>;

    explicit CLoginEventDispatcher(QObject *parent = nullptr);

    void setHandler(ELoginEvent type, EHandlerKind kind, Handler handler);
    void setListedCheck(ListedFn listed) { m_listed = std::move(listed); }
    void setOnDispatched(DispatchedFn done) { m_onDispatched = std::move(done); }
    void setOnDropped(DroppedFn dropped) { m_onDropped = std::move(dropped); }
    void setTickInterval(int ms);
    // How long handlers may run in one turn (at least one event is always taken).
    void setTurnBudget(qint64 ns) { m_turnBudgetNs = ns; }

    // -- arrivals (any thread) --
    // Queues the result while results are accepted and asks for a dispatch.
    void post(const CUIDeviceBean &bean);
    void setAccepting(bool on);
    bool isAccepting() const;
    // Accepts no more results and drops the waiting ones.
    void stopAccepting();
    int queued() const;

    // -- places --
    int inFlight() const { return m_nInFlight; }
    // A step gives its place back; the next waiting result takes it at once.
    void release();
    // A cancelled batch gives every place back.
    void resetInFlight() { m_nInFlight = 0; }

    // -- the running batch --
    void setBatch(const QList<CUIDeviceBean> &devices);
    QList<CUIDeviceBean> batch() const;
    bool isBatchEmpty() const;
    void clearBatch();
    // Removes the device from the batch; false when it was not a member.
    bool leaveBatch(qint64 devId, bool &batchEmpty);
    // A handle logged out elsewhere is forgotten by the batch's copies.
    void forgetBatchHandle(void *handle);

    // -- the end of the logins --
    // True after a whole tick without a result while nothing waited.
    bool isDrained() const { return m_bDrained; }
    // A search or refresh (re)starts: the logins are not over.
    void markBusy() { m_bDrained = false; }

    // Hands waiting results to their handlers while places are free.
    void dispatch();
    // The tick: dispatches what waits, or notes that the logins are over.
    void tick();

private:
    struct Entry
    {
        EHandlerKind kind = EHandlerKind::BatchMember;
        Handler handler;
    };
    // Runs dispatch() soon on the window thread, once however often it is asked before it runs.
    void postDispatch();
    // Events a turn took but left to the next: back at the head of the queue, in their order.
    void putBack(const QList<CUIDeviceBean> &events);
    bool isBatchMember(qint64 devId) const;
    // A result no step takes: its session is handed back when the page asked for the login.
    void drop(const CUIDeviceBean &bean) const;

    QHash<int, Entry> m_handlers;
    ListedFn m_listed;
    DispatchedFn m_onDispatched;
    DroppedFn m_onDropped;
    QTimer *m_pTick = nullptr;

    mutable QReadWriteLock m_lock;
    QList<CUIDeviceBean> m_queue;
    QList<CUIDeviceBean> m_batch;
    // Read without the lock (the window thread asks often, the login threads post under the lock).
    std::atomic<bool> m_bAccepting{false};
    std::atomic<int> m_nQueued{0};

    int m_nInFlight = 0;
    qint64 m_turnBudgetNs = kTurnBudgetNs;
    bool m_bDrained = false;
    // Set while dispatching: a modal step re-entering the event loop must not dispatch again.
    bool m_bDispatching = false;
    // A dispatch is posted and not yet run: arrivals and freed places add no other.
    std::atomic<bool> m_bPosted{false};
    // A result was dispatched since the last tick: the logins are not over yet.
    bool m_bDispatchedSinceTick = false;
};
