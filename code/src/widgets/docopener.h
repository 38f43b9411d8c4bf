#pragma once

// Hands a document or a folder to the desktop's opener (xdg-open) and tells when it did not open it. The
// opener runs as a process with the path as its one argument, never through a shell; it fails when it
// cannot start, crashes or exits non-zero within the first seconds (xdg-open answers 3 when no
// application takes the file, as on a desktop without a file manager). QDesktopServices would report
// success as soon as the opener started. Driven on the window thread by the main window's Help, which
// shows the document itself when the desktop did not, and by the buttons that reveal a folder, which
// then name the path (CMsgDlg).

#include <QObject>
#include <QString>

#include <functional>

class QProcess;

class CDocOpener : public QObject
{
    Q_OBJECT
public:
    // How long a running opener may still report a failure: a generic opener waits for the viewer it
    // started, whose exit after the user read the document is no failure to open it.
    static constexpr int kDecisionMs = 10000;

    explicit CDocOpener(QObject *parent = nullptr);
    ~CDocOpener() override;

    // Opens the file; notOpened runs once, later on the window thread, when the opener did not open it.
    void open(const QString &path, std::function<void()> notOpened);

    // Test seams: the opener program (by default "xdg-open", looked up in PATH) and the decision time.
    static void setOpenerProgram(const QString &program);
    static void setDecisionMs(int ms);
};
