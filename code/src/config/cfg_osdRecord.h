#pragma once

// The OSD contents record (ORVEX_OSD_CONTENT_S) by the offsets of orvexsdk_advcfg.h: its area entries,
// their item slots, and the bounded counts and texts in them. The OSD files of the engine and the OSD
// page read and write the record through these, so the layout is known in one place.

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace OsdRecord {

// Bytes of an item's text without its NUL.
constexpr int kMaxTextBytes = ORVEX_OSD_ITEM_TEXT_LEN - 1;

// Area entry n (0 to ORVEX_OSD_AREA_MAX - 1) and its item slot k (0 to ORVEX_OSD_ITEM_MAX - 1).
uint8_t *areaAt(ORVEX_OSD_CONTENT_S &content, int area);
const uint8_t *areaAt(const ORVEX_OSD_CONTENT_S &content, int area);
uint8_t *itemAt(uint8_t *area, int item);
const uint8_t *itemAt(const uint8_t *area, int item);

// A count read from a device record, clamped to the room the record has.
int clampCount(int32_t count, int room);
// The record's area count and an entry's item count, clamped to their room.
int areaCount(const ORVEX_OSD_CONTENT_S &content);
int itemCount(const uint8_t *area);

// The UTF-8 bytes of a text cut to at most max bytes, never inside a character.
QByteArray boundedUtf8(const QString &text, int max);

// An item's text, read no further than its field; and written cut to kMaxTextBytes with its NUL.
QString itemText(const uint8_t *item);
void setItemText(uint8_t *item, const QString &text);

} // namespace OsdRecord
