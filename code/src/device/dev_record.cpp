/*
 * Holds a device record as a byte block and gives bounds-checked access to fields by offset. The
 * field methods test their range through holds, while the read methods pass the whole block to an
 * SDK call that fills it directly. Integers are copied in the host's byte order.
 */
#include "device/dev_record.h"

#include "common/vx_logThread.h"

#include "orvexsdk.h"

#include <cstring>

CDevRecord::CDevRecord(int size)
    : m_data(qMax(size, 0), '\0')
{}

CDevRecord CDevRecord::fromBytes(const QByteArray &bytes, int size)
{
    CDevRecord record(size);
    // Copies the shorter of the two lengths: six bytes into a record of four lose the last two,
    // and two bytes leave two zeros.
    std::memcpy(record.m_data.data(), bytes.constData(), size_t(qMin(bytes.size(), record.size())));
    return record;
}

void CDevRecord::clear()
{
    m_data.fill('\0');
}

bool CDevRecord::holds(int offset, int length) const
{
    // Subtracting avoids the overflow that offset + length could have. In a record of 8 bytes,
    // offset 5 with length 4 fails because 5 > 4.
    return offset >= 0 && length >= 0 && offset <= m_data.size() - length;
}

int32_t CDevRecord::int32At(int offset) const
{
    int32_t value = 0;
    // memcpy permits offsets that are not aligned for the integer type.
    if (holds(offset, int(sizeof(value))))
        std::memcpy(&value, m_data.constData() + offset, sizeof(value));
    return value;
}

int CDevRecord::countAt(int offset, int room) const
{
    // A stored -1 reads as 4294967295 and is held to room, so a loop over the entries stays inside
    // it.
    return int(qMin<quint32>(quint32(int32At(offset)), quint32(qMax(room, 0))));
}

void CDevRecord::setInt32(int offset, int32_t value)
{
    if (holds(offset, int(sizeof(value))))
        std::memcpy(m_data.data() + offset, &value, sizeof(value));
}

int64_t CDevRecord::int64At(int offset) const
{
    int64_t value = 0;
    if (holds(offset, int(sizeof(value))))
        std::memcpy(&value, m_data.constData() + offset, sizeof(value));
    return value;
}

void CDevRecord::setInt64(int offset, int64_t value)
{
    if (holds(offset, int(sizeof(value))))
        std::memcpy(m_data.data() + offset, &value, sizeof(value));
}

QString CDevRecord::textAt(int offset, int room) const
{
    if (!holds(offset, room))
        return QString();
    const char *field = m_data.constData() + offset;
    // The field needs no NUL: the search stops after room bytes.
    return QString::fromUtf8(field, int(qstrnlen(field, uint(room))));
}

bool CDevRecord::setText(int offset, int room, const QString &text)
{
    if (room <= 0 || !holds(offset, room))
        return false;
    const QByteArray utf8 = text.toUtf8();
    // One byte is kept for the NUL. "aé" is three bytes; with room 3, n starts at 2, inside the
    // "é", and steps back to 1, so "a" is written and the answer is false.
    int n = qMin(utf8.size(), room - 1);
    // A cut never ends inside a character's byte sequence.
    while (n > 0 && n < utf8.size() && (uchar(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    char *field = m_data.data() + offset;
    std::memset(field, 0, size_t(room));
    std::memcpy(field, utf8.constData(), size_t(n));
    return n == utf8.size();
}

void CDevRecord::zero(int offset, int length)
{
    if (holds(offset, length))
        std::memset(m_data.data() + offset, 0, size_t(length));
}

bool CDevRecord::readConfig(void *handle, int channel, unsigned command)
{
    // Clearing first keeps an earlier record's bytes from passing for this answer.
    clear();
    return getConfig(handle, channel, command);
}

bool CDevRecord::getConfig(void *handle, int channel, unsigned command)
{
    UINT32 returned = 0;
    return ORVEX_GetDevConfig(handle, INT32(channel), UINT32(command), m_data.data(), UINT32(m_data.size()),
                              &returned) != 0;
}

bool CDevRecord::readConfig(void *handle, int channel, unsigned command, const char *failureLog, const QString &address,
                            quint32 *error)
{
    clear();
    return queryConfig(handle, channel, command, failureLog, address, error);
}

bool CDevRecord::queryConfig(void *handle, int channel, unsigned command, const char *failureLog,
                             const QString &address, quint32 *error)
{
    if (getConfig(handle, channel, command))
        return true;
    // Must directly follow the failed call, since another SDK call could replace the last error.
    logFailure(failureLog, address, error);
    return false;
}

bool CDevRecord::readCapability(void *handle, int channel, unsigned type, const char *failureLog,
                                const QString &address, quint32 *error)
{
    clear();
    UINT32 returned = 0;
    if (ORVEX_GetDeviceCapability(handle, INT32(channel), UINT32(type), m_data.data(), UINT32(m_data.size()),
                                  &returned) != 0)
        return true;
    logFailure(failureLog, address, error);
    return false;
}

// The error pointer is written unconditionally and must not be null.
void CDevRecord::logFailure(const char *failureLog, const QString &address, quint32 *error)
{
    *error = quint32(ORVEX_GetLastError());
    LOG_ERROR(QString::fromLatin1(failureLog).arg(address).arg(*error));
}
