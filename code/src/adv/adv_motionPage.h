#pragma once

// What the advanced dialog needs of its motion-detection page: areas or grid, alarm timing, arming
// schedule and, on recorders, trigger actions. A change of the detection areas is saved at once
// (sigAreaUIChanged), the rest with the dialog's Save. The page derives from this class and registers
// with CAdvPageRegistry (AdvPageMotion).

#include "device/dev_deviceBean.h"

#include "orvexsdk.h"

#include <QWidget>

#include <functional>

class CAdvMotionPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page; the page keeps its own copies of the records.
    virtual bool initMotionCfg(qint64 devType, const ORVEX_MOTION_TYPE_S &mode, const ORVEX_MOTION_AREA_LIST_S &areas,
                               const ORVEX_MOTION_GRID_S &grid, const ORVEX_MOTION_INTERVAL_S &interval,
                               const ORVEX_ARMING_PLAN_S &plan, const ORVEX_MOTION_LINK_S &link) = 0;
    // Writes the six records, with the page's values, into the dialog's records.
    virtual void getMotionCfg(ORVEX_MOTION_TYPE_S *mode, ORVEX_MOTION_AREA_LIST_S *areas, ORVEX_MOTION_GRID_S *grid,
                              ORVEX_MOTION_INTERVAL_S *interval, ORVEX_ARMING_PLAN_S *plan,
                              ORVEX_MOTION_LINK_S *link) = 0;
    virtual void setMotionCfgEnabled(bool enabled) = 0;
    // Keeps the device and starts the live view of the area tab; false when it does not start.
    virtual bool startRealPlay(const CUIDeviceBean &device) = 0;
    // The same with the stream opened off the window thread where the page can: done(started) runs
    // once it is known (after the page's message when it did not start), never after the page is gone.
    // Without an override, the blocking start answers at once.
    virtual void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
    {
        done(startRealPlay(device));
    }

signals:
    void sigAreaUIChanged();
    // The dialog raises it with 4 whenever the page is opened.
    void sigEventTypeChange(ulong type);
};
