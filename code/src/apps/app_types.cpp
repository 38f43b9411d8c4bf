/*
 * Maps state numbers to fixed, untranslated names, which serve as lookup keys rather than display
 * text; APP_STATE_NONE falls to the default and gives an empty string.
 */
#include "apps/app_types.h"

QString appStateName(quint32 state)
{
    switch (state) {
    case APP_STATE_DOWNLOAD:
        return QStringLiteral("Download");
    case APP_STATE_UPGRADE:
        return QStringLiteral("Upgrade");
    case APP_STATE_OPEN:
        return QStringLiteral("Open");
    case APP_STATE_INSTALL:
        return QStringLiteral("Install");
    case APP_STATE_ERROR:
        return QStringLiteral("Error");
    case APP_STATE_UNAVAILABLE:
        return QStringLiteral("Unavailable");
    default:
        return QString();
    }
}
