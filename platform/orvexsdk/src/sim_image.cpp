// Default image and scene records. Each channel's defaults are chosen from its own image capability
// record (the lists it offers) and varied by the device's serial number and the channel, so that two
// cameras of the fleet rarely show the same picture settings.

#include "sim_image.h"

#include "orvexsdk.h"
#include "orvexsdk_advcfg.h"
#include "sim_advcfg.h"
#include "sim_capability.h"

#include <QVector>

namespace orvexsim {

namespace {

// Read commands of the image and scene records.
constexpr uint32_t kGetEnhance = ORVEX_SET_IMAGE_ENHANCE + 1;
// The enhancement record above is read with the command one above its set command; this record and
// the ones below are read with the command one below, so the signs must not be made uniform.
constexpr uint32_t kGetExposure = ORVEX_SET_EXPOSURE - 1;
constexpr uint32_t kGetIllumination = ORVEX_SET_ILLUMINATION - 1;
constexpr uint32_t kGetWhiteBalance = ORVEX_SET_WHITE_BALANCE - 1;
constexpr uint32_t kGetSceneSwitch = ORVEX_SET_SCENE_SWITCH - 1;
constexpr uint32_t kGetCurrentScene = ORVEX_SET_CURRENT_SCENE - 1;
constexpr uint32_t kGetDefaultScene = ORVEX_SET_DEFAULT_SCENE - 1;
constexpr uint32_t kGetAllScenes = ORVEX_SET_ALL_SCENES - 1;
constexpr uint32_t kGetSpecificScene = ORVEX_SET_SPECIFIC_SCENE - 1;

// The non-const data() gives rec its own unshared buffer, so writing through the pointer leaves
// other copies alone. The pointer holds until rec is resized, reassigned or destroyed.
uint8_t *bytes(QByteArray &rec)
{
    return reinterpret_cast<uint8_t *>(rec.data());
}

// The channel's image capability, read the way a client reads it: each list count is held to the
// room the record gives the list.
class ImageCaps
{
public:
    ImageCaps(const SimDevice &dev, int32_t channel)
        : m_rec(capabilityRecord(dev, channel, ORVEX_CAPABILITY_IMAGE))
    {}
    // Reads a 32-bit value at a byte offset, which must not be negative. A value that does not fit
    // wholly inside the record reads as 0, so a short or null record looks like one with zero
    // counts and empty lists.
    int32_t at(int offset) const
    {
        return offset + 4 <= m_rec.size() ? getInt32(reinterpret_cast<const uint8_t *>(m_rec.constData()) + offset) : 0;
    }
    QVector<int> list(int countAt, int listAt, int room) const
    {
        // The count is compared as unsigned, so a negative one turns into a huge number and is cut
        // to the room as well: with room 16, both 40 and -1 give 16 entries.
        const uint32_t n = qMin<uint32_t>(uint32_t(at(countAt)), uint32_t(room));
        QVector<int> values;
        for (uint32_t i = 0; i < n; ++i)
            values << at(listAt + 4 * int(i));
        return values;
    }
    // Nothing to set at all: a device without picture settings.
    bool empty() const { return m_rec.count('\0') == m_rec.size(); }

private:
    QByteArray m_rec;
};

// The value of the list at the position the seed picks, or the fallback for an empty list.
int pick(const QVector<int> &values, uint seed, int fallback)
{
    // The empty test also keeps the modulo from dividing by zero. Seed 7 on a list of three values
    // picks index 1.
    return values.isEmpty() ? fallback : values.at(int(seed % uint(values.size())));
}

// The first of the wanted values the list offers, else its first value, else the fallback.
int prefer(const QVector<int> &values, std::initializer_list<int> wanted, int fallback)
{
    // The order of the wanted values decides, not the order of the list: wanting 25 then 30 from a
    // list holding 30, 25 gives 25.
    for (int w : wanted) {
        if (values.contains(w))
            return w;
    }
    return values.isEmpty() ? fallback : values.first();
}

// Takes the capability only to match its sibling builders; the values do not depend on it. Each
// varied field uses the seed from a different bit on, so the fields do not move in step. Seed 1000
// gives 134, 131, 121, then the fixed 128, 0, 128, and last 100.
QByteArray enhanceRecord(const ImageCaps &, uint seed)
{
    QByteArray rec(ORVEX_ENHANCE_SIZE, '\0');
    uint8_t *p = bytes(rec);
    // Factory pictures sit around the middle of the scale; installers nudge them a little.
    putInt32(p + 0, 120 + int(seed % 17));
    putInt32(p + 4, 124 + int((seed >> 4) % 11));
    putInt32(p + 8, 118 + int((seed >> 8) % 21));
    putInt32(p + 12, 128);
    putInt32(p + 16, 0);
    putInt32(p + 20, 128);
    putInt32(p + 24, 100 + int((seed >> 12) % 50));
    return rec;
}

// Modes and shutter values come from the lists the channel offers, gains from its gain limits, and
// the remaining fields from constants and the seed. An empty list leads to the fallback 0, so the
// record is complete even for a sparse capability.
QByteArray exposureRecord(const ImageCaps &caps, uint seed)
{
    QByteArray rec(ORVEX_EXPOSURE_SIZE, '\0');
    uint8_t *p = bytes(rec);
    const QVector<int> modes =
        caps.list(ORVEX_IMGCAP_OFF_EXPOSURE_COUNT, ORVEX_IMGCAP_OFF_EXPOSURE_LIST, ORVEX_IMGCAP_LIST_MAX);
    // The two shutter lists are read with a room twelve entries larger than the mode lists. The
    // room is what stops an excessive count from reading past the list into the fields after it.
    const QVector<int> shutters =
        caps.list(ORVEX_IMGCAP_OFF_SHUTTER_COUNT, ORVEX_IMGCAP_OFF_SHUTTER_LIST, ORVEX_IMGCAP_LIST_MAX + 12);
    const QVector<int> slowest =
        caps.list(ORVEX_IMGCAP_OFF_SLOWEST_COUNT, ORVEX_IMGCAP_OFF_SLOWEST_LIST, ORVEX_IMGCAP_LIST_MAX + 12);
    const QVector<int> wdr = caps.list(ORVEX_IMGCAP_OFF_WDR_COUNT, ORVEX_IMGCAP_OFF_WDR_LIST, ORVEX_IMGCAP_LIST_MAX);
    const QVector<int> dayNight =
        caps.list(ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT, ORVEX_IMGCAP_OFF_DAYNIGHT_LIST, ORVEX_IMGCAP_LIST_MAX);
    const int minGain = caps.at(ORVEX_IMGCAP_OFF_MIN_GAIN);
    // A maximum below the minimum is raised to it, so the gain span used below cannot be negative.
    // With minimum 10 and maximum 0, all three gains come out as 10.
    const int maxGain = qMax(minGain, caps.at(ORVEX_IMGCAP_OFF_MAX_GAIN));

    // Most cameras run automatic exposure; a few were set to custom limits on site.
    putInt32(p + ORVEX_EXPO_OFF_MODE, seed % 5 == 3 ? prefer(modes, {1, 0}, 0) : prefer(modes, {0}, 0));
    // Gives -10, 0 or 10. The remainder is cast to int before the subtraction, since unsigned
    // arithmetic would wrap instead of reaching -10.
    putInt32(p + ORVEX_EXPO_OFF_COMPENSATION, int(seed % 3) * 10 - 10);
    putInt32(p + ORVEX_EXPO_OFF_SHUTTER, prefer(shutters, {25, 30}, 0));
    // Larger numbers stand for faster shutters, so the fastest limit asks for the high values and
    // the slowest limit for the low ones.
    putInt32(p + ORVEX_EXPO_OFF_SHUTTER + 4, prefer(shutters, {100000, 8000}, 0)); // fastest
    putInt32(p + ORVEX_EXPO_OFF_SHUTTER + 8, prefer(shutters, {25, 30, 0}, 0));    // slowest
    // The slow shutter can be on only when the channel offers slowest-shutter values; otherwise
    // the switch and the value after it are both 0.
    putInt32(p + ORVEX_EXPO_OFF_SLOW_SHUTTER, slowest.isEmpty() ? 0 : int((seed >> 3) % 2));
    putInt32(p + ORVEX_EXPO_OFF_SLOWEST_SHUTTER, prefer(slowest, {12, 8}, 0));
    // The gain in use is the middle of the span, followed by its lower and upper limits, the upper
    // at four fifths. A span of 0 to 100 gives 50, 0 and 80.
    putInt32(p + ORVEX_EXPO_OFF_GAIN, minGain + (maxGain - minGain) / 2);
    putInt32(p + ORVEX_EXPO_OFF_GAIN + 4, minGain);
    putInt32(p + ORVEX_EXPO_OFF_GAIN + 8, minGain + (maxGain - minGain) * 4 / 5);
    putInt32(p + ORVEX_EXPO_OFF_WDR, pick(wdr, seed >> 5, 0));
    putInt32(p + ORVEX_EXPO_OFF_WDR + 4, 5);
    putInt32(p + ORVEX_EXPO_OFF_DAYNIGHT, prefer(dayNight, {0}, 0));
    // This field ranges from 3 to 7 and the next one takes 5, 10 or 15, each from its own shift of
    // the seed.
    putInt32(p + ORVEX_EXPO_OFF_DAYNIGHT + 4, 3 + int((seed >> 7) % 5));
    putInt32(p + ORVEX_EXPO_OFF_DAYNIGHT + 8, 5 + 5 * int((seed >> 9) % 3));
    return rec;
}

QByteArray illuminationRecord(const ImageCaps &caps, uint seed)
{
    QByteArray rec(ORVEX_ILLUMINATION_SIZE, '\0');
    uint8_t *p = bytes(rec);
    // The light count is held to its maximum as unsigned, like the list counts. A channel without
    // lights still gets a record of full size, all zero, rather than a null one.
    const int lights = int(qMin<uint32_t>(uint32_t(caps.at(ORVEX_IMGCAP_OFF_ILLUM_COUNT)), ORVEX_IMGCAP_ILLUM_MAX));
    if (lights == 0)
        return rec;
    // The defaults describe the first light entry alone; its mode count and mode list sit at
    // offsets relative to this entry.
    const int entry = ORVEX_IMGCAP_OFF_ILLUM_FIRST;
    const QVector<int> modes =
        caps.list(entry + ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT, entry + ORVEX_IMGCAP_ILLUM_OFF_MODES, 16);
    putInt32(p + 0, 1);
    putInt32(p + 4, caps.at(entry));
    putInt32(p + 8, prefer(modes, {0}, 0));
    // The three levels stay in rising order whatever the seed: 300 to 490, then 500, then 700 to
    // 890. Seed 25 gives 350, 500 and 710.
    putInt32(p + 12, 300 + 10 * int(seed % 20));
    putInt32(p + 16, 500);
    putInt32(p + 20, 700 + 10 * int((seed >> 4) % 20));
    return rec;
}

QByteArray whiteBalanceRecord(const ImageCaps &caps, uint seed)
{
    QByteArray rec(ORVEX_WHITE_BALANCE_SIZE, '\0');
    uint8_t *p = bytes(rec);
    const QVector<int> modes = caps.list(ORVEX_IMGCAP_OFF_WB_COUNT, ORVEX_IMGCAP_OFF_WB_LIST, ORVEX_IMGCAP_LIST_MAX);
    // Some installs under sodium or mercury street light were fine-tuned by hand.
    const bool tuned = seed % 4 == 1 && modes.contains(1);
    putInt32(p + 0, tuned ? 1 : prefer(modes, {0}, 0));
    putInt32(p + 4, tuned ? 12 : 0);
    putInt32(p + 8, tuned ? -8 : 0);
    return rec;
}

// One row of the default scene table; its row number is the scene's place in the scene list. The
// template is a wish that putScene replaces when the channel does not offer it, and the times are
// texts written as hours, minutes and seconds.
struct SceneDefault
{
    int templ;
    bool scheduled;
    const char *start;
    const char *end;
    int illuStart;
    int illuEnd;
};

// Day, evening and night scenes on the schedule; two spare scenes off it.
const SceneDefault kScenes[ORVEX_SCENE_LIST_COUNT] = {
    {2, true, "06:00:00", "18:00:00", 30, 100}, {4, true, "18:00:00", "23:59:59", 0, 30},
    {1, false, "00:00:00", "06:00:00", 0, 100}, {3, false, "00:00:00", "23:59:59", 0, 100},
    {0, false, "08:00:00", "20:00:00", 20, 80},
};

// Fills one scene entry, which must have room for ORVEX_SPECIFIC_SCENE_SIZE bytes. With templates
// 0 and 1 offered, scene 0 wants 2 and gets 0, while scene 1 wants 4 and gets 1. With none
// offered, every scene gets template 0.
void putScene(uint8_t *entry, const QVector<int> &templates, int n)
{
    const SceneDefault &d = kScenes[n];
    // A template the channel does not offer gives way to the offered one in the same place.
    const int templ = templates.contains(d.templ) ? d.templ : pick(templates, uint(n), 0);
    // Indexed by template number, so the order of the names matters. Template 0 is named Lobby
    // below instead of by its slot, and numbers from 5 up share the name Standard.
    static const char *const kNames[] = {"Custom", "Indoor", "Common", "License Plate", "Starlight"};
    const QString name = templ == 0 ? QStringLiteral("Lobby")
                                    : (templ < 5 ? QString::fromLatin1(kNames[templ]) : QStringLiteral("Standard"));
    putText(entry, ORVEX_SCENE_NAME_LEN, name);
    putInt32(entry + ORVEX_SCENE_OFF_SCHEDULED, d.scheduled ? 1 : 0);
    putInt32(entry + ORVEX_SCENE_OFF_TEMPLATE, templ);
    putText(entry + ORVEX_SCENE_OFF_START, ORVEX_SCENE_TIME_LEN, QString::fromLatin1(d.start));
    putText(entry + ORVEX_SCENE_OFF_END, ORVEX_SCENE_TIME_LEN, QString::fromLatin1(d.end));
    putInt32(entry + ORVEX_SCENE_OFF_ILLU_START, d.illuStart);
    putInt32(entry + ORVEX_SCENE_OFF_ILLU_END, d.illuEnd);
    putInt32(entry + ORVEX_SCENE_OFF_ELEV_START, 0);
    // The end of the elevation range cycles through 45, 60 and 75 with the scene's place in the
    // list.
    putInt32(entry + ORVEX_SCENE_OFF_ELEV_END, 45 + 15 * (n % 3));
}

QByteArray sceneListRecord(const ImageCaps &caps)
{
    QByteArray rec(ORVEX_ALL_SCENES_SIZE, '\0');
    const QVector<int> templates =
        caps.list(ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_COUNT, ORVEX_IMGCAP_OFF_SCENE_TEMPLATE_LIST, 17);
    // Each entry has the size of a specific-scene record, which lets a single scene be cut out of
    // the list or put back byte for byte. Bytes ahead of the first entry stay zero.
    for (int n = 0; n < ORVEX_SCENE_LIST_COUNT; ++n)
        putScene(bytes(rec) + ORVEX_SCENE_LIST_OFF_FIRST + n * ORVEX_SPECIFIC_SCENE_SIZE, templates, n);
    return rec;
}

// Builds a zeroed record with just its first 32-bit field set; size must be at least 4.
QByteArray firstFieldRecord(int size, int32_t value)
{
    QByteArray rec(size, '\0');
    putInt32(bytes(rec), value);
    return rec;
}

} // namespace

// Answers a null array when there is no default: for a command outside this group, a channel
// without picture settings, or a scene command on a channel without scenes. The command is checked
// first, so other commands do not cost a capability lookup.
QByteArray imageDefaultRecord(const SimDevice &dev, int32_t channel, uint32_t command)
{
    switch (command) {
    case kGetEnhance:
    case kGetExposure:
    case kGetIllumination:
    case kGetWhiteBalance:
    case kGetSceneSwitch:
    case kGetCurrentScene:
    case kGetDefaultScene:
    case kGetAllScenes:
    case kGetSpecificScene:
        break;
    default:
        return QByteArray();
    }
    const ImageCaps caps(dev, channel);
    // A null capability record counts as empty too, since it has zero bytes and zero of them are
    // NUL.
    if (caps.empty())
        return QByteArray();
    // The multiplier spreads neighbouring channel numbers over all 32 bits, so channels of one
    // device get unlike seeds; channel 0 uses the serial's hash alone. The result depends on
    // nothing else, so repeated reads agree without the defaults being stored.
    const uint seed = qHash(dev.serial) ^ (uint(channel) * 2654435761u);
    const bool scenes = caps.at(ORVEX_IMGCAP_OFF_SCENE) != 0;
    switch (command) {
    case kGetEnhance:
        return enhanceRecord(caps, seed);
    case kGetExposure:
        return exposureRecord(caps, seed);
    case kGetIllumination:
        return illuminationRecord(caps, seed);
    case kGetWhiteBalance:
        return whiteBalanceRecord(caps, seed);
    default:
        break;
    }
    // Tested after the picture commands, so a channel without scenes still answers those.
    if (!scenes)
        return QByteArray();
    // The day scene is current and the default; automatic switching is left off, as shipped.
    switch (command) {
    case kGetSceneSwitch:
        return firstFieldRecord(ORVEX_SCENE_SWITCH_SIZE, 0);
    case kGetCurrentScene:
        return firstFieldRecord(ORVEX_CURRENT_SCENE_SIZE, 0);
    case kGetDefaultScene:
        return firstFieldRecord(ORVEX_DEFAULT_SCENE_SIZE, 0);
    case kGetAllScenes:
        return sceneListRecord(caps);
    default:
        // Only kGetSpecificScene gets here, as the first switch turned other commands away. The
        // call comes back into this function for the scene list and the current index, but those
        // cases return directly, so the recursion ends.
        return specificSceneRecord(dev, channel, command);
    }
}

namespace {

// The scene list the channel holds (written, given by the fleet, or its default) and the index of
// the scene in force; a null list when the channel has no scenes.
QByteArray heldSceneList(const SimDevice &dev, int32_t channel, int &current)
{
    // A held list counts only at exactly the full size; anything else gives way to the default, so
    // the entry offsets computed later stay inside the list.
    QByteArray list = dev.record(channel, kGetAllScenes);
    if (list.size() != ORVEX_ALL_SCENES_SIZE)
        list = imageDefaultRecord(dev, channel, kGetAllScenes);
    if (list.size() != ORVEX_ALL_SCENES_SIZE)
        return QByteArray();
    QByteArray index = dev.record(channel, kGetCurrentScene);
    if (index.size() < 4)
        index = imageDefaultRecord(dev, channel, kGetCurrentScene);
    current = index.size() >= 4 ? getInt32(reinterpret_cast<const uint8_t *>(index.constData())) : 0;
    // An index outside the list, such as -1, falls back to scene 0 before it is used as an offset.
    if (current < 0 || current >= ORVEX_SCENE_LIST_COUNT)
        current = 0;
    return list;
}

// The index must already be within the list, as heldSceneList leaves it.
int sceneEntryOffset(int index)
{
    return ORVEX_SCENE_LIST_OFF_FIRST + index * ORVEX_SPECIFIC_SCENE_SIZE;
}

} // namespace

// The specific scene is not looked up as a record of its own: it is copied out of the held scene
// list at the current index, so it follows changes to either.
QByteArray specificSceneRecord(const SimDevice &dev, int32_t channel, uint32_t command)
{
    if (command != kGetSpecificScene)
        return QByteArray();
    int current = 0;
    const QByteArray list = heldSceneList(dev, channel, current);
    return list.isNull() ? QByteArray() : list.mid(sceneEntryOffset(current), ORVEX_SPECIFIC_SCENE_SIZE);
}

// Puts a specific-scene record into the held list in place of the current scene. False means
// nothing was changed: another command, a wrong size, or a channel without scenes.
bool applySpecificSceneWrite(SimDevice &dev, int32_t channel, uint32_t command, const QByteArray &rec)
{
    if (command != ORVEX_SET_SPECIFIC_SCENE || rec.size() != ORVEX_SPECIFIC_SCENE_SIZE)
        return false;
    int current = 0;
    QByteArray list = heldSceneList(dev, channel, current);
    if (list.isNull())
        return false;
    // Old and new entry have the same length, so the list keeps the size that heldSceneList
    // demands on the next read.
    list.replace(sceneEntryOffset(current), ORVEX_SPECIFIC_SCENE_SIZE, rec);
    // Stored under the channel's own key: a default list, or one given for all channels, becomes
    // this channel's own copy and the other channels keep theirs.
    dev.records.insert(SimDevice::recordKey(channel, kGetAllScenes), list);
    return true;
}

} // namespace orvexsim

