#pragma once

// The process-wide login manager: logs devices into the device SDK in parallel, at most 40 at a time
// with a first-in, first-out queue for the rest, and publishes every resulting bean to the observers
// of its subject. Pages set the reason for the login (m_nEventType) before handing devices over and
// learn the end of a whole batch through sigTaskFinished.

#include "device/dev_deviceBean.h"
#include "device/dev_subject.h"

#include <QList>
#include <QMutex>
#include <QObject>

class CDevProducer;

class CDevLoginMgr : public QObject
{
    Q_OBJECT
public:
    // The one manager; created before main runs and kept until the process ends.
    static CDevLoginMgr *instance();

    // Logs the devices in. An empty list starts nothing; otherwise the list is remembered as the last
    // one handed in and a copy goes to the producer.
    void login(QList<CUIDeviceBean> &lstBeans);
    void login(CUIDeviceBean &oBean);

    // Cancels the logins that wait (on the queue or on the pool); running ones end and notify. The
    // batch still ends with sigTaskFinished when something was cancelled or still runs. Devices
    // handed in after the call are not cancelled.
    void stop();

    CDevProducer *producer() const { return m_pProducer; }

    // The last list handed to the list form of login; written under m_oMutex.
    QList<CUIDeviceBean> m_lstLastLogin;
    // Observers run on a login pool thread without the manager's lock: they may call login.
    CSubject<CUIDeviceBean> m_oSubject;

signals:
    // Every login handed in so far has ended (or was cancelled); one signal for overlapping batches.
    void sigTaskFinished();

private:
    friend class CDevProducer;
    friend class CStopTask;

    CDevLoginMgr();
    ~CDevLoginMgr() override;

    CDevProducer *m_pProducer = nullptr;
    // Guards the producer's running count, waiting queue and not-yet-started tasks.
    QMutex m_oMutex;
};
