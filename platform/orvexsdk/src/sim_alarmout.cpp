// Alarm outputs and the channel search over them: a find handle holds the list taken when the search
// starts, and hands it out one 680-byte record at a time.

#include "sim_alarmout.h"

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_advcfg.h"
#include "sim_state.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include <cstring>
#include <mutex>

using namespace orvexsim;

namespace {

// Kind of list ORVEX_FindDevChnList answers: the alarm outputs.
constexpr INT32 kFindAlarmOutputs = 2;
constexpr UINT32 kInfoSize = 680;
// A device number is below this; an output number below 100.
constexpr int kMaxDeviceNumber = 10000;
// Ids are built as channel * 100 + output, so an output number of 100 or more would run into the
// next channel's ids.
constexpr int kMaxOutputsPerDevice = 99;

// Snapshot of one search. The ids stay fixed while it is open, and next moves from 0 up to
// ids.size(), where the search is exhausted.
struct FindList
{
    QVector<int32_t> ids;
    int next = 0;
};

struct FindRegistry
{
    std::mutex mutex;
    QHash<quintptr, FindList> lists;
    // Starts above zero because a null handle means failure, and only counts up, so a closed
    // handle is not mistaken for a newer search.
    quintptr nextHandle = 0x50000;
};

FindRegistry &registry()
{
    // Allocated once and never deleted, so calls made during static destruction still find a live
    // mutex and map.
    static FindRegistry *r = new FindRegistry;
    return *r;
}

// The outputs a device of this class has of its own, and each camera channel of a recorder adds.
int ownOutputsByType(int32_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
        return 1;
    case 101:
        return 1;
    case 102:
        return 2;
    case 103:
        return 4;
    default:
        return 0;
    }
}

// Own outputs come first as 1, 2, ..., then those of each channel in fleet order. With own = 2,
// perChannel = 1 and eligible channels 1 and 3, the result is 1, 2, 101, 301.
QVector<int32_t> generated(const SimDevice &dev, int own, int perChannel)
{
    QVector<int32_t> ids;
    for (int k = 1; k <= qBound(0, own, kMaxOutputsPerDevice); ++k)
        ids << k;
    perChannel = qBound(0, perChannel, kMaxOutputsPerDevice);
    // Analog channels and channels without a camera bring no outputs of their own.
    for (const SimChannel &ch : dev.channels) {
        // Id 0 would collide with the device's own outputs. The upper bound keeps the largest id
        // at 9999 * 100 + 99 = 999999, within what checkAlarmOutputs accepts.
        if (!ch.bound || ch.type == 1 || ch.id <= 0 || ch.id >= kMaxDeviceNumber)
            continue;
        for (int k = 1; k <= perChannel; ++k)
            ids << ch.id * 100 + k;
    }
    return ids;
}

} // namespace

namespace orvexsim {

// Writes reason only when it returns false. The numbers inside an object are not checked here;
// generated() clamps them to 0..99.
bool checkAlarmOutputs(const QJsonValue &value, QString *reason)
{
    if (value.isUndefined() || value.isNull() || value.isObject())
        return true;
    if (!value.isArray()) {
        *reason = QStringLiteral("\"alarmOutputs\" is neither a list nor an object");
        return false;
    }
    for (const QJsonValue &v : value.toArray()) {
        // A fraction such as 1.5 turns into -1 and is refused. 101 passes, while 200 fails because
        // its output number would be 0.
        const int id = v.toInt(-1);
        if (!v.isDouble() || id < 1 || id >= kMaxDeviceNumber * 100 || id % 100 == 0) {
            *reason = QStringLiteral("invalid alarm output id in \"alarmOutputs\"");
            return false;
        }
    }
    return true;
}

// An explicit list wins and is returned as written, order and duplicates included; an empty one
// means no outputs. An object overrides the class defaults key by key, and a missing or
// non-integer key keeps its default.
QVector<int32_t> alarmOutputIds(const SimDevice &dev)
{
    if (dev.alarmOutputs.isArray()) {
        QVector<int32_t> ids;
        for (const QJsonValue &v : dev.alarmOutputs.toArray())
            ids << int32_t(v.toInt());
        return ids;
    }
    const int ownDefault = ownOutputsByType(dev.type);
    const int perChannelDefault = dev.type >= 101 && dev.type <= 103 ? 1 : 0;
    if (dev.alarmOutputs.isObject()) {
        const QJsonObject o = dev.alarmOutputs.toObject();
        return generated(dev, o.value(QLatin1String("own")).toInt(ownDefault),
                         o.value(QLatin1String("perChannel")).toInt(perChannelDefault));
    }
    return generated(dev, ownDefault, perChannelDefault);
}

} // namespace orvexsim

