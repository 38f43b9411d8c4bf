#pragma once

// The download waiting buffer of an online upgrade dialog: devices whose single download must wait
// while another runs are kept here (on the buffer's own thread) and sent to the engine again, in
// order, each time a download ends; the engine starts one and hands the others back.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QObject>

class CBufferThread : public QObject
{
    Q_OBJECT
public:
    explicit CBufferThread(QObject *parent = nullptr);

    int waitingCount() const { return m_lstWaiting.size(); }

signals:
    void sigDownLoad(CUIDeviceBean &oBean);

public slots:
    void waitForDownloadSlot(CUIDeviceBean &oBean);
    void ReDownloadSlot();

private:
    QList<CUIDeviceBean> m_lstWaiting;
};
