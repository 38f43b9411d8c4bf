/*
 * Turns a channel's scene records into an editable value and back, and marks which bytes of it a
 * batch carries to another device. read() gathers the device's records into one block and hands it
 * to fromRecord(), which decodes the fields and keeps the raw bytes. toRecord() starts from those
 * kept bytes and writes the fields over them, and fieldsWritten() marks fields over a block. All
 * three reach a list entry through entryOffset(), so decoding, writing and marking agree on where
 * it lies.
 */
#include "device/dev_sceneBlock.h"

#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

#include <cstring>

// The block uses its own copies of the SDK's record sizes, and its later offsets are sums of them,
// so one wrong size would shift everything behind it; a mismatch stops the build instead.
static_assert(sceneblock::kCurrentSize == ORVEX_CURRENT_SCENE_SIZE && sceneblock::kAllSize == ORVEX_ALL_SCENES_SIZE &&
                  sceneblock::kSwitchSize == ORVEX_SCENE_SWITCH_SIZE &&
                  sceneblock::kDefaultSize == ORVEX_DEFAULT_SCENE_SIZE &&
                  sceneblock::kSpecificSize == ORVEX_SPECIFIC_SCENE_SIZE,
              "scene record sizes");
// Holds the rule that a write command is its read command plus one: 516 reads the current scene,
// 517 sets it.
static_assert(sceneblock::kGetSceneSwitch + 1 == ORVEX_SET_SCENE_SWITCH &&
                  sceneblock::kGetCurrentScene + 1 == ORVEX_SET_CURRENT_SCENE &&
                  sceneblock::kGetDefaultScene + 1 == ORVEX_SET_DEFAULT_SCENE &&
                  sceneblock::kGetAllScenes + 1 == ORVEX_SET_ALL_SCENES &&
                  sceneblock::kGetSpecificScene + 1 == ORVEX_SET_SPECIFIC_SCENE,
              "scene commands");
static_assert(sceneblock::kListFirst == ORVEX_SCENE_LIST_OFF_FIRST &&
                  sceneblock::kSceneCount == ORVEX_SCENE_LIST_COUNT &&
                  sceneblock::kSceneNameOffset == ORVEX_SCENE_OFF_NAME &&
                  sceneblock::kSceneNameRoom == ORVEX_SCENE_NAME_LEN &&
                  sceneblock::kSceneScheduledOffset == ORVEX_SCENE_OFF_SCHEDULED &&
                  sceneblock::kSceneTemplateOffset == ORVEX_SCENE_OFF_TEMPLATE &&
                  sceneblock::kSceneStartOffset == ORVEX_SCENE_OFF_START &&
                  sceneblock::kSceneEndOffset == ORVEX_SCENE_OFF_END &&
                  sceneblock::kSceneTimeRoom == ORVEX_SCENE_TIME_LEN &&
                  sceneblock::kSceneIlluStartOffset == ORVEX_SCENE_OFF_ILLU_START &&
                  sceneblock::kSceneIlluEndOffset == ORVEX_SCENE_OFF_ILLU_END &&
                  sceneblock::kSceneElevStartOffset == ORVEX_SCENE_OFF_ELEV_START &&
                  sceneblock::kSceneElevEndOffset == ORVEX_SCENE_OFF_ELEV_END,
              "scene entry fields");

using namespace sceneblock;

