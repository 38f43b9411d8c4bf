// Video-intercom calls of the stand-in SDK: the device's location and its table of related devices.
// Each device keeps what it was given in SimDevice::relation, so that tests can read back every batch
// through ORVEX_Sim_RelationInfo.

#include "orvexsdk.h"
#include "orvexsim.h"
#include "sim_state.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstring>

using namespace orvexsim;

namespace {

// Runs f(device, error) on the device of an open handle under the state lock.
template<typename F> ORVEX_RESULT onRelationDevice(ORVEX_HANDLE handle, F f)
{
    // The checks run in a fixed order: a null or unknown handle gives ORVEX_ERR_INVALID_HANDLE, a
    // device that is cut off gives ORVEX_ERR_TIMEOUT, and f runs only after both pass. When f
    // answers false without setting error, the call ends with ORVEX_ERR_COMMAND_FAILED, so the
    // callers below can simply return false.
    SimState &s = state();
    ULONG error = ORVEX_ERR_NONE;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Must come after the lock, because ensureLoaded expects its caller to hold the mutex, and
        // before the lookups, which read the loaded state.
        s.ensureLoaded();
        const auto it = s.sessions.constFind(quintptr(handle));
        if (!handle || it == s.sessions.constEnd())
            error = ORVEX_ERR_INVALID_HANDLE;
        else if (s.fleet.devices.at(it.value()).cutOff())
            error = ORVEX_ERR_TIMEOUT;
        else if (!f(s.fleet.devices[it.value()], error) && error == ORVEX_ERR_NONE)
            error = ORVEX_ERR_COMMAND_FAILED;
    }
    return setCallResult(error);
}

// True when the named call is switched to fail on this device (always, or after its allowed successes).
bool callFails(SimDevice &dev, const QString &call)
{
    if (dev.faults.failCalls.contains(call))
        return true;
    const auto it = dev.faults.failAfterCalls.constFind(call);
    if (it == dev.faults.failAfterCalls.constEnd())
        return false;
    // The counter lives in the relation object itself, so it shows up in the JSON that
    // ORVEX_Sim_RelationInfo returns. It moves only for calls listed in failAfterCalls, and
    // failing calls count too.
    const QString key = QStringLiteral("calls:") + call;
    const int made = dev.relation.value(key).toInt();
    dev.relation.insert(key, made + 1);
    // The count from before this call is compared: with a limit of 2, the calls that find 0 and 1
    // go through, and the one that finds 2 fails, as do those after it.
    return made >= it.value();
}

// Reads a counted list out of a raw record: an int32 count at countAt and, at listAt, a pointer to
// the caller's own array. The numbers are copied into the JSON, so the array is needed only during
// the call.
QJsonArray units(const uint8_t *record, size_t countAt, size_t listAt)
{
    QJsonArray out;
    const int32_t n = getInt32(record + countAt);
    const int32_t *list = nullptr;
    // The pointer is copied bytewise because a byte offset into the record does not promise the
    // alignment that a direct read would need.
    std::memcpy(&list, record + listAt, sizeof(list));
    if (!list)
        return out;
    // The clamp makes a negative count read nothing and stops a large one at ORVEX_UNIT_LIST_MAX.
    for (int32_t i = 0; i < qBound(0, n, ORVEX_UNIT_LIST_MAX); ++i)
        out.append(list[i]);
    return out;
}

// ORVEX_AddRelatedDeviceInfo reads "seq" and "address" back from this object, so those keys must
// stay the same in both places.
QJsonObject entryJson(const uint8_t *e)
{
    QJsonObject o;
    o.insert(QStringLiteral("seq"), getInt32(e + ORVEX_REL_OFF_SEQ));
    o.insert(QStringLiteral("deviceType"), getText(e + ORVEX_REL_OFF_DEVICE_TYPE, ORVEX_RELATION_TEXT_LEN));
    o.insert(QStringLiteral("compound"), getText(e + ORVEX_REL_OFF_COMPOUND, ORVEX_RELATION_TEXT_LEN));
    o.insert(QStringLiteral("phase"), getInt32(e + ORVEX_REL_OFF_PHASE));
    o.insert(QStringLiteral("building"), getInt32(e + ORVEX_REL_OFF_BUILDING));
    o.insert(QStringLiteral("units"), units(e, ORVEX_REL_OFF_UNIT_NUM, ORVEX_REL_OFF_UNIT_LIST));
    o.insert(QStringLiteral("room"), getInt32(e + ORVEX_REL_OFF_ROOM));
    o.insert(QStringLiteral("extension"), getInt32(e + ORVEX_REL_OFF_EXTENSION));
    o.insert(QStringLiteral("stationType"), getText(e + ORVEX_REL_OFF_STATION_TYPE, ORVEX_RELATION_TEXT_LEN));
    o.insert(QStringLiteral("address"), getText(e + ORVEX_REL_OFF_ADDRESS, ORVEX_RELATION_TEXT_LEN));
    o.insert(QStringLiteral("protocol"), getText(e + ORVEX_REL_OFF_PROTOCOL, ORVEX_RELATION_TEXT_LEN));
    o.insert(QStringLiteral("button"), getInt32(e + ORVEX_REL_OFF_BUTTON));
    return o;
}

} // namespace

