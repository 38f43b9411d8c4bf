#pragma once

// The "Preview Live Video" dialog: one device's live picture in a live video widget that offers no
// full screen and no editing. The device list page creates it, starts the stream and runs it modally
// only when the stream plays; deleting the dialog stops the stream.

#include "widgets/dialogex.h"

class CUIDeviceBean;
class CVideoWidget;

class CLivePreviewDlg : public DialogEx
{
    Q_OBJECT
public:
    explicit CLivePreviewDlg(QWidget *parent = nullptr);
    ~CLivePreviewDlg() override;

    // Plays the device; a device with several channels always starts on channel 1 (written into the
    // caller's record). When the stream cannot be opened it shows the error box and returns false.
    bool startRealPlay(CUIDeviceBean &device);
    bool stopRealPlay();

    CVideoWidget *videoWidget() const;

private:
    struct Form;
    Form *m_pForm;
};
