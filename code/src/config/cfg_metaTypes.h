#pragma once

// Registers the names that the pages, the dialogs and the configuration engine use in their signal
// signatures ("ULONG", "INT32", "VOID*", the beans, the OSD records, the server import record and the
// copy maps QMap<ULONG, QByteArray>), so that connections by signature resolve and queued signals copy
// their arguments. Safe to call again and from any thread.

#include "orvexsdk.h"

#include <QByteArray>
#include <QMap>
#include <QMetaType>

Q_DECLARE_METATYPE(ORVEX_OSD_CONTENT_S)
Q_DECLARE_METATYPE(ORVEX_OSD_CONTENT_STYLE_S)

void registerConfigMetaTypes();
