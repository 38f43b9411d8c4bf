// Video-intercom relation job of the configuration engine: replaces one logged-in device's location
// and table of related devices, 64 related devices per SDK call, and sets the intercom protocol
// versions of access-control and door-station devices.

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <cstring>
#include <vector>

using namespace cfgtask;

namespace {

// These texts go to the device as they stand, in the location record as well as in the
// related-device entries, so a change here alters both.
const char kOutDoor[] = "VIC-OutDoorStation";
const char kInDoor[] = "VIC-InDoorStation";
const char kZone[] = "VIC-ResidentialDoorStation";

// Copies at most room - 1 bytes of text and always terminates it: a longer text is cut to the field.
void putText(uint8_t *field, const QByteArray &text, size_t room = ORVEX_RELATION_TEXT_LEN)
{
    const size_t n = qMin(size_t(text.size()), room - 1);
    std::memcpy(field, text.constData(), n);
    field[n] = 0;
}

// The unit arrays of one record: owned here, their addresses written into the records.
struct UnitLists
{
    std::vector<std::unique_ptr<int32_t[]>> lists;

    void attach(uint8_t *record, size_t countAt, size_t listAt, int unit)
    {
        // The array starts zeroed. When the vector grows it moves only the unique_ptrs, not the
        // arrays, so addresses attached earlier stay valid.
        lists.emplace_back(new int32_t[ORVEX_UNIT_LIST_MAX]());
        int32_t *list = lists.back().get();
        list[0] = unit;
        putInt32(record + countAt, 1);
        // Copies the pointer itself into the record, not the units. memcpy makes this work at any
        // offset, whatever its alignment.
        std::memcpy(record + listAt, &list, sizeof(list));
    }
};

// Picks the device types that get the other manager-station names in fillEntry and the extra
// protocol request at the end of configRelationTask.
bool isDoorOrAccess(qint64 devType)
{
    return devType == 4 || devType == 5;
}

// Fills one related-device entry; false when its relation address is not a dotted IPv4 address, so
// that no text of unknown shape reaches the device's table.
bool fillEntry(uint8_t *e, int seq, CUIDeviceBean &rel, CUIDeviceBean &self, UnitLists &units)
{
    putInt32(e + ORVEX_REL_OFF_SEQ, seq);
    const QString address = relfields::address(rel).trimmed();
    // The length check means putText never cuts an address, as a shortened one could name another
    // host. Refusing here, before units.attach, also leaves no unit array behind for a dropped
    // entry.
    if (!isValidIP(address) || address.toLatin1().size() >= ORVEX_RELATION_TEXT_LEN)
        return false;
    putText(e + ORVEX_REL_OFF_ADDRESS, address.toLatin1());

    const int type = relfields::type(rel);
    // A type outside 0 to 3 is not a failure: the entry is still sent, carrying only its sequence
    // number and address.
    if (type < 0 || type > 3)
        return true;
    const char *devText = nullptr;
    const char *stationText = nullptr;
    const char *protocol = "PQS-V3";
    // Types 2 and 3 keep the extension of the device being configured; types 0 and 1 replace it
    // with the related device's own.
    int extension = relfields::extension(self);
    putText(e + ORVEX_REL_OFF_COMPOUND, relfields::compound(rel).toUtf8());
    putInt32(e + ORVEX_REL_OFF_PHASE, relfields::phase(rel));
    switch (type) {
    case 0:
        devText = stationText = kOutDoor;
        putInt32(e + ORVEX_REL_OFF_BUILDING, relfields::building(rel));
        units.attach(e, ORVEX_REL_OFF_UNIT_NUM, ORVEX_REL_OFF_UNIT_LIST, relfields::unit(rel));
        extension = relfields::extension(rel);
        break;
    case 1:
        devText = stationText = kInDoor;
        putInt32(e + ORVEX_REL_OFF_BUILDING, relfields::building(rel));
        units.attach(e, ORVEX_REL_OFF_UNIT_NUM, ORVEX_REL_OFF_UNIT_LIST, relfields::unit(rel));
        putInt32(e + ORVEX_REL_OFF_ROOM, relfields::room(rel));
        extension = relfields::extension(rel);
        putInt32(e + ORVEX_REL_OFF_BUTTON, relfields::button(rel));
        break;
    // Here the two texts differ: the device type says outdoor station, the station type
    // residential door station. Building, unit and room stay zero.
    case 2:
        devText = kOutDoor;
        stationText = kZone;
        break;
    default:
        // Only type 3 gets here. The names and the protocol depend on the configured device, not
        // on the related one.
        if (isDoorOrAccess(self.m_lDevType)) {
            devText = stationText = "ManagerStation";
            protocol = "PQS-V1";
        } else {
            devText = stationText = "VIC-ManagerStation";
        }
        break;
    }
    putInt32(e + ORVEX_REL_OFF_EXTENSION, extension);
    putText(e + ORVEX_REL_OFF_DEVICE_TYPE, devText);
    putText(e + ORVEX_REL_OFF_STATION_TYPE, stationText);
    putText(e + ORVEX_REL_OFF_PROTOCOL, protocol);
    return true;
}

} // namespace

