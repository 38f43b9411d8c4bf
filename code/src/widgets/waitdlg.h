#pragma once

// The wait dialog: a small modal, frameless, transparent window that shows only the loading
// animation. Its owner creates it on the first request, shows it, and closes and forgets it when the
// wait ends; it ignores keys, so Escape cannot dismiss it.

#include <QDialog>

class QLabel;
class QMovie;
class QVBoxLayout;

class CWaitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWaitDlg(QWidget *parent = nullptr);
    ~CWaitDlg() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_pLayout = nullptr;
    QLabel *m_pTextLabel = nullptr;
    QLabel *m_pGifLabel = nullptr;
    QMovie *m_pMovie = nullptr;
};
