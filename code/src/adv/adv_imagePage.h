#pragma once

// What the advanced dialog needs of its image page: the page shows a channel's picture, exposure,
// smart illumination, white balance and scene settings beside a live view, and raises one change
// signal per group, on which the dialog collects that group's record and sends it at once. The page
// itself derives from this class and registers with CAdvPageRegistry (AdvPageImage).

#include "device/dev_deviceBean.h"
#include "device/dev_exposure.h"
#include "device/dev_illumination.h"
#include "device/dev_imageCaps.h"
#include "device/dev_imageEnhance.h"
#include "device/dev_sceneBlock.h"
#include "device/dev_whiteBalance.h"

#include <QList>
#include <QWidget>

#include <functional>

class CAdvImagePage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page from the settings read; the page keeps its own copies of the capability and the
    // scene block.
    virtual bool initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance, const CDevIllumination &lamp,
                              const CDevExposure &exposure, const CDevWhiteBalance &whiteBalance,
                              const CDevSceneBlock &scenes) = 0;
    // Each writes the page's current values into the dialog's value (only the fields the page owns).
    virtual bool getImageEnhanceCfg(CDevImageEnhance *enhance) = 0;
    virtual bool getExposureCfg(CDevExposure *exposure) = 0;
    virtual bool getLampCtrlCfg(CDevIllumination *lamp) = 0;
    virtual bool getWhiteBalanceCfg(CDevWhiteBalance *whiteBalance) = 0;
    // Writes the block to send, with its step list.
    virtual void getSceneCfg(CDevSceneBlock *scenes) = 0;

    // The fields of each collected record that the page shows as it stands (the controls on show for the
    // channel's kind, its capability and the modes chosen, with a value chosen in them), which a batch
    // sets on every further device over the record that device holds. By default every field the
    // collect writes.
    virtual CDevShownFields enhanceShownFields(const QByteArray &saved) const
    {
        return CDevImageEnhance::fieldsWritten(saved);
    }
    virtual CDevShownFields exposureShownFields(const QByteArray &saved) const
    {
        return CDevExposure::fieldsWritten(saved);
    }
    virtual CDevShownFields lampShownFields(const QByteArray &saved) const
    {
        return CDevIllumination::fieldsWritten(saved);
    }
    virtual CDevShownFields whiteBalanceShownFields(const QByteArray &saved) const
    {
        return CDevWhiteBalance::fieldsWritten(saved);
    }

    // Enables the controls; disabling also hides the minimum and maximum shutter and gain.
    virtual void setImageCfgEnabled(bool enabled) = 0;
    virtual void setSceneSupported(bool supported) = 0;
    // Access type of the selected recorder channel (1 or 2; 0 for a camera).
    virtual void setChannelAccessType(qint64 accessType) = 0;
    // Whether the channel's exposure and white balance travel over the device HTTP API.
    virtual void setHttpApiFlag(bool httpApi) = 0;
    virtual void hideDenoise3D() = 0;
    // Recorder channels take the compact layout, every other device the full one.
    virtual void setCompactLayout() = 0;
    virtual void setFullLayout() = 0;
    // The devices the dialog configures (two or more make a batch).
    virtual void setDevList(const QList<CUIDeviceBean> &devices) = 0;

    // Starts the live view of the device's channel; false, after the page's own message, when it
    // does not start.
    virtual bool startRealPlay(const CUIDeviceBean &device) = 0;
    // The same with the stream opened off the window thread where the page can: done(started) runs
    // once it is known (after the page's message when it did not start), never after the page is gone.
    // Without an override, the blocking start answers at once.
    virtual void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done)
    {
        done(startRealPlay(device));
    }
    virtual void stopRealPlay() = 0;

signals:
    void sigSceneChanged();
    void sigCfgChanged(); // image enhancement
    void sigExposCfgChanged();
    void sigSmartLightCfgChanged();
    void sigWhiteCfgChanged();
    void sigFullScreen();
    void sigNormalScreen();
    // The dialog raises it with 0 whenever the page is opened; the page connects it to its live view.
    void sigEventTypeChange(ulong type);
};
