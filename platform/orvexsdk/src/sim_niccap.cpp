#include "sim_niccap.h"

#include "orvexsdk.h"

#include <QJsonArray>
#include <QVector>

namespace orvexsim {

namespace {

// Operating modes: 0 auto-negotiation, 1/2 10M full/half duplex, 3/4 100M full/half, 5 1000M full,
// 8 1000M auto-negotiation, 20 Wi-Fi.
QVector<int> modesOfType(int32_t type)
{
    switch (type) {
    case 1:
    case 3:
        return {0, 3, 4, 1, 2};
    case 2: // speed domes carry a gigabit port
        return {0, 5, 3, 4, 1, 2};
    case 4:
    case 5:
        return {0, 3, 4};
    case 6: // indoor stations also join the flat's wireless network
        return {0, 3, 4, 20};
    case 101:
    case 102:
    case 103:
    case 201:
    case 202:
    case 301:
        return {0, 8, 5, 3};
    default:
        return {0};
    }
}

} // namespace

QByteArray nicCapabilityRecord(const SimDevice &dev)
{
    QVector<int> modes;
    const QJsonArray given = dev.basic.value(QLatin1String("nicModes")).toArray();
    for (const QJsonValue &v : given)
        modes.append(v.toInt());
    if (given.isEmpty())
        modes = modesOfType(dev.type);
    if (!modes.contains(dev.workMode))
        modes.append(dev.workMode);
    QByteArray rec(ORVEX_CAPABILITY_NIC_SIZE, '\0');
    auto *p = reinterpret_cast<uint8_t *>(rec.data());
    const int count = qMin(modes.size(), ORVEX_NIC_CAP_MODE_MAX);
    putInt32(p + ORVEX_NIC_CAP_OFF_COUNT, count);
    for (int i = 0; i < count; ++i)
        putInt32(p + ORVEX_NIC_CAP_OFF_MODES + 4 * i, modes.at(i));
    return rec;
}

} // namespace orvexsim
