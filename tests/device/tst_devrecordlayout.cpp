// Every typed device record held to the layout the device speaks, one table row per field: the reader
// takes the field from its offset, whole up to its room, and the writer puts a changed value there and
// touches no byte outside the field. Records whose first entries and strides place every further entry
// have rows for the first and the last entry.

#include "device/dev_alarmCap.h"
#include "device/dev_armingPlan.h"
#include "device/dev_audioCap.h"
#include "device/dev_audioCfg.h"
#include "device/dev_captureMode.h"
#include "device/dev_clock.h"
#include "device/dev_cloudCfg.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_dstCfg.h"
#include "device/dev_emailCfg.h"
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
#include "device/dev_netAddr.h"
#include "device/dev_netCards.h"
#include "device/dev_nicCap.h"
#include "device/dev_ntpCfg.h"
#include "device/dev_osdCap.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_portCfg.h"
#include "device/dev_sceneBlock.h"
#include "device/dev_serverCfg.h"
#include "device/dev_snmpCfg.h"
#include "device/dev_storageStatus.h"
#include "device/dev_storageStrategy.h"
#include "device/dev_streamCfgList.h"
#include "device/dev_timeCfg.h"
#include "device/dev_whiteBalance.h"
#include "device/dev_zivCfg.h"
#include "support/recordbytes.h"

#include <QtTest>

#include <cstring>
#include <functional>
#include <type_traits>

