// vx_manualshots: takes the user manual's pictures (res/doc/images/*.png) from the real main window on
// the simulated site. It starts the window as the program does, waits until the start-up search and its
// logins have settled, then walks to each page and dialog the manual shows, the way a user gets there
// (menu entries, buttons), and saves a grab of each. scripts/manual-shots runs it on a virtual screen.
//
//   vx_manualshots <output folder>
//
// Every step waits for a state (rows listed, a dialog shown), never for a fixed time alone, and ends
// with an error naming the step when the state does not come.

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "devcfg/devcfg_mainWgt.h"
#include "device/dev_discovery.h"
#include "device/dev_metaTypes.h"
#include "devlist/basic_mainWgt.h"
#include "shell/thread_upgrade.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_pageInstall.h"
#include "shell/vx_startup.h"
#include "solution/ugd_soultionForm.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString g_outDir;

[[noreturn]] void fail(const QString &step)
{
    std::fprintf(stderr, "vx_manualshots: %s\n", qPrintable(step));
    std::exit(1);
}

// Runs the event loop until the condition holds; fails the run after the limit.
void waitFor(const std::function<bool()> &condition, const QString &step, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            fail(QStringLiteral("timed out: %1").arg(step));
        QTest::qWait(50);
    }
}

// Lets pending layouts, repaints and animations finish before a grab.
void settle()
{
    QTest::qWait(600);
}

void scrollTablesToTop(QWidget *page)
{
    for (QTableView *table : page->findChildren<QTableView *>())
        table->scrollToTop();
}

void save(QWidget *widget, const QString &name)
{
    settle();
    // Lists show their first rows, as a user who opens the page reads it.
    scrollTablesToTop(widget);
    QTest::qWait(100);
    const QString path = g_outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!widget->grab().save(path))
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("%s\n", qPrintable(path));
}

template<typename T> T *child(QWidget *root, const QString &name)
{
    T *found = root->findChild<T *>(name);
    if (!found)
        fail(QStringLiteral("no widget %1").arg(name));
    return found;
}

// The visible button showing the text (translated in the context), as a user finds it.
QAbstractButton *button(QWidget *root, const char *context, const char *text)
{
    const QString shown = QCoreApplication::translate(context, text);
    for (QAbstractButton *found : root->findChildren<QAbstractButton *>()) {
        if (found->isVisible() && found->text() == shown)
            return found;
    }
    fail(QStringLiteral("no button %1").arg(shown));
}

// A left press on a navigation entry (the entries react to the press, as a user's click).
void pressEntry(QWidget *window, const QString &entry, const QString &frame)
{
    QWidget *target = child<QWidget>(child<QWidget>(window, entry), frame);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->rect().center());
}

// The menu entry (an action of the page) showing the text, as a user picks it.
QAction *action(QWidget *root, const char *context, const char *text)
{
    const QString shown = QCoreApplication::translate(context, text);
    for (QAction *found : root->findChildren<QAction *>()) {
        if (found->text() == shown)
            return found;
    }
    fail(QStringLiteral("no entry %1").arg(shown));
}

std::function<void()> clickOn(QAbstractButton *target)
{
    return [target]() { target->click(); };
}

std::function<void()> pick(QAction *entry)
{
    return [entry]() { entry->trigger(); };
}

// Ticks or unticks a row of the page's device table by a click into its check column.
void clickRowCheck(QWidget *page, int row)
{
    auto *table = child<QTableView>(page, QStringLiteral("oTableView"));
    const QRect cell = table->visualRect(table->model()->index(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

bool busy(QWidget *root)
{
    for (WaitWidget *overlay : root->findChildren<WaitWidget *>()) {
        if (overlay->isVisible())
            return true;
    }
    return false;
}

// Calls open, which shows a modal dialog (and returns at once or once the dialog is closed); the dialog
// is saved under name once it shows and has read what it shows, then closed.
void shootModal(QWidget *window, const std::function<void()> &open, const QString &name)
{
    bool shot = false;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || busy(dialog) || busy(window))
            return;
        poll.stop();
        save(dialog, name);
        shot = true;
        dialog->close();
    });
    poll.start();
    open();
    waitFor([&]() { return shot; }, QStringLiteral("dialog for %1").arg(name));
}

