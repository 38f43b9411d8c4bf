#pragma once

// The process-wide entry to the device SDK's network search. It starts the SDK once at program start,
// starts one search pass per address range, and turns every answer the SDK reports into a
// stDiscoveryBean that it hands, on the SDK's own thread, to the observers of its subject.

#include "device/dev_plainBeans.h"
#include "device/dev_subject.h"

#include <QObject>
#include <QString>

class CDevDiscovery : public QObject
{
public:
    // The one instance; created before main runs and destroyed by an exit handler.
    static CDevDiscovery *instance();

    // Gives the SDK its log folder (the application folder's log/), starts it and registers the
    // discovery callback with this instance as user pointer. Called once by main; results are ignored.
    void init();

    // One search pass over the range; "0.0.0.0" twice is the automatic search. Answers the SDK's
    // result; the devices arrive later through the observers.
    int discover(const QString &firstIP, const QString &lastIP);

    // Turns one SDK discovery record into a bean and notifies the observers; the SDK calls it on its
    // discovery thread.
    static void discoveryCallback(void *record, void *userData);

    // Reads one discovery record; texts are bounded by their fields.
    static stDiscoveryBean beanFromRecord(const unsigned char *record);

    CSubject<stDiscoveryBean> m_oSubject;

private:
    CDevDiscovery();
    // Clears the SDK's discovery callback and cleans the SDK up.
    ~CDevDiscovery() override;
    static void destroyAtExit();
};
