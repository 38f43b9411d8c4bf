/*
 * Supplies the live view tests with a simulated fleet, logged-in devices and a rough measure of
 * picture content. The fleet must be loaded before a device is asked for, because the login runs
 * against it.
 */
#include "support/livefixture.h"

#include "device/common_devfunc.h"
#include "support/enginefixture.h"

#include <QImage>
#include <QSet>

bool loadLiveFleet()
{
    return loadSimFleet(QByteArrayLiteral(R"({
  "defaults": {"user": "admin", "password": "123456"},
  "devices": [
    {"ip": "127.0.1.10", "type": 1, "name": "Front door"},
    {"ip": "127.0.1.20", "type": 101, "name": "Yard recorder", "channelCount": 3,
     "channels": [{"id": 1, "name": "Gate"}, {"id": 2}, {"id": 3, "online": false}]},
    {"ip": "127.0.1.40", "type": 1, "name": "Stuck camera", "faults": {"failCalls": ["ORVEX_StopRealPlay"]}},
    {"ip": "127.0.1.50", "type": 1, "name": "Far camera", "faults": {"latencyMs": 400}}
  ]
})"));
}

CUIDeviceBean liveDevice(const QString &ip, qint64 channel, qint64 channelCount)
{
    CUIDeviceBean bean = simDevice(ip);
    bean.m_lChannelId = channel;
    bean.m_lChannelNum = channelCount;
    // A refused login still returns the bean, with a null handle for the caller to check.
    bean.m_lpUserID = devLogin(bean);
    return bean;
}

int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    // Every second row and column is enough to tell a plain picture from a pattern, at a quarter
    // of the reads.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