// The rows' names and statuses stay the same for three seconds: the start-up search and its logins are
// done.
void waitForSettledList(CBasicMainWgt *deviceList)
{
    QString last;
    QElapsedTimer still;
    still.start();
    waitFor(
        [&]() {
            QString now;
            const QMap<qint64, CUIDeviceBean> devices = deviceList->getDevMap();
            for (const CUIDeviceBean &bean : devices)
                now += bean.m_strDevName + QString::number(bean.m_lOperateStatus) + QLatin1Char(';');
            if (now != last) {
                last = now;
                still.restart();
            }
            return !devices.isEmpty() && still.elapsed() > 3000;
        },
        QStringLiteral("device list filled"), 120000);
}

void applyStyle(const QString &resources)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qApp->setStyleSheet(readApplicationStyleSheet(resources + QStringLiteral("res/style.qss")));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: vx_manualshots <output folder>"));
    g_outDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(g_outDir))
        fail(QStringLiteral("cannot make %1").arg(g_outDir));

    CCustomizedProduct::instance()->load();
    CDevDiscovery::instance()->init();
    CVXLogThread::instance()->init();
    CUgdThread::instance()->init();
    registerStartupMetaTypes();
    registerDeviceMetaTypes();

    const QString resources = getResourcesDirPath();
    QDir::setCurrent(resources);
    applyStyle(resources);
    QTranslator translator;
    translator.load(QStringLiteral("lang_Eng.qm"), resources + QStringLiteral("lang/"));
    QApplication::installTranslator(&translator);

    int result = 0;
    {
        registerAdvancedPages();
        CVXKMainWind window;
        CBasicMainWgt *deviceList = installDeviceListPage(&window);
        CDevCfgMainWgt *devConfig = installDevConfigPage(&window);
        CSoultionUgdForm::registerPage();
        installUpgradeCenter(&window, deviceList);
        installNvrPage(&window);
        window.show();

        QTimer::singleShot(0, [&]() {
            waitForSettledList(deviceList);
            save(&window, QStringLiteral("devlist"));

            shootModal(&window, pick(action(deviceList, "CSearchDevWgt", "Search Settings")),
                       QStringLiteral("search_settings"));

            shootModal(&window, clickOn(button(deviceList, "CBasicMainWgt", "Add")), QStringLiteral("add_device"));

            shootModal(&window, clickOn(child<QPushButton>(&window, QStringLiteral("oSystemCfg"))),
                       QStringLiteral("client_config"));

            // Maintenance of the first device (System Config > Maintenance).
            clickRowCheck(deviceList, 0);
            shootModal(&window, pick(action(deviceList, "CBasicMainWgt", "Maintenance")),
                       QStringLiteral("maintenance"));
            clickRowCheck(deviceList, 0);

            pressEntry(&window, QStringLiteral("oDevCfgAct"), QStringLiteral("oMenuFrm"));
            save(&window, QStringLiteral("devcfg"));

            // Basic and Advanced Config of the first camera.
            clickRowCheck(devConfig, 0);
            shootModal(&window, clickOn(button(devConfig, "CDevCfgMainWgt", "Basic Config")),
                       QStringLiteral("basic_config"));
            shootModal(&window, clickOn(button(devConfig, "CDevCfgMainWgt", "Advanced Config")),
                       QStringLiteral("advanced_config"));
            clickRowCheck(devConfig, 0);

            pressEntry(&window, QStringLiteral("oNVRAct"), QStringLiteral("oMenuFrm"));
            save(&window, QStringLiteral("nvr"));

            pressEntry(&window, QStringLiteral("oCapAct"), QStringLiteral("oMenuFrm"));
            save(&window, QStringLiteral("cap"));

            // The Upgrade Center header unfolds its two choices; Custom Upgrade opens its page.
            pressEntry(&window, QStringLiteral("oUpgradeAct"), QStringLiteral("oMenuFrm"));
            pressEntry(&window, QStringLiteral("oUpgradeAct"), QStringLiteral("oCustomFrm"));
            save(&window, QStringLiteral("custom"));

            app.quit();
        });
        result = app.exec();
    }
    CVXLogThread::instance()->shutdown();
    return result;
}
