/*
 * Starts the program, runs its main window and shuts it down in a fixed order. Display attributes
 * come before the application object, then services, signal handling and meta types. A second
 * instance leaves right after that, before resources are loaded. Style, font and translation are
 * set before the pages are built, and the backup and the end of the log thread follow the window's
 * destruction.
 */
#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "common/vx_logThread.h"
#include "common/vx_messageHandler.h"
#include "db/dbmanager.h"
#include "device/dev_discovery.h"
#include "device/dev_metaTypes.h"
#include "shell/thread_upgrade.h"
#include "shell/vx_mainWind.h"
#include "shell/vx_pageInstall.h"
#include "shell/vx_singleApplication.h"
#include "shell/vx_startup.h"
#include "solution/ugd_soultionForm.h"
#include "widgets/vxstylesheet.h"

#include <QDir>
#include <QFontDatabase>
#include <QStyleFactory>
#include <QTextCodec>
#include <QTranslator>

#include <csignal>
#include <pthread.h>

int main(int argc, char *argv[])
{
    // Qt reads the scaling attributes while the application object is constructed, so they have to
    // be set before it.
    if (readHighDpiSwitch())
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    else
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi);

    SingleApplication app(argc, argv);

    CCustomizedProduct::instance()->load();
    CDevDiscovery::instance()->init();
    CVXLogThread::instance()->init();
    installLogMessageHandler();
    CUgdThread::instance()->init();

    // By default, writing to a connection the peer has closed ends the process through SIGPIPE.
    // Ignoring it holds for the whole process; the mask below is inherited only by threads started
    // afterwards from this one.
    std::signal(SIGPIPE, SIG_IGN);
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    if (pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr) != 0)
        LOG_DEBUG(QStringLiteral("Block SIGPIPE"));

    registerStartupMetaTypes();
    registerDeviceMetaTypes();

    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    qputenv("QT_MAC_WANTS_LAYER", "1");
    // The locale codec stays UTF-8 on Linux: a process-wide GBK codec would garble non-ASCII file
    // names. Files whose format is GBK name that codec themselves.

    if (app.isRunning()) {
        const int code = app.reportRefusal();
        CVXLogThread::instance()->shutdown();
        return code;
    }

    // Must end with a separator, because the relative paths below are appended to it directly.
    const QString resources = getResourcesDirPath();
    QDir::setCurrent(resources);

    app.setStyleSheet(readApplicationStyleSheet(resources + QStringLiteral("res/style.qss")));

    QFont font;
    const int fontId = QFontDatabase::addApplicationFont(resources + QStringLiteral("res/SourceHanSansCN-Regular.ttf"));
    // An id of -1 means the font could not be loaded.
    if (fontId != -1) {
        const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
        if (!families.isEmpty())
            font.setFamily(families.first());
    } else {
        font = QApplication::font();
    }

    QTranslator translator;
    translator.load(QStringLiteral("lang_%1.qm").arg(CCustomizedProduct::instance()->product().deflang),
                    resources + QStringLiteral("lang/"));
    // Texts are translated when tr() runs, so this has to precede the building of the pages.
    QApplication::installTranslator(&translator);
    QApplication::setFont(font);

    // Declared outside the block, whose end destroys the window and its pages before the backup
    // runs.
    int result = 0;
    {
        registerAdvancedPages();
        CVXKMainWind window;
        CBasicMainWgt *deviceList = installDeviceListPage(&window);
        installDevConfigPage(&window);
        // The upgrade center builds the solution page through the maker registered here.
        CSoultionUgdForm::registerPage();
        installUpgradeCenter(&window, deviceList);
        installNvrPage(&window);
        window.show();
        app.setMainWindow(&window);
        result = app.exec();
    }
    // A clean exit keeps a backup of what the session saved.
    CDbManager::BackupOnExit();
    // Ends last, after the window's destruction and the backup, so that both can still log.
    CVXLogThread::instance()->shutdown();
    return result;
}