namespace {

// List entries and the specific scene share one layout, so fromRecord() decodes both here and only
// the start offset differs.
CDevSceneBlock::Scene sceneAt(const CDevRecord &bytes, int at)
{
    CDevSceneBlock::Scene s;
    s.name = bytes.textAt(at + kSceneNameOffset, kSceneNameRoom);
    s.scheduled = bytes.int32At(at + kSceneScheduledOffset) != 0;
    s.templ = bytes.int32At(at + kSceneTemplateOffset);
    s.start = bytes.textAt(at + kSceneStartOffset, kSceneTimeRoom);
    s.end = bytes.textAt(at + kSceneEndOffset, kSceneTimeRoom);
    // The cast keeps the bit pattern, so a value above 2147483647 comes through unharmed and
    // putScene() casts it back to the same bytes.
    s.illuStart = quint32(bytes.int32At(at + kSceneIlluStartOffset));
    s.illuEnd = quint32(bytes.int32At(at + kSceneIlluEndOffset));
    s.elevStart = quint32(bytes.int32At(at + kSceneElevStartOffset));
    s.elevEnd = quint32(bytes.int32At(at + kSceneElevEndOffset));
    return s;
}

// A text field is rewritten only when its text changed, so that the bytes behind an unchanged text's
// terminator stay as the device sent them.
void putText(CDevRecord &bytes, int offset, int readRoom, int writeRoom, const QString &text)
{
    if (bytes.textAt(offset, readRoom) != text)
        bytes.setText(offset, writeRoom, text);
}

// Counterpart of sceneAt(): a field decoded there but not written here would lose its edits on the
// way back.
void putScene(CDevRecord &bytes, int at, const CDevSceneBlock::Scene &s)
{
    putText(bytes, at + kSceneNameOffset, kSceneNameRoom, kSceneNameRoom, s.name);
    bytes.setInt32(at + kSceneScheduledOffset, s.scheduled ? 1 : 0);
    bytes.setInt32(at + kSceneTemplateOffset, s.templ);
    // The comparison reads the whole 16-byte field, but a changed time is given only the first 9
    // bytes, eight characters and the NUL, so bytes 9 to 15 keep what was read.
    putText(bytes, at + kSceneStartOffset, kSceneTimeRoom, kSceneTimeBytes, s.start);
    putText(bytes, at + kSceneEndOffset, kSceneTimeRoom, kSceneTimeBytes, s.end);
    bytes.setInt32(at + kSceneIlluStartOffset, int32_t(s.illuStart));
    bytes.setInt32(at + kSceneIlluEndOffset, int32_t(s.illuEnd));
    bytes.setInt32(at + kSceneElevStartOffset, int32_t(s.elevStart));
    bytes.setInt32(at + kSceneElevEndOffset, int32_t(s.elevEnd));
}

} // namespace

int CDevSceneBlock::entryOffset(int n)
{
    // The list record starts at block byte 260 and its first entry 4 bytes later, so entry 2 lies
    // at 260 + 4 + 2 * 3716 = 7696. The range of n is not checked here.
    return kOffAll + kListFirst + n * kSpecificSize;
}

int CDevSceneBlock::sceneIndex(int stored)
{
    // A stored 4 stays 4, while 5 and -3 both give -1, so a caller has to test for -1 before
    // indexing scenes.
    return stored >= 0 && stored < kSceneCount ? stored : -1;
}

CDevSceneBlock CDevSceneBlock::fromRecord(const QByteArray &record)
{
    const CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    CDevSceneBlock b;
    b.current = bytes.int32At(kOffCurrent);
    b.defaultScene = bytes.int32At(kOffDefault);
    b.scheduleOn = bytes.int32At(kOffSwitch) != 0;
    for (int n = 0; n < kSceneCount; ++n)
        b.scenes[n] = sceneAt(bytes, entryOffset(n));
    b.specific = sceneAt(bytes, kOffSpecific);
    // The stored count is clamped before it drives the loop: 12 gives 10 and -1 gives 0, so the
    // reads stay within the ten slots.
    const int count = qBound(0, int(bytes.int32At(kOffStepCount)), kMaxSteps);
    for (int i = 0; i < count; ++i)
        b.steps.append(bytes.int32At(kOffSteps + 4 * i));
    // toRecord() builds on these bytes, which is how the parts no field covers survive a round
    // trip.
    b.record = bytes.bytes();
    return b;
}

QByteArray CDevSceneBlock::toRecord() const
{
    CDevRecord bytes = CDevRecord::fromBytes(record, kRecordSize);
    bytes.setInt32(kOffCurrent, current);
    bytes.setInt32(kOffDefault, defaultScene);
    bytes.setInt32(kOffSwitch, scheduleOn ? 1 : 0);
    // scenes is a public vector that can have another length: entries past the fifth are dropped,
    // and with fewer than five the remaining entries keep their bytes as read.
    for (int n = 0; n < qMin(int(scenes.size()), kSceneCount); ++n)
        putScene(bytes, entryOffset(n), scenes.at(n));
    putScene(bytes, kOffSpecific, specific);
    const int count = qMin(int(steps.size()), kMaxSteps);
    // All ten slots are rewritten, so codes from a longer earlier list do not linger: with three
    // steps, slots 3 to 9 become 0 and the count becomes 3.
    for (int i = 0; i < kMaxSteps; ++i)
        bytes.setInt32(kOffSteps + 4 * i, i < count ? steps.at(i) : 0);
    bytes.setInt32(kOffStepCount, count);
    return bytes.bytes();
}

