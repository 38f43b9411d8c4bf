#pragma once

// The device records the advanced dialog reads, shows on its pages and sends, each as the typed value
// of its record, allocated once with the dialog. Records leave the dialog only as owned copies (the
// values' toRecord bytes), never as addresses. The templates below read and write fields of the
// device SDK's fixed-size records, for the jobs that still hold them.

#include "device/dev_alarmCap.h"
#include "device/dev_armingPlan.h"
#include "device/dev_audioCap.h"
#include "device/dev_audioCfg.h"
#include "device/dev_captureMode.h"
#include "device/dev_encodeCap.h"
#include "device/dev_exposure.h"
#include "device/dev_illumination.h"
#include "device/dev_imageCaps.h"
#include "device/dev_imageEnhance.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionInterval.h"
#include "device/dev_motionLink.h"
#include "device/dev_motionType.h"
#include "device/dev_osdCap.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_sceneBlock.h"
#include "device/dev_serverCfg.h"
#include "device/dev_streamCfgList.h"
#include "device/dev_whiteBalance.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>

struct stAdvRecords
{
    // Image, and the block of the five scene records.
    CDevImageCaps imageCap;
    CDevImageEnhance enhance;
    CDevIllumination lamp;
    CDevExposure exposure;
    CDevWhiteBalance whiteBalance;
    CDevSceneBlock sceneBlock;
    // Encoding.
    CDevEncodeCap encodeCap;
    CDevStreamCfgList streamCfg;
    CDevCaptureMode captureMode;
    // Audio.
    CDevAudioCap audioCap;
    CDevAudioCfg audioCfg;
    // OSD.
    CDevOsdCap osdCap;
    CDevOsdContent osdContent;
    CDevOsdStyle osdStyle;
    // Motion detection.
    CDevAlarmCap motionCap;
    CDevMotionType motionType;
    CDevMotionAreas motionArea;
    CDevMotionGrid motionGrid;
    CDevMotionInterval motionInterval;
    CDevArmingPlan armingPlan;
    CDevMotionLink motionLink;
    // Intelligent server.
    CDevServerCfg server;
};

// A record as the owned value that travels to the engine: a copy of all its bytes.
template<class TRecord> QByteArray recordBytes(const TRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(record.abyData), int(sizeof(record.abyData)));
}

template<class TRecord> void zeroRecord(TRecord &record)
{
    std::memset(record.abyData, 0, sizeof(record.abyData));
}

// The 32-bit field at the offset of a record; 0 when it does not lie inside the record.
template<class TRecord> int32_t recordInt32(const TRecord &record, size_t offset)
{
    int32_t value = 0;
    if (offset + sizeof(value) <= sizeof(record.abyData))
        std::memcpy(&value, record.abyData + offset, sizeof(value));
    return value;
}

template<class TRecord> void setRecordInt32(TRecord &record, size_t offset, int32_t value)
{
    if (offset + sizeof(value) <= sizeof(record.abyData))
        std::memcpy(record.abyData + offset, &value, sizeof(value));
}

// The NUL-terminated UTF-8 text of a field of `room` bytes at the offset, read no further than the
// field or the record.
template<class TRecord> QString recordText(const TRecord &record, size_t offset, size_t room)
{
    if (offset >= sizeof(record.abyData))
        return QString();
    room = std::min(room, sizeof(record.abyData) - offset);
    const uint8_t *field = record.abyData + offset;
    const void *nul = std::memchr(field, 0, room);
    const size_t length = nul ? size_t(static_cast<const uint8_t *>(nul) - field) : room;
    return QString::fromUtf8(reinterpret_cast<const char *>(field), int(length));
}

// Writes the text as UTF-8 into the field of `room` bytes, zero-filled, with at most room - 1 bytes
// (never a partial character), so that the field always ends in a NUL.
template<class TRecord> void setRecordText(TRecord &record, size_t offset, size_t room, const QString &text)
{
    if (offset >= sizeof(record.abyData) || room == 0)
        return;
    room = std::min(room, sizeof(record.abyData) - offset);
    QByteArray bytes = text.toUtf8();
    int cut = std::min(bytes.size(), int(room) - 1);
    while (cut > 0 && cut < bytes.size() && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    std::memset(record.abyData + offset, 0, room);
    std::memcpy(record.abyData + offset, bytes.constData(), size_t(bytes.size()));
}
