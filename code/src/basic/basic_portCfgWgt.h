#pragma once

// The port page of the basic configuration dialog: the HTTP and HTTPS ports of the first device. The
// HTTP port must not be one the device reserves for its own services (two lists: recorders and every
// other device); the record keeps every other byte as the device returned it.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_portCfg.h"

#include <QList>
#include <QWidget>

class CVXLineEdit;
class QLabel;

class CPotrCfgWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CPotrCfgWgt(QWidget *parent = nullptr);
    ~CPotrCfgWgt() override;

    // Keeps the first device and starts reading its ports as a job; sigLoaded() tells the end.
    void initDevList(QList<CUIDeviceBean> &list);
    bool isLoading() const { return m_loadJob.isRunning(); }
    bool checkCfgLoaded();
    // Fills the 76-byte record; false, after "Unsupported port.", when the HTTP port is reserved.
    bool getPortCfg(QByteArray &record);

    // Whether a device of the type keeps the port for itself, so that HTTP may not take it.
    bool isReservedHttpPort(qint64 devType, int port) const;

    CVXLineEdit *httpEdit() const { return m_pHttpPortEdt; }
    CVXLineEdit *httpsEdit() const { return m_pHttpsPortEdt; }

signals:
    void sigLoaded();

private:
    void showPortCfg(const CDevRead<CDevPortCfg> &read);

    CUIDeviceBean m_oDev;
    CDevPortCfg m_oCfg;
    CDevJob m_loadJob;
    bool m_bLoaded = false;
    // Reserved ports of every device but recorders (A) and of recorders (B).
    QList<int> m_lstReservedA;
    QList<int> m_lstReservedB;
    QLabel *m_pHttpsPortLbl = nullptr;
    QLabel *m_pHttpPortLbl = nullptr;
    CVXLineEdit *m_pHttpsPortEdt = nullptr;
    CVXLineEdit *m_pHttpPortEdt = nullptr;
};
