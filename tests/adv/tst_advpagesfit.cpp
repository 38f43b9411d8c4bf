// Advanced dialog at 1366x768: every page, filled from the simulated camera through the engine, shows
// each item of its combo boxes whole, and the dialog fits the screen; the pages polished while the dialog
// is prepared look as they do when the first show polishes them, and its first show leaves the drawing to
// the window's loop.

#include "adv/adv_audioWgt.h"
#include "adv/adv_cfgDlg.h"
#include "adv/adv_codingWgt.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_motionDetWgt.h"
#include "adv/adv_osdWgt.h"
#include "adv/adv_serverWgt.h"
#include "device/dev_jobRunner.h"
#include "nvr/dev_videoWidget.h"
#include "support/advfixture.h"
#include "support/enginefixture.h"
#include "support/screenfit.h"

#include <QPainter>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

class TestAdvPagesFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void pagesShowEveryComboItemWhole_data();
    void pagesShowEveryComboItemWhole();
    void pagesPolishedWhilePreparedLookTheSame_data();
    void pagesPolishedWhilePreparedLookTheSame();
    void firstShowLeavesTheDrawingToTheLoop();

private:
    CEngineTestEnv m_env;
};

namespace {

// Switches to the page as its menu button does and returns it.
QWidget *openShownPage(CAdvCfgDlg *dlg, int page)
{
    switch (page) {
    case AdvPageImage:
        dlg->on_oImageBtn_clicked();
        return dlg->imagePage();
    case AdvPageEncode:
        dlg->on_oEncodeBtn_clicked();
        return dlg->codingPage();
    case AdvPageAudio:
        dlg->on_oAudioBtn_clicked();
        return dlg->audioPage();
    case AdvPageOSD:
        dlg->on_oOSDBtn_clicked();
        return dlg->osdPage();
    default:
        dlg->slotMotionBtnClicked();
        return dlg->motionPage();
    }
}

QtMessageHandler g_testLogHandler = nullptr;

// The offscreen platform says so each time the live view's native window is raised or lowered: over a
// hundred lines that would bury a failure in the run's output.
void dropStackingNotices(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!text.startsWith(QLatin1String("This plugin does not support")))
        g_testLogHandler(type, context, text);
}

// The page as drawn once the window has laid it out, with the live pictures (which move) painted over. A
// grab of a shown widget draws it as it stands: a layout that a change has just asked for would still wait.
QImage pageLook(QWidget *page)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QImage look = page->grab().toImage();
    QPainter painter(&look);
    for (CVideoWidget *video : page->findChildren<CVideoWidget *>())
        painter.fillRect(QRect(video->mapTo(page, QPoint(0, 0)), video->size()), Qt::black);
    return look;
}

// Where two looks differ, for the failure message: the run's output is often all there is of a failure.
QString differingArea(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    QRect area;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                area |= QRect(x, y, 1, 1);
        }
    }
    return QStringLiteral("in %1x%2 at %3,%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}

// Each shown widget of the page with where it sits and what it is measured by. Which widget moved, and
// whether its margins or its font changed, says more of a failure than where the pixels differ.
QStringList widgetPlaces(QWidget *page)
{
    QStringList places;
    for (const QWidget *w : page->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(page))
            continue;
        const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
        const QMargins m = w->contentsMargins();
        places << QStringLiteral("%1#%2 %3x%4 at %5,%6 margins %7,%8,%9,%10 font %11")
                      .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                      .arg(at.width())
                      .arg(at.height())
                      .arg(at.x())
                      .arg(at.y())
                      .arg(m.left())
                      .arg(m.top())
                      .arg(m.right())
                      .arg(m.bottom())
                      .arg(w->font().toString());
    }
    return places;
}

// The first few widgets placed differently, as "expected -> found".
QString movedWidgets(const QStringList &expected, const QStringList &found)
{
    if (expected.size() != found.size())
        return QStringLiteral("%1 shown widgets, then %2").arg(expected.size()).arg(found.size());
    QStringList moved;
    for (int i = 0; i < expected.size() && moved.size() < 6; ++i) {
        if (expected.at(i) != found.at(i))
            moved << expected.at(i) + QStringLiteral(" -> ") + found.at(i);
    }
    return moved.join(QStringLiteral("; "));
}

} // namespace

