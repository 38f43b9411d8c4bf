#pragma once

// A channel's motion-detection mode as configuration commands 440 (read) and 441 (write) carry it: a
// 132-byte record with the mode at byte 0 (0 detection areas, 1 detection grid). A value read writes
// back over the record it came from.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

class CDevMotionType
{
public:
    static constexpr int kRecordSize = 132;
    static constexpr int kModeOffset = 0;
    static constexpr qint32 kModeAreas = 0;
    static constexpr qint32 kModeGrid = 1;

    qint32 mode = kModeAreas;

    static CDevMotionType fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // The detection mode, which the area tab of a camera shows, marked over the record: what a batch or a
    // copy takes from the page's record onto another channel's own.
    static CDevShownFields fieldsWritten(const QByteArray &record);
    // Reads the channel's record; a failure is logged with the text (%1 the address, %2 the SDK's
    // error). Blocks: call it from a job.
    static CDevRead<CDevMotionType> read(void *handle, int channel, const QString &address, const char *failureLog);

private:
    QByteArray m_record;
};

// The area tab reports it in a signal.
Q_DECLARE_METATYPE(CDevMotionType)
