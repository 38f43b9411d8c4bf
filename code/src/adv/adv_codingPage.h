#pragma once

// What the advanced dialog needs of its encoding page: the capture mode and the main, sub and third
// streams of a channel. The streams are saved with the dialog's Save; the capture mode at once, after
// the page has raised sigCaptureModeChanged(). The page derives from this class and registers with
// CAdvPageRegistry (AdvPageEncode).

#include "orvexsdk.h"

#include <QWidget>

class CAdvCodingPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page for a device of the type; the page keeps its own copies of the records.
    virtual bool initEncodeCfg(qint64 devType, const ORVEX_VIDEO_ENCODE_CAP_S &caps,
                               const ORVEX_VIDEO_STREAM_CFG_LIST_S &streams,
                               const ORVEX_VIDEO_CAPTURE_MODE_S &captureMode) = 0;
    // Writes the streams into the dialog's record; with type 1 also the sub and third streams' switches.
    virtual void getEncodeCfg(ORVEX_VIDEO_STREAM_CFG_LIST_S *streams, qint64 devType) = 0;
    // Writes the capture mode chosen on the page.
    virtual void getCaptureMode(ORVEX_VIDEO_CAPTURE_MODE_S *captureMode, const ORVEX_VIDEO_ENCODE_CAP_S &caps) = 0;
    // The bit-rate types of the main, sub and third stream as last saved (-1: none recorded).
    virtual void setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType) = 0;
    virtual void setStreamGroupsEnabled(bool enabled) = 0;

signals:
    // The user has confirmed a change of the capture mode.
    void sigCaptureModeChanged();
};
