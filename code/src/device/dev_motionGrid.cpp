/*
 * Converts the motion grid record to a switch, a sensitivity and a flat array of cells, and back
 * over the bytes it was read from. cell() and setCell() reach the array by row and column, while
 * the record conversions copy it as one block, so its order has to be the record's own.
 */
#include "device/dev_motionGrid.h"

#include "device/dev_deviceTypes.h"
#include "device/dev_record.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"

#include <cstring>

static_assert(CDevMotionGrid::kRecordSize == ORVEX_MOTION_GRID_SIZE &&
                  CDevMotionGrid::kRecordSize == sizeof(ORVEX_MOTION_GRID_S),
              "motion grid size");
// The cells take 2 * 18 * 22 = 792 bytes and end at byte 800 of 1056.
static_assert(CDevMotionGrid::kCellsOffset + 2 * CDevMotionGrid::kRows * CDevMotionGrid::kColumns <=
                  CDevMotionGrid::kRecordSize,
              "motion grid cells");

namespace {

// The column needs its own check: column 22 of row 0 would otherwise land on index 22, the first
// cell of row 1.
bool inGrid(int row, int column)
{
    return row >= 0 && row < CDevMotionGrid::kRows && column >= 0 && column < CDevMotionGrid::kColumns;
}

} // namespace

quint16 CDevMotionGrid::cell(int row, int column) const
{
    // Row 2, column 5 is index 2 * 22 + 5 = 49, at byte 8 + 2 * 49 = 106 of the record.
    return inGrid(row, column) ? cells[size_t(row * kColumns + column)] : 0;
}

void CDevMotionGrid::setCell(int row, int column, quint16 value)
{
    if (inGrid(row, column))
        cells[size_t(row * kColumns + column)] = value;
}

CDevMotionGrid CDevMotionGrid::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevMotionGrid grid;
    grid.m_record = bytes.bytes();
    grid.enabled = bytes.int32At(kEnabledOffset);
    grid.sensitivity = bytes.int32At(kSensitivityOffset);
    std::memcpy(grid.cells.data(), bytes.constData() + kCellsOffset, sizeof(grid.cells));
    return grid;
}

QByteArray CDevMotionGrid::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(m_record, kRecordSize);
    bytes.setInt32(kEnabledOffset, enabled);
    bytes.setInt32(kSensitivityOffset, sensitivity);
    std::memcpy(bytes.data() + kCellsOffset, cells.data(), sizeof(cells));
    return bytes.bytes();
}

CDevShownFields CDevMotionGrid::fieldsWritten(const QByteArray &record, qint64 devType)
{
    CDevShownFields shown(record);
    shown.add(kSensitivityOffset, 4).add(kCellsOffset, 2 * kRows * kColumns);
    // On other device types the switch stays unmarked, although toRecord() writes it for every
    // type.
    if (isRecorderType(devType))
        shown.add(kEnabledOffset, 4);
    return shown;
}

CDevRead<CDevMotionGrid> CDevMotionGrid::read(void *handle, int channel, const QString &address, const char *failureLog)
{
    return readDevConfig<CDevMotionGrid>(handle, channel, ORVEX_SET_MOTION_GRID - 1, failureLog, address);
}
