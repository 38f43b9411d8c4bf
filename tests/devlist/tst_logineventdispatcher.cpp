// The device list page's login-event dispatcher without a page: the handler table, the 40-in-flight
// bound, dispatch as soon as a place frees, the batch and listed-device checks and the tick that tells
// when the logins are over.

#include "devlist/basic_loginEventDispatcher.h"

#include <QtTest>

#include <limits>

namespace {

CUIDeviceBean loginResult(qint64 id, ELoginEvent type)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_nEventType = loginEventCode(type);
    return bean;
}

// One dispatch takes every waiting event however slowly the test runs.
constexpr qint64 kWholeTurn = std::numeric_limits<qint64>::max();

} // namespace

class TestLoginEventDispatcher : public QObject
{
    Q_OBJECT

private slots:
    void keepsAtMostFortyInFlightAndTakesFreedPlacesAtOnce();
    void dropsEventsOutsideBatchOrList_data();
    void dropsEventsOutsideBatchOrList();
    void reportsChangedRowsAndWhetherOnlyOwnRowsChanged();
    void doesNotReenterFromAHandler();
    void drainedAfterAWholeTickWithoutResults();
    void acceptsOnlyWhileOpen();
    void droppedSessionsOfItsOwnLoginsAreHandedBack();
    void aLongTurnLeavesTheRestForTheNextInOrder();
};

void TestLoginEventDispatcher::keepsAtMostFortyInFlightAndTakesFreedPlacesAtOnce()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.setTickInterval(3600 * 1000);
    QList<qint64> handled;
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow,
                          [&handled](CUIDeviceBean &bean) { handled.append(bean.m_lDevId); });
    dispatcher.setAccepting(true);
    for (int i = 1; i <= 100; ++i)
        dispatcher.post(loginResult(i, ELoginEvent::Search));
    QCOMPARE(dispatcher.queued(), 100);
    // Dispatched without waiting for the tick.
    QTRY_COMPARE(handled.size(), CLoginEventDispatcher::kMaxEventsInFlight);
    QCOMPARE(dispatcher.inFlight(), 40);
    QCOMPARE(dispatcher.queued(), 60);
    QCOMPARE(handled.first(), qint64(1));

    dispatcher.release();
    dispatcher.release();
    QTRY_COMPARE(handled.size(), 42);
    QCOMPARE(dispatcher.inFlight(), 40);
    QCOMPARE(handled.last(), qint64(42));
    // A cancelled batch gives every place back.
    dispatcher.resetInFlight();
    dispatcher.dispatch();
    QTRY_COMPARE(handled.size(), 82);
}

void TestLoginEventDispatcher::dropsEventsOutsideBatchOrList_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("handled");

    QTest::newRow("search of a listed device") << int(ELoginEvent::Search) << false << true << true;
    QTest::newRow("search of a removed device") << int(ELoginEvent::Search) << false << false << false;
    QTest::newRow("refresh of a removed device") << int(ELoginEvent::Refresh) << true << false << false;
    QTest::newRow("restart of a batch member") << int(ELoginEvent::Restart) << true << false << true;
    QTest::newRow("restart outside the batch") << int(ELoginEvent::Restart) << false << true << false;
    QTest::newRow("type without a handler") << int(ELoginEvent::Details) << true << true << false;
}

void TestLoginEventDispatcher::dropsEventsOutsideBatchOrList()
{
    QFETCH(int, type);
    QFETCH(bool, member);
    QFETCH(bool, listed);
    QFETCH(bool, handled);

    CLoginEventDispatcher dispatcher;
    int calls = 0;
    const auto count = [&calls](CUIDeviceBean &) { ++calls; };
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, count);
    dispatcher.setHandler(ELoginEvent::Refresh, CLoginEventDispatcher::EHandlerKind::OwnRow, count);
    dispatcher.setHandler(ELoginEvent::Restart, CLoginEventDispatcher::EHandlerKind::BatchMember, count);
    dispatcher.setListedCheck([listed](qint64) { return listed; });
    const CUIDeviceBean bean = loginResult(7, static_cast<ELoginEvent>(type));
    if (member)
        dispatcher.setBatch({bean});
    dispatcher.setAccepting(true);
    dispatcher.post(bean);
    dispatcher.dispatch();
    QCOMPARE(calls, handled ? 1 : 0);
    QCOMPARE(dispatcher.inFlight(), handled ? 1 : 0);
    QCOMPARE(dispatcher.queued(), 0);
}

