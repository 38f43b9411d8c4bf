#pragma once

// What the advanced dialog needs of its audio page: a channel's audio input, gain, encoding format and
// sampling rate, saved with the dialog's Save. The page derives from this class and registers with
// CAdvPageRegistry (AdvPageAudio).

#include "device/dev_audioCap.h"
#include "device/dev_audioCfg.h"

#include <QWidget>

class CAdvAudioPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page; the page keeps its own copies of the settings.
    virtual bool initAudioCfg(const CDevAudioCap &caps, const CDevAudioCfg &audio) = 0;
    // Writes the page's four settings into the dialog's (the rest of its record stays as read).
    virtual void getAudioCfg(CDevAudioCfg *audio) = 0;
    virtual void setAudioGroupEnabled(bool enabled) = 0;
};
