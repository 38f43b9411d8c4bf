#pragma once

// The start every page benchmark shares once its QApplication exists: the shared types, discovery, a
// database in the application folder, message boxes answered at once, and a generated simulated site.

#include "benchfleet.h"
#include "db/dbmanager.h"
#include "device/dev_discovery.h"
#include "device/dev_metaTypes.h"
#include "widgets/msgdlg.h"

#include <QDialog>

#include <cstdio>

// False, with the reason printed, when the database or the site could not be made.
inline bool startSimulatedSite(int devices, const char *firstIp)
{
    registerDeviceMetaTypes();
    CDevDiscovery::instance()->init();
    // A question would stop the run: every message box is answered at once.
    CMsgDlg::setExecHook([](CMsgDlg *) { return int(QDialog::Accepted); });
    if (CDbManager::InitDatabase() != 0) {
        std::fprintf(stderr, "database not created\n");
        return false;
    }
    if (!loadGeneratedFleet(devices, firstIp, 0)) {
        std::fprintf(stderr, "fleet not loaded\n");
        return false;
    }
    return true;
}
