#pragma once

// Page of the client configuration dialog with the folder of exception files (AbnormalFilePath).

#include <QWidget>

class QLineEdit;
class QPushButton;

class SysConfigFilePath : public QWidget
{
    Q_OBJECT

public:
    explicit SysConfigFilePath(QWidget *parent = nullptr);
    ~SysConfigFilePath() override;

    void loadFilePath();
    // 0 when res/config.ini took the value, non-zero when it could not be written.
    int saveFilePath();

    QLineEdit *pathEdit() const { return m_pPathEdit; }
    QPushButton *browseButton() const { return m_pBrowseBtn; }

public slots:
    void slotChooseFilePath();

private:
    QLineEdit *m_pPathEdit;
    QPushButton *m_pBrowseBtn;
};
