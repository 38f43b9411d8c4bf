// The trigger-actions tab's device reads: the recorder's channels and alarm outputs, read in a job off
// the window thread.

#include "adv/adv_motionLinkWgt.h"

#include "adv/adv_records.h"
#include "common/vx_logThread.h"

#include "orvexsdk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Kind of list ORVEX_FindDevChnList gives: the alarm outputs.
constexpr INT32 kFindAlarmOutputs = 2;

constexpr int kChannelDetailSize = 264;
constexpr int kChannelStatusOffset = 8;
// Channels asked for at most, whatever count the device reported at login.
constexpr qint64 kMaxChannels = 4096;

QList<CChannelBean> readChannels(const CUIDeviceBean &device)
{
    QList<CChannelBean> channels;
    const qint64 n = std::clamp<qint64>(device.m_lChannelNum, 0, kMaxChannels);
    std::vector<ORVEX_VIDEO_CHL_DETAIL_S> entries;
    try {
        entries.resize(size_t(n));
    } catch (const std::bad_alloc &) {
        LOG_ERROR(QStringLiteral("Malloc size(%1) failed").arg(n * kChannelDetailSize));
        return channels;
    }
    for (ORVEX_VIDEO_CHL_DETAIL_S &entry : entries)
        std::memset(entry.abyData, 0, sizeof(entry.abyData));
    INT32 count = INT32(n);
    if (!ORVEX_QueryVideoChlDetailListEx(device.m_lpUserID, &count, entries.data())) {
        LOG_ERROR(QStringLiteral("DT NVR/DVR QueryCameraList failed(errcode:%1)").arg(ORVEX_GetLastError()));
        return channels;
    }
    // A device may report more entries than the room it was given; only the room was written.
    const int filled = std::clamp<int>(count, 0, int(n));
    for (int i = 0; i < filled && channels.size() < CDevMotionLink::kRecordRoom; ++i) {
        const uint32_t status = uint32_t(recordInt32(entries[size_t(i)], kChannelStatusOffset));
        if (status != 0 && status != 1)
            continue;
        CChannelBean channel;
        channel.m_lChannelId = recordInt32(entries[size_t(i)], 0);
        channels << channel;
    }
    return channels;
}

// The id of each listed output: the first 32-bit field of its entry.
QList<int32_t> readAlarmOutputs(const CUIDeviceBean &device)
{
    QList<int32_t> outputs;
    ORVEX_FIND_HANDLE find = ORVEX_FindDevChnList(device.m_lpUserID, device.m_lChannelId, kFindAlarmOutputs);
    if (!find) {
        LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_FindDevChnList failed, ErrorCode:%2")
                      .arg(device.m_strIP)
                      .arg(ORVEX_GetLastError()));
        return outputs;
    }
    ORVEX_DEV_CHN_INFO_S info;
    zeroRecord(info);
    UINT32 returned = 0;
    int listed = 0;
    while (ORVEX_FindNextDevChn(find, info.abyData, UINT32(sizeof(info.abyData)), &returned) == 1) {
        ++listed;
        // The tab has room for as many outputs as the record; the rest of the list is read and dropped.
        if (outputs.size() < CDevMotionLink::kOutputRoom)
            outputs << recordInt32(info, 0);
        zeroRecord(info);
    }
    ORVEX_FindCloseDevChn(find);
    if (listed > CDevMotionLink::kOutputRoom)
        LOG_WARN(QStringLiteral("Dev(addr:%1) lists %2 alarm outputs, the first %3 are offered")
                     .arg(device.m_strIP)
                     .arg(listed)
                     .arg(CDevMotionLink::kOutputRoom));
    return outputs;
}

} // namespace

CMotionLinkWgt::Listing CMotionLinkWgt::readListing(const CUIDeviceBean &device)
{
    Listing listing;
    listing.channels = readChannels(device);
    listing.outputIds = readAlarmOutputs(device);
    return listing;
}
