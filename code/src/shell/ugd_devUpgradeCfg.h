#pragma once

// The "Upgrade Config" page of the client configuration dialog: simultaneous upgrades, the scheduled
// time window, the folder of downloaded packages and automatic upgrade detection, read from
// res/config.ini at construction and written back by saveUpgradeCfg.

#include "upgrade/ugd_upgParamCfg.h"

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

class DevUpgradeCfg : public QWidget
{
    Q_OBJECT

public:
    explicit DevUpgradeCfg(QWidget *parent = nullptr);
    ~DevUpgradeCfg() override;

    // 0 when saved or nothing changed; -1 after a warning when the time window is invalid; -2 when
    // res/config.ini could not be written.
    int saveUpgradeCfg();

    CUpgParamCfg loadedParams() const { return m_oLoaded; }
    QSpinBox *threadCountBox() const { return m_pThreadCount; }
    QCheckBox *timeEnableBox() const { return m_pTimeEnable; }
    QDateTimeEdit *startEdit() const { return m_pStart; }
    QDateTimeEdit *endEdit() const { return m_pEnd; }
    QLineEdit *pathEdit() const { return m_pPath; }
    QCheckBox *autoCheckBox() const { return m_pAutoCheck; }

signals:
    void sigUpParamChanged(CUpgParamCfg param);

public slots:
    void slotBrowse();

private:
    void loadUpgradeCfg();
    CUpgParamCfg currentParams() const;

    CUpgParamCfg m_oLoaded;
    QSpinBox *m_pThreadCount;
    QCheckBox *m_pTimeEnable;
    QDateTimeEdit *m_pStart;
    QDateTimeEdit *m_pEnd;
    QLineEdit *m_pPath;
    QPushButton *m_pBrowse;
    QCheckBox *m_pAutoCheck;
};
