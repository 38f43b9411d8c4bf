// The NVR page's device work: sessions, reading recorders, adding and deleting channels. Every function
// here calls the device and runs in a pass on the device job pool, off the window thread; it touches
// only the page's store (which takes its own lock), its atomic counts and its own arguments, and hands
// what the window shows over through a queued signal.

#include "nvr/nvr_mainWgt.h"

#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_operateStatus.h"
#include "orvexsdk.h"
#include "widgets/treeitem.h"

#include <QMutexLocker>

#include <algorithm>
#include <vector>

// ---- Sessions ----------------------------------------------------------------------------------------

bool CNvrMainWgt::LoginDev(CUIDeviceBean &bean)
{
    void *handle = devLogin(bean);
    if (handle) {
        bean.m_lpUserID = handle;
        return true;
    }
    LOG_ERROR(QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(bean.m_strIP).arg(ORVEX_GetLastError()));
    bean.m_lpUserID = nullptr;
    bean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
    bean.m_nLoginState = 2;
    return false;
}

bool CNvrMainWgt::LoginNVR(const QString &ip)
{
    CUIDeviceBean bean;
    if (!m_store.firstByIp(ip, &bean))
        return false;
    if (!LoginDev(bean))
        return false;
    m_store.setNvrHandle(ip, bean.m_lpUserID);
    return true;
}

void CNvrMainWgt::LogoutNVR(const QString &ip)
{
    stNvrInfo info;
    if (!m_store.nvrInfo(ip, &info) || !info.lpUserID)
        return;
    // The handle is logged out even when its device has left the list meanwhile: no session is lost.
    CUIDeviceBean bean;
    m_store.firstByIp(ip, &bean);
    bean.m_lpUserID = info.lpUserID;
    logoutSession(bean);
    m_store.setNvrHandle(ip, nullptr);
}

void CNvrMainWgt::logoutSession(CUIDeviceBean bean)
{
    // The logout wrapper leaves a device alone while an upgrade runs on it, to keep the upgrade's own
    // session; this session is the page's, opened and closed here.
    bean.m_nUpgradeResult = CUIDeviceBean().m_nUpgradeResult;
    devLogout(bean);
}

// ---- Refresh passes ----------------------------------------------------------------------------------

void CNvrMainWgt::UpdateDevInfo(CSharedBeanList devices, bool force)
{
    int total = 0;
    for (const CSharedBean &held : qAsConst(devices))
        total += isRecorderType(held->m_lDevType) ? 1 : 0;
    int met = 0;
    for (const CSharedBean &held : qAsConst(devices)) {
        const CUIDeviceBean &bean = held;
        if (!isRecorderType(bean.m_lDevType))
            continue;
        ++met;
        // Recorders known with unchanged credentials keep what an earlier pass read.
        if (force || m_store.isNew(bean)) {
            UpdateNVRList(bean);
            emit sigUpProgress(met * 100 / total);
        }
    }
    // The lists and the camera rows are data: made here, they cost the GUI thread nothing at 10,000
    // cameras. The trees and the filters are the GUI thread's.
    UpdateChanIPList();
    m_pBuiltCameras.reset(buildCameraFolder());
    emit sigNvrsRead();
}

bool CNvrMainWgt::readChannels(void *session, const QString &ip, QList<stNvrChanInfo> *channels, qint64 *free)
{
    uint8_t info[ORVEX_DEVICE_INFO_SIZE] = {};
    if (!ORVEX_GetDeviceInfo(session, info)) {
        LOG_ERROR(QStringLiteral("Dev:%1 ORVEX_GetDeviceInfo failed,ErrorCode:%2").arg(ip).arg(ORVEX_GetLastError()));
        return false;
    }
    const qint32 room = nvrrecords::channelCountOf(info);
    std::vector<ORVEX_VIDEO_CHL_DETAIL_S> records(size_t(room), ORVEX_VIDEO_CHL_DETAIL_S{});
    INT32 count = room;
    if (!ORVEX_QueryVideoChlDetailListEx(session, &count, records.data())) {
        LOG_ERROR(QStringLiteral("Dev:%1, UpdateNVRList(), ORVEX_QueryVideoChlDetailListEx return %2.")
                      .arg(ip)
                      .arg(ORVEX_GetLastError()));
        return false;
    }
    // A recorder may report more channels than the room it was given; only the room was written.
    count = qBound(0, count, room);
    *channels =
        nvrrecords::channelsOf(reinterpret_cast<const uint8_t *>(records.data()), count, tr("Analog Channel"), free);
    return true;
}

void CNvrMainWgt::UpdateNVRList(CUIDeviceBean bean)
{
    const QString ip = bean.m_strIP;
    if (!LoginDev(bean)) {
        stNvrInfo offline;
        offline.strModel = bean.m_strModel;
        offline.nState = 2;
        m_store.setNvrInfo(ip, offline);
        return;
    }
    qint64 free = 0;
    QList<stNvrChanInfo> channels;
    if (!readChannels(bean.m_lpUserID, ip, &channels, &free)) {
        logoutSession(bean);
        return;
    }
    stNvrInfo online;
    online.lFreeChannels = free;
    online.strModel = bean.m_strModel;
    online.nState = 1;
    m_store.setNvrInfo(ip, online);
    m_store.setChannels(ip, channels);
    logoutSession(bean);
}

