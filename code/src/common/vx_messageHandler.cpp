#include "common/vx_messageHandler.h"

#include "common/vx_logThread.h"

namespace {

QtMessageHandler g_previousHandler = nullptr;

int levelOfQtMessage(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return 1;
    case QtInfoMsg:
        return 2;
    case QtWarningMsg:
        return 3;
    case QtCriticalMsg:
        return 4;
    case QtFatalMsg:
        return 5;
    }
    return 3;
}

void logQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    CVXLogThread::writeLog(levelOfQtMessage(type), message, context.file, context.line, context.category);
    // Qt aborts right after a fatal message: the entry must be on disk first.
    if (type == QtFatalMsg)
        CVXLogThread::instance()->flush();
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

void installLogMessageHandler()
{
    CVXLogThread::instance();
    const QtMessageHandler previous = qInstallMessageHandler(logQtMessage);
    // A second call must not chain the handler to itself.
    if (previous != logQtMessage)
        g_previousHandler = previous;
}
