#include "sim_osd.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "sim_advcaps.h"

#include <algorithm>
#include <cstring>

namespace orvexsim {

namespace {

// Content types of the item slots.
constexpr int32_t kCustomText = 1;
constexpr int32_t kDateTime = 2;
constexpr int32_t kName = 12;

int32_t int32At(const QByteArray &record, int offset)
{
    int32_t v = 0;
    std::memcpy(&v, record.constData() + offset, sizeof(v));
    return v;
}

bool isRecorderChannel(const SimDevice &dev)
{
    return dev.type >= 101 && dev.type <= 103;
}

// The text a channel's custom area shows: the recorder channel's name, else the device's, cut to the
// 67 bytes an item holds without splitting a character.
QByteArray areaText(const SimDevice &dev, int32_t channel)
{
    QString text = dev.name;
    if (isRecorderChannel(dev)) {
        const auto it = std::find_if(dev.channels.begin(), dev.channels.end(),
                                     [channel](const SimChannel &ch) { return ch.id == channel; });
        text = it != dev.channels.end() ? it->name : QString();
    }
    QByteArray bytes = text.toUtf8();
    int n = std::min(int(bytes.size()), ORVEX_OSD_ITEM_TEXT_LEN - 1);
    while (n > 0 && n < bytes.size() && (uchar(bytes.at(n)) & 0xC0) == 0x80)
        --n;
    return bytes.left(n);
}

QByteArray contentRecord(const SimDevice &dev, int32_t channel, int areas)
{
    QByteArray record(ORVEX_OSD_CONTENT_SIZE, '\0');
    uint8_t *data = reinterpret_cast<uint8_t *>(record.data());
    const bool recorder = isRecorderChannel(dev);
    putInt32(data, areas);
    for (int n = 0; n < areas; ++n) {
        uint8_t *area = data + ORVEX_OSD_OFF_FIRST_AREA + n * ORVEX_OSD_AREA_SIZE;
        putInt32(area + ORVEX_OSD_AREA_OFF_INDEX, n);
        // A camera stacks up to eight lines in an area; a recorder channel shows one item per area.
        putInt32(area + ORVEX_OSD_AREA_OFF_ITEM_COUNT, recorder ? 1 : ORVEX_OSD_ITEM_MAX);
        // Free areas wait down the left edge.
        putInt32(area + ORVEX_OSD_AREA_OFF_X, 200);
        putInt32(area + ORVEX_OSD_AREA_OFF_Y, 300 + 1000 * n);
    }
    if (areas < 2)
        return record;
    uint8_t *first = data + ORVEX_OSD_OFF_FIRST_AREA;
    uint8_t *second = first + ORVEX_OSD_AREA_SIZE;
    // Date and time at the top left; the name at the bottom right.
    uint8_t *dateArea = recorder ? second : first;
    uint8_t *nameArea = recorder ? first : second;
    putInt32(dateArea + ORVEX_OSD_AREA_OFF_ENABLE, 1);
    putInt32(dateArea + ORVEX_OSD_AREA_OFF_X, 200);
    putInt32(dateArea + ORVEX_OSD_AREA_OFF_Y, 300);
    putInt32(dateArea + ORVEX_OSD_AREA_OFF_ITEMS, kDateTime);
    const QByteArray text = areaText(dev, channel);
    putInt32(nameArea + ORVEX_OSD_AREA_OFF_X, 6800);
    putInt32(nameArea + ORVEX_OSD_AREA_OFF_Y, 9000);
    putInt32(nameArea + ORVEX_OSD_AREA_OFF_ITEMS, recorder ? kName : kCustomText);
    std::memcpy(nameArea + ORVEX_OSD_AREA_OFF_ITEMS + 4, text.constData(), size_t(text.size()));
    putInt32(nameArea + ORVEX_OSD_AREA_OFF_ENABLE, text.isEmpty() ? 0 : 1);
    return record;
}

QByteArray styleRecord(const SimDevice &dev, const QByteArray &cap)
{
    QByteArray record(ORVEX_OSD_STYLE_SIZE, '\0');
    uint8_t *data = reinterpret_cast<uint8_t *>(record.data());
    putInt32(data + ORVEX_OSD_STYLE_OFF_EFFECT, 3);
    putInt32(data + ORVEX_OSD_STYLE_OFF_FONT_SIZE, 2);
    putInt32(data + ORVEX_OSD_STYLE_OFF_FONT_COLOR, 0xFFFFFF);
    // The first date and time formats the channel offers.
    if (int32At(cap, ORVEX_OSDCAP_OFF_DATE_FORMAT_COUNT) > 0)
        putInt32(data + ORVEX_OSD_STYLE_OFF_DATE_FORMAT, int32At(cap, ORVEX_OSDCAP_OFF_DATE_FORMATS));
    if (int32At(cap, ORVEX_OSDCAP_OFF_TIME_FORMAT_COUNT) > 0)
        putInt32(data + ORVEX_OSD_STYLE_OFF_TIME_FORMAT, int32At(cap, ORVEX_OSDCAP_OFF_TIME_FORMATS));
    // The name area sits at the right edge and is aligned to it.
    putInt32(data + ORVEX_OSD_STYLE_OFF_ALIGN + (isRecorderChannel(dev) ? 0 : 4), 1);
    putInt32(data + ORVEX_OSD_STYLE_OFF_MIN_MARGIN, 1);
    return record;
}

} // namespace

QByteArray osdDefaultRecord(const SimDevice &dev, int32_t channel, uint32_t command)
{
    if (command != ORVEX_GET_OSD_CONTENT && command != ORVEX_GET_OSD_STYLE)
        return QByteArray();
    const QByteArray cap = advCapabilityRecord(dev, channel, ORVEX_CAPABILITY_OSD);
    const int areas = cap.size() >= ORVEX_CAPABILITY_OSD_SIZE && int32At(cap, ORVEX_OSDCAP_OFF_SUPPORT) != 0
                          ? std::clamp(int32At(cap, ORVEX_OSDCAP_OFF_AREA_COUNT), 0, ORVEX_OSD_AREA_MAX)
                          : 0;
    if (areas == 0)
        return QByteArray(int(command == ORVEX_GET_OSD_CONTENT ? ORVEX_OSD_CONTENT_SIZE : ORVEX_OSD_STYLE_SIZE), '\0');
    return command == ORVEX_GET_OSD_CONTENT ? contentRecord(dev, channel, areas) : styleRecord(dev, cap);
}

} // namespace orvexsim
