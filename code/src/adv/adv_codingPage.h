#pragma once

// What the advanced dialog needs of its encoding page: the capture mode and the main, sub and third
// streams of a channel. The streams are saved with the dialog's Save; the capture mode at once, after
// the page has raised sigCaptureModeChanged(). The page derives from this class and registers with
// CAdvPageRegistry (AdvPageEncode).

#include "device/dev_captureMode.h"
#include "device/dev_encodeCap.h"
#include "device/dev_streamCfgList.h"

#include <QWidget>

class CAdvCodingPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page for a device of the type; the page keeps its own copies of the settings.
    virtual bool initEncodeCfg(qint64 devType, const CDevEncodeCap &caps, const CDevStreamCfgList &streams,
                               const CDevCaptureMode &captureMode) = 0;
    // Writes the streams into the dialog's list; with type 1 also the sub and third streams' switches.
    virtual void getEncodeCfg(CDevStreamCfgList *streams, qint64 devType) = 0;
    // Writes the capture mode chosen on the page, one of the capability's.
    virtual void getCaptureMode(CDevCaptureMode *captureMode, const CDevEncodeCap &caps) = 0;
    // The bit-rate types of the main, sub and third stream as last saved (-1: none recorded).
    virtual void setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType) = 0;
    virtual void setStreamGroupsEnabled(bool enabled) = 0;

signals:
    // The user has confirmed a change of the capture mode.
    void sigCaptureModeChanged();
};
