// The device list page's address-change share: the batch network-address dialog, the modify-IP list
// import and export, and the address results written back into the page.

#include "devlist/basic_mainWgt.h"

void CBasicMainWgt::setupMdfIpCommands() {}
