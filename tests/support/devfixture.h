#pragma once

// A device as the device list page lists it, with every column filled, for the page's tests.

#include "device/dev_deviceBean.h"

#include <QString>

CUIDeviceBean makeListedDevice(qint64 id, const QString &ip, int port = 80, qint64 type = 1,
                               const QString &password = QStringLiteral("Admin123"));
