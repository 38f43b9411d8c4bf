#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_discovery.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Until the application shell lands, the program initializes what exists (folders, settings, log)
// and opens an empty main window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantix"));
    makeDirIfMissing(getAppDirPath() + QStringLiteral("res"));
    CDevDiscovery::instance()->init();
    CVXLogThread::instance()->init();
    LOG_INFO(QStringLiteral("Vantix started"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantix"));
    window.setCentralWidget(new QLabel(QObject::tr("Vantix"), &window));
    window.resize(1280, 800);
    window.show();

    const int result = app.exec();
    CVXLogThread::instance()->shutdown();
    return result;
}
