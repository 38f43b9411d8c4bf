#pragma once

// Pages take and give typed device settings; tests that lay a record out byte by byte hand it to a page
// as the value it reads as and look at what the page gives back as the record it becomes.

#include "adv/adv_records.h"

#include <QByteArray>

#include <cstring>

// The typed value of a record.
template<class TValue, class TRecord> TValue valueOf(const TRecord &record)
{
    return TValue::fromRecord(recordBytes(record));
}

// Writes the value's record over the record.
template<class TValue, class TRecord> void copyInto(const TValue &value, TRecord &record)
{
    const QByteArray bytes = value.toRecord();
    std::memcpy(record.abyData, bytes.constData(), qMin(sizeof(record.abyData), size_t(bytes.size())));
}

// The 32-bit field at the offset of the record a value becomes; 0 outside it.
template<class TValue> int32_t fieldOf(const TValue &value, int offset)
{
    const QByteArray bytes = value.toRecord();
    int32_t field = 0;
    if (offset >= 0 && offset + 4 <= bytes.size())
        std::memcpy(&field, bytes.constData() + offset, sizeof(field));
    return field;
}