// ---- The image and scene calls by name: the same records as the commands they stand for --------

using namespace orvexsim;

namespace {

// TRecord must hold abyData as an array, not a pointer, because sizeof supplies the length sent. A
// null record sets the last error and returns 0 before anything is dereferenced.
template<class TRecord> ORVEX_RESULT setRecord(ORVEX_HANDLE handle, INT32 channel, UINT32 command, const TRecord *rec)
{
    if (!rec) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    return ORVEX_SetDevConfig(handle, channel, command, rec->abyData, UINT32(sizeof(rec->abyData)));
}

} // namespace

// The call takes no buffer size, so the caller must provide at least ORVEX_IMAGE_CAP_SIZE bytes.
ORVEX_RESULT ORVEX_GetChnImgCapabilities(ORVEX_HANDLE handle, INT32 channel, void *caps)
{
    return ORVEX_GetDeviceCapability(handle, channel, ORVEX_CAPABILITY_IMAGE, caps, ORVEX_IMAGE_CAP_SIZE, nullptr);
}

ORVEX_RESULT ORVEX_GetChnImgEnhance(ORVEX_HANDLE handle, INT32 channel, LPORVEX_IMAGE_ENHANCE_S enhance)
{
    if (!enhance) {
        setLastError(ORVEX_ERR_INVALID_PARAM);
        return 0;
    }
    // Same read command as kGetEnhance: one above the set command, unlike the other image records.
    return ORVEX_GetDevConfig(handle, channel, ORVEX_SET_IMAGE_ENHANCE + 1, enhance->abyData, ORVEX_ENHANCE_SIZE,
                              nullptr);
}

