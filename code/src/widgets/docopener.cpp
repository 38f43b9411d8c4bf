/*
 * Hands a document to the desktop's opener program and returns without waiting for it. Each open()
 * makes one child process whose failed start or end leads to a single report. A failure within the
 * decision time calls the caller's notOpened, a later one is only logged as the viewer's end, and
 * exit code 0 is silent. The program and the decision time are shared by all openers in the
 * process.
 */
#include "widgets/docopener.h"

#include "common/vx_logThread.h"

#include <QElapsedTimer>
#include <QProcess>

#include <memory>

namespace {

QString &openerProgramSetting()
{
    static QString program = QStringLiteral("xdg-open");
    return program;
}

int g_decisionMs = CDocOpener::kDecisionMs;

} // namespace

CDocOpener::CDocOpener(QObject *parent)
    : QObject(parent)
{}

CDocOpener::~CDocOpener()
{
    // An opener still waiting for its viewer is let go of: killed, it leaves the viewer running (the
    // viewer's output goes nowhere, not into a pipe that closes with us).
    for (QProcess *process : findChildren<QProcess *>()) {
        // Cut off first, so that the kill below does not run the report and call notOpened during
        // destruction.
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(1000);
        }
    }
}

void CDocOpener::setOpenerProgram(const QString &program)
{
    openerProgramSetting() = program;
}

void CDocOpener::setDecisionMs(int ms)
{
    g_decisionMs = ms;
}

void CDocOpener::open(const QString &path, std::function<void()> notOpened)
{
    auto *process = new QProcess(this);
    process->setProgram(openerProgramSetting());
    // The path is passed as one argument with no shell between, so spaces in it need no quoting.
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    // Either the start fails (errorOccurred, then no finished) or the process ends (finished): one report.
    auto report = [this, process, path, started, notOpened](const QString &why) {
        // Drops both connections, which keeps it to one report. Deletion is deferred because the
        // process is still emitting the signal that led here.
        process->disconnect(this);
        process->deleteLater();
        if (why.isEmpty())
            return;
        // The limit is read now, not at open(). With 2000 ms, a failure at 2000 still calls
        // notOpened and one at 2001 is only logged.
        if (started->elapsed() > g_decisionMs) {
            LOG_INFO(QStringLiteral("the document viewer of %1 ended: %2").arg(path, why));
            return;
        }
        LOG_WARN(QStringLiteral("the desktop did not open %1: %2").arg(path, why));
        if (notOpened)
            notOpened();
    };
    connect(process, &QProcess::errorOccurred, this, [process, report](QProcess::ProcessError error) {
        // Other errors are passed over here; a crash is also followed by finished, which reports
        // it.
        if (error == QProcess::FailedToStart)
            report(QStringLiteral("%1 cannot be started (%2)").arg(process->program(), process->errorString()));
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [process, report](int exitCode, QProcess::ExitStatus status) {
                // Tested before the exit code, which means nothing after a crash.
                if (status == QProcess::CrashExit)
                    report(QStringLiteral("%1 crashed").arg(process->program()));
                else if (exitCode != 0)
                    report(QStringLiteral("%1 exited with %2").arg(process->program()).arg(exitCode));
                else
                    report(QString());
            });
    // Comes after the connections, so a start that fails at once is still reported.
    process->start();
}