void CCfgCenterThread::slotConfigRelation(CUIDeviceBean &oBean)
{
    dispatchJob({oBean, [this](CUIDeviceBean &bean) { return configRelationTask(bean); }, OPERATE_RELATED_FAILED});
}

// Works on the session already in the bean and does not log in itself. The order is: clear the old
// table, write the location, add the related devices in batches, set the protocol versions, log
// out.
bool CCfgCenterThread::configRelationTask(CUIDeviceBean &oBean)
{
    oBean.m_lOperateStatus = OPERATE_RELATED_CONFIGURING;
    emit sigUpdateCfgStatus(oBean);
    void *const handle = oBean.m_lpUserID;
    // The error of the last call that failed: only one that says the device is gone changes its
    // login state.
    ULONG lastError = ORVEX_ERR_NONE;

    // A failed delete does not stop the job or set its status; it only leaves its error for
    // markIfUnreachable.
    if (!ORVEX_DelAllRelatedDeviceInfo(handle)) {
        lastError = ORVEX_GetLastError();
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_DelAllRelatedDeviceInfo failed,ErrorCode:%2").arg(oBean.m_strIP).arg(lastError));
    }

    qint64 status = OPERATE_RELATED_SUCCEED;
    {
        uint8_t location[ORVEX_LOCATION_INFO_SIZE] = {};
        // Shares the block with location, so the unit array outlives the SDK call below.
        UnitLists units;
        putText(location + ORVEX_LOC_OFF_COMPOUND, relfields::compound(oBean).toUtf8());
        const int own = relfields::type(oBean);
        if (own >= 0 && own <= 2) {
            putInt32(location + ORVEX_LOC_OFF_PHASE, relfields::phase(oBean));
            putInt32(location + ORVEX_LOC_OFF_EXTENSION, relfields::extension(oBean));
        }
        if (own == 0 || own == 1) {
            putInt32(location + ORVEX_LOC_OFF_BUILDING, relfields::building(oBean));
            units.attach(location, ORVEX_LOC_OFF_UNIT_NUM, ORVEX_LOC_OFF_UNIT_LIST, relfields::unit(oBean));
        }
        if (own == 1)
            putInt32(location + ORVEX_LOC_OFF_ROOM, relfields::room(oBean));
        const char *station = own == 0 ? kOutDoor : own == 1 ? kInDoor : own == 2 ? kZone : "";
        putText(location + ORVEX_LOC_OFF_STATION_TYPE, station);
        if (!ORVEX_SetDeviceLocationInfo(handle, location)) {
            lastError = ORVEX_GetLastError();
            CFG_LOG(
                kLogError,
                QStringLiteral("%1 ORVEX_SetDeviceLocationInfo failed,ErrorCode:%2").arg(oBean.m_strIP).arg(lastError));
            // This skips the whole related-device step, although the delete of the old table has
            // already been requested.
            status = OPERATE_RELATED_FAILED;
        }
    }

    if (status == OPERATE_RELATED_SUCCEED) {
        QVector<CUIDeviceBean> &related = oBean.m_vecChildDevs;
        const int total = related.size();
        std::vector<uint8_t> entries(size_t(ORVEX_RELATED_BATCH_MAX) * ORVEX_RELATED_DEV_SIZE);
        std::vector<uint8_t> results(size_t(ORVEX_RELATED_BATCH_MAX) * ORVEX_RELATED_RESULT_SIZE);
        bool bEntryFailed = false;
        // With 64 entries per call, 130 related devices go out as 64, 64 and 2. An empty list
        // makes no call.
        for (int first = 0; first < total; first += ORVEX_RELATED_BATCH_MAX) {
            // The buffers serve every batch. Without clearing, fields that an entry leaves unset
            // would carry values from the batch before, and old result codes could be read again.
            std::fill(entries.begin(), entries.end(), 0);
            std::fill(results.begin(), results.end(), 0);
            UnitLists units;
            UINT32 count = 0;
            const int last = qMin(total, first + ORVEX_RELATED_BATCH_MAX);
            for (int i = first; i < last; ++i) {
                // The slot follows count, not i, so refused devices leave no gap. If device 1 of
                // 0, 1 and 2 is refused, slots 0 and 1 hold devices 0 and 2, with sequence numbers
                // 0 and 2.
                uint8_t *e = entries.data() + size_t(count) * ORVEX_RELATED_DEV_SIZE;
                if (fillEntry(e, i, related[i], oBean, units)) {
                    ++count;
                } else {
                    // fillEntry has already written the sequence number, and the next device
                    // reuses this slot.
                    std::memset(e, 0, ORVEX_RELATED_DEV_SIZE);
                    bEntryFailed = true;
                    CFG_LOG(kLogError, QStringLiteral("%1 related device %2 has an invalid address, not sent")
                                           .arg(oBean.m_strIP)
                                           .arg(i));
                }
            }
            // Every device of this batch was refused; bEntryFailed is already set and later
            // batches still go out.
            if (count == 0)
                continue;
            ORVEX_RELATED_DEV_LIST_S list{};
            list.ulNum = count;
            list.pstEntries = entries.data();
            ORVEX_RELATED_RESULT_LIST_S answer{};
            answer.pstResults = results.data();
            if (!ORVEX_AddRelatedDeviceInfo(handle, &list, &answer)) {
                lastError = ORVEX_GetLastError();
                CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_AddRelatedDeviceInfo failed,ErrorCode:%2")
                                       .arg(oBean.m_strIP)
                                       .arg(lastError));
                status = OPERATE_RELATED_FAILED;
                // A failed call ends the sending, whereas a refused entry or a bad result code
                // only sets bEntryFailed and lets the remaining batches go on.
                break;
            }
            // The device's count is trusted only up to the room given and the entries sent.
            const UINT32 reported = qMin<UINT32>(answer.ulNum, count);
            for (UINT32 r = 0; r < reported; ++r) {
                if (int32At(results.data() + size_t(r) * ORVEX_RELATED_RESULT_SIZE + ORVEX_RES_OFF_CODE) != 0)
                    bEntryFailed = true;
            }
        }
        // One bad entry is enough to report the whole job as failed, even though the others were
        // sent.
        if (status == OPERATE_RELATED_SUCCEED && bEntryFailed)
            status = OPERATE_RELATED_FAILED;
    }
    oBean.m_lOperateStatus = status;

    // Runs whether or not the relation steps succeeded, and needs the session, so it comes before
    // the logout. Its outcome is only logged: neither the status nor lastError changes.
    if (isDoorOrAccess(oBean.m_lDevType)) {
        stHttpApiRequest request;
        request.handle = handle;
        request.url = QStringLiteral("/QOAP/V1.0/VideoIntercom/DeviceInfo/VICProtocolInfo");
        request.method = ORVEX_HTTP_SET;
        request.body.insert(QStringLiteral("IndoorStationVICProtocolType"), QStringLiteral("PQS-V3"));
        request.body.insert(QStringLiteral("OutdoorStationVICProtocolType"), QStringLiteral("PQS-V1"));
        request.body.insert(QStringLiteral("ManagerStationVICProtocolType"), QStringLiteral("PQS-V1"));
        if (sendHttpApiRequest(request) == 0)
            CFG_LOG(kLogInfo, QStringLiteral("%1 ConfigVICProtocol Succeed").arg(oBean.m_strIP));
        else
            CFG_LOG(kLogError, QStringLiteral("%1 ConfigVICProtocol Faild").arg(oBean.m_strIP));
    }

    // The job's session ends with it; the row stays as the device's login left it unless the device
    // could not be reached.
    devLogout(oBean);
    // Uses the error saved when the call failed, so the protocol request and the logout in between
    // cannot replace it.
    markIfUnreachable(oBean, lastError);
    return false;
}
