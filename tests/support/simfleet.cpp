/*
 * Reads the shipped fleet, takes out what slows or ties up a test, and hands it on as an object,
 * as text, or as a source of record sets for other fleets.
 */
#include "support/simfleet.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

QJsonObject shippedSimFleet()
{
    QFile file(qEnvironmentVariable("VANTIX_RESOURCES_DIR") + QStringLiteral("/res/simfleet.json"));
    // An unreadable file gives an empty object, which shippedFleetForTest() turns into empty
    // bytes.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    QJsonObject settings = root.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("latencyMs"), 0);
    settings.insert(QStringLiteral("discoveryDelayMs"), 0);
    settings.insert(QStringLiteral("serveHttp"), false);
    root.insert(QStringLiteral("settings"), settings);
    QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
    for (int i = 0; i < devices.size(); ++i) {
        // Both d and faults are copies, so each is written back; other faults of the device stay.
        QJsonObject d = devices.at(i).toObject();
        QJsonObject faults = d.value(QStringLiteral("faults")).toObject();
        faults.remove(QStringLiteral("latencyMs"));
        faults.remove(QStringLiteral("timeoutMs"));
        d.insert(QStringLiteral("faults"), faults);
        devices[i] = d;
    }
    root.insert(QStringLiteral("devices"), devices);
    return root;
}

QByteArray shippedFleetForTest()
{
    const QJsonObject root = shippedSimFleet();
    return root.isEmpty() ? QByteArray() : QJsonDocument(root).toJson();
}

QByteArray withShippedRecordSets(const QByteArray &fleetJson)
{
    QJsonObject root = QJsonDocument::fromJson(fleetJson).object();
    // Replaces any sets the document already had; devices and settings remain the test's own.
    root.insert(QStringLiteral("recordSets"), shippedSimFleet().value(QStringLiteral("recordSets")));
    return QJsonDocument(root).toJson();
}
