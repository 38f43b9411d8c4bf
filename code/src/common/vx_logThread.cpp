#include "common/vx_logThread.h"

#include "common/common_func.h"
#include "common/vx_fileSystemWatcher.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QSettings>
#include <QTextStream>

namespace {

// The queue outlives every caller: it is built before main and never destroyed, so threads that log
// during exit never touch a dead object.
QMutex &queueMutex()
{
    static QMutex *mutex = new QMutex;
    return *mutex;
}

QStringList &entryQueue()
{
    static QStringList *queue = new QStringList;
    return *queue;
}

const char *const kLevelPrefixes[] = {"DEBUG: ", "INFO: ", "WARNING: ", "ERROR: ", "FATAL: "};

// The Qt message type a log level is tested as against a category's rules.
QtMsgType messageTypeOfLevel(int level)
{
    switch (level) {
    case 0:
    case 1:
        return QtDebugMsg;
    case 2:
        return QtInfoMsg;
    case 3:
        return QtWarningMsg;
    default:
        return QtCriticalMsg;
    }
}

// Qt's own objects (codecs, the locale) go away once main returns; a log thread still draining then
// would write through dead objects. The thread therefore stops with the application object.
void stopLogWithApplication()
{
    CVXLogThread::instance()->shutdown();
}

const QString kLogGroup = QStringLiteral("LogLevelConfig");
const QString kLogKey = QStringLiteral("LogLevel");

} // namespace

CVXLogThread::CVXLogThread() = default;
CVXLogThread::~CVXLogThread() = default;

CVXLogThread *CVXLogThread::instance()
{
    // Never destroyed: entries may still be written while static objects go away at exit.
    static CVXLogThread *logger = new CVXLogThread;
    return logger;
}

QString CVXLogThread::logFilePath() const
{
    return m_logPath.isEmpty() ? getAppDirPath() + QStringLiteral("log/%1").arg(QStringLiteral("client.log"))
                               : m_logPath;
}

