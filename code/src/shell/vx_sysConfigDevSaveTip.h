#pragma once

// Page of the client configuration dialog that switches the exit prompt's save question (IsAsk).

#include <QWidget>

class QCheckBox;

class SysConfigDevSaveTip : public QWidget
{
    Q_OBJECT

public:
    explicit SysConfigDevSaveTip(QWidget *parent = nullptr);
    ~SysConfigDevSaveTip() override;

    void loadAskState();
    // 0 when res/config.ini took the value, non-zero when it could not be written.
    int saveAskState();

    QCheckBox *askBox() const { return m_pAskBox; }

private:
    QCheckBox *m_pAskBox;
};
