/*
 * Runs the Qt meta-type registrations once per process; a thread that calls during the first run
 * waits until it has finished.
 */
#include "config/cfg_metaTypes.h"

#include "config/cfg_osdCsv.h"
#include "config/cfg_serverImport.h"
#include "device/dev_metaTypes.h"
#include "device/dev_shownFields.h"

#include <mutex>

void registerConfigMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerDeviceMetaTypes();
        // Qt looks a signal's argument up by the name written in its signature, so an alias needs
        // registering under its own spelling.
        qRegisterMetaType<ULONG>("ULONG");
        qRegisterMetaType<INT32>("INT32");
        qRegisterMetaType<void *>("VOID*");
        qRegisterMetaType<ORVEX_OSD_CONTENT_S>("ORVEX_OSD_CONTENT_S");
        // Qt's signature normalisation reduces const T& to T but keeps a plain T&, hence the
        // second name.
        qRegisterMetaType<ORVEX_OSD_CONTENT_S>("ORVEX_OSD_CONTENT_S&");
        qRegisterMetaType<ORVEX_OSD_CONTENT_STYLE_S>("ORVEX_OSD_CONTENT_STYLE_S");
        qRegisterMetaType<ORVEX_OSD_CONTENT_STYLE_S>("ORVEX_OSD_CONTENT_STYLE_S&");
        qRegisterMetaType<QMap<ULONG, QByteArray>>("QMap<ULONG,QByteArray>");
        qRegisterMetaType<QMap<quint32, QByteArray>>("QMap<quint32,QByteArray>");
        qRegisterMetaType<QMap<quint32, CDevShownFields>>("QMap<quint32,CDevShownFields>");
        qRegisterMetaType<tagServerCfgImport>("tagServerCfgImport");
        qRegisterMetaType<stOSDImportInfo>("stOSDImportInfo");
    });
}