bool CVXLogThread::openLogFile()
{
    QDir().mkpath(QFileInfo(m_logPath).absolutePath());
    m_logFile = std::make_unique<QFile>(m_logPath);
    if (!m_logFile->open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    m_stream = std::make_unique<QTextStream>(m_logFile.get());
    return true;
}

void CVXLogThread::init()
{
    if (isRunning() || !m_configPath.isEmpty())
        return;
    m_logPath = getAppDirPath() + QStringLiteral("log/%1").arg(QStringLiteral("client.log"));
    m_configPath = getAppDirPath() + QStringLiteral("%1").arg(QStringLiteral("logconfig.ini"));

    {
        QMutexLocker fileLock(&m_fileMutex);
        if (openLogFile()) {
            m_stop = false;
        } else {
            m_stop = true;
            m_logFile.reset();
            m_stream.reset();
        }
    }
    if (!m_stop) {
        start(QThread::InheritPriority);
        qAddPostRoutine(stopLogWithApplication);
    }

    {
        QSettings settings(m_configPath, QSettings::IniFormat);
        settings.beginGroup(kLogGroup);
        const QString text = settings.value(kLogKey).toString();
        if (text.isEmpty()) {
            m_threshold.store(kDefaultThreshold);
            settings.setValue(kLogKey, kDefaultThreshold);
        } else {
            m_threshold.store(text.toInt());
        }
        settings.endGroup();
    }
    FileSystemWatcher::addWatchPath(m_configPath);
}

QString CVXLogThread::formatEntry(int level, const QString &message, const char *sourceFile, int line,
                                  const char *category)
{
    if (level < 1 || level > 5)
        return message;
    const QString file = sourceFile ? QString::fromLatin1(sourceFile) : QString();
    // Qt's messages without a category of their own come as "default", which says nothing.
    if (category && *category && qstrcmp(category, "default") != 0)
        return QStringLiteral("%1 %2 (%3 %4:%5)")
            .arg(QLatin1String(kLevelPrefixes[level - 1]), message, QLatin1String(category), file,
                 QString::number(line));
    return QStringLiteral("%1 %2 (%3:%4)")
        .arg(QLatin1String(kLevelPrefixes[level - 1]), message, file, QString::number(line));
}

const QLoggingCategory &CVXLogThread::category(const char *area)
{
    // Categories keep a pointer to their name and live as long as the process; neither is ever freed.
    static QMutex *mutex = new QMutex;
    static auto *categories = new QHash<QByteArray, QLoggingCategory *>;
    const QByteArray key(area ? area : "");
    QMutexLocker lock(mutex);
    QLoggingCategory *&found = (*categories)[key];
    if (!found) {
        const QByteArray name = key.isEmpty() ? QByteArray("vantix") : QByteArray("vantix.") + key;
        found = new QLoggingCategory(qstrdup(name.constData()));
    }
    return *found;
}

bool CVXLogThread::willLog(int level, const QLoggingCategory &category)
{
    if (static_cast<unsigned>(level) < static_cast<unsigned>(instance()->m_threshold.load()))
        return false;
    return category.isEnabled(messageTypeOfLevel(level));
}

void CVXLogThread::writeLog(int level, QString &message, const char *sourceFile, int line, const char *category)
{
    if (static_cast<unsigned>(level) < static_cast<unsigned>(instance()->m_threshold.load()))
        return;
    if (level >= 1 && level <= 5)
        message = formatEntry(level, message, sourceFile, line, category);

    QMutexLocker lock(&queueMutex());
    QStringList &queue = entryQueue();
    if (queue.size() >= kMaxQueuedEntries)
        queue.removeFirst();
    queue.append(message);
}

void CVXLogThread::writeLog(int level, const QString &message, const char *sourceFile, int line, const char *category)
{
    QString copy = message;
    writeLog(level, copy, sourceFile, line, category);
}

void CVXLogThread::reloadLogLevel()
{
    QSettings settings(m_configPath, QSettings::IniFormat);
    settings.beginGroup(kLogGroup);
    m_threshold.store(settings.value(kLogKey).toString().toInt());
    settings.endGroup();
}

void CVXLogThread::drainQueue()
{
    QStringList entries;
    {
        // Swap under the lock so that writers never wait for the disk.
        QMutexLocker lock(&queueMutex());
        entries.swap(entryQueue());
    }
    QMutexLocker fileLock(&m_fileMutex);
    writeEntries(entries);
    checkFileSize();
}

void CVXLogThread::writeEntries(const QStringList &entries)
{
    if (!m_logFile || !m_stream || entries.isEmpty())
        return;
    // Every entry stays one line whatever its text holds: device-supplied text cannot forge or split
    // lines, whichever caller logged it.
    for (const QString &entry : entries)
        *m_stream << QDateTime::currentDateTime().toString(Qt::TextDate) << '\t' << escapeControlChars(entry) << '\n';
    m_stream->flush();
    m_logFile->waitForBytesWritten(1000);
}

void CVXLogThread::checkFileSize()
{
    if (!m_logFile || QFileInfo(m_logPath).size() < m_maxFileSize.load())
        return;
    m_stream.reset();
    m_logFile->close();
    QFile::remove(m_logPath);
    if (!openLogFile())
        m_stream.reset();
}

void CVXLogThread::flush()
{
    drainQueue();
}

void CVXLogThread::run()
{
    if (!m_logFile)
        return;
    for (;;) {
        drainQueue();
        QMutexLocker wakeLock(&m_wakeMutex);
        if (m_stop)
            break;
        m_wake.wait(&m_wakeMutex, static_cast<unsigned long>(m_drainIntervalMs.load()));
        if (m_stop)
            break;
    }
}

void CVXLogThread::shutdown()
{
    {
        QMutexLocker wakeLock(&m_wakeMutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    if (isRunning())
        wait();
    drainQueue();
}
