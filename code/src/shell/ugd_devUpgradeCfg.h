#pragma once

// The "Upgrade Config" page of the client configuration dialog: automatic upgrade detection, the number
// of simultaneous upgrades, the scheduled time window and the folder of downloaded packages, read from
// res/config.ini at construction and written back by saveUpgradeCfg, which announces a changed record.

#include "upgrade/ugd_upgParamCfg.h"

#include <QWidget>

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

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
    QLineEdit *threadCountEdit() const { return m_pThreadCount; }
    QCheckBox *timeEnableBox() const { return m_pTimeEnable; }
    QDateTimeEdit *startEdit() const { return m_pStart; }
    QDateTimeEdit *endEdit() const { return m_pEnd; }
    QLabel *rangeLabel() const { return m_pRangeLbl; }
    QLineEdit *pathEdit() const { return m_pPath; }
    QPushButton *browseButton() const { return m_pBrowse; }
    QCheckBox *autoCheckBox() const { return m_pAutoCheck; }

signals:
    void sigUpParamChanged(CUpgParamCfg param);

public slots:
    void slotCbxTimeClicked();
    void slotChooseUgdFile();
    void onEditEnd();

private:
    void buildForm();
    // The number field's value held to 1 to 60 (empty or not a number: 1).
    int threadCount() const;

    CUpgParamCfg m_oLoaded;
    QCheckBox *m_pAutoCheck = nullptr;
    QLineEdit *m_pThreadCount = nullptr;
    QCheckBox *m_pTimeEnable = nullptr;
    QDateTimeEdit *m_pStart = nullptr;
    QLabel *m_pRangeLbl = nullptr;
    QDateTimeEdit *m_pEnd = nullptr;
    QLineEdit *m_pPath = nullptr;
    QPushButton *m_pBrowse = nullptr;
};
