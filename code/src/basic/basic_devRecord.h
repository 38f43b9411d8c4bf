#pragma once

// A device-SDK record as the basic configuration pages keep it: a zeroed block of one fixed size with
// bounded readers and writers of its integer and text fields. A field that does not lie wholly inside
// the block reads as 0 or empty text and is never written, so a page can never read or write past the
// record it was given, whatever offsets and lengths it names.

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

    bool operator==(const CDevRecord &other) const { return m_data == other.m_data; }
    bool operator!=(const CDevRecord &other) const { return m_data != other.m_data; }

private:
    bool holds(int offset, int length) const;

    QByteArray m_data;
};
