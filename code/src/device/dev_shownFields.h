#pragma once

// The fields of a settings record that a page shows, marked bit by bit over the record the page built.
// A batch writes to each further device that device's own record with the marked bits taken from the
// page's record: what the page shows reaches every device as shown, and every other byte (a reserved
// word, the settings of a mode the page does not show, a secret it never shows) stays the device's own.
// The value is plain data: copied into the job that reads the device before it writes.

#include <QByteArray>
#include <QMetaType>

#include <cstdint>
#include <initializer_list>

class CDevShownFields
{
public:
    CDevShownFields() = default;
    // The page's record, with nothing marked yet.
    explicit CDevShownFields(const QByteArray &record);

    // Marks room bytes from offset as shown (a text field with its room, an integer); a field that does
    // not lie wholly inside the record is not marked.
    CDevShownFields &add(int offset, int room);
    // Marks the 32-bit integers at the offsets as shown.
    CDevShownFields &addInt32s(std::initializer_list<int> offsets);
    // Marks the given bits of the 32-bit integer at offset as shown.
    CDevShownFields &addBits(int offset, uint32_t bits);

    // This record and its marks, then the other's: for a job that writes two records in one go.
    CDevShownFields followedBy(const CDevShownFields &other) const;

    const QByteArray &record() const { return m_record; }
    bool isEmpty() const { return m_record.isEmpty(); }

    // The device's record (taken at the page record's size, zero-filled when shorter) with every marked
    // bit taken from the page's record.
    QByteArray over(const QByteArray &held) const;

private:
    QByteArray m_record;
    QByteArray m_mask;
};

Q_DECLARE_METATYPE(CDevShownFields)
