#pragma once

// Encoding streams of the simulated devices, as command 122 reads them: the record of up to 16 streams
// (count at 0, 60-byte entries from 4). A device's streams come from the fleet ("streams"); a device
// with video and none given gets a main stream chosen by its serial number from a few common camera
// profiles, and a D1 sub stream.

#include "sim_fleet.h"

#include <QByteArray>

#include <cstdint>

namespace orvexsim {

// The stream record of the device's channel; zeros for devices without video.
QByteArray streamCfgRecord(const SimDevice &dev, int32_t channel);

// The stream record a device holds after a write of command 123 over the record it held. A write of a
// whole list (as many entries as the device holds, or more) replaces the list, as a camera's save sends it.
// A write of fewer entries changes only the streams it names, known by their stream type (and, for main
// streams, their main-stream kind), and every other stream keeps its settings: a recorder's channel is
// written one stream a call.
QByteArray mergeStreamWrite(const QByteArray &held, const QByteArray &written);

// Reads the fleet's "streams" entry of a device; answers false with a reason when an entry is bad.
bool parseStreams(const QJsonObject &device, QVector<SimStream> &streams, QString *error);

} // namespace orvexsim
