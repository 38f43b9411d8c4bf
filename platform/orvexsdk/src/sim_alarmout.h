#pragma once

// Alarm outputs of the simulated devices, listed by the channel search calls (ORVEX_FindDevChnList
// with kind 2, ORVEX_FindNextDevChn, ORVEX_FindCloseDevChn).

#include "sim_fleet.h"

#include <QJsonValue>
#include <QVector>

namespace orvexsim {

// The device's alarm output ids (device number x 100 + output number; device number 0 is the device
// itself, a recorder's channel otherwise): the fleet's "alarmOutputs" (a list of ids, or
// {"own": n, "perChannel": m}), else by the device's class.
QVector<int32_t> alarmOutputIds(const SimDevice &dev);
// Checks a fleet's "alarmOutputs" value; false with a reason for one that cannot be read.
bool checkAlarmOutputs(const QJsonValue &value, QString *reason);

} // namespace orvexsim
