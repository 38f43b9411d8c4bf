#pragma once

// The scene block: the program's own 23,380-byte composite of a channel's five scene records and the
// list of set steps that a scene save runs. The advanced dialog reads the records into it, the image
// page writes its step list, and the configuration engine runs the steps on each device of the batch.
// All integers are 32-bit little-endian.
//
// CDevSceneBlock is the block as a value: the first field of the current, switch and default records,
// the five scene list entries, the specific scene and the step list. A block built for a write keeps
// every byte it does not hold as it was read; a name or time is written only when it changed.

#include "device/dev_devRead.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

namespace sceneblock {

// The five records, in block order, with the commands that read them.
constexpr int kCurrentSize = 260;
constexpr int kAllSize = 18840;
constexpr int kSwitchSize = 260;
constexpr int kDefaultSize = 260;
constexpr int kSpecificSize = 3716;
constexpr int kOffCurrent = 0;                           // current scene, 516
constexpr int kOffAll = kOffCurrent + kCurrentSize;      // scene list, 520
constexpr int kOffSwitch = kOffAll + kAllSize;           // scene switch, 514
constexpr int kOffDefault = kOffSwitch + kSwitchSize;    // default scene, 518
constexpr int kOffSpecific = kOffDefault + kDefaultSize; // specific scene, 522
// Up to ten step codes in the order they run, then the number of valid codes.
constexpr int kOffSteps = kOffSpecific + kSpecificSize;
constexpr int kMaxSteps = 10;
constexpr int kOffStepCount = kOffSteps + 4 * kMaxSteps;
constexpr int kSize = kOffStepCount + 4;
static_assert(kSize == 23380, "scene block layout");

// Read commands of the five records (the write command is one more).
constexpr uint32_t kGetCurrentScene = 516;
constexpr uint32_t kGetAllScenes = 520;
constexpr uint32_t kGetSceneSwitch = 514;
constexpr uint32_t kGetDefaultScene = 518;
constexpr uint32_t kGetSpecificScene = 522;
// Byte of the specific-scene request that selects the scene whose template the device returns (the
// current scene's index, the first field of the current-scene record).
constexpr int kSpecificRequestSceneAt = 132;

// The scene list: five entries of the specific scene's layout from byte 4 of its record.
constexpr int kListFirst = 4;
constexpr int kSceneCount = 5;
// Fields of a scene entry (and of the specific scene), from its start.
constexpr int kSceneNameOffset = 0;
constexpr int kSceneNameRoom = 128;
constexpr int kSceneScheduledOffset = 128;
constexpr int kSceneTemplateOffset = 136;
constexpr int kSceneStartOffset = 148;
constexpr int kSceneEndOffset = 164;
constexpr int kSceneTimeRoom = 16;
// A time as the page writes it: "hh:mm:ss" and its terminator; the rest of the field is carried.
constexpr int kSceneTimeBytes = 9;
constexpr int kSceneIlluStartOffset = 188;
constexpr int kSceneIlluEndOffset = 192;
constexpr int kSceneElevStartOffset = 456;
constexpr int kSceneElevEndOffset = 460;

// Step codes: each sets one record of the block on the device.
enum SceneStep : int32_t
{
    SCENE_STEP_CURRENT = 6,
    SCENE_STEP_ALL = 7,
    SCENE_STEP_SWITCH = 8,
    SCENE_STEP_DEFAULT = 9,
    SCENE_STEP_SPECIFIC = 10,
};

} // namespace sceneblock

class CDevSceneBlock
{
public:
    static constexpr int kRecordSize = sceneblock::kSize;

    // A scene list entry, or the specific scene.
    struct Scene
    {
        QString name;
        bool scheduled = false;
        int templ = 0;
        // "hh:mm:ss".
        QString start;
        QString end;
        quint32 illuStart = 0;
        quint32 illuEnd = 0;
        quint32 elevStart = 0;
        quint32 elevEnd = 0;
    };

    // The first fields of the 260-byte records as stored: the current and default scene indexes and
    // the scene schedule's switch.
    int current = 0;
    int defaultScene = 0;
    bool scheduleOn = false;
    QVector<Scene> scenes = QVector<Scene>(sceneblock::kSceneCount);
    Scene specific;
    // Held to the ten the block has room for.
    QVector<int> steps;
    // The block as read (empty for a value not read).
    QByteArray record;

    static CDevSceneBlock fromRecord(const QByteArray &record);
    QByteArray toRecord() const;
    // Reads the channel's five scene records into a block, in the order current, switch, default,
    // specific (asked for the current scene), list; stops at the first the device does not answer,
    // which is logged with the address and the SDK's error, and then holds the records read before
    // it. Blocks: call it from a job. beforeRecord, when given, runs before each record is asked for;
    // false stops the reading there (the read then counts as failed, and nothing is logged).
    static CDevRead<CDevSceneBlock> read(void *handle, int channel, const QString &address,
                                         const std::function<bool()> &beforeRecord = {});
    // The fields the scene section of the image page writes, marked over the block: the step list with
    // its count, the first field of the current, switch and default records, in each scene list entry
    // the name, the schedule flag, the template, the start and end times as written and the
    // illumination and elevation ranges where the channel offers them, and the specific scene's name
    // and template. What a batch takes from the page's block onto another device's own; only the
    // records the steps name are written.
    static CDevShownFields fieldsWritten(const QByteArray &block, bool illumination, bool elevation);
    // How many records read() asks for.
    static constexpr int kRecordCount = 5;

    // Offset in the block of the scene list entry n (0-4).
    static int entryOffset(int n);
    // The stored index as a scene list row, or -1 outside 0-4.
    static int sceneIndex(int stored);
};
