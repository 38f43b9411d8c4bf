/*
 * Keeps a mask as long as the page's record, sets bits in it for the fields shown, and uses it to
 * merge that record into another device's.
 */
#include "device/dev_shownFields.h"

#include <cstring>

CDevShownFields::CDevShownFields(const QByteArray &record)
    : m_record(record)
    , m_mask(record.size(), '\0')
{}

CDevShownFields &CDevShownFields::add(int offset, int room)
{
    // Subtracting room from the size avoids overflow in offset + room; with 10 bytes and room 4,
    // offset 6 is the last accepted.
    if (offset < 0 || room <= 0 || offset > m_mask.size() - room)
        return *this;
    std::memset(m_mask.data() + offset, 0xFF, size_t(room));
    return *this;
}

CDevShownFields &CDevShownFields::addInt32s(std::initializer_list<int> offsets)
{
    for (int offset : offsets)
        add(offset, int(sizeof(int32_t)));
    return *this;
}

CDevShownFields &CDevShownFields::addBits(int offset, uint32_t bits)
{
    if (offset < 0 || offset > m_mask.size() - int(sizeof(bits)))
        return *this;
    uint32_t marked = 0;
    // Copied bytewise because offset may be unaligned.
    std::memcpy(&marked, m_mask.constData() + offset, sizeof(marked));
    marked |= bits;
    std::memcpy(m_mask.data() + offset, &marked, sizeof(marked));
    return *this;
}

QByteArray CDevShownFields::over(const QByteArray &held) const
{
    QByteArray out = held.left(m_record.size());
    if (out.size() < m_record.size())
        out.append(QByteArray(m_record.size() - out.size(), '\0'));
    for (int i = 0; i < out.size(); ++i) {
        // With mask 0x0F, page byte 0xA5 and device byte 0x3C, the result is 0x35.
        const char mask = m_mask.at(i);
        if (mask)
            out[i] = char((m_record.at(i) & mask) | (out.at(i) & ~mask));
    }
    return out;
}

CDevShownFields CDevShownFields::followedBy(const CDevShownFields &other) const
{
    CDevShownFields both;
    // Record and mask have equal lengths, so joining both keeps the other's marks aligned.
    both.m_record = m_record + other.m_record;
    both.m_mask = m_mask + other.m_mask;
    return both;
}
