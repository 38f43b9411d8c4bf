#pragma once

// The steps of the program's start that do not need the main window: the high-DPI switch read before
// any application object exists, and the registration of the types that queued signals carry by name.

#include <QStringList>

// Reads [EnableHighDPI] EnableHighDPI from res/config.ini under the application folder, found without an
// application object, and makes that folder the working directory. A missing key is written as "1" and
// counts as on; "0" and text that is not a number count as off.
bool readHighDpiSwitch();

// Registers, in this order, the type names that queued cross-thread signals use ("ULONG", "CUIDeviceBean
// &", "QList <CUIDeviceBean> &", ...). Safe to call more than once.
void registerStartupMetaTypes();

// The names registerStartupMetaTypes passes, in its order, as Qt normalises them.
QStringList startupMetaTypeNames();
