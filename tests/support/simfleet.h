#pragma once

// The default fleet the program ships (res/simfleet.json of the resources folder) as tests use it:
// without latency, discovery delay, HTTP serving or per-device latencies, so that tests run side by side.

#include <QByteArray>
#include <QJsonObject>

QJsonObject shippedSimFleet();
QByteArray shippedFleetForTest();

// A test's own fleet document whose devices name the shipped fleet's record sets, with those sets added.
QByteArray withShippedRecordSets(const QByteArray &fleetJson);
