#pragma once

// What the tests of the live view share: simulated devices with live video (a camera, a recorder with a
// named, a plain and an offline channel, a camera that refuses to stop its stream and a far one), devices logged
// in through the program's own login, and a measure of how much a picture shows. The camera at 127.0.1.50
// answers every call 400 ms late.

#include "device/dev_deviceBean.h"

#include <QString>

class QImage;

// Loads the live-view fleet into the stand-in SDK; true when it took it.
bool loadLiveFleet();

// The device at the address, logged in (its handle in m_lpUserID), playing the given channel number.
CUIDeviceBean liveDevice(const QString &ip, qint64 channel = -1, qint64 channelCount = 0);

// Distinct colours among the pixels of the image: 1 for a plain picture, many for a test pattern.
int distinctColours(const QImage &image);
