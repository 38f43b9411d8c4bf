#pragma once

// The ONVIF authentication page of the basic configuration dialog: whether the device authenticates
// ONVIF clients in the standard or in a compatible mode. Choosing the compatible mode asks first,
// since it weakens the device's security.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_onvifAuth.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

class CONVIFCfgWgt : public QWidget
{
    Q_OBJECT
public:
    // Authentication modes as the device takes them.
    enum AuthMode
    {
        AuthStandard = 0,
        AuthCompatible = 1
    };

    explicit CONVIFCfgWgt(QWidget *parent = nullptr);
    ~CONVIFCfgWgt() override;

    // Keeps the first device and starts reading its mode as a job; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    bool checkCfgLoaded();
    // The chosen mode: 0 standard, 1 compatible; never refuses.
    bool getOnvifCfg(int &mode) const;

    QRadioButton *standardButton() const { return m_pStandardRtn; }
    QRadioButton *compatibleButton() const { return m_pCompaRtn; }

signals:
    void sigLoaded();

public slots:
    void slotButtonToggled(int id, bool checked);

private:
    void showOnvifCfg(const CDevRead<CDevOnvifAuth> &read);

    CDevJob m_loadJob;
    CUIDeviceBean m_oDev;
    bool m_bLoaded = false;
    QButtonGroup *m_pGroup = nullptr;
    QRadioButton *m_pStandardRtn = nullptr;
    QRadioButton *m_pCompaRtn = nullptr;
};
