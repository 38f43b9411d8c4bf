#pragma once

// What the advanced dialog needs of its OSD page: a channel's overlay contents and style beside a live
// view; a change of either is sent at once, a picture upload on request. The page derives from this
// class and registers with CAdvPageRegistry (AdvPageOSD).

#include "device/dev_deviceBean.h"
#include "device/dev_osdCap.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_shownFields.h"

#include <QString>
#include <QWidget>

#include <functional>

class CAdvOSDPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page (up to eight areas); the page keeps its own copies of the values.
    virtual bool initOSDCfg(qint64 devType, const CDevOsdCap &caps, const CDevOsdContent &content,
                            const CDevOsdStyle &style) = 0;
    // Writes the fields the page owns into the style; the others keep what they hold.
    virtual void getOSDStyleCfg(CDevOsdStyle *style) = 0;
    // Writes the contents the page shows, with the channel name the dialog shows, over the ones it was
    // filled with.
    virtual void getOSDContentCfg(CDevOsdContent *content, const QString &channelName) = 0;
    // The fields of the collected contents record that the page shows, which a batch sets on every
    // further device over the record that device holds. By default the area count and the eight areas.
    virtual CDevShownFields contentShownFields(const QByteArray &saved) const
    {
        return CDevOsdContent::fieldsWritten(saved);
    }
    // The picture typed on the page for upload.
    virtual QString getPicFilePath() const = 0;
    // Redraws the areas on the live view.
    virtual void updateVideoAreas() = 0;
    virtual void hideAlignment() = 0;
    virtual void setOSDEnabled(bool enabled) = 0;
    // Starts the live view; false, after "Failed to open media stream!", when it does not start.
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
    void sigStyleChanged();
    void sigContentChanged();
    void sigPicFileUpload();
    // The dialog raises it with 2 whenever the page is opened.
    void sigEventTypeChange(ulong type);
};
