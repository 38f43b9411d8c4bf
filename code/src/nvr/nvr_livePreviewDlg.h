#pragma once

// The "Preview Live Video" dialog: one device's live picture in a live video widget that offers no
// full screen and no editing. The device list page creates it, starts the stream (off the window
// thread) and runs it modally only when the stream plays; deleting the dialog stops the stream.

#include "widgets/dialogex.h"

#include <functional>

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
    // The same with the stream opened off the window thread: returns at once; done(played) runs later
    // from the event loop (after the error box when the stream failed) and leaves deleting the dialog to
    // a later call. A dialog deleted before that never calls done, and the stream opened for it is
    // stopped.
    void startRealPlay(CUIDeviceBean &device, std::function<void(bool)> done);
    bool stopRealPlay();

    CVideoWidget *videoWidget() const;

private:
    void showOpenFailure();

    struct Form;
    Form *m_pForm;
    std::function<void(bool)> m_onStarted;
};
