#pragma once

// A device-SDK record as the typed settings below the pages read and build it: a zeroed block of one
// fixed size with bounded readers and writers of its integer and text fields. A field that does not lie
// wholly inside the block reads as 0 or empty text and is never written, so no reader or writer can go
// past the record it was given, whatever offsets and lengths it names.

#include "device/dev_devRead.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class CDevRecord
{
public:
    explicit CDevRecord(int size = 0);

    // A record of the size holding the bytes (cut, or zero-filled behind them).
    static CDevRecord fromBytes(const QByteArray &bytes, int size);

    int size() const { return m_data.size(); }
    // Every byte zero again.
    void clear();
    char *data() { return m_data.data(); }
    const char *constData() const { return m_data.constData(); }
    const QByteArray &bytes() const { return m_data; }

    int32_t int32At(int offset) const;
    // A count at the offset, unsigned on the wire, held to the room the record has for what it counts.
    int countAt(int offset, int room) const;
    void setInt32(int offset, int32_t value);
    int64_t int64At(int offset) const;
    void setInt64(int offset, int64_t value);

    // The text of a field of room bytes up to its first NUL, as UTF-8.
    QString textAt(int offset, int room) const;
    // Writes the text as UTF-8 with its NUL into a field of room bytes, the rest of the field zeroed. A
    // text too long for the field is cut at a character boundary; answers whether it fitted whole.
    bool setText(int offset, int room, const QString &text);
    // Zeroes length bytes from offset.
    void zero(int offset, int length);

    // Zeroes the record and reads the device's record of the configuration command on the channel into
    // it; false when the device did not answer (the thread's last SDK error tells why). Blocks for the
    // answer: call it from a job, never from the window thread.
    bool readConfig(void *handle, int channel, unsigned command);
    // The same; a failure takes the thread's SDK error into error and logs the text, whose %1 is the
    // address and %2 the error.
    bool readConfig(void *handle, int channel, unsigned command, const char *failureLog, const QString &address,
                    quint32 *error);
    // Reads as readConfig does, but over the record as it stands: for a command whose request names
    // what the device is to answer (the bytes set before the call). Blocks: call it from a job.
    bool queryConfig(void *handle, int channel, unsigned command, const char *failureLog, const QString &address,
                     quint32 *error);
    // Zeroes the record and reads the channel's capability of the type into it, logging a failure as
    // the readConfig above does. Blocks: call it from a job.
    bool readCapability(void *handle, int channel, unsigned type, const char *failureLog, const QString &address,
                        quint32 *error);
    // Takes the thread's last SDK error into error and logs the text with the address and the error.
    static void logFailure(const char *failureLog, const QString &address, quint32 *error);

    bool operator==(const CDevRecord &other) const { return m_data == other.m_data; }
    bool operator!=(const CDevRecord &other) const { return m_data != other.m_data; }

private:
    bool holds(int offset, int length) const;
    // Reads the command's answer over the record as it stands; true when the device answered.
    bool getConfig(void *handle, int channel, unsigned command);

    QByteArray m_data;
};

// What readDevConfig and readDevCapability share: a record of T's size (kRecordSize) read by the call
// (on the record, with the error to fill), and the value of the record as the read left it (zeros after
// most failures).
template<class T, class TRead> CDevRead<T> readDevRecord(TRead read)
{
    CDevRead<T> result;
    CDevRecord bytes(T::kRecordSize);
    result.ok = read(bytes, &result.error);
    result.value = T::fromRecord(bytes.bytes());
    return result;
}

// Reads the configuration record of the typed setting T (its kRecordSize, fromRecord) as
// CDevRecord::readConfig does, logging a failure with the text. Blocks: call it from a job.
template<class T>
CDevRead<T> readDevConfig(void *handle, int channel, unsigned command, const char *failureLog, const QString &address)
{
    return readDevRecord<T>([&](CDevRecord &bytes, quint32 *error) {
        return bytes.readConfig(handle, channel, command, failureLog, address, error);
    });
}

// Reads the capability record of the typed value T as CDevRecord::readCapability does. Blocks: call it
// from a job.
template<class T>
CDevRead<T> readDevCapability(void *handle, int channel, unsigned type, const char *failureLog, const QString &address)
{
    return readDevRecord<T>([&](CDevRecord &bytes, quint32 *error) {
        return bytes.readCapability(handle, channel, type, failureLog, address, error);
    });
}
