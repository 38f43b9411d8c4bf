#pragma once

// The program's QApplication. At construction it knocks on a local socket named after the executable
// and the user; when another instance of the same user answers, isRunning() is true and main leaves.
// Otherwise it listens under that name, and every later knock brings the main window to the front.

#include <QApplication>
#include <QPointer>
#include <QString>

class CVXKMainWind;
class QLocalServer;

class SingleApplication : public QApplication
{
    Q_OBJECT

public:
    SingleApplication(int &argc, char **argv);
    ~SingleApplication() override;

    bool isRunning() const { return m_bRunning; }

    // The window that a knock brings to the front; set by main once the window is shown.
    void setMainWindow(CVXKMainWind *window) { m_pMainWnd = window; }

    // Name of the local socket: the executable's file name and the user id, so that two users of one
    // machine each run their own instance and never reach each other's.
    static QString serverNameFor(const QString &executablePath);

    QString serverName() const { return m_strServerName; }
    // True while this instance listens for knocks.
    bool isListening() const;

public slots:
    void newLocalConnection();

private:
    void probeRunningInstance();
    void startLocalServer();

    QPointer<CVXKMainWind> m_pMainWnd;
    bool m_bRunning;
    QLocalServer *m_pLocalServer;
    QString m_strServerName;
};
