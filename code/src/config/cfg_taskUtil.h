#pragma once

// Small helpers shared by the job files of the configuration engine: the engine's log form, and
// reading and writing the fixed fields of the device SDK's byte records with a bound.

#include "common/vx_logThread.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

// The engine's lines, with the file and line that wrote them.
#define CFG_LOG(level, text) VX_LOG((level), text)

namespace cfgtask {

constexpr int kLogInfo = 2;
constexpr int kLogError = 4;

inline int32_t int32At(const void *at)
{
    int32_t v = 0;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

inline void putInt32(void *at, int32_t v)
{
    std::memcpy(at, &v, sizeof(v));
}

// Writes the bytes and their terminator into a field of room bytes; false (field untouched) when
// they do not fit, so that a value is never cut silently.
inline bool putField(void *field, size_t room, const QByteArray &bytes)
{
    if (room == 0 || size_t(bytes.size()) >= room)
        return false;
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    static_cast<char *>(field)[bytes.size()] = '\0';
    return true;
}

} // namespace cfgtask