ORVEX_RESULT ORVEX_SetDeviceImageEnhance(ORVEX_HANDLE handle, INT32 channel, const ORVEX_IMAGE_ENHANCE_S *enhance)
{
    return setRecord(handle, channel, ORVEX_SET_IMAGE_ENHANCE, enhance);
}

ORVEX_RESULT ORVEX_SetImageExpouse(ORVEX_HANDLE handle, INT32 channel, const ORVEX_EXPOSURE_S *exposure)
{
    return setRecord(handle, channel, ORVEX_SET_EXPOSURE, exposure);
}

ORVEX_RESULT ORVEX_SetImageLamp(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SMART_ILLUMINATION_S *lamp)
{
    return setRecord(handle, channel, ORVEX_SET_ILLUMINATION, lamp);
}

ORVEX_RESULT ORVEX_SetWhiteBalance(ORVEX_HANDLE handle, INT32 channel, const ORVEX_WHITE_BALANCE_S *balance)
{
    return setRecord(handle, channel, ORVEX_SET_WHITE_BALANCE, balance);
}

ORVEX_RESULT ORVEX_SetCurrentScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_CURRENT_SCENE_S *scene)
{
    return setRecord(handle, channel, ORVEX_SET_CURRENT_SCENE, scene);
}

// When reading a held list back, heldSceneList accepts only ORVEX_ALL_SCENES_SIZE bytes.
ORVEX_RESULT ORVEX_SetAllSceneTemplate(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_LIST_S *scenes)
{
    return setRecord(handle, channel, ORVEX_SET_ALL_SCENES, scenes);
}

ORVEX_RESULT ORVEX_AutoSwitch(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_SWITCH_S *sceneSwitch)
{
    return setRecord(handle, channel, ORVEX_SET_SCENE_SWITCH, sceneSwitch);
}

// Sends the same command and record as ORVEX_AutoSwitch, so a change to one belongs in both.
ORVEX_RESULT ORVEX_SetSceneSwitch(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_SWITCH_S *sceneSwitch)
{
    return setRecord(handle, channel, ORVEX_SET_SCENE_SWITCH, sceneSwitch);
}

ORVEX_RESULT ORVEX_SetDefaultScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_DEFAULT_SCENE_S *scene)
{
    return setRecord(handle, channel, ORVEX_SET_DEFAULT_SCENE, scene);
}

// There is no parameter for a scene index; applySpecificSceneWrite places such a record at the
// channel's current scene.
ORVEX_RESULT ORVEX_SetSpecificScene(ORVEX_HANDLE handle, INT32 channel, const ORVEX_SCENE_INFO_S *scene)
{
    return setRecord(handle, channel, ORVEX_SET_SPECIFIC_SCENE, scene);
}