void TestAdvPagesFit::initTestCase()
{
    m_env.setUp();
    g_testLogHandler = qInstallMessageHandler(dropStackingNotices);
    // A blinking text cursor would make two grabs of one page differ by when each was taken.
    QApplication::setCursorFlashTime(0);
    QVERIFY(loadAdvTestFleet());
    CAdvImageWgt::registerPage();
    CAdvCodingWgt::registerPage();
    CAdvAudioWgt::registerPage();
    CAdvOSDWgt::registerPage();
    CAdvMotionDetWgt::registerPage();
    CAdvServerWgt::registerPage();
}

void TestAdvPagesFit::cleanupTestCase()
{
    qInstallMessageHandler(g_testLogHandler);
    m_env.tearDown();
}

void TestAdvPagesFit::cleanup()
{
    logoutAllAdvDevices();
}

void TestAdvPagesFit::pagesShowEveryComboItemWhole_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("page");
    const QString camera = QStringLiteral("127.0.5.1");
    QTest::newRow("camera image") << camera << int(AdvPageImage);
    QTest::newRow("camera encoding") << camera << int(AdvPageEncode);
    QTest::newRow("camera audio") << camera << int(AdvPageAudio);
    QTest::newRow("camera OSD") << camera << int(AdvPageOSD);
    QTest::newRow("camera motion") << camera << int(AdvPageMotion);
}

void TestAdvPagesFit::pagesShowEveryComboItemWhole()
{
    QFETCH(QString, ip);
    QFETCH(int, page);
    CEngineOnThread engine;
    auto dlg = std::make_unique<CAdvCfgDlg>();
    dlg->connectEngine(engine.create());
    engine.start();
    const CUIDeviceBean device = loggedInAdvDevice(ip);
    QList<CUIDeviceBean> all{device};
    dlg->SetCfgDevTotalNum(all);
    QVERIFY(openAdvDialog(dlg.get(), {device}));
    QWidget *shown = openShownPage(dlg.get(), page);
    QVERIFY(shown);
    QVERIFY(pageLoadsEnded(dlg.get()));
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QVERIFY(shown->isVisible());
    const QStringList cut = cutComboItems(shown);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    QVERIFY2(dlg->width() <= 1366 && dlg->height() <= 768,
             qPrintable(QStringLiteral("%1x%2").arg(dlg->width()).arg(dlg->height())));
}

void TestAdvPagesFit::firstShowLeavesTheDrawingToTheLoop()
{
    // The live views' native windows: a dialog that made them only as it showed drew itself, window by
    // window, inside show(), and held the window thread several times as long.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };
    CEngineOnThread engine;
    auto dlg = std::make_unique<CAdvCfgDlg>();
    dlg->connectEngine(engine.create());
    engine.start();
    QList<CUIDeviceBean> all{loggedInAdvDevice(QStringLiteral("127.0.5.1"))};
    dlg->SetCfgDevTotalNum(all);
    bool answered = false;
    dlg->initAdvCfg(all, [&answered](bool ok) { answered = ok; });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
    QVERIFY(dlg->findChildren<CVideoWidget *>().size() >= 1);
    PaintCounter inShow;
    qApp->installEventFilter(&inShow);
    dlg->show();
    qApp->removeEventFilter(&inShow);
    QCOMPARE(inShow.paints, 0);
    PaintCounter after;
    dlg->installEventFilter(&after);
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QTRY_VERIFY_WITH_TIMEOUT(after.paints > 0, kTestWaitMs);
    // The live views alone have native windows: a native widget's siblings, ancestors and their
    // siblings with windows of their own each drew their part again when exposed.
    for (QWidget *widget : dlg->findChildren<QWidget *>()) {
        const bool liveView = qobject_cast<CVideoWidget *>(widget) != nullptr;
        QVERIFY2(bool(widget->internalWinId()) == liveView, qPrintable(widget->objectName()));
    }
}

void TestAdvPagesFit::pagesPolishedWhilePreparedLookTheSame_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("camera") << QStringLiteral("127.0.5.1")
                            << QList<int>{AdvPageImage, AdvPageEncode, AdvPageAudio, AdvPageOSD, AdvPageMotion};
    QTest::newRow("recorder channel") << QStringLiteral("127.0.5.3") << QList<int>{AdvPageImage, AdvPageEncode};
}

