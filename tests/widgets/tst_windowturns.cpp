// A window's surface made ahead of its first show, and a closed window deleted a part a turn: each piece
// of work in a quiet turn of its own, nothing of the window called while it goes, and the first show
// drawn whole over what was prepared.

#include "widgets/windowturns.h"

#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <memory>

namespace {

// Counts the turns of the window's loop: a zero-time timer fires once a turn.
class CTurnCounter
{
public:
    CTurnCounter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_turns; });
        m_timer.start(0);
    }
    int turns() const { return m_turns; }

private:
    QTimer m_timer;
    int m_turns = 0;
};

// Counts the times the loop woke for a turn, as the quiet-turn meter sees them.
class CWakeCounter
{
public:
    CWakeCounter()
    {
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                        [this] { ++m_wakes; });
    }
    ~CWakeCounter() { QObject::disconnect(m_connection); }
    int wakes() const { return m_wakes; }

private:
    QMetaObject::Connection m_connection;
    int m_wakes = 0;
};

// Spends ms of the thread's processor time.
void burn(int ms)
{
    const qint64 until = threadBusyNs() + qint64(ms) * 1000000;
    while (threadBusyNs() < until) {
    }
}

// While it lives, every turn of the loop spends more than a quiet turn may from its start on.
class CBusyTurns
{
public:
    CBusyTurns()
    {
        // The quiet-turn meter starts watching the loop's turns.
        runInQuietTurn(qApp, [] {});
        m_connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                        [] { burn(kQuietTurnBusyMs + 1); });
    }
    ~CBusyTurns() { QObject::disconnect(m_connection); }

private:
    QMetaObject::Connection m_connection;
};

// A window with a stack of three pages, the first on show, as a dialog holds its pages.
struct PagedWindow
{
    QWidget *window = new QWidget;
    QStackedWidget *stack = new QStackedWidget(window);
    QList<QWidget *> pages;
    QPushButton *button = new QPushButton(window);

    PagedWindow()
    {
        for (int i = 0; i < 3; ++i) {
            auto *page = new QWidget(stack);
            new QPushButton(QStringLiteral("on page %1").arg(i), page);
            stack->addWidget(page);
            pages << page;
        }
        window->resize(320, 240);
        window->show();
    }
};

} // namespace

class TestWindowTurns : public QObject
{
    Q_OBJECT
private slots:
    void partsGoATurnEachAndTheWindowLast();
    void nothingReachesTheWindowWhileItGoes();
    void aPartOrTheWindowGoneEarlyIsSafe();
    void surfaceIsMadeAtTheWindowsSizeBandByBand();
    void firstShowDrawsOverThePreparedSurface();
    void aStepWaitsForATurnNotSpentYet();
    void aStepInBusyTurnsRunsAtLast();
    void stepsOutOfPatienceStillRunATurnApart();
    void aStepAfterTheFirstPaintWaitsForIt();
};

void TestWindowTurns::partsGoATurnEachAndTheWindowLast()
{
    PagedWindow paged;
    CTurnCounter counter;
    QList<int> goneAt;
    QStringList goneOrder;
    const auto watch = [&](QObject *object, const QString &name) {
        QObject::connect(object, &QObject::destroyed, [&, name] {
            goneAt << counter.turns();
            goneOrder << name;
        });
    };
    for (int i = 0; i < 3; ++i)
        watch(paged.pages.at(i), QStringLiteral("page %1").arg(i));
    watch(paged.window, QStringLiteral("window"));
    QPointer<QWidget> window = paged.window;

    // In the order given, but the page on show (page 0) after the others.
    deleteInTurns(paged.window, {paged.pages.at(0), nullptr, paged.pages.at(2), paged.pages.at(1)});
    // Hidden at once; nothing is deleted in the call.
    QVERIFY(window->isHidden());
    QVERIFY(goneOrder.isEmpty());
    QTRY_VERIFY(window.isNull());
    QCOMPARE(goneOrder, (QStringList{"page 2", "page 1", "page 0", "window"}));
    for (int i = 1; i < goneAt.size(); ++i)
        QVERIFY2(goneAt.at(i) > goneAt.at(i - 1), qPrintable(goneOrder.at(i) + " went in the turn before it"));
}

void TestWindowTurns::nothingReachesTheWindowWhileItGoes()
{
    PagedWindow paged;
    QStringList reached;
    QObject::connect(paged.stack, &QStackedWidget::currentChanged, paged.window,
                     [&reached] { reached << QStringLiteral("current page changed"); });
    QObject::connect(paged.button, &QPushButton::clicked, paged.window,
                     [&reached] { reached << QStringLiteral("click"); });
    QMetaObject::invokeMethod(
        paged.window, [&reached] { reached << QStringLiteral("queued call"); }, Qt::QueuedConnection);
    // Connections of others to the window stay: the caller answers for those.
    QObject outside;
    bool outsideReached = false;
    QObject::connect(&outside, &QObject::objectNameChanged, paged.window, [&] { outsideReached = true; });
    QPointer<QWidget> window = paged.window;

    // Page 0, on show, goes after page 1: the stack then shows page 2 and says so.
    deleteInTurns(paged.window, {paged.pages.at(0), paged.pages.at(1)});
    paged.button->click();
    outside.setObjectName(QStringLiteral("renamed"));
    QTRY_VERIFY(window.isNull());
    QCOMPARE(reached, QStringList());
    QVERIFY(outsideReached);
}

void TestWindowTurns::aPartOrTheWindowGoneEarlyIsSafe()
{
    {
        PagedWindow paged;
        QPointer<QWidget> window = paged.window;
        deleteInTurns(paged.window, paged.pages);
        delete paged.pages.at(1);
        QTRY_VERIFY(window.isNull());
    }
    {
        PagedWindow paged;
        deleteInTurns(paged.window, paged.pages);
        delete paged.window;
        // The turns that were to come find nothing to do.
        QTest::qWait(50);
    }
}

