// The upgrade entry and card of the navigation menu, the customer-service and FAQ dialogs, and
// screenshots of the main window, its collapsed menu, the language menu and the client configuration
// dialog under the application style sheet (written to /tmp for a look).

#include "shell/vx_appFAQ.h"
#include "shell/vx_customUpgradeMenu.h"
#include "shell/vx_customerServiceDlg.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_menuFrame.h"
#include "shell/vx_sysConfigDlg.h"
#include "shell/vx_titleFrame.h"
#include "shell/vx_upgradeCardWgt.h"
#include "shelltestutil.h"
#include "support/testenv.h"
#include "widgets/custommenu.h"

#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {
// Delivers a press straight to the widget, without a release. The widget need not be shown, and
// the handler has finished by the time this returns.
void leftPress(QWidget *widget)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// A frame whose property was not set yields an empty string, which the customized test uses to
// tell an untouched frame from a "normal" one.
QString frameState(QFrame *frame)
{
    return frame->property("state").toString();
}
} // namespace

class TestShellWidgets : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void upgradeMenuStateCodes_data();
    void upgradeMenuStateCodes();
    void customizedUpgradeMenuSkipsSolution();
    void upgradeMenuSubItemsReactUntilChecked();
    void upgradeCardChoices();
    void upgradeCardHidesAfterMouseLeft();
    void customerServiceAndFaqDialogs();
    void screenshots();

private:
    std::unique_ptr<CTestAppDir> m_appDir;
    std::unique_ptr<CShellTestResources> m_resources;
};

void TestShellWidgets::init()
{
    m_appDir = std::make_unique<CTestAppDir>();
    m_resources = std::make_unique<CShellTestResources>();
}

void TestShellWidgets::cleanup()
{
    // Undone in the reverse order of init(), so the resources are gone before the application
    // folder is.
    m_resources.reset();
    m_appDir.reset();
}

// Each row gives the state of all three parts after one code, so a code that touches a part it
// should leave alone fails as well. Code 4, for example, turns only the solution to "normal", and
// code 10 resets all three.
void TestShellWidgets::upgradeMenuStateCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("solution");
    QTest::addColumn<QString>("custom");
    // Starting from header "hover", solution "hover", custom "hover".
    QTest::newRow("0") << 0 << "normal"
                       << "hover"
                       << "hover";
    QTest::newRow("2") << 2 << "checked"
                       << "hover"
                       << "hover";
    QTest::newRow("3") << 3 << "hover"
                       << "normal"
                       << "normal";
    QTest::newRow("4") << 4 << "hover"
                       << "normal"
                       << "hover";
    // Checking one entry resets the other: 6 checks the solution and sets custom to "normal", and
    // 9 does the reverse.
    QTest::newRow("6") << 6 << "hover"
                       << "checked"
                       << "normal";
    QTest::newRow("7") << 7 << "hover"
                       << "hover"
                       << "normal";
    QTest::newRow("9") << 9 << "hover"
                       << "normal"
                       << "checked";
    QTest::newRow("10") << 10 << "normal"
                        << "normal"
                        << "normal";
    // Codes just past either end of the range are ignored rather than treated as a reset.
    QTest::newRow("11 changes nothing") << 11 << "hover"
                                        << "hover"
                                        << "hover";
    QTest::newRow("-1 changes nothing") << -1 << "hover"
                                        << "hover"
                                        << "hover";
}

void TestShellWidgets::upgradeMenuStateCodes()
{
    QFETCH(int, code);
    QFETCH(QString, header);
    QFETCH(QString, solution);
    QFETCH(QString, custom);
    CustomUpgradeMenu menu;
    // Codes 1, 5 and 8 put the header, the solution and the custom entry into "hover". From there
    // a reset, a check and no change at all can be told apart.
    menu.setMenuState(1);
    menu.setMenuState(5);
    menu.setMenuState(8);
    menu.setMenuState(code);
    QCOMPARE(menu.getHeaderMenu()->menuState(), header);
    QCOMPARE(frameState(menu.solutionFrame()), solution);
    QCOMPARE(frameState(menu.customFrame()), custom);
}