void TestAdvPagesFit::pagesPolishedWhilePreparedLookTheSame()
{
    QFETCH(QString, ip);
    QFETCH(QList<int>, pages);
    const CUIDeviceBean device = loggedInAdvDevice(ip);
    enum Way
    {
        PolishedAhead,
        PolishedAtFirstTurn,
        ReadBeforePagesMade,
    };
    const QStringList wayNames{QStringLiteral("polished_ahead"), QStringLiteral("polished_at_first_turn"),
                               QStringLiteral("read_before_pages_made")};
    QList<QImage> looks[3];
    QList<QStringList> places[3];
    for (const Way way : {PolishedAhead, PolishedAtFirstTurn, ReadBeforePagesMade}) {
        CEngineOnThread engine;
        auto dlg = std::make_unique<CAdvCfgDlg>();
        dlg->connectEngine(engine.create());
        engine.start();
        QList<CUIDeviceBean> all{device};
        dlg->SetCfgDevTotalNum(all);
        bool answered = false;
        dlg->initAdvCfg(all, [&answered](bool ok) { answered = ok; });
        QObject *slicer = dlg->findChild<QObject *>(QStringLiteral("vxSlicedPolish"));
        QVERIFY(slicer);
        if (way == PolishedAhead) {
            // Every widget is polished a slice at a time.
            QTRY_VERIFY_WITH_TIMEOUT(!dlg->findChild<QObject *>(QStringLiteral("vxSlicedPolish")), 20000);
        } else if (way == PolishedAtFirstTurn) {
            // Whole, at once, before the device answers, as a new dialog is at the loop's first turn.
            delete slicer;
            dlg->ensurePolished();
        } else {
            // A busy window: the device has answered before the window turned to make the pages, the
            // dialog itself already polished. The answer is taken alone, before any other waiting event:
            // the pages it makes and fills at once have to be polished by then, as their sizes at the fill
            // come from the polished font.
            QVERIFY(CDevJobRunner::pool()->waitForDone(kTestWaitMs));
            delete slicer;
            dlg->ensurePolished();
            auto *stack = dlg->findChild<QStackedWidget *>(QStringLiteral("oFunctionWgt"));
            QVERIFY(stack);
            QCOMPARE(stack->count(), 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
            QVERIFY(stack->count() > 0);
            QStringList unpolished;
            for (const QWidget *widget : dlg->findChildren<QWidget *>()) {
                if (!widget->testAttribute(Qt::WA_WState_Polished))
                    unpolished << QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
                                      widget->objectName();
            }
            QVERIFY2(unpolished.isEmpty(), qPrintable(unpolished.mid(0, 5).join(QStringLiteral(", "))));
        }
        QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
        QVERIFY(pageLoadsEnded(dlg.get()));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        for (int page : pages) {
            QWidget *shown = openShownPage(dlg.get(), page);
            QVERIFY(shown);
            QVERIFY(pageLoadsEnded(dlg.get()));
            looks[way].append(pageLook(shown));
            places[way].append(widgetPlaces(shown));
        }
    }
    for (int way = PolishedAtFirstTurn; way <= ReadBeforePagesMade; ++way) {
        QCOMPARE(looks[way].size(), looks[PolishedAhead].size());
        for (int k = 0; k < looks[way].size(); ++k) {
            if (looks[way].at(k) != looks[PolishedAhead].at(k)) {
                const QString dir = QDir::tempPath();
                looks[PolishedAhead].at(k).save(dir + QStringLiteral("/%1_%2.png").arg(wayNames[PolishedAhead]).arg(k));
                looks[way].at(k).save(dir + QStringLiteral("/%1_%2.png").arg(wayNames[way]).arg(k));
                QFAIL(qPrintable(QStringLiteral("page %1 looks different %2 (%3; %4); both saved in %5")
                                     .arg(k)
                                     .arg(wayNames[way])
                                     .arg(differingArea(looks[PolishedAhead].at(k), looks[way].at(k)))
                                     .arg(movedWidgets(places[PolishedAhead].at(k), places[way].at(k)))
                                     .arg(dir)));
            }
        }
    }
}

QTEST_MAIN(TestAdvPagesFit)
#include "tst_advpagesfit.moc"
