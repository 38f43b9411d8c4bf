#pragma once

// The program's message box: a DialogEx with an icon, a word-wrapped message, one or two buttons and
// an optional "View Failure Details" link that opens the folder of a report file (and, where the desktop
// cannot open it, names the report's path in the box for the user to copy). Callers create it,
// optionally relabel the buttons, run exec() and delete it. Kinds: 0 query (two buttons), 1 note,
// 2 warning, 3 error (one "Close" button).

#include "widgets/dialogex.h"

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

class CMsgDlg : public DialogEx
{
    Q_OBJECT
public:
    enum MsgKind
    {
        MsgQuery = 0,
        MsgNote = 1,
        MsgWarning = 2,
        MsgError = 3
    };

    CMsgDlg(const QString &title, const QString &text, int kind, QWidget *parent = nullptr);
    ~CMsgDlg() override;

    void setBtnText(const QString &first, const QString &second);
    void showOpenFolderBtn();
    void setFolderPath(const QString &path);
    QString folderPath() const { return m_strFolderPath; }
    // Adds the lead line to the message and shows the path below it, selected, in text the user can
    // copy; the reveal-folder button goes.
    void showPath(const QString &lead, const QString &path);

    // Opens the folder of a path (the path itself when it is a folder) through the desktop for a button
    // of the parent's; where the desktop cannot, a note names the folder's path for the user to copy.
    static void openFolder(QWidget *parent, const QString &path);

    // Test seam for every modal question of the program: while a hook is set, exec() does not run an
    // event loop but returns what the hook returns (the hook may click the box's buttons first).
    using ExecHook = std::function<int(CMsgDlg *)>;
    static void setExecHook(ExecHook hook);

    int exec() override;

    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
    QPushButton *folderButton() const;
    QLineEdit *pathEdit() const;
    QLabel *messageLabel() const;
    QLabel *iconLabel() const;

signals:
    void sigDlgRet(qlonglong ret);

public slots:
    void on_oOkBtn_clicked();
    void on_oCancelBtn_clicked();
    void onCloseWgt();
    void slotOpenFolder();

protected:
    bool event(QEvent *event) override;

private:
    // Grows the box to its message (see the .cpp), keeping 380 by 200 for the usual short ones.
    void fitToMessage();

    struct Form;
    Form *m_pForm;
    QString m_strFolderPath;
};
