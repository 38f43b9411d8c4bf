#pragma once

// The process-wide log. Any thread formats its entry and appends it to a queue under a short lock;
// the log thread swaps the queue out once a second and writes it to log/client.log under the
// application folder, one line per entry (control characters and backslashes of any text escaped as
// it is written), restarting the file once it reaches the size limit. The threshold comes from
// logconfig.ini and is re-read whenever that file changes.
//
// Every area of the program logs through a Qt logging category of its own ("vantix.<area>", the area
// named by the build in VX_LOG_AREA), so an area can be silenced or opened with Qt's logging rules
// (QT_LOGGING_RULES="vantix.db.debug=false"). The LOG_* macros test the level against the threshold and
// the category first and only then build the message, so arguments of a line that is not written are
// never evaluated; the entry records the category and the file and line of the call.

#include <QLoggingCategory>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QFile;
class QTextStream;

class CVXLogThread : public QThread
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxFileSize = 24117248; // 23 MiB
    static constexpr int kDefaultThreshold = 2;
    // Entries kept while nothing drains the queue; the oldest are dropped beyond this.
    static constexpr int kMaxQueuedEntries = 100000;

    static CVXLogThread *instance();

    // Opens log/client.log (creating log/ when missing), starts the thread, reads the threshold from
    // logconfig.ini (writing the default 2 when it is missing) and starts watching that file.
    void init();

    // Formats and queues one entry. For levels 1 to 5 the formatted entry replaces the message. A
    // category other than Qt's "default" is named in the entry.
    static void writeLog(int level, QString &message, const char *sourceFile, int line, const char *category = nullptr);
    static void writeLog(int level, const QString &message, const char *sourceFile, int line,
                         const char *category = nullptr);

    // The logging category of an area, "vantix.<area>" ("vantix" for none); made once, never destroyed.
    static const QLoggingCategory &category(const char *area);
    // Whether an entry of the level in the category would be written: the threshold of logconfig.ini
    // and the category's rules both let it through.
    static bool willLog(int level, const QLoggingCategory &category);

    // Re-reads LogLevel from logconfig.ini; a missing or non-numeric value gives 0 (log everything).
    void reloadLogLevel();

    // Writes whatever is queued now, from the calling thread.
    void flush();

    // Stops the thread after a last drain; init() arranges a call when the application object goes away,
    // and a second call only drains again.
    void shutdown();

    int threshold() const { return m_threshold.load(); }
    QString logFilePath() const;
    QString configPath() const { return m_configPath; }

    // Test seams: the restart size and the pause between drains.
    void setMaxFileSize(qint64 bytes) { m_maxFileSize.store(bytes); }
    void setDrainInterval(int ms) { m_drainIntervalMs.store(ms); }

    static QString formatEntry(int level, const QString &message, const char *sourceFile, int line,
                               const char *category = nullptr);

protected:
    void run() override;

private:
    CVXLogThread();
    ~CVXLogThread() override;
    void drainQueue();
    void writeEntries(const QStringList &entries);
    void checkFileSize();
    bool openLogFile();

    bool m_stop = false;
    std::unique_ptr<QFile> m_logFile;
    std::unique_ptr<QTextStream> m_stream;
    std::atomic<int> m_threshold{kDefaultThreshold};
    QString m_configPath;
    QString m_logPath;

    std::atomic<qint64> m_maxFileSize{kDefaultMaxFileSize};
    std::atomic<int> m_drainIntervalMs{1000};
    QMutex m_fileMutex; // guards the file and the stream; writers of entries never take it
    QMutex m_wakeMutex;
    QWaitCondition m_wake;
};

// The area whose category a line goes to: each area's library names itself; code outside the areas
// (the program's entry, tests) logs as "vantix".
#ifndef VX_LOG_AREA
#define VX_LOG_AREA ""
#endif

// The level test comes before the text is built: a line that is not written costs a comparison.
#define VX_LOG(level, text)                                                                                            \
    do {                                                                                                               \
        static const QLoggingCategory &vxLogCategory_ = CVXLogThread::category(VX_LOG_AREA);                           \
        if (CVXLogThread::willLog((level), vxLogCategory_))                                                            \
            CVXLogThread::writeLog((level), QString(text), __FILE__, __LINE__, vxLogCategory_.categoryName());         \
    } while (0)

#define LOG_DEBUG(text) VX_LOG(1, text)
#define LOG_INFO(text) VX_LOG(2, text)
#define LOG_WARN(text) VX_LOG(3, text)
#define LOG_ERROR(text) VX_LOG(4, text)
#define LOG_FATAL(text) VX_LOG(5, text)
