/*
 * Drives the process-wide logger against a real log file. A typical test empties log/client.log,
 * writes entries through the static call or the logging macros, then drains the queue and checks
 * the text read back. The threshold tests edit the ini file and wait until the running logger has
 * picked up the new level. The slots share one logger, one folder and one threshold and run in
 * declaration order, so a level left behind by one test applies to those after it. The shutdown
 * test stops the logger and therefore has to stay last.
 */
#include "common/common_xmlHelper.h"
#include "common/vx_logThread.h"
#include "common/vx_messageHandler.h"
#include "config/cfg_mdfIpCsv.h"
#include "support/testenv.h"
#include "support/testwaits.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// One logger per process: the test initializes it once in a fresh application folder and drives it
// through its seams (drain now, small size limit).
class TestLogThread : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void missingConfigWritesDefaultThreshold();
    void entryFormatIsExact_data();
    void entryFormatIsExact();
    void callerMessageIsReplaced();
    void levelBelowThresholdIsDropped();
    void unwrittenLineIsNeverBuilt_data();
    void unwrittenLineIsNeverBuilt();
    void areasLogWithCategoryFileAndLine();
    void thresholdFollowsRewrittenConfig();
    void thresholdFollowsConfigReplacedByRename();
    void removedLevelLogsEverything();
    void restartsAtSizeLimit();
    void qtMessagesReachLogInItsFormat_data();
    void qtMessagesReachLogInItsFormat();
    void everyEntryIsOneLine_data();
    void everyEntryIsOneLine();
    void shutdownDrainsQueue();
    void cleanupTestCase();

private:
    QString readLog() const;
    void clearLog();
    void writeLevel(const QString &value);

    CTestAppDir *m_dir = nullptr;
    // The shared instance, borrowed here and not deleted by the test.
    CVXLogThread *m_log = nullptr;
};

void TestLogThread::initTestCase()
{
    // The folder has to exist before init(), which is expected to create log/client.log inside it.
    m_dir = new CTestAppDir;
    m_log = CVXLogThread::instance();
    m_log->setDrainInterval(20);
    m_log->init();
    QVERIFY(m_log->isRunning());
    QVERIFY(QFile::exists(m_dir->filePath("log/client.log")));
}

void TestLogThread::cleanupTestCase()
{
    delete m_dir;
}

