#pragma once

// The "Export Report" dialog of the custom upgrade page: the counts of the selected devices and the
// channels their upgrades named (all, to upgrade, succeeded, failed) and the upgrade report, a CSV file
// for people with one row per device and per upgraded channel and the result of each.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

#include <QList>

class QLabel;
class QPushButton;

class ExportUgdReoprt : public DialogEx
{
    Q_OBJECT
public:
    explicit ExportUgdReoprt(QWidget *parent = nullptr);
    ~ExportUgdReoprt() override;

    // Stores the devices and shows their counts.
    void setDeviceList(const QList<CUIDeviceBean> &devices);

    // The report's text (header and rows) for the devices.
    static QString reportText(const QList<CUIDeviceBean> &devices);
    // The number of rows the report writes for the devices (its header left out).
    static int reportRowCount(const QList<CUIDeviceBean> &devices);
    // Whether a status copy counts as a failed upgrade.
    static bool isFailure(int statusCopy);

    QLabel *totalLabel() const { return m_pTotalLbl; }
    QLabel *toUpgradeLabel() const { return m_pUpgradeLbl; }
    QLabel *succeededLabel() const { return m_pSucceedLbl; }
    QLabel *failedLabel() const { return m_pFailLbl; }
    QPushButton *exportButton() const { return m_pExportBtn; }

public slots:
    void slotExportClicked();

private:
    QList<CUIDeviceBean> m_lstDevices;
    QPushButton *m_pExportBtn = nullptr;
    QLabel *m_pTotalLbl = nullptr;
    QLabel *m_pUpgradeLbl = nullptr;
    QLabel *m_pSucceedLbl = nullptr;
    QLabel *m_pFailLbl = nullptr;
};
