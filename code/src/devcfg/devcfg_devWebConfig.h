#pragma once

// A frameless dialog meant to show a device's own web configuration pages. This program carries no web
// engine: the web view is a plain widget, nothing creates the dialog, and when shown it waits under a
// busy overlay for a login notice that nothing sends, then reports "Not supported" and closes itself.

#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"

class QTimer;
class QVBoxLayout;
class WaitWidget;

class DevWebConfig : public DialogEx
{
    Q_OBJECT
public:
    // How long the dialog waits for the login notice.
    static constexpr int kCheckMs = 10000;

    DevWebConfig(const CUIDeviceBean &device, QWidget *parent = nullptr);
    ~DevWebConfig() override;

    // Test seam: the wait of dialogs made afterwards (kCheckMs when not set, or set to 0 or less).
    static void setCheckMs(int ms);

    const CUIDeviceBean &device() const { return m_oDevice; }
    QWidget *webView() const { return m_pWebView; }
    WaitWidget *waitWidget() const { return m_pWait; }
    QTimer *checkTimer() const { return m_pCheckTimer; }
    bool isLoginFinished() const { return m_bLoginFinished; }

public slots:
    void slotWebLoginFinished();
    void slotCheckTimerOut();
    void slotToCSMessage(int code, QString message);
    void slotSetUUID(int code, QString uuid);

private:
    void buildForm();

    QVBoxLayout *m_pLayout = nullptr;
    QWidget *m_pWebView = nullptr;
    CUIDeviceBean m_oDevice;
    WaitWidget *m_pWait = nullptr;
    QTimer *m_pCheckTimer = nullptr;
    bool m_bLoginFinished = false;
};
