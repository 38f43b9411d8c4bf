#pragma once

// What names a companion app and its state across the apps page: the app numbers (0 Ostrel, 2 Dormak64,
// 3 Trevane with downloads; 4 Skellan and 5 Plovia shown only) and the state numbers the catalogue
// reports (0 Download, 1 Upgrade, 2 Open, 4 Error), the state 3 the page sets after a download, and the
// state of a catalogue whose service host is not configured.

#include <QString>

enum AppNumber : quint32
{
    APP_OSTREL = 0,
    APP_DORMAK64 = 2,
    APP_TREVANE = 3,
    APP_SKELLAN = 4,
    APP_PLOVIA = 5,
    APP_NONE = 0xFFFFFFFFu
};

enum AppState : quint32
{
    APP_STATE_DOWNLOAD = 0,
    APP_STATE_UPGRADE = 1,
    APP_STATE_OPEN = 2,
    APP_STATE_INSTALL = 3,
    APP_STATE_ERROR = 4,
    // No catalogue host is configured: nothing is asked of any service.
    APP_STATE_UNAVAILABLE = 5,
    APP_STATE_NONE = 0xFFFFFFFFu
};

// True for the apps with a download (0, 2, 3).
inline bool isDownloadApp(quint32 app)
{
    return app == APP_OSTREL || app == APP_DORMAK64 || app == APP_TREVANE;
}

// The name of a state as the cards and the style sheet use it: "Download", "Upgrade", "Open", "Install",
// "Error", "Unavailable"; empty for other numbers.
QString appStateName(quint32 state);
