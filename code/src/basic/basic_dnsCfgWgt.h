#pragma once

// The DNS page of the basic configuration dialog: the preferred and alternate DNS servers of the first
// device, read once as a job when the dialog gets its devices. The record it builds keeps every other
// byte as the device returned it; the configuration engine writes it to each device of the batch.

#include "device/dev_deviceBean.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_jobRunner.h"

#include <QList>
#include <QWidget>

class IpWidget;
class QLabel;

class CDNSCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CDNSCfgWgt(QWidget *parent = nullptr);
    ~CDNSCfgWgt() override;

    // Keeps the first device and starts reading its DNS settings; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    // Opening the page: tells a failed read and enables the editors by it; answers whether it was read.
    bool checkCfgLoaded();
    // Fills the 652-byte record with the editors' servers; false, after a warning, when refused.
    bool getDnsCfg(QByteArray &record);

    IpWidget *preferredEdit() const { return m_pPrefDnsWgt; }
    IpWidget *alternateEdit() const { return m_pAlterDnsWgt; }
    bool isCfgRead() const { return m_bLoaded; }

signals:
    void sigLoaded();

private:
    void showDnsCfg(const CDevRead<CDevDnsCfg> &read);

    CUIDeviceBean m_oDev;
    CDevDnsCfg m_oCfg;
    CDevJob m_loadJob;
    bool m_bLoaded = false;
    QLabel *m_pPrefDnsLbl = nullptr;
    QLabel *m_pAlterDnsLbl = nullptr;
    IpWidget *m_pPrefDnsWgt = nullptr;
    IpWidget *m_pAlterDnsWgt = nullptr;
};
