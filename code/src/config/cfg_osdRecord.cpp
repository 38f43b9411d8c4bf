/*
 * Turns area and item numbers into byte positions in the OSD contents record. areaAt and itemAt do
 * not check their index, so it must stay below ORVEX_OSD_AREA_MAX or ORVEX_OSD_ITEM_MAX; areaCount
 * and itemCount give loop bounds that do.
 */
#include "config/cfg_osdRecord.h"

#include "config/cfg_taskUtil.h"

#include <cstring>

namespace OsdRecord {

uint8_t *areaAt(ORVEX_OSD_CONTENT_S &content, int area)
{
    return content.abyData + ORVEX_OSD_OFF_FIRST_AREA + size_t(area) * ORVEX_OSD_AREA_SIZE;
}

const uint8_t *areaAt(const ORVEX_OSD_CONTENT_S &content, int area)
{
    return content.abyData + ORVEX_OSD_OFF_FIRST_AREA + size_t(area) * ORVEX_OSD_AREA_SIZE;
}

uint8_t *itemAt(uint8_t *area, int item)
{
    return area + ORVEX_OSD_AREA_OFF_ITEMS + size_t(item) * ORVEX_OSD_ITEM_SIZE;
}

const uint8_t *itemAt(const uint8_t *area, int item)
{
    return area + ORVEX_OSD_AREA_OFF_ITEMS + size_t(item) * ORVEX_OSD_ITEM_SIZE;
}

int clampCount(int32_t count, int room)
{
    // With room 4, a count of -1 gives 0 and 9 gives 4.
    return count < 0 ? 0 : (count > room ? room : int(count));
}

int areaCount(const ORVEX_OSD_CONTENT_S &content)
{
    return clampCount(cfgtask::int32At(content.abyData), ORVEX_OSD_AREA_MAX);
}

int itemCount(const uint8_t *area)
{
    return clampCount(cfgtask::int32At(area + ORVEX_OSD_AREA_OFF_ITEM_COUNT), ORVEX_OSD_ITEM_MAX);
}

QByteArray boundedUtf8(const QString &text, int max)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= max)
        return bytes;
    // Byte n is the first one dropped. With max 4, "abc" and a two-byte character, n steps from 4
    // to 3 and the whole character goes.
    int n = max;
    // Step back over continuation bytes so that the cut falls on a character's first byte.
    while (n > 0 && (uchar(bytes.at(n)) & 0xC0) == 0x80)
        --n;
    return bytes.left(n);
}

QString itemText(const uint8_t *item)
{
    const char *text = reinterpret_cast<const char *>(item + 4);
    // A text that fills its field may have no NUL, so strnlen stops at the field's end.
    return QString::fromUtf8(text, int(strnlen(text, ORVEX_OSD_ITEM_TEXT_LEN)));
}

void setItemText(uint8_t *item, const QString &text)
{
    const QByteArray bytes = boundedUtf8(text, kMaxTextBytes);
    // Clears what a longer old text left and supplies the NUL.
    std::memset(item + 4, 0, ORVEX_OSD_ITEM_TEXT_LEN);
    std::memcpy(item + 4, bytes.constData(), size_t(bytes.size()));
}

} // namespace OsdRecord
