#pragma once

// Opens a device's own web configuration page in the desktop's default browser. A page owns one,
// moves it to a QThread of its own and sends it the device with a queued signal; the worker answers
// sigOpenFinish() after every request. Only a well-formed IPv4 address and a port of 1 to 65535 are
// opened, as a URL built from its parts; anything else is refused and logged.

#include <QObject>
#include <QUrl>

#include <functional>

class CUIDeviceBean;

class CRemoteCfgThread : public QObject
{
    Q_OBJECT
public:
    using UrlOpener = std::function<bool(const QUrl &)>;

    CRemoteCfgThread();

    // Replaces the call that opens a URL (QDesktopServices::openUrl); tests answer here. An empty
    // function restores the desktop services.
    static void setUrlOpener(UrlOpener opener);

    // The device's web address: http, its IPv4 address and, for a device listed by the management
    // server (type 861), its web port, else its login port. An invalid QUrl when either is refused.
    static QUrl deviceWebUrl(const CUIDeviceBean &oBean);

public slots:
    void devRecoteCfgSlot(CUIDeviceBean &oBean);

signals:
    void sigOpenFinish();
};
