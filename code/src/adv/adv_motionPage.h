#pragma once

// What the advanced dialog needs of its motion-detection page: areas or grid, alarm timing, arming
// schedule and, on recorders, trigger actions. A change of the detection areas is saved at once
// (sigAreaUIChanged), the rest with the dialog's Save. The page derives from this class and registers
// with CAdvPageRegistry (AdvPageMotion).

#include "device/dev_armingPlan.h"
#include "device/dev_deviceBean.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionInterval.h"
#include "device/dev_motionLink.h"
#include "device/dev_motionType.h"

#include <QWidget>

#include <functional>

class CAdvMotionPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page; the page keeps its own copies of the values.
    virtual bool initMotionCfg(qint64 devType, const CDevMotionType &mode, const CDevMotionAreas &areas,
                               const CDevMotionGrid &grid, const CDevMotionInterval &interval,
                               const CDevArmingPlan &plan, const CDevMotionLink &link) = 0;
    // Writes the six values, with the page's changes, into the dialog's (a null one is skipped).
    virtual void getMotionCfg(CDevMotionType *mode, CDevMotionAreas *areas, CDevMotionGrid *grid,
                              CDevMotionInterval *interval, CDevArmingPlan *plan, CDevMotionLink *link) = 0;
    virtual void setMotionCfgEnabled(bool enabled) = 0;
    // Whether the arming-schedule and the trigger-actions tab were shown since the page was last filled.
    // A tab never shown saves its record as read, and a batch leaves that record each further device's
    // own. A page that does not tell its tabs apart answers true.
    virtual bool planTabShown() const { return true; }
    virtual bool linkTabShown() const { return true; }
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
