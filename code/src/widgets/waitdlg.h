#pragma once

// The wait dialog: a small modal, frameless window that shows the loading animation. Its owner creates
// it on the first request, shows it, and closes and forgets it when the wait ends. By default it shows
// only the animation and ignores keys, so Escape cannot dismiss it; an owner that can end its wait gives
// it the text of what it waits for and shows its Stop button, which, like Escape then, emits sigStop().
// It is drawn opaque, so that it looks the same whether or not the desktop composites windows (a
// translucent top-level window is drawn black on a desktop that does not).

#include <QDialog>

class QLabel;
class QMovie;
class QPushButton;
class QVBoxLayout;

class CWaitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget *parent = nullptr);
    ~CWaitDlg() override;

    // What the owner waits for, above the animation; empty hides the line.
    void setWaitText(const QString &text);
    QString waitText() const;
    void setStopVisible(bool visible);
    bool isStopVisible() const;

signals:
    void sigStop();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_pLayout = nullptr;
    QLabel *m_pTextLabel = nullptr;
    QLabel *m_pGifLabel = nullptr;
    QPushButton *m_pStopBtn = nullptr;
    QMovie *m_pMovie = nullptr;
};