namespace {

enum class Kind
{
    Int32, // a 32-bit number
    Flag,  // a 32-bit word read as on when not 0, written as 1 or 0
    Text,  // UTF-8 up to its NUL or its room
    Int64, // a 64-bit number
};

// One field of a record: where it lies, and the typed value's reader and writer of it.
struct stField
{
    int size = 0;
    int offset = 0;
    int room = 0;
    // The bytes a written text fills, its NUL included, where the writer fills less than the room the
    // reader takes (0: the whole room).
    int writeRoom = 0;
    Kind kind = Kind::Int32;
    std::function<QVariant(const QByteArray &)> read;
    // The record read, with the field changed, as the value writes it; null where the value only reads.
    std::function<QByteArray(const QByteArray &, const QVariant &)> write;
    // The record read and written back unchanged.
    std::function<QByteArray(const QByteArray &)> rewrite;
    // Makes the patterned record one a device could send (counts that name the entries read).
    std::function<void(QByteArray &)> shape;
};

template<class T, class = void> struct Writes : std::false_type
{
};
template<class T> struct Writes<T, std::void_t<decltype(std::declval<const T &>().toRecord())>> : std::true_type
{
};

template<class T, class Get, class Set>
stField field(int offset, int room, Kind kind, bool written, Get get, Set set, std::function<void(QByteArray &)> shape)
{
    stField f;
    f.size = T::kRecordSize;
    f.offset = offset;
    f.room = room;
    f.kind = kind;
    f.shape = std::move(shape);
    f.read = [get](const QByteArray &bytes) { return get(T::fromRecord(bytes)); };
    if constexpr (Writes<T>::value) {
        if (written) {
            f.write = [set](const QByteArray &bytes, const QVariant &value) {
                T typed = T::fromRecord(bytes);
                set(typed, value);
                return typed.toRecord();
            };
            f.rewrite = [](const QByteArray &bytes) { return T::fromRecord(bytes).toRecord(); };
        }
    }
    return f;
}

#define VX_FIELD(T, path, offset, room, kind, written, shape)                                                          \
    field<T>(                                                                                                          \
        offset, room, kind, written, [](const T &v) { return QVariant::fromValue(v.path); },                           \
        [](T &v, const QVariant &x) { v.path = qvariant_cast<std::decay_t<decltype(v.path)>>(x); }, shape)

// A field the value reads and writes back.
#define ROW(T, path, offset, room, kind, ...)                                                                          \
    QTest::addRow("%s %s", #T, #path) << VX_FIELD(T, path, offset, room, kind, true, (__VA_ARGS__))
// A field the value reads and never changes (a count the value keeps, a capability).
#define READ_ROW(T, path, offset, room, kind, ...)                                                                     \
    QTest::addRow("%s %s", #T, #path) << VX_FIELD(T, path, offset, room, kind, false, (__VA_ARGS__))
// A text read whole up to its room and written into its first writeRoom bytes only.
#define TEXT_ROW_WRITTEN_IN(T, path, offset, room, writeRoom, ...)                                                     \
    QTest::addRow("%s %s", #T, #path) << withWriteRoom(                                                                \
        VX_FIELD(T, path, offset, room, Kind::Text, true, (__VA_ARGS__)), writeRoom)
// The 32-bit count at the offset, which the value keeps as the size of its list.
#define COUNT_ROW(T, list, offset, ...)                                                                                \
    QTest::addRow("%s %s count", #T, #list) << field<T>(                                                               \
        offset, 4, Kind::Int32, false, [](const T &v) { return QVariant(int(v.list.size())); },                        \
        [](T &, const QVariant &) {}, (__VA_ARGS__))

stField withWriteRoom(stField f, int writeRoom)
{
    f.writeRoom = writeRoom;
    return f;
}

const std::function<void(QByteArray &)> kAsSent;

// Sets 32-bit counts at the offsets.
std::function<void(QByteArray &)> counts(QList<QPair<int, qint32>> fields)
{
    return [fields](QByteArray &record) {
        for (const auto &f : fields)
            putValue(record, f.first, f.second);
    };
}

// A text as long as the room allows (room - 1 bytes and the NUL), of letters from the seed on.
QByteArray fullText(int room, char seed)
{
    QByteArray text(room - 1, '\0');
    for (int i = 0; i < text.size(); ++i)
        text[i] = char('a' + (seed - 'a' + i) % 26);
    return text;
}

qint32 int32At(const QByteArray &record, int offset)
{
    qint32 value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

// The byte of the first difference outside [from, to), or -1.
int changedOutside(const QByteArray &before, const QByteArray &after, int from, int to)
{
    for (int i = 0; i < qMin(before.size(), after.size()); ++i) {
        if ((i < from || i >= to) && before.at(i) != after.at(i))
            return i;
    }
    return before.size() == after.size() ? -1 : qMin(before.size(), after.size());
}

// The fields of a scene (a list entry or the specific scene) that starts at the offset in the block: the
// schedule's times are read whole from their 16 bytes, and a changed time is written as "hh:mm:ss" and
// its NUL.
#define SCENE_ROWS(scene, at)                                                                                          \
    ROW(CDevSceneBlock, scene.name, at, 128, Kind::Text, tenSteps);                                                    \
    ROW(CDevSceneBlock, scene.scheduled, (at) + 128, 4, Kind::Flag, tenSteps);                                         \
    ROW(CDevSceneBlock, scene.templ, (at) + 136, 4, Kind::Int32, tenSteps);                                            \
    TEXT_ROW_WRITTEN_IN(CDevSceneBlock, scene.start, (at) + 148, 16, 9, tenSteps);                                     \
    TEXT_ROW_WRITTEN_IN(CDevSceneBlock, scene.end, (at) + 164, 16, 9, tenSteps);                                       \
    ROW(CDevSceneBlock, scene.illuStart, (at) + 188, 4, Kind::Int32, tenSteps);                                        \
    ROW(CDevSceneBlock, scene.illuEnd, (at) + 192, 4, Kind::Int32, tenSteps);                                          \
    ROW(CDevSceneBlock, scene.elevStart, (at) + 456, 4, Kind::Int32, tenSteps);                                        \
    ROW(CDevSceneBlock, scene.elevEnd, (at) + 460, 4, Kind::Int32, tenSteps)

// Rows for the first and the last entry of the scene list and for the specific scene.
void sceneRows(const std::function<void(QByteArray &)> &tenSteps)
{
    SCENE_ROWS(scenes[0], 260 + 4);
    SCENE_ROWS(scenes[4], 260 + 4 + 4 * 3716);
    SCENE_ROWS(specific, 19620);
}

// Rows for the device-side settings the advanced dialog reads and writes.
void advancedRows()
{
    ROW(CDevImageEnhance, brightness, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, contrast, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, saturation, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, sharpness, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, mirror, 16, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, denoise2D, 20, 4, Kind::Int32, kAsSent);
    ROW(CDevImageEnhance, denoise3D, 24, 4, Kind::Int32, kAsSent);

    ROW(CDevIllumination, on, 0, 4, Kind::Flag, kAsSent);
    ROW(CDevIllumination, type, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevIllumination, mode, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevIllumination, nearLevel, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevIllumination, middleLevel, 16, 4, Kind::Int32, kAsSent);
    ROW(CDevIllumination, farLevel, 20, 4, Kind::Int32, kAsSent);

    ROW(CDevExposure, mode, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, compensation, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, shutter, 152, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, minShutter, 156, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, maxShutter, 160, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, slowShutter, 164, 4, Kind::Flag, kAsSent);
    ROW(CDevExposure, slowestShutter, 168, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, gain, 300, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, minGain, 304, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, maxGain, 308, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, wdr, 440, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, wdrLevel, 444, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, dayNight, 1128, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, sensitivity, 1132, 4, Kind::Int32, kAsSent);
    ROW(CDevExposure, switchTime, 1136, 4, Kind::Int32, kAsSent);

    // The image capability: each list's count before its values, lighting entries of 612 bytes from 752.
    const auto imageCap = counts(
        {{8, 1}, {748, 2}, {752 + 4, 1}, {11060, 1}, {11296, 1}, {11416, 1}, {12000, 1}, {12632, 1}, {13732, 1}});
    READ_ROW(CDevImageCaps, mirrorModes[0], 12, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, sharpness, 76, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, denoise2D, 80, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[0].type, 752, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[0].controlModes[0], 752 + 8, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[0].nearLevel, 752 + 72, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[0].middleLevel, 752 + 76, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[0].farLevel, 752 + 80, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, lightingEntries[1].type, 752 + 612, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, compensation, 11056, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, exposureModes[0], 11064, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, minGain, 11200, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, maxGain, 11204, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, shutter, 11288, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, shutterValues[0], 11300, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, slowShutter, 11412, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, slowestShutterValues[0], 11420, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, wdr, 11996, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, wdrModes[0], 12004, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, dayNight, 12628, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, dayNightModes[0], 12636, 4, Kind::Int32, imageCap);
    READ_ROW(CDevImageCaps, dayNightSensitivity, 12700, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, dayNightTime, 12704, 4, Kind::Flag, imageCap);
    READ_ROW(CDevImageCaps, whiteBalanceModes[0], 13736, 4, Kind::Int32, imageCap);
    // The scene capability: the offered templates up to the conditions' count, the conditions after it.
    const auto sceneCap = counts({{14320, 17}, {14392, 2}});
    READ_ROW(CDevImageCaps, scenes, 14312, 4, Kind::Flag, sceneCap);
    COUNT_ROW(CDevImageCaps, sceneTemplates, 14320, sceneCap);
    READ_ROW(CDevImageCaps, sceneTemplates[0], 14324, 4, Kind::Int32, sceneCap);
    READ_ROW(CDevImageCaps, sceneTemplates[16], 14324 + 16 * 4, 4, Kind::Int32, sceneCap);
    COUNT_ROW(CDevImageCaps, sceneConditions, 14392, sceneCap);
    READ_ROW(CDevImageCaps, sceneConditions[0], 14396, 4, Kind::Int32, sceneCap);
    READ_ROW(CDevImageCaps, sceneConditions[1], 14396 + 4, 4, Kind::Int32, sceneCap);

    // The scene block: the current scene (260 bytes), the list of five scenes of 3716 bytes from byte 4
    // of its 18840, the switch and the default scene (260 each), the specific scene, ten step codes and
    // their count.
    const auto tenSteps = counts({{23376, 10}});
    ROW(CDevSceneBlock, current, 0, 4, Kind::Int32, tenSteps);
    ROW(CDevSceneBlock, scheduleOn, 19100, 4, Kind::Flag, tenSteps);
    ROW(CDevSceneBlock, defaultScene, 19360, 4, Kind::Int32, tenSteps);
    sceneRows(tenSteps);
    COUNT_ROW(CDevSceneBlock, steps, 23376, tenSteps);
    ROW(CDevSceneBlock, steps[0], 23336, 4, Kind::Int32, tenSteps);
    ROW(CDevSceneBlock, steps[9], 23336 + 9 * 4, 4, Kind::Int32, tenSteps);

    ROW(CDevWhiteBalance, mode, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevWhiteBalance, red, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevWhiteBalance, blue, 8, 4, Kind::Int32, kAsSent);

    // Stream entries from 4, 60 bytes each; the first and the sixteenth.
    const auto sixteen = counts({{0, 16}});
    READ_ROW(CDevStreamCfgList, entries[0].type, 8, 4, Kind::Int32, sixteen);
    READ_ROW(CDevStreamCfgList, entries[0].mainKind, 12, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].enabled, 4, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].codec, 20, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].width, 24, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].height, 28, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].bitRate, 32, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].bitType, 36, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].frameRate, 40, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].gop, 44, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].iInterval, 48, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].quality, 52, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].smoothing, 56, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[0].zcomp, 60, 4, Kind::Int32, sixteen);
    ROW(CDevStreamCfgList, entries[15].zcomp, 4 + 15 * 60 + 56, 4, Kind::Int32, sixteen);

    ROW(CDevCaptureMode, width, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevCaptureMode, height, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevCaptureMode, fps, 8, 4, Kind::Int32, kAsSent);

    // The encoding capability: codecs from 16, GOPs from 40, capture modes from 60, streams of 756 bytes
    // from 256 with their resolutions of 20 bytes from +84 and Z-Comp modes at +728 and +744.
    const auto encodeCap = counts({{12, 3},
                                   {36, 4},
                                   {56, 16},
                                   {252, 16},
                                   {256 + 4, 32},
                                   {256 + 724, 3},
                                   {256 + 740, 3},
                                   {256 + 15 * 756 + 4, 32}});
    READ_ROW(CDevEncodeCap, codecs[0], 16, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, codecs[2], 24, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, minIInterval, 28, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, maxIInterval, 32, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, gops[0], 40, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, gops[3], 52, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, captureModes[0].width, 60, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, captureModes[15].fps, 60 + 15 * 12 + 8, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].type, 256, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].maxFps, 256 + 12, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].maxMjpegFps, 256 + 16, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].resolutions[0].width, 256 + 84, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].resolutions[31].height, 256 + 84 + 31 * 20 + 4, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].minBitRate, 256 + 92, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].maxBitRate, 256 + 96, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].zcompH264[0], 256 + 728, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[0].zcompH265[2], 256 + 744 + 8, 4, Kind::Int32, encodeCap);
    READ_ROW(CDevEncodeCap, streams[15].resolutions[31].width, 256 + 15 * 756 + 84 + 31 * 20, 4, Kind::Int32,
             encodeCap);

    ROW(CDevAudioCfg, inputOff, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevAudioCfg, format, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevAudioCfg, sampleRate, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevAudioCfg, gain, 16, 4, Kind::Int32, kAsSent);

    // Audio formats of 168 bytes from 2696, each with its rates from +8.
    const auto audioCap = counts({{2692, 2}, {2696 + 4, 40}, {2696 + 168 + 4, 40}});
    READ_ROW(CDevAudioCap, inputs, 0, 4, Kind::Int32, audioCap);
    READ_ROW(CDevAudioCap, formats[0].code, 2696, 4, Kind::Int32, audioCap);
    READ_ROW(CDevAudioCap, formats[0].rates[0], 2696 + 8, 4, Kind::Int32, audioCap);
    READ_ROW(CDevAudioCap, formats[1].rates[39], 2696 + 168 + 8 + 39 * 4, 4, Kind::Int32, audioCap);

    // The OSD capability's counts are at most 8 (the dialog lowers larger ones).
    const auto osdCap = counts({{12, 8}, {16, 8}, {20, 8}, {24, 33}, {28, 7}, {32, 15}, {256, 8}});
    READ_ROW(CDevOsdCap, supported, 0, 4, Kind::Flag, osdCap);
    READ_ROW(CDevOsdCap, fontSize, 4, 4, Kind::Flag, osdCap);
    READ_ROW(CDevOsdCap, fontColor, 8, 4, Kind::Flag, osdCap);
    READ_ROW(CDevOsdCap, areaCount, 12, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, rowCount, 16, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, table, 20, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, dateFormats[0], 36, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, dateFormats[14], 36 + 14 * 4, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, timeFormats[0], 96, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, timeFormats[6], 96 + 6 * 4, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, contentTypes[0], 124, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, contentTypes[32], 124 + 32 * 4, 4, Kind::Int32, osdCap);
    READ_ROW(CDevOsdCap, fontStyles[0], 276, 4, Kind::Int32, osdCap);

    // OSD areas of 596 bytes from 4, each with eight items of 72 bytes from +20.
    const auto osdAreas = counts({{0, 8}, {4 + 8, 8}, {4 + 7 * 596 + 8, 8}});
    READ_ROW(CDevOsdContent, areaCount, 0, 4, Kind::Int32, osdAreas);
    READ_ROW(CDevOsdContent, areas[0].itemCount, 4 + 8, 4, Kind::Int32, osdAreas);
    ROW(CDevOsdContent, areas[0].enabled, 4, 4, Kind::Flag, osdAreas);
    ROW(CDevOsdContent, areas[0].index, 4 + 4, 4, Kind::Int32, osdAreas);
    ROW(CDevOsdContent, areas[0].x, 4 + 12, 4, Kind::Int32, osdAreas);
    ROW(CDevOsdContent, areas[0].y, 4 + 16, 4, Kind::Int32, osdAreas);
    ROW(CDevOsdContent, areas[0].items[0].type, 4 + 20, 4, Kind::Int32, osdAreas);
    ROW(CDevOsdContent, areas[0].items[0].text, 4 + 20 + 4, 68, Kind::Text, osdAreas);
    ROW(CDevOsdContent, areas[7].items[7].text, 4 + 7 * 596 + 20 + 7 * 72 + 4, 68, Kind::Text, osdAreas);
    ROW(CDevOsdContent, areas[7].y, 4 + 7 * 596 + 16, 4, Kind::Int32, osdAreas);

    ROW(CDevOsdStyle, effect, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, fontSize, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, fontColor, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, dateFormat, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, timeFormat, 16, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, align[0], 20, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, align[7], 48, 4, Kind::Int32, kAsSent);
    ROW(CDevOsdStyle, minMargin, 52, 4, Kind::Int32, kAsSent);

    READ_ROW(CDevAlarmCap, motionSupported, 0, 4, Kind::Flag, kAsSent);
    ROW(CDevMotionType, mode, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevMotionInterval, suppressSeconds, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevMotionInterval, clearSeconds, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevMotionGrid, enabled, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevMotionGrid, sensitivity, 4, 4, Kind::Int32, kAsSent);

    // Detection areas of 164 bytes from 4.
    const auto areas = counts({{0, 8}});
    READ_ROW(CDevMotionAreas, count, 0, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].index, 4, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].enabled, 4 + 4, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].sensitivity, 4 + 8, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].objectSize, 4 + 16, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].left, 4 + 20, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].top, 4 + 24, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].right, 4 + 28, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[0].bottom, 4 + 32, 4, Kind::Int32, areas);
    ROW(CDevMotionAreas, entries[7].bottom, 4 + 7 * 164 + 32, 4, Kind::Int32, areas);

    // Eight days of 552 bytes from 8, each with eight periods of 68 bytes from +8.
    const auto plan = counts({{4, 8}});
    ROW(CDevArmingPlan, flag, 0, 4, Kind::Int32, plan);
    ROW(CDevArmingPlan, dayCount, 4, 4, Kind::Int32, plan);
    ROW(CDevArmingPlan, days[0].number, 8, 4, Kind::Int32, plan);
    ROW(CDevArmingPlan, days[0].periodCount, 8 + 4, 4, Kind::Int32, plan);
    ROW(CDevArmingPlan, days[0].periods[0].start, 8 + 8, 32, Kind::Text, plan);
    ROW(CDevArmingPlan, days[0].periods[0].end, 8 + 8 + 32, 32, Kind::Text, plan);
    ROW(CDevArmingPlan, days[7].periods[7].end, 8 + 7 * 552 + 8 + 7 * 68 + 32, 32, Kind::Text, plan);

    // Trigger actions: recording channels from 219984 (room 512), alarm outputs of 12 bytes from 365300.
    const auto link = counts({{219980, 512}, {365296, 64}});
    ROW(CDevMotionLink, buzzer, 73052, 4, Kind::Int32, link);
    ROW(CDevMotionLink, email, 146096, 4, Kind::Int32, link);
    ROW(CDevMotionLink, recordChannels[0], 219984, 4, Kind::Int32, link);
    ROW(CDevMotionLink, recordChannels[511], 219984 + 511 * 4, 4, Kind::Int32, link);
    ROW(CDevMotionLink, outputs[0].number, 365300, 4, Kind::Int32, link);
    ROW(CDevMotionLink, outputs[0].device, 365300 + 4, 4, Kind::Int32, link);
    ROW(CDevMotionLink, outputs[63].device, 365300 + 63 * 12 + 4, 4, Kind::Int32, link);

    ROW(CDevServerCfg, platformType, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevServerCfg, cameraNo, 16, 128, Kind::Text, kAsSent);
    ROW(CDevServerCfg, deviceNo, 144, 128, Kind::Text, kAsSent);
    ROW(CDevServerCfg, serverIp, 272, 32, Kind::Text, kAsSent);
    ROW(CDevServerCfg, serverPort, 304, 4, Kind::Int32, kAsSent);
    ROW(CDevServerCfg, deviceId, 436, 128, Kind::Text, kAsSent);
    ROW(CDevServerCfg, user, 564, 132, Kind::Text, kAsSent);
    ROW(CDevServerCfg, accessCodeSet, 696, 4, Kind::Flag, kAsSent);
    ROW(CDevServerCfg, accessCode, 700, 384, Kind::Text, kAsSent);
    ROW(CDevServerCfg, coordMode, 1084, 4, Kind::Int32, kAsSent);
    ROW(CDevServerCfg, connMode, 1152, 4, Kind::Int32, kAsSent);
    ROW(CDevServerCfg, reportTypes, 1156, 4, Kind::Int32, kAsSent);
}

