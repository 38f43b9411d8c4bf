#pragma once

// The notice of what the newest version of a companion app brings: its icon, the version number and
// the description the update server sent, shown as plain text.

#include "widgets/dialogex.h"

class QLabel;
class QPushButton;
class QTextEdit;

class CNewVersionDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CNewVersionDlg(QWidget *parent = nullptr);
    ~CNewVersionDlg() override;

    void setIcon(const QString &path);
    void setVersion(const QString &version);
    // The server's text is shown as it is: markup in it is never interpreted.
    void setVersionLog(const QString &log);

public slots:
    void on_oCloseBtn_clicked();

private:
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pCaptionLbl = nullptr;
    QLabel *m_pVersionNumLbl = nullptr;
    QTextEdit *m_pVersionLogTxt = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
};