// Drains the queue first, so entries logged just before the call are in the file. A file that
// cannot be opened gives a null string, which compares equal to an empty log.
QString TestLogThread::readLog() const
{
    m_log->flush();
    QFile file(m_dir->filePath("log/client.log"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Empties the log by way of the size limit: the first flush writes what is still queued, then a
// limit of one byte makes the second flush delete a file that holds anything at all. The default
// limit must be back before the next entry, or that entry would be deleted too. A failed
// comparison here marks the test as failed but returns only from this helper.
void TestLogThread::clearLog()
{
    m_log->flush();
    m_log->setMaxFileSize(1);
    m_log->flush();
    m_log->setMaxFileSize(CVXLogThread::kDefaultMaxFileSize);
    QCOMPARE(readLog(), QString());
}

// A null value removes the key instead of writing an empty one. The change reaches the disk when
// the QSettings object is destroyed at the end of the function, so the logger can see it only
// after the call returns.
void TestLogThread::writeLevel(const QString &value)
{
    QSettings settings(m_log->configPath(), QSettings::IniFormat);
    if (value.isNull())
        settings.remove(QStringLiteral("LogLevelConfig/LogLevel"));
    else
        settings.setValue(QStringLiteral("LogLevelConfig/LogLevel"), value);
}

void TestLogThread::missingConfigWritesDefaultThreshold()
{
    // Holds only while no test has changed the level yet: starting without a config file gives
    // threshold 2, and the same value is written to a new logconfig.ini.
    QCOMPARE(m_log->threshold(), 2);
    QSettings settings(m_dir->filePath("logconfig.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("LogLevelConfig/LogLevel")).toString(), QStringLiteral("2"));
}

void TestLogThread::entryFormatIsExact_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("entry");
    QTest::newRow("info") << 2 << "INFO:  hello (src/a.cpp:42)";
    QTest::newRow("warning") << 3 << "WARNING:  hello (src/a.cpp:42)";
    QTest::newRow("error") << 4 << "ERROR:  hello (src/a.cpp:42)";
    QTest::newRow("fatal") << 5 << "FATAL:  hello (src/a.cpp:42)";
    // Level 7 gets neither a level name nor a file and line; the text stands alone after the date.
    QTest::newRow("level 7 bare") << 7 << "hello";
}

void TestLogThread::entryFormatIsExact()
{
    QFETCH(int, level);
    QFETCH(QString, entry);
    clearLog();
    CVXLogThread::writeLog(level, QStringLiteral("hello"), "src/a.cpp", 42);
    // The pattern is anchored at both ends, so the entry must be the only one in the file, which
    // is why the log was cleared. Escaping the entry keeps its parentheses and dot literal.
    const QString text = readLog();
    // Qt's text date: "Sun Dec 13 13:04:05 2026", then a tab, the entry and a newline.
    const QRegularExpression line(
        QStringLiteral("^[A-Z][a-z]{2} [A-Z][a-z]{2} +\\d{1,2} \\d\\d:\\d\\d:\\d\\d \\d{4}\\t") +
        QRegularExpression::escape(entry) + QStringLiteral("\\n$"));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
}

// writeLog takes the message by reference and leaves the finished entry in it, so a caller cannot
// log the same variable twice and get the same text. A null file name is written as an empty one,
// giving "(:1)".
void TestLogThread::callerMessageIsReplaced()
{
    QString message = QStringLiteral("reused");
    CVXLogThread::writeLog(4, message, "f.cpp", 7);
    QCOMPARE(message, QStringLiteral("ERROR:  reused (f.cpp:7)"));
    QString nullFile = QStringLiteral("m");
    CVXLogThread::writeLog(2, nullFile, nullptr, 1);
    QCOMPARE(nullFile, QStringLiteral("INFO:  m (:1)"));
}

void TestLogThread::levelBelowThresholdIsDropped()
{
    clearLog();
    QString debug = QStringLiteral("detail");
    CVXLogThread::writeLog(1, debug, "f.cpp", 1);
    QCOMPARE(debug, QStringLiteral("detail")); // not queued, not formatted
    CVXLogThread::writeLog(0, QStringLiteral("level zero"), "f.cpp", 1);
    // This entry at the threshold proves that logging works at all; without it an empty log would
    // pass the two checks for missing text.
    LOG_INFO(QStringLiteral("kept"));
    const QString text = readLog();
    QVERIFY(!text.contains(QLatin1String("detail")));
    QVERIFY(!text.contains(QLatin1String("level zero")));
    QVERIFY(text.contains(QLatin1String("INFO:  kept (")));
}

namespace {
// Counts the evaluations of the macro's text argument; reset for every data row before the macro
// runs.
int g_built = 0;

QString builtText()
{
    ++g_built;
    return QStringLiteral("built");
}
} // namespace

void TestLogThread::unwrittenLineIsNeverBuilt_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("written");
    QTest::newRow("below the threshold") << QString() << 1 << false;
    QTest::newRow("at the threshold") << QString() << 2 << true;
    // Level 3 passes the threshold of 2, so only the category rule can stop this line. The next
    // row switches off a different category and must leave the line alone.
    QTest::newRow("category switched off") << "vantix.warning=false" << 3 << false;
    QTest::newRow("another category switched off") << "vantix.config.warning=false" << 3 << true;
}

void TestLogThread::unwrittenLineIsNeverBuilt()
{
    QFETCH(QString, rules);
    QFETCH(int, level);
    QFETCH(bool, written);
    QCOMPARE(m_log->threshold(), 2);
    QLoggingCategory::setFilterRules(rules);
    clearLog();
    g_built = 0;
    VX_LOG(level, builtText());
    // The rules are reset before the checks, because a failing check returns at once and would
    // leave the category switched off for the tests that follow.
    QLoggingCategory::setFilterRules(QString());
    // The text of a line that is not written is never made: its arguments are not even evaluated.
    QCOMPARE(g_built, written ? 1 : 0);
    QCOMPARE(readLog().contains(QLatin1String("built (vantix ")), written);
}

void TestLogThread::areasLogWithCategoryFileAndLine()
{
    clearLog();
    // Two areas refuse what they are given and say so, each from its own file.
    QCOMPARE(CXmlHelper().loadString(QStringLiteral("<a>").repeated(80) + QStringLiteral("</a>").repeated(80)), 1);
    // The header line is skipped without being reported, so the one refused row is the one whose
    // first field is not an address.
    QList<CsvRowError> refused;
    QVERIFY(
        mdfipcsv::parseRows(QStringLiteral("header\nnot-an-address,S,M,1,80,x,y,z,admin,pw\n"), &refused).isEmpty());
    QCOMPARE(refused.size(), 1);
    const QString log = readLog();
    // The tree's root, from this area's data folder (which need not exist).
    const QDir root(QDir::cleanPath(qEnvironmentVariable("VANTIX_TEST_DATA") + QStringLiteral("/../../..")));
    const QList<QPair<QString, QString>> expected{{"vantix.common", "code/src/common/common_xmlHelper.cpp"},
                                                  {"vantix.config", "code/src/config/cfg_mdfIpCsv.cpp"}};
    for (const auto &area : expected) {
        // Matches an ending such as "(vantix.common /x/code/src/common/common_xmlHelper.cpp:57)".
        // Capture 1 is whatever precedes the path inside the tree, here "/x/", capture 2 is the
        // path from the root, and capture 3 is the line, 57.
        const QRegularExpression entry(QStringLiteral("\\tWARNING:  .* \\(") + QRegularExpression::escape(area.first) +
                                       QStringLiteral(" (\\S*)(") + QRegularExpression::escape(area.second) +
                                       QStringLiteral("):(\\d+)\\)\n"));
        const QRegularExpressionMatch match = entry.match(log);
        QVERIFY2(match.hasMatch(), qPrintable(area.first + QLatin1Char('\n') + log));
        // The line number is the one of the call in that file.
        QFile source(root.filePath(match.captured(2)));
        QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
        const QStringList lines = QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'));
        const int line = match.captured(3).toInt();
        // The range is checked first because lines.at() must not be called with an index outside
        // the list. Logged line numbers start at 1 and the list at 0, hence the minus one below.
        QVERIFY(line >= 1 && line <= lines.size());
        QVERIFY2(lines.at(line - 1).contains(QLatin1String("LOG_WARN(")), qPrintable(lines.at(line - 1)));
    }
}

void TestLogThread::thresholdFollowsRewrittenConfig()
{
    writeLevel(QStringLiteral("4"));
    // The logger notices the file change on its own time, so the test waits for the new threshold
    // before logging; otherwise the warning could still be judged by the old one.
    QTRY_COMPARE_WITH_TIMEOUT(m_log->threshold(), 4, kTestWaitMs);
    clearLog();
    LOG_WARN(QStringLiteral("warn"));
    LOG_ERROR(QStringLiteral("err"));
    const QString text = readLog();
    QVERIFY(!text.contains(QLatin1String("warn")));
    QVERIFY(text.contains(QLatin1String("ERROR:  err")));
}

void TestLogThread::thresholdFollowsConfigReplacedByRename()
{
    const QString replacement = m_dir->filePath("logconfig.ini.new");
    {
        // The inner scope closes the file, so its content is complete before the rename puts it in
        // place.
        QFile file(replacement);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[LogLevelConfig]\nLogLevel=3\n");
    }
    // The C function replaces an existing target, which QFile::rename refuses to do. The config
    // path then names a different file, so a watch tied to the old file alone would miss later
    // changes.
    QVERIFY(::rename(replacement.toLocal8Bit().constData(), m_log->configPath().toLocal8Bit().constData()) == 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_log->threshold(), 3, kTestWaitMs);

    // The replaced file is still watched.
    writeLevel(QStringLiteral("5"));
    QTRY_COMPARE_WITH_TIMEOUT(m_log->threshold(), 5, kTestWaitMs);
}

void TestLogThread::removedLevelLogsEverything()
{
    // Without the key the threshold falls to 0, which lets level 1 through. The level is put back
    // to 2 at the end because the following tests log at that level.
    writeLevel(QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_log->threshold(), 0, kTestWaitMs);
    clearLog();
    LOG_DEBUG(QStringLiteral("debug now kept"));
    QVERIFY(readLog().contains(QLatin1String("DEBUG:  debug now kept")));
    writeLevel(QStringLiteral("2"));
    QTRY_COMPARE_WITH_TIMEOUT(m_log->threshold(), 2, kTestWaitMs);
}

void TestLogThread::restartsAtSizeLimit()
{
    clearLog();
    LOG_INFO(QStringLiteral("first"));
    // The limit counts bytes, so the text is turned back into UTF-8 before measuring. With an
    // entry of 60 bytes, a limit of 61 keeps the file and a limit of 60 deletes it.
    const int size = readLog().toUtf8().size();
    QVERIFY(size > 0);

    // One byte under the limit: the size check after the next drain keeps the file.
    m_log->setMaxFileSize(size + 1);
    m_log->flush();
    QVERIFY(readLog().contains(QLatin1String("first")));

    // At the limit: deleted at the next drain, later entries start a fresh file.
    m_log->setMaxFileSize(size);
    m_log->flush();
    m_log->setMaxFileSize(CVXLogThread::kDefaultMaxFileSize);
    LOG_INFO(QStringLiteral("fourth"));
    const QString text = readLog();
    QVERIFY2(!text.contains(QLatin1String("first")), qPrintable(text));
    QCOMPARE(text.count(QLatin1Char('\n')), 1);
    QVERIFY(text.contains(QLatin1String("fourth")));
}

void TestLogThread::qtMessagesReachLogInItsFormat_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("warning") << 0 << QStringLiteral("WARNING:  a warning of our own (");
    QTest::newRow("critical") << 1 << QStringLiteral("ERROR:  a critical message (");
    QTest::newRow("Qt's own warning") << 2 << QStringLiteral("WARNING:  QObject::connect: ");
}

void TestLogThread::qtMessagesReachLogInItsFormat()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    writeLevel(QStringLiteral("2"));
    // Reads the level at once instead of waiting for the file change to be noticed, so the
    // threshold is 2 before the messages are sent.
    m_log->reloadLogLevel();
    installLogMessageHandler();
    // Installed twice, each message is still written once.
    installLogMessageHandler();
    clearLog();
    if (kind == 0) {
        qWarning("a warning of our own");
    } else if (kind == 1) {
        qCritical("a critical message");
    } else {
        QObject sender;
        // The signal does not exist, so Qt itself prints the warning; this covers messages that do
        // not come from the project's own code.
        QObject::connect(&sender, SIGNAL(noSuchSignal()), &sender, SLOT(deleteLater()));
    }
    qDebug("below the threshold");
    const QString log = readLog();
    QCOMPARE(log.count(expected), 1);
    QVERIFY(!log.contains(QStringLiteral("below the threshold")));
}

void TestLogThread::everyEntryIsOneLine_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("forged line") << 4 << QStringLiteral("0:0:-1\nERROR:  forged line")
                                 << QStringLiteral("ERROR:  0:0:-1\\x0aERROR:  forged line (src/a.cpp:42)");
    QTest::newRow("carriage return") << 2 << QStringLiteral("a\rINFO:  b") << QStringLiteral("INFO:  a\\x0dINFO:  b (");
    // The length of 7 is given because the text holds a NUL, at which a plain C string would end:
    // a, NUL, b, escape, and the three characters "[2J".
    QTest::newRow("NUL and escape") << 3 << QString::fromUtf8("a\0b\x1b[2J", 7)
                                    << QStringLiteral("WARNING:  a\\x00b\\x1b[2J (");
    QTest::newRow("line separator") << 2 << QStringLiteral("a\u2028b") << QStringLiteral("INFO:  a\\u2028b (");
    QTest::newRow("bare level") << 7 << QStringLiteral("a\nb") << QStringLiteral("\ta\\x0ab\n");
}

void TestLogThread::everyEntryIsOneLine()
{
    QFETCH(int, level);
    QFETCH(QString, text);
    QFETCH(QString, written);
    clearLog();
    CVXLogThread::writeLog(level, text, "src/a.cpp", 42);
    const QString log = readLog();
    QCOMPARE(log.count(QLatin1Char('\n')), 1);
    QVERIFY2(log.contains(written), qPrintable(log));
}

void TestLogThread::shutdownDrainsQueue()
{
    clearLog();
    // With so long an interval no regular drain happens during the test, so the entry can reach
    // the file only if shutdown() wakes the thread and writes the queue.
    m_log->setDrainInterval(60000);
    QTest::qWait(50); // let the thread enter its long wait
    LOG_INFO(QStringLiteral("last words"));
    m_log->shutdown();
    QVERIFY(!m_log->isRunning());
    // Opened directly and not through readLog(), whose flush() could write the entry itself and
    // hide a shutdown that lost it.
    QFile file(m_dir->filePath("log/client.log"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("last words"));
}

QTEST_GUILESS_MAIN(TestLogThread)
#include "tst_logthread.moc"
