#pragma once

// The device records the advanced dialog reads, shows on its pages and sends: one buffer per record,
// allocated once with the dialog (about 770 KB, most of it the trigger actions). Records leave the
// dialog only as owned copies (recordBytes), never as addresses.

#include "config/cfg_sceneBlock.h"

#include "orvexsdk.h"

#include <QByteArray>

#include <cstring>

struct stAdvRecords
{
    // Image.
    tagORVEXImageCapabilities imageCap;
    ORVEX_IMAGE_ENHANCE_S enhance;
    ORVEX_SMART_ILLUMINATION_S lamp;
    ORVEX_EXPOSURE_S exposure;
    ORVEX_WHITE_BALANCE_S whiteBalance;
    // The five scene records as read, and the block they are copied into.
    ORVEX_CURRENT_SCENE_S currentScene;
    ORVEX_SCENE_SWITCH_S sceneSwitch;
    ORVEX_DEFAULT_SCENE_S defaultScene;
    ORVEX_SCENE_INFO_S specificScene;
    ORVEX_SCENE_LIST_S allScenes;
    stSceneCfgBlock sceneBlock;
    // Encoding.
    ORVEX_VIDEO_ENCODE_CAP_S encodeCap;
    ORVEX_VIDEO_STREAM_CFG_LIST_S streamCfg;
    ORVEX_VIDEO_CAPTURE_MODE_S captureMode;
    // Audio.
    ORVEX_AUDIO_CAP_S audioCap;
    ORVEX_AUDIO_CFG_S audioCfg;
    // OSD.
    ORVEX_OSD_CAP_S osdCap;
    ORVEX_OSD_CONTENT_S osdContent;
    ORVEX_OSD_CONTENT_STYLE_S osdStyle;
    // Motion detection.
    ORVEX_ALARM_CAP_S motionCap;
    ORVEX_MOTION_TYPE_S motionType;
    ORVEX_MOTION_AREA_LIST_S motionArea;
    ORVEX_MOTION_GRID_S motionGrid;
    ORVEX_MOTION_INTERVAL_S motionInterval;
    ORVEX_ARMING_PLAN_S armingPlan;
    ORVEX_MOTION_LINK_S motionLink;
    // Intelligent server.
    ORVEX_SERVER_CFG_S server;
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
