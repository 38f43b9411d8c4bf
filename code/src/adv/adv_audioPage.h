#pragma once

// What the advanced dialog needs of its audio page: a channel's audio input, gain, encoding format and
// sampling rate, saved with the dialog's Save. The page derives from this class and registers with
// CAdvPageRegistry (AdvPageAudio).

#include "orvexsdk.h"

#include <QWidget>

class CAdvAudioPage : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Fills the page; the page keeps its own copies of the records.
    virtual bool initAudioCfg(const ORVEX_AUDIO_CAP_S &caps, const ORVEX_AUDIO_CFG_S &audio) = 0;
    // Writes the page's values into the dialog's record (only the fields it owns).
    virtual void getAudioCfg(ORVEX_AUDIO_CFG_S *audio) = 0;
    virtual void setAudioGroupEnabled(bool enabled) = 0;
};
