#pragma once

// A small worker that logs devices out of the device SDK off the GUI thread. The device list page,
// the device configuration page and the upgrade center each own one on a QThread of their own and
// send it, through a queued signal, every device whose login they no longer need.

#include "device/dev_deviceBean.h"

#include <QObject>

class CDevThread : public QObject
{
    Q_OBJECT
public:
    explicit CDevThread(QObject *parent = nullptr);

public slots:
    // Releases the login handle of the queued copy of the bean, unless an upgrade is preparing,
    // uploading or running on the device. A failed logout is logged; the handle is dropped anyway.
    void devLogoutSlot(CUIDeviceBean &oBean);

signals:
    // The copy after its handle was released, for pages that want to clear the handle in their own
    // bean too.
    void sigLoggedOut(const CUIDeviceBean &oBean);
};
