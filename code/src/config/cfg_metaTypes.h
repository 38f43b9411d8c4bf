#pragma once

// Registers the names that the pages, the dialogs and the configuration engine use in their signal
// signatures ("ULONG", "INT32", "VOID*", the beans, the OSD records and QMap<ULONG, void*>), so that
// connections by signature resolve and queued signals copy their arguments. Safe to call again and
// from any thread.

#include "orvexsdk.h"

#include <QMap>
#include <QMetaType>

Q_DECLARE_METATYPE(ORVEX_OSD_CONTENT_S)
Q_DECLARE_METATYPE(ORVEX_OSD_CONTENT_STYLE_S)

void registerConfigMetaTypes();
