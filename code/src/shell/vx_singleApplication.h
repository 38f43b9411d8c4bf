#pragma once

// The program's QApplication and its guard: one program per application folder. At construction it
// takes a lock file in the application folder (QLockFile, whose stale locks left by a crashed program
// are taken over safely). The holder listens on a knock socket in the user's runtime folder, named from
// the folder and the user; a later start on the same folder finds the lock taken, knocks so that the
// running window comes to the front, and is refused. Another application folder runs its own program.

#include <QApplication>
#include <QLockFile>
#include <QPointer>
#include <QString>

#include <memory>

class CVXKMainWind;
class QLocalServer;

class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    // Why a start may not run.
    enum class Refusal
    {
        None,           // this program holds the folder
        AlreadyRunning, // another program holds the folder (it was asked to come to the front)
        NotAnswering,   // another program holds the folder but did not answer the knock
        LockUnavailable // the lock file could not be created (folder not writable, ...)
    };

    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    // True when this start is refused (refusal() says why).
    bool isRunning() const { return m_eRefusal != Refusal::None; }
    Refusal refusal() const { return m_eRefusal; }
    // The sentence that tells the user why the start is refused; empty when it is not.
    QString refusalText() const;
    // Tells why the start is refused, in the log and in a message box, and answers the exit code: 0 when
    // the running program came to the front, 1 otherwise. A refused start never ends silently.
    int reportRefusal();

    // The window that a knock brings to the front; set by main once the window is shown.
    void setMainWindow(CVXKMainWind *window) { m_pMainWnd = window; }

    // Full path of the knock socket of an application folder: the user's runtime folder and a name made
    // from the folder's canonical path and the user id, so that each folder and each user has its own.
    static QString serverNameFor(const QString &appDir);
    // The lock file of an application folder.
    static QString lockFileFor(const QString &appDir);

    QString serverName() const { return m_strServerName; }
    QString appDir() const { return m_strAppDir; }
    // True while this instance listens for knocks.
    bool isListening() const;

public slots:
    void newLocalConnection();

private:
    void probeRunningInstance();
    // Knocks on the running program's socket, retrying while it is still starting; true when it answered.
    bool knock();
    void startLocalServer();

    QPointer<CVXKMainWind> m_pMainWnd;
    Refusal m_eRefusal;
    QLocalServer *m_pLocalServer;
    QString m_strAppDir;
    QString m_strServerName;
    std::unique_ptr<QLockFile> m_pLock;
};