ORVEX_RESULT ORVEX_DelAllRelatedDeviceInfo(ORVEX_HANDLE handle)
{
    return onRelationDevice(handle, [&](SimDevice &dev, ULONG &) {
        if (callFails(dev, QStringLiteral("ORVEX_DelAllRelatedDeviceInfo")))
            return false;
        // A missing key reads as 0, so the first deletion stores 1. Only "entries" is emptied;
        // "batches", "addCalls" and "location" survive for the test to read.
        dev.relation.insert(QStringLiteral("deleted"), dev.relation.value(QLatin1String("deleted")).toInt() + 1);
        dev.relation.insert(QStringLiteral("entries"), QJsonArray());
        return true;
    });
}

ORVEX_RESULT ORVEX_SetDeviceLocationInfo(ORVEX_HANDLE handle, const void *location)
{
    // Refused before the handle is looked at, so a null location neither reports a bad handle nor
    // uses up one of the allowed successes.
    if (!location)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return onRelationDevice(handle, [&](SimDevice &dev, ULONG &) {
        if (callFails(dev, QStringLiteral("ORVEX_SetDeviceLocationInfo")))
            return false;
        const auto *r = static_cast<const uint8_t *>(location);
        QJsonObject o;
        o.insert(QStringLiteral("compound"), getText(r + ORVEX_LOC_OFF_COMPOUND, ORVEX_RELATION_TEXT_LEN));
        o.insert(QStringLiteral("phase"), getInt32(r + ORVEX_LOC_OFF_PHASE));
        o.insert(QStringLiteral("building"), getInt32(r + ORVEX_LOC_OFF_BUILDING));
        o.insert(QStringLiteral("units"), units(r, ORVEX_LOC_OFF_UNIT_NUM, ORVEX_LOC_OFF_UNIT_LIST));
        o.insert(QStringLiteral("room"), getInt32(r + ORVEX_LOC_OFF_ROOM));
        o.insert(QStringLiteral("extension"), getInt32(r + ORVEX_LOC_OFF_EXTENSION));
        o.insert(QStringLiteral("stationType"), getText(r + ORVEX_LOC_OFF_STATION_TYPE, ORVEX_RELATION_TEXT_LEN));
        // Replaces the previous location as a whole; nothing is merged.
        dev.relation.insert(QStringLiteral("location"), o);
        return true;
    });
}

ORVEX_RESULT ORVEX_AddRelatedDeviceInfo(ORVEX_HANDLE handle, const void *relatedList, void *resultList)
{
    const auto *list = static_cast<const ORVEX_RELATED_DEV_LIST_S *>(relatedList);
    auto *results = static_cast<ORVEX_RELATED_RESULT_LIST_S *>(resultList);
    // An empty batch may come without entries, but the result list is required even then.
    if (!list || !results || !results->pstResults || (list->ulNum && !list->pstEntries) ||
        list->ulNum > ORVEX_RELATED_BATCH_MAX)
        return setCallResult(ORVEX_ERR_INVALID_PARAM);
    return onRelationDevice(handle, [&](SimDevice &dev, ULONG &) {
        if (callFails(dev, QStringLiteral("ORVEX_AddRelatedDeviceInfo")))
            return false;
        // These are copies, so changes reach the device only through the inserts after the loop.
        QJsonArray entries = dev.relation.value(QLatin1String("entries")).toArray();
        QJsonArray batches = dev.relation.value(QLatin1String("batches")).toArray();
        for (UINT32 i = 0; i < list->ulNum; ++i) {
            const uint8_t *e = list->pstEntries + size_t(i) * ORVEX_RELATED_DEV_SIZE;
            const QJsonObject o = entryJson(e);
            uint8_t *r = results->pstResults + size_t(i) * ORVEX_RELATED_RESULT_SIZE;
            // Clears whatever the caller's buffer held, so that only the id and the code are set.
            std::memset(r, 0, ORVEX_RELATED_RESULT_SIZE);
            putInt32(r + ORVEX_RES_OFF_ID, o.value(QLatin1String("seq")).toInt());
            const bool refused =
                dev.faults.refuseRelatedAddresses.contains(o.value(QLatin1String("address")).toString());
            // A refusal concerns one entry and the call still succeeds. With three entries and one
            // refused address, "entries" grows by two while "batches" gains a 3.
            putInt32(r + ORVEX_RES_OFF_CODE, refused ? 1 : 0);
            if (!refused)
                entries.append(o);
        }
        batches.append(int(list->ulNum));
        dev.relation.insert(QStringLiteral("entries"), entries);
        dev.relation.insert(QStringLiteral("batches"), batches);
        dev.relation.insert(QStringLiteral("addCalls"), batches.size());
        // Only the room of the batch is written; the fault makes the count claim more than that.
        results->ulNum = dev.faults.overreportRelatedResults ? list->ulNum + 1000 : list->ulNum;
        return true;
    });
}

// Needs no login handle: the first device with this address is used. Answers the size of the
// compact JSON with its terminator, or -1 for a null or unknown address.
INT32 ORVEX_Sim_RelationInfo(const char *ip, char *json, INT32 room)
{
    if (!ip)
        return -1;
    SimState &s = state();
    QByteArray text;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ensureLoaded();
        const QString address = QString::fromLatin1(ip);
        int index = -1;
        for (int i = 0; i < s.fleet.devices.size() && index < 0; ++i) {
            if (s.fleet.devices.at(i).ip == address)
                index = i;
        }
        if (index < 0)
            return -1;
        text = QJsonDocument(s.fleet.devices.at(index).relation).toJson(QJsonDocument::Compact);
    }
    // The text is written whole or not at all: 120 bytes need a room of at least 121. The size is
    // returned either way, so a caller can ask with a null json first and then allocate.
    if (json && room > text.size()) {
        std::memcpy(json, text.constData(), size_t(text.size()));
        json[text.size()] = '\0';
    }
    return INT32(text.size()) + 1;
}