void TestShellWidgets::customizedUpgradeMenuSkipsSolution()
{
    // Overrides the plain resources from init() and has to exist before the menu is built, since
    // the solution frame is expected to be hidden right after construction.
    CShellTestResources customized("<customized>1</customized>");
    CustomUpgradeMenu menu;
    QVERIFY(menu.solutionFrame()->isHidden());
    menu.setMenuState(5);
    // Code 5 would normally give the solution "hover"; on a customized product the frame is left
    // without a state.
    QVERIFY(frameState(menu.solutionFrame()).isEmpty());
    menu.setMenuState(9);
    // Code 6 is obeyed by half: the custom entry loses the check that 9 gave it, while the hidden
    // solution frame stays untouched.
    menu.setMenuState(6);
    QCOMPARE(frameState(menu.customFrame()), QStringLiteral("normal"));
    QVERIFY(frameState(menu.solutionFrame()).isEmpty());
}

void TestShellWidgets::upgradeMenuSubItemsReactUntilChecked()
{
    CustomUpgradeMenu menu;
    QSignalSpy spy(&menu, &CustomUpgradeMenu::sigBtnClicked);
    // The menu itself is not shown, so isVisible() would be false in both cases; isHidden() tells
    // whether the panel was hidden on its own account.
    QVERIFY(menu.panel()->isHidden());
    menu.setUnfold(true);
    QVERIFY(!menu.panel()->isHidden());
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(menu.customFrame(), &enter);
    QCOMPARE(frameState(menu.customFrame()), QStringLiteral("hover"));
    leftPress(menu.customFrame());
    QCOMPARE(frameState(menu.customFrame()), QStringLiteral("checked"));
    QCOMPARE(spy.count(), 1);
    // The signal carries the entry's number: 2 for custom, 1 for the solution.
    QCOMPARE(spy.first().first().toInt(), 2);
    // A checked entry ignores both the mouse leaving and a second press, so the state stays
    // "checked" and the count stays at 1.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(menu.customFrame(), &leave);
    leftPress(menu.customFrame());
    QCOMPARE(frameState(menu.customFrame()), QStringLiteral("checked"));
    QCOMPARE(spy.count(), 1);
    // No Enter is sent first: a press works without a hover before it. It also takes the check
    // from the custom entry.
    leftPress(menu.solutionFrame());
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.last().first().toInt(), 1);
    QCOMPARE(frameState(menu.customFrame()), QStringLiteral("normal"));
}

void TestShellWidgets::upgradeCardChoices()
{
    CUpgradeCardWgt card;
    QSignalSpy spy(&card, &CUpgradeCardWgt::sigBtnClicked);
    // 255 belongs to neither button, so the card opens with nothing checked.
    card.showWithChecked(255);
    QVERIFY(card.isVisible());
    QVERIFY(!card.solutionButton()->isChecked() && !card.customButton()->isChecked());
    card.showWithChecked(1);
    QVERIFY(card.solutionButton()->isChecked() && !card.customButton()->isChecked());
    // The group is not exclusive: a checked button unchecks and still reports its id.
    card.solutionButton()->click();
    QVERIFY(!card.solutionButton()->isChecked());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), 1);
    card.showWithChecked(2);
    card.clearChecked();
    QVERIFY(!card.solutionButton()->isChecked() && !card.customButton()->isChecked());
}

void TestShellWidgets::upgradeCardHidesAfterMouseLeft()
{
    CUpgradeCardWgt card;
    card.showWithChecked(2);
    // The card waits 100 ms after the mouse leaves before it hides.
    QCOMPARE(card.hideTimer()->interval(), 100);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&card, &enter);
    card.setAutoHide(true);
    // Calls the timer's slot directly, as if the time had run out with the mouse still on the
    // card. The card must stay open and the timer must be at rest.
    card.slotTimeout();
    QVERIFY(card.isVisible());
    QVERIFY(!card.hideTimer()->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&card, &leave);
    // Leaving is what starts the countdown, and the card then hides without further help.
    QVERIFY(card.hideTimer()->isActive());
    QTRY_VERIFY(!card.isVisible());
}

