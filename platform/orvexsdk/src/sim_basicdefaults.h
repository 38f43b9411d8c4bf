#pragma once

// The basic settings a simulated device starts with: time zone and running clock, NTP, daylight
// saving, DNS, ports, network-passport service, SNMP, ONVIF mode, storage state and strategy, and the
// SD-card plan document. They are built when read, from the device's type and identity, and the fleet
// key "basic" (README) gives other values; a record written later wins over them. Nothing here is
// stored, so a fleet of 100,000 generated devices costs no memory for them.

#include "sim_fleet.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace orvexsim {

// Seconds the whole site's clocks run ahead of the host's (ORVEX_Sim_SetSiteClockAhead), and the site's
// present moment with them (seconds since 1970 UTC), on which every device clock builds.
void setSiteClockAhead(qint64 seconds);
qint64 siteNowSecs();

// The record the device answers for a basic-settings command (or ORVEX_SIM_RECORD_* number) it was
// never given; null for any other command. The clock (526) always answers the running clock.
QByteArray basicDefaultRecord(const SimDevice &dev, uint32_t command);

// The system-time record as the device answers it now: the zone and the other bytes as last set (or
// the default), the date and time its clock shows in that zone, daylight saving applied. A record
// set with a date that is not a valid one is answered as it was given.
QByteArray currentTimeRecord(const SimDevice &dev);

// The minutes the device's own daylight-saving rules (its record of command 260) put on a local
// standard time (a UTC value of the standard clock): the rules' offset while they are in force in
// that time's year, else 0.
int daylightSavingMinutes(const SimDevice &dev, const QDateTime &standard);

// The date and time the device's clock shows now in the zone its time settings name (as a UTC value),
// with its own daylight saving applied: the device keeps standard time and shows summer time.
QDateTime deviceLocalNow(const SimDevice &dev);

// Keeps a system-time record the device was given; a valid date and time, read as local standard
// time, set its clock.
void takeSystemTime(SimDevice &dev, const QByteArray &record);

// The HTTP API document of the path: the one the device holds, else its default (the SD-card plan),
// else an empty object.
QJsonObject httpDocument(const SimDevice &dev, const QString &path);

} // namespace orvexsim