// Rows for the device-wide settings of the basic configuration, the device list and the login.
void basicRows()
{
    ROW(CDevDnsCfg, preferred, 8, 260, Kind::Text, kAsSent);
    ROW(CDevDnsCfg, alternate, 268, 260, Kind::Text, kAsSent);
    ROW(CDevPortCfg, http, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevPortCfg, https, 4, 4, Kind::Int32, kAsSent);

    ROW(CDevTimeCfg, zone, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, year, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, month, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, day, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, hour, 16, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, minute, 20, 4, Kind::Int32, kAsSent);
    ROW(CDevTimeCfg, second, 24, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevClock, utc, 8, 8, Kind::Int64, kAsSent);

    // NTP: 64-bit words but the switch; the server text lies at 24 (IPv4) or 88 (domain name).
    READ_ROW(CDevNtpCfg, given, 0, 8, Kind::Flag, counts({{4, 0}}));
    ROW(CDevNtpCfg, enabled, 8, 4, Kind::Flag, kAsSent);
    ROW(CDevNtpCfg, port, 152, 8, Kind::Int64, kAsSent);
    ROW(CDevNtpCfg, interval, 160, 8, Kind::Int64, kAsSent);
    ROW(CDevNtpCfg, server, 24, 64, Kind::Text, counts({{16, 0}, {20, 0}}));
    ROW(CDevNtpCfg, server, 88, 64, Kind::Text, counts({{16, 2}, {20, 0}}));

    ROW(CDevDstCfg, enabled, 0, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, start.month, 4, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, start.week, 8, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, start.weekday, 12, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, start.hour, 16, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, end.month, 20, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, end.week, 24, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, end.weekday, 28, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, end.hour, 32, 4, Kind::Int32, kAsSent);
    ROW(CDevDstCfg, bias, 36, 4, Kind::Int32, kAsSent);

    // Network cards of 3636 bytes from 12.
    const auto cards = counts({{0, 8}});
    READ_ROW(CDevNetCards, listKey, 8, 4, Kind::Int32, cards);
    READ_ROW(CDevNetCards, cards[0].id, 12, 4, Kind::Int32, cards);
    READ_ROW(CDevNetCards, cards[0].listKey, 12 + 260, 4, Kind::Int32, cards);
    ROW(CDevNetCards, cards[0].workMode, 12 + 704, 4, Kind::Int32, cards);
    ROW(CDevNetCards, cards[0].addrMode, 12 + 708, 4, Kind::Int32, cards);
    ROW(CDevNetCards, cards[0].pppoeUser, 12 + 712, 64, Kind::Text, cards);
    ROW(CDevNetCards, cards[0].pppoePassword, 12 + 776, 132, Kind::Text, cards);
    ROW(CDevNetCards, cards[0].ip, 12 + 908, 64, Kind::Text, cards);
    ROW(CDevNetCards, cards[0].mask, 12 + 972, 64, Kind::Text, cards);
    ROW(CDevNetCards, cards[0].gateway, 12 + 1036, 64, Kind::Text, cards);
    ROW(CDevNetCards, cards[7].gateway, 12 + 7 * 3636 + 1036, 64, Kind::Text, cards);
    READ_ROW(CDevNetAddr, gateway, 40, 32, Kind::Text, kAsSent);
    READ_ROW(CDevNetAddr, mask, 72, 32, Kind::Text, kAsSent);
    READ_ROW(CDevNicCap, modes[0], 44, 4, Kind::Int32, counts({{40, 152}}));
    READ_ROW(CDevNicCap, modes[151], 44 + 151 * 4, 4, Kind::Int32, counts({{40, 152}}));

    ROW(CDevSnmpCfg, enabled, 0, 4, Kind::Flag, kAsSent);
    ROW(CDevSnmpCfg, version, 4, 4, Kind::Int32, kAsSent);
    // The community is written for SNMPv2, the account for SNMPv3.
    const auto v2 = counts({{0, 1}, {4, 0}});
    const auto v3 = counts({{0, 1}, {4, 1}});
    ROW(CDevSnmpCfg, community, 8, 328, Kind::Text, v2);
    ROW(CDevSnmpCfg, user, 336, 32, Kind::Text, v3);
    ROW(CDevSnmpCfg, authMode, 368, 16, Kind::Text, v3);
    ROW(CDevSnmpCfg, authPassword, 384, 64, Kind::Text, v3);
    ROW(CDevSnmpCfg, encMode, 448, 16, Kind::Text, v3);
    ROW(CDevSnmpCfg, encPassword, 464, 64, Kind::Text, v3);

    ROW(CDevZivCfg, enabled, 0, 4, Kind::Flag, kAsSent);
    // The account is written with authentication on, cleared with it off.
    READ_ROW(CDevZivCfg, auth, 8, 4, Kind::Flag, kAsSent);
    ROW(CDevZivCfg, user, 20, 64, Kind::Text, counts({{8, 1}}));
    ROW(CDevZivCfg, password, 84, 256, Kind::Text, counts({{8, 1}}));
    ROW(CDevZivCfg, server, 344, 64, Kind::Text, kAsSent);
    ROW(CDevZivCfg, port, 408, 4, Kind::Int32, kAsSent);

    READ_ROW(CDevStorageStrategy, mode, 4, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStrategy, streamScheduled, 12, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStrategy, streamManual, 16, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStrategy, streamAlarm, 20, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStatus, freeMb, 7052, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStatus, totalMb, 7056, 4, Kind::Int32, kAsSent);
    READ_ROW(CDevStorageStatus, diskState, 7124, 4, Kind::Int32, kAsSent);

    ROW(CDevCloudCfg, enabled, 0, 4, Kind::Flag, kAsSent);
    // The device's own texts and state, passed back as read.
    READ_ROW(CDevCloudCfg, server, 12, 128, Kind::Text, kAsSent);
    READ_ROW(CDevCloudCfg, user, 140, 228, Kind::Text, kAsSent);
    READ_ROW(CDevCloudCfg, online, 368, 4, Kind::Flag, kAsSent);
    READ_ROW(CDevCloudCfg, registerCode, 372, 220, Kind::Text, kAsSent);
    READ_ROW(CDevEmailCfg, address, 0, 256, Kind::Text, kAsSent);
}

} // namespace