// The marks repeat the offsets putScene() writes to, so a field newly written there reaches the
// other devices of a batch only when it is marked here too.
CDevShownFields CDevSceneBlock::fieldsWritten(const QByteArray &block, bool illumination, bool elevation)
{
    CDevShownFields shown(block);
    shown.add(kOffSteps, 4 * kMaxSteps).add(kOffStepCount, 4);
    shown.addInt32s({kOffCurrent, kOffSwitch, kOffDefault});
    for (int n = 0; n < kSceneCount; ++n) {
        const int at = entryOffset(n);
        shown.add(at + kSceneNameOffset, kSceneNameRoom)
            .addInt32s({at + kSceneScheduledOffset, at + kSceneTemplateOffset})
            .add(at + kSceneStartOffset, kSceneTimeBytes)
            .add(at + kSceneEndOffset, kSceneTimeBytes);
        // Ranges the channel does not offer stay unmarked, so each target device keeps its own.
        if (illumination)
            shown.addInt32s({at + kSceneIlluStartOffset, at + kSceneIlluEndOffset});
        if (elevation)
            shown.addInt32s({at + kSceneElevStartOffset, at + kSceneElevEndOffset});
    }
    // Of the specific scene only the name and template are carried over; its schedule flag, times
    // and ranges remain the target's.
    shown.add(kOffSpecific + kSceneNameOffset, kSceneNameRoom).add(kOffSpecific + kSceneTemplateOffset, 4);
    return shown;
}

// Fills block bytes 0 to 23335 from the device. The step list behind them is the program's own, so
// no command reads it.
CDevRead<CDevSceneBlock> CDevSceneBlock::read(void *handle, int channel, const QString &address,
                                              const std::function<bool()> &beforeRecord)
{
    struct Part
    {
        unsigned command;
        int offset;
        int size;
        const char *failureLog;
    };
    // The order matters: the current-scene record has to come before the specific one, whose
    // request takes the scene index out of the block filled so far.
    static const Part parts[] = {
        {kGetCurrentScene, kOffCurrent, kCurrentSize,
         "Dev(addr:%1) ORVEX_GetDevConfig(CurrentSceneTemplate) failed, ErrorCode:%2"},
        {kGetSceneSwitch, kOffSwitch, kSwitchSize, "Dev(addr:%1) ORVEX_GetDevConfig(AutoSwitch) failed, ErrorCode:%2"},
        {kGetDefaultScene, kOffDefault, kDefaultSize,
         "Dev(addr:%1) ORVEX_GetDevConfig(DefaultSceneTemplate) failed, ErrorCode:%2"},
        {kGetSpecificScene, kOffSpecific, kSpecificSize,
         "Dev(addr:%1) ORVEX_GetDevConfig(SpecificSceneTemplate) failed, ErrorCode:%2"},
        {kGetAllScenes, kOffAll, kAllSize, "Dev(addr:%1) ORVEX_GetDevConfig(AllScenes) failed, ErrorCode:%2"},
    };
    CDevRead<CDevSceneBlock> result;
    CDevRecord block(kRecordSize);
    result.ok = true;
    // A record added to the table has to raise kRecordCount as well, or the build stops.
    static_assert(sizeof(parts) / sizeof(parts[0]) == kRecordCount, "records read");
    for (const Part &part : parts) {
        if (beforeRecord && !beforeRecord()) {
            result.ok = false;
            break;
        }
        CDevRecord record(part.size);
        // The specific-scene request names the current scene, whose template the device returns.
        if (part.command == kGetSpecificScene)
            record.setInt32(kSpecificRequestSceneAt, block.int32At(kOffCurrent));
        // A failed query leaves the loop before the copy below, so its record never reaches the
        // block.
        if (!record.queryConfig(handle, channel, part.command, part.failureLog, address, &result.error)) {
            result.ok = false;
            break;
        }
        // Each record lands at its own place in the block; the default scene's, for example, fills
        // bytes 19360 to 19619.
        std::memcpy(block.data() + part.offset, record.constData(), size_t(part.size));
    }
    // The block is decoded even after an early stop, so callers have to look at ok before relying
    // on the value.
    result.value = fromRecord(block.bytes());
    return result;
}