void TestLoginEventDispatcher::reportsChangedRowsAndWhetherOnlyOwnRowsChanged()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.setTurnBudget(kWholeTurn);
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, [](CUIDeviceBean &) {});
    dispatcher.setHandler(ELoginEvent::Edit, CLoginEventDispatcher::EHandlerKind::BatchMember, [](CUIDeviceBean &) {});
    QList<qint64> changed;
    bool ownRows = false;
    int reports = 0;
    dispatcher.setOnDispatched([&](const QList<qint64> &ids, bool only) {
        changed = ids;
        ownRows = only;
        ++reports;
    });
    dispatcher.setAccepting(true);
    dispatcher.post(loginResult(1, ELoginEvent::Search));
    dispatcher.post(loginResult(2, ELoginEvent::Search));
    dispatcher.dispatch();
    QCOMPARE(changed, (QList<qint64>{1, 2}));
    QVERIFY(ownRows);

    dispatcher.setBatch({loginResult(3, ELoginEvent::Edit)});
    dispatcher.post(loginResult(3, ELoginEvent::Edit));
    dispatcher.post(loginResult(4, ELoginEvent::Search));
    dispatcher.dispatch();
    QCOMPARE(changed, (QList<qint64>{3, 4}));
    QVERIFY(!ownRows);

    // Nothing dispatched, nothing reported.
    dispatcher.post(loginResult(9, ELoginEvent::Edit));
    dispatcher.dispatch();
    QCOMPARE(reports, 2);
}

void TestLoginEventDispatcher::doesNotReenterFromAHandler()
{
    CLoginEventDispatcher dispatcher;
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, [&](CUIDeviceBean &) {
        ++calls;
        deepest = qMax(deepest, ++depth);
        // A modal step: the event loop runs, with the tick and posted dispatches.
        dispatcher.tick();
        dispatcher.dispatch();
        QCoreApplication::processEvents();
        --depth;
    });
    dispatcher.setAccepting(true);
    for (int i = 1; i <= 3; ++i)
        dispatcher.post(loginResult(i, ELoginEvent::Search));
    dispatcher.dispatch();
    QCOMPARE(deepest, 1);
    QCOMPARE(calls, 3);
}

void TestLoginEventDispatcher::drainedAfterAWholeTickWithoutResults()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.setTickInterval(3600 * 1000);
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, [](CUIDeviceBean &) {});
    dispatcher.setAccepting(true);
    dispatcher.post(loginResult(1, ELoginEvent::Search));
    dispatcher.dispatch();
    QVERIFY(!dispatcher.isDrained());
    // The tick right after a result: the logins may still go on.
    dispatcher.tick();
    QVERIFY(!dispatcher.isDrained());
    // A whole tick without one: over.
    dispatcher.tick();
    QVERIFY(dispatcher.isDrained());
    dispatcher.markBusy();
    QVERIFY(!dispatcher.isDrained());
}

void TestLoginEventDispatcher::acceptsOnlyWhileOpen()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.post(loginResult(1, ELoginEvent::Search));
    QCOMPARE(dispatcher.queued(), 0);
    dispatcher.setAccepting(true);
    QVERIFY(dispatcher.isAccepting());
    dispatcher.post(loginResult(1, ELoginEvent::Search));
    dispatcher.post(loginResult(2, ELoginEvent::Search));
    QCOMPARE(dispatcher.queued(), 2);
    dispatcher.stopAccepting();
    QVERIFY(!dispatcher.isAccepting());
    QCOMPARE(dispatcher.queued(), 0);

    // The batch: members leave one by one, and the last one says so.
    int handle = 0;
    CUIDeviceBean a = loginResult(1, ELoginEvent::Edit);
    a.m_lpUserID = &handle;
    dispatcher.setBatch({a, loginResult(2, ELoginEvent::Edit)});
    dispatcher.forgetBatchHandle(&handle);
    QCOMPARE(dispatcher.batch().first().m_lpUserID, nullptr);
    bool empty = true;
    QVERIFY(dispatcher.leaveBatch(1, empty));
    QVERIFY(!empty);
    QVERIFY(!dispatcher.leaveBatch(1, empty));
    QVERIFY(dispatcher.leaveBatch(2, empty));
    QVERIFY(empty);
    QVERIFY(dispatcher.isBatchEmpty());
}