void TestShellWidgets::customerServiceAndFaqDialogs()
{
    CustomerServiceDlg service;
    QCOMPARE(service.windowTitle(), QStringLiteral("Customer Service"));
    QCOMPARE(service.hotLineLabel()->objectName(), QStringLiteral("LabelHotLine"));
    QCOMPARE(service.hotLineLabel()->text(), CustomerServiceDlg::hotLineNumber());
    service.show();
    // Asks for less than the dialog allows; Qt raises the size to the minimum, so the result shows
    // that at least 365 by 206 is enforced.
    service.resize(200, 100);
    QVERIFY(service.width() >= 365 && service.height() >= 206);

    CAppFAQ faq;
    QCOMPARE(faq.windowTitle(), QStringLiteral("FAQ"));
    QCOMPARE(faq.textLabel()->text(), QStringLiteral("Scan the QR code to view tutorials."));
    // QLabel may report a missing picture as a null pointer or as a null pixmap, and both count as
    // empty. The pointer is tested first because the second half dereferences it.
    QVERIFY(faq.qrCodeLabel()->pixmap() == nullptr || faq.qrCodeLabel()->pixmap()->isNull());
    QVERIFY(CAppFAQ::tutorialsAddress().endsWith(QStringLiteral("/Support/How_To/")));
}

void TestShellWidgets::screenshots()
{
    applyShellStyleSheet();
    QVERIFY(qApp->styleSheet().contains(QLatin1String("oMenuFrm")));
    // The menu shows the program's own logos.
    const QString res = sourceResPath() + QStringLiteral("custom/");
    // The logos are put in place before the window is built, so its menu can find them when it
    // loads.
    QFile::copy(res + QStringLiteral("logo_big.png"), m_resources->path() + QStringLiteral("res/custom/logo_big.png"));
    QFile::copy(res + QStringLiteral("logo_small.png"),
                m_resources->path() + QStringLiteral("res/custom/logo_small.png"));
    CVXKMainWind window;
    // A window that starts maximized is switched back first, so that the size below takes effect.
    if (window.isMaxState())
        window.showMaxSlot();
    window.resize(1270, 765);
    window.show();
    QTest::qWait(50);
    const QImage expanded = window.grab().toImage();
    QVERIFY(!expanded.isNull());
    QVERIFY(expanded.save(QStringLiteral("/tmp/vantix_main_expanded.png")));

    window.menuFrame()->slotSliderBtnClicked();
    // A grab during the slide would show a half-collapsed menu, so the animation has to stop
    // first. The second click unfolds the menu again for the next picture.
    QTRY_COMPARE(window.menuFrame()->animationGroup()->state(), QAbstractAnimation::Stopped);
    QTest::qWait(50);
    QVERIFY(window.grab().save(QStringLiteral("/tmp/vantix_main_collapsed.png")));
    window.menuFrame()->slotSliderBtnClicked();
    QTRY_COMPARE(window.menuFrame()->animationGroup()->state(), QAbstractAnimation::Stopped);

    // The language menu as it opens under its button, painted over the window.
    QMenu *languages = window.titleFrame()->languageMenu();
    // The menu is not popped up here, so nothing else would apply the style sheet to it or give it
    // a size before it is grabbed.
    languages->ensurePolished();
    languages->adjustSize();
    QImage withMenu = window.grab().toImage();
    {
        // The inner block ends the painter before the image is saved.
        QPainter painter(&withMenu);
        // Turns a point 28 pixels below the label's top edge into window coordinates: a label at
        // (1000, 6) puts the menu at (1000, 34).
        const QPoint at = window.titleFrame()->languageLabel()->mapTo(&window, QPoint(0, 28));
        painter.drawPixmap(at, languages->grab());
    }
    QVERIFY(withMenu.save(QStringLiteral("/tmp/vantix_main_language_menu.png")));

    SysConfigDlg dlg;
    dlg.show();
    QTest::qWait(50);
    QVERIFY(dlg.grab().save(QStringLiteral("/tmp/vantix_client_config.png")));
    // The style sheet belongs to the whole application and would otherwise stay on for whatever
    // runs next.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestShellWidgets)
#include "tst_shellwidgets.moc"