void TestWindowTurns::surfaceIsMadeAtTheWindowsSizeBandByBand()
{
    QWidget window;
    window.resize(300, 200);
    CTurnCounter counter;
    prepareSurfaceInSlices(&window, 4);
    QVERIFY(window.findChild<QObject *>(QStringLiteral("vxSurfacePreparer")));
    // Nothing in the call: the first band comes in a later turn.
    QVERIFY(!window.testAttribute(Qt::WA_WState_Created));
    const int startTurn = counter.turns();
    QTRY_VERIFY(!window.findChild<QObject *>(QStringLiteral("vxSurfacePreparer")));
    QVERIFY(counter.turns() - startTurn >= 4);
    QVERIFY(window.isHidden());
    QVERIFY(window.backingStore());
    QCOMPARE(window.backingStore()->size(), QSize(300, 200));
}

void TestWindowTurns::firstShowDrawsOverThePreparedSurface()
{
    QWidget window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto *child = new QWidget(&window);
    child->setGeometry(10, 150, 100, 40);
    child->setAutoFillBackground(true);
    child->setPalette(QPalette(QColor(200, 30, 30)));
    prepareSurfaceInSlices(&window, 50);
    // Shown while bands are still to come: they stop, and the show draws the whole window.
    QTRY_VERIFY(window.testAttribute(Qt::WA_WState_Created));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(!window.findChild<QObject *>(QStringLiteral("vxSurfacePreparer")));
    QTest::qWait(20);
    auto *surface = dynamic_cast<QImage *>(window.backingStore()->paintDevice());
    QVERIFY(surface);
    QCOMPARE(QColor(surface->pixel(20, 160)), QColor(200, 30, 30));
    QCOMPARE(QColor(surface->pixel(200, 20)), QColor(Qt::white));
}

void TestWindowTurns::aStepWaitsForATurnNotSpentYet()
{
    CWakeCounter counter;
    QObject context;
    int firstAt = -1;
    int secondAt = -1;
    // Both are due in the same turn; the first spends it.
    runInQuietTurn(&context, [&] {
        firstAt = counter.wakes();
        burn(2 * kQuietTurnBusyMs + 4);
    });
    runInQuietTurn(&context, [&] { secondAt = counter.wakes(); });
    QTRY_VERIFY(secondAt >= 0);
    QVERIFY(firstAt >= 0);
    // Nor in the turn right after it, whose timers come before the display's events.
    QVERIFY2(secondAt > firstAt + 1,
             qPrintable(QStringLiteral("the second step ran %1 turn(s) after the first").arg(secondAt - firstAt)));

    // Nothing runs once the context is gone.
    bool ran = false;
    auto *gone = new QObject;
    runInQuietTurn(gone, [&] { ran = true; });
    delete gone;
    QTest::qWait(30);
    QVERIFY(!ran);
}

void TestWindowTurns::aStepInBusyTurnsRunsAtLast()
{
    auto busy = std::make_unique<CBusyTurns>();
    CWakeCounter counter;
    QObject context;
    int ranAt = -1;
    runInQuietTurn(&context, [&] { ranAt = counter.wakes(); });
    QTRY_VERIFY_WITH_TIMEOUT(ranAt >= 0, 5000);
    busy.reset();
    QVERIFY2(ranAt >= kPatienceTurns, qPrintable(QStringLiteral("ran after %1 turns").arg(ranAt)));
}

void TestWindowTurns::stepsOutOfPatienceStillRunATurnApart()
{
    // Three steps run out of patience in the same turn.
    auto busy = std::make_unique<CBusyTurns>();
    CWakeCounter counter;
    QObject context;
    QList<int> ranAt;
    for (int i = 0; i < 3; ++i)
        runInQuietTurn(&context, [&] { ranAt << counter.wakes(); });
    QTRY_VERIFY_WITH_TIMEOUT(ranAt.size() == 3, 5000);
    busy.reset();
    QVERIFY2(
        ranAt.at(0) < ranAt.at(1) && ranAt.at(1) < ranAt.at(2),
        qPrintable(QStringLiteral("ran in turns %1, %2 and %3").arg(ranAt.at(0)).arg(ranAt.at(1)).arg(ranAt.at(2))));
}

// Records whether the window had drawn when the step ran.
class CPaintSeen : public QObject
{
public:
    explicit CPaintSeen(QWidget *window) { window->installEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

void TestWindowTurns::aStepAfterTheFirstPaintWaitsForIt()
{
    {
        // Made and shown in one turn, as a dialog opens: the step comes after the window's first drawing.
        QWidget window;
        window.resize(200, 100);
        CPaintSeen seen(&window);
        bool ran = false;
        bool paintedFirst = false;
        runAfterFirstPaint(&window, [&] {
            ran = true;
            paintedFirst = seen.painted;
        });
        window.show();
        QTRY_VERIFY(ran);
        QVERIFY(paintedFirst);
    }
    {
        // A window never shown runs it in a quiet turn all the same.
        QWidget window;
        bool ran = false;
        runAfterFirstPaint(&window, [&] { ran = true; });
        QTRY_VERIFY_WITH_TIMEOUT(ran, kFirstPaintPatienceMs / 2);
    }
    {
        // Nothing runs once the window is gone.
        bool ran = false;
        auto *window = new QWidget;
        window->show();
        runAfterFirstPaint(window, [&] { ran = true; });
        delete window;
        QTest::qWait(kFirstPaintPatienceMs + 50);
        QVERIFY(!ran);
    }
}

QTEST_MAIN(TestWindowTurns)
#include "tst_windowturns.moc"
