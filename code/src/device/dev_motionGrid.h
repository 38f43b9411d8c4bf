#pragma once

// A channel's motion-detection grid as configuration commands 442 (read) and 443 (write) carry it: a
// 1056-byte record with the switch of a recorder channel at byte 0, the grid sensitivity (1 to 100) at
// byte 4 and the 396 cells from byte 8, 18 rows of 22 columns, row by row from the top, each a 16-bit
// word (1 the cell is watched, 0 not). A value read writes back over the record it came from.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <array>

class CDevMotionGrid
{
public:
    static constexpr int kRecordSize = 1056;
    static constexpr int kEnabledOffset = 0;
    static constexpr int kSensitivityOffset = 4;
    static constexpr int kCellsOffset = 8;
    static constexpr int kRows = 18;
    static constexpr int kColumns = 22;

    qint32 enabled = 0;
    qint32 sensitivity = 0;
    std::array<quint16, kRows * kColumns> cells{};

    // The cell at the row and column; 0 outside the grid, where a write changes nothing.
    quint16 cell(int row, int column) const;
    void setCell(int row, int column, quint16 value);
    void clearCells() { cells.fill(0); }

    static CDevMotionGrid fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The grid sensitivity and the cells, and on a recorder (devType 101 to 103) the switch, which its
    // page shows, marked over the record: what a batch or a copy takes from the page's record onto
    // another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record, qint64 devType);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevMotionGrid> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};

// The area tab reports it in a signal.
Q_DECLARE_METATYPE(CDevMotionGrid)