// ---- Adding channels ---------------------------------------------------------------------------------

bool CNvrMainWgt::AddNVRChannel(const QString &nvrIp, CUIDeviceBean &camera)
{
    stNvrInfo info;
    m_store.nvrInfo(nvrIp, &info);
    QByteArray request = nvrrecords::addChannelRequest(camera);
    if (request.isEmpty()) {
        ++m_lFailed;
        LOG_ERROR(QStringLiteral("%1 ORVEX_AddChannel refused: the address, user name or password of %2 does not fit "
                                 "its field (user name %3 bytes, password %4 bytes)")
                      .arg(nvrIp, camera.m_strIP)
                      .arg(camera.m_strUser.toUtf8().size())
                      .arg(camera.m_strPassword.toUtf8().size()));
        return false;
    }
    QByteArray result(ORVEX_CHANNEL_LIST_SIZE, '\0');
    const ORVEX_RESULT added = ORVEX_AddVideoChannel(info.lpUserID, request.constData(), result.data());
    const ULONG error = ORVEX_GetLastError();
    // The request carried the camera's password; it does not outlive the call.
    request.fill('\0');
    if (!added) {
        ++m_lFailed;
        LOG_ERROR(QStringLiteral("%1 ORVEX_AddChannel failed,bRet:%2, last error: %3").arg(nvrIp).arg(0).arg(error));
        return false;
    }
    ++m_lSucceeded;
    camera.m_lChannelId = nvrrecords::addedChannelOf(result);
    m_store.addFreeChannels(nvrIp, -1);
    m_store.addChannelAddress(camera.m_strIP);
    return true;
}

bool CNvrMainWgt::channelAnswers(const QString &nvrIp, qint64 channelId)
{
    stNvrInfo info;
    QList<stNvrChanInfo> channels;
    if (!m_store.nvrInfo(nvrIp, &info) || !info.lpUserID || !readChannels(info.lpUserID, nvrIp, &channels, nullptr))
        return false;
    const auto found = std::find_if(channels.cbegin(), channels.cend(),
                                    [channelId](const stNvrChanInfo &c) { return c.lChannel == channelId; });
    return found != channels.cend() && found->bOnline;
}

void CNvrMainWgt::AddChannels(QStringList nvrs, QList<CUIDeviceBean> cameras)
{
    QList<stAddedChannel> added;
    for (const QString &nvrIp : qAsConst(nvrs)) {
        if (!LoginNVR(nvrIp))
            continue;
        for (const CUIDeviceBean &camera : qAsConst(cameras)) {
            stAddedChannel channel;
            channel.nvrIp = nvrIp;
            channel.camera = camera;
            if (!AddNVRChannel(nvrIp, channel.camera))
                continue;
            channel.bOnline = channelAnswers(nvrIp, channel.camera.m_lChannelId);
            added.append(channel);
        }
        LogoutNVR(nvrIp);
    }
    {
        QMutexLocker lock(&m_addedMutex);
        m_added.append(added);
    }
    emit sigAddFinish();
}

// ---- Deleting channels -------------------------------------------------------------------------------

QStringList CNvrMainWgt::DeleteNVRChannel(const QString &nvrIp, const QStringList &addresses, bool checkedOnly)
{
    QStringList deleted;
    if (!LoginNVR(nvrIp))
        return deleted;
    stNvrInfo info;
    m_store.nvrInfo(nvrIp, &info);
    const QList<stNvrChanInfo> channels = m_store.channels(nvrIp);
    for (const QString &address : addresses) {
        const auto found = std::find_if(channels.cbegin(), channels.cend(),
                                        [&address](const stNvrChanInfo &c) { return c.strAddress == address; });
        if (found == channels.cend())
            continue;
        if (checkedOnly && !m_deleteChecked.contains(qMakePair(nvrIp, address)))
            continue;
        const QByteArray request = nvrrecords::deleteChannelRequest(found->lChannel);
        if (ORVEX_DeleteVideoChannel(info.lpUserID, request.constData())) {
            ++m_lSucceeded;
            m_store.addFreeChannels(nvrIp, 1);
            deleted.append(address);
        } else {
            ++m_lFailed;
            LOG_ERROR(QStringLiteral("%1 ORVEX_DeleteVideoChannel failed,bRet:%2, last error: %3")
                          .arg(nvrIp)
                          .arg(0)
                          .arg(ORVEX_GetLastError()));
        }
    }
    for (const QString &address : qAsConst(deleted))
        m_store.removeChannelAddressOnce(address);
    LogoutNVR(nvrIp);
    return deleted;
}

void CNvrMainWgt::DeleteChannels(QStringList addresses, QStringList nvrs)
{
    const int total = nvrs.size();
    for (int i = 0; i < total; ++i) {
        const QStringList deleted = DeleteNVRChannel(nvrs.at(i), addresses, true);
        {
            QMutexLocker lock(&m_deletedMutex);
            m_deleted.append(qMakePair(nvrs.at(i), deleted));
        }
        emit sigUpProgress((i + 1) * 100 / total);
    }
    emit sigDeleteFinish();
}