ORVEX_FIND_HANDLE ORVEX_FindDevChnList(ORVEX_HANDLE handle, INT64 value, INT32 kind)
{
    Q_UNUSED(value); // the device lists every output it has, whichever channel asks
    QVector<int32_t> ids;
    const ORVEX_RESULT ok = runOnSession(handle, [&](SimState &s, int index, ULONG &error) {
        const SimDevice &dev = s.fleet.devices[index];
        // Journalled ahead of the checks, so refused calls are recorded too; the kind takes the
        // place of the command.
        journalCall(dev.ip, "ORVEX_FindDevChnList", 0, uint32_t(kind), 0);
        if (dev.faults.failCalls.contains(QStringLiteral("ORVEX_FindDevChnList"))) {
            error = ORVEX_ERR_COMMAND_FAILED;
            return false;
        }
        if (kind != kFindAlarmOutputs) {
            error = ORVEX_ERR_NOT_SUPPORTED;
            return false;
        }
        ids = alarmOutputIds(dev);
        return true;
    });
    if (!ok)
        return nullptr;
    // The registry is locked only after runOnSession has returned, so its mutex is never held
    // during the device's latency. A device without outputs still gets a handle, whose first read
    // answers 0.
    FindRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const quintptr find = r.nextHandle++;
    r.lists.insert(find, FindList{ids, 0});
    return reinterpret_cast<ORVEX_FIND_HANDLE>(find);
}

// Returns 1 with a record, 0 at the end of the list and -1 on failure. Only a result of 1 advances
// the search.
INT32 ORVEX_FindNextDevChn(ORVEX_FIND_HANDLE find, void *buffer, UINT32 bufferSize, UINT32 *bytesReturned)
{
    if (!buffer) {
        failCall(ORVEX_ERR_INVALID_PARAM);
        return -1;
    }
    FindRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto it = r.lists.find(reinterpret_cast<quintptr>(find));
    if (it == r.lists.end()) {
        failCall(ORVEX_ERR_INVALID_HANDLE);
        return -1;
    }
    // Tested before the buffer size, so an exhausted search answers 0 even for a short buffer. The
    // handle stays open until it is closed.
    if (it->next >= it->ids.size()) {
        succeedCall();
        return 0;
    }
    // The position has not moved yet, so the caller can retry with a larger buffer and get the
    // same id.
    if (bufferSize < kInfoSize) {
        failCall(ORVEX_ERR_BUFFER_TOO_SMALL);
        return -1;
    }
    std::memset(buffer, 0, kInfoSize);
    putInt32(static_cast<uint8_t *>(buffer), it->ids.at(it->next++));
    if (bytesReturned)
        *bytesReturned = kInfoSize;
    succeedCall();
    return 1;
}

ORVEX_RESULT ORVEX_FindCloseDevChn(ORVEX_FIND_HANDLE find)
{
    FindRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.lists.remove(reinterpret_cast<quintptr>(find)) == 0)
        return failCall(ORVEX_ERR_INVALID_HANDLE);
    return succeedCall();
}

// Counts searches not yet closed, including those already read to the end.
INT32 ORVEX_Sim_OpenFindCount(void)
{
    FindRegistry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return INT32(r.lists.size());
}