void TestLoginEventDispatcher::droppedSessionsOfItsOwnLoginsAreHandedBack()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.setTurnBudget(kWholeTurn);
    dispatcher.setTickInterval(3600 * 1000);
    const auto none = [](CUIDeviceBean &) {};
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, none);
    dispatcher.setHandler(ELoginEvent::Restart, CLoginEventDispatcher::EHandlerKind::BatchMember, none);
    dispatcher.setListedCheck([](qint64 id) { return id != 5; });
    QList<qint64> handedBack;
    dispatcher.setOnDropped([&handedBack](const CUIDeviceBean &bean) { handedBack.append(bean.m_lDevId); });
    int session = 0;
    const auto result = [&session](qint64 id, ELoginEvent type, bool loggedIn = true) {
        CUIDeviceBean bean = loginResult(id, type);
        bean.m_lpUserID = loggedIn ? &session : nullptr;
        return bean;
    };

    // Not accepting: a logged-in result of the page's own login comes back; a failed login, or a login
    // the page did not ask for, does not.
    dispatcher.post(result(1, ELoginEvent::Search));
    dispatcher.post(result(2, ELoginEvent::Search, false));
    dispatcher.post(result(3, ELoginEvent::Details));
    QCOMPARE(handedBack, QList<qint64>{1});

    // Waiting results are dropped when the page stops accepting.
    handedBack.clear();
    dispatcher.setAccepting(true);
    dispatcher.post(result(4, ELoginEvent::Restart));
    dispatcher.stopAccepting();
    QCOMPARE(handedBack, QList<qint64>{4});

    // A device no longer listed, and a step of a batch that has ended.
    handedBack.clear();
    dispatcher.setAccepting(true);
    dispatcher.post(result(5, ELoginEvent::Search));
    dispatcher.post(result(6, ELoginEvent::Restart));
    dispatcher.post(result(7, ELoginEvent::Search));
    dispatcher.dispatch();
    QCOMPARE(handedBack, (QList<qint64>{5, 6}));
    QCOMPARE(dispatcher.inFlight(), 1);
}

void TestLoginEventDispatcher::aLongTurnLeavesTheRestForTheNextInOrder()
{
    CLoginEventDispatcher dispatcher;
    dispatcher.setTickInterval(3600 * 1000);
    // No time for a second handler in a turn: each turn takes one event.
    dispatcher.setTurnBudget(0);
    QList<qint64> handled;
    int reports = 0;
    int session = 0;
    dispatcher.setHandler(ELoginEvent::Search, CLoginEventDispatcher::EHandlerKind::OwnRow, [&](CUIDeviceBean &bean) {
        handled.append(bean.m_lDevId);
        // A step that ends the results (the project is left) while events wait.
        if (bean.m_lDevId == 4)
            dispatcher.stopAccepting();
    });
    dispatcher.setOnDispatched([&reports](const QList<qint64> &, bool) { ++reports; });
    QList<qint64> handedBack;
    dispatcher.setOnDropped([&handedBack](const CUIDeviceBean &bean) { handedBack.append(bean.m_lDevId); });
    dispatcher.setAccepting(true);
    for (int i = 1; i <= 6; ++i) {
        CUIDeviceBean bean = loginResult(i, ELoginEvent::Search);
        bean.m_lpUserID = &session;
        dispatcher.post(bean);
    }
    dispatcher.dispatch();
    QCOMPARE(handled, QList<qint64>{1});
    QCOMPARE(dispatcher.queued(), 5);
    // The rest follows turn by turn without the tick, in arrival order, each turn reporting its rows.
    QTRY_COMPARE(handled.size(), 4);
    QCOMPARE(handled, (QList<qint64>{1, 2, 3, 4}));
    QCOMPARE(reports, 4);
    // Those still waiting when the results stopped are dropped, their sessions handed back.
    QCOMPARE(handedBack, (QList<qint64>{5, 6}));
    QCOMPARE(dispatcher.queued(), 0);
    QTest::qWait(20);
    QCOMPARE(handled.size(), 4);
}

QTEST_GUILESS_MAIN(TestLoginEventDispatcher)
#include "tst_logineventdispatcher.moc"