Q_DECLARE_METATYPE(stField)

class TestDevRecordLayout : public QObject
{
    Q_OBJECT
private slots:
    void fieldKeepsItsOffsetAndRoom_data();
    void fieldKeepsItsOffsetAndRoom();
};

void TestDevRecordLayout::fieldKeepsItsOffsetAndRoom_data()
{
    QTest::addColumn<stField>("field");
    advancedRows();
    basicRows();
}

void TestDevRecordLayout::fieldKeepsItsOffsetAndRoom()
{
    QFETCH(stField, field);
    QByteArray record = patterned(field.size);
    if (field.shape)
        field.shape(record);
    const int end = field.offset + field.room;
    QVERIFY(end <= field.size);
    const int writeRoom = field.writeRoom > 0 ? field.writeRoom : field.room;
    const int writeEnd = field.offset + writeRoom;

    // The reader takes the field from its offset, whole.
    QVariant written;
    switch (field.kind) {
    case Kind::Int32:
        putValue(record, field.offset, qint32(3));
        QCOMPARE(field.read(record).toLongLong(), 3);
        written = 5;
        break;
    case Kind::Flag:
        putValue(record, field.offset, qint32(0));
        QCOMPARE(field.read(record).toBool(), false);
        putValue(record, field.offset, qint32(1));
        QCOMPARE(field.read(record).toBool(), true);
        putValue(record, field.offset, qint32(0));
        written = true;
        break;
    case Kind::Int64:
        putValue(record, field.offset, qint64(3));
        QCOMPARE(field.read(record).toLongLong(), 3);
        written = 5;
        break;
    case Kind::Text: {
        const QByteArray text = fullText(field.room, 'a');
        std::memcpy(record.data() + field.offset, text.constData(), size_t(text.size()));
        record[end - 1] = '\0';
        QCOMPARE(field.read(record).toString(), QString::fromLatin1(text));
        written = QString::fromLatin1(fullText(writeRoom, 'q'));
        break;
    }
    }
    if (!field.write)
        return;

    // The writer puts a changed value at the offset, whole, and nothing outside the field changes.
    const QByteArray before = field.rewrite(record);
    const QByteArray after = field.write(record, written);
    QCOMPARE(after.size(), field.size);
    QCOMPARE(changedOutside(before, after, field.offset, writeEnd), -1);
    switch (field.kind) {
    case Kind::Int32:
        QCOMPARE(int32At(after, field.offset), 5);
        break;
    case Kind::Flag:
        QCOMPARE(int32At(after, field.offset), 1);
        break;
    case Kind::Int64: {
        qint64 value = 0;
        std::memcpy(&value, after.constData() + field.offset, sizeof(value));
        QCOMPARE(value, 5);
        break;
    }
    case Kind::Text:
        QCOMPARE(after.mid(field.offset, writeRoom), written.toString().toLatin1() + QByteArray(1, '\0'));
        break;
    }
}

QTEST_GUILESS_MAIN(TestDevRecordLayout)
#include "tst_devrecordlayout.moc"
