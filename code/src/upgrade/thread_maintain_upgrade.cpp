// The procedure that upgrades one device with one package: login with retries, then either the upload
// path (a camera takes the package and upgrades itself) or the channel path (a recorder takes it for
// itself or its channels in one call), each followed by status polls to the end. Every step is written
// into the bean as upgrade status and progress and reported through sigResult. An upgrade succeeds only
// once the device answers again and its new version has been read; one that stays silent after its
// restart fails with "No answer after the restart" and keeps its old version. Runs as one task on the
// engine's pool; every poll loop ends at the latest after UpgradeTimeOut seconds.

#include "upgrade/thread_maintain.h"

#include "common/common_firmwarePackage.h"
#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_currentRecord.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"

#include "orvexsdk.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kLoginAttempts = 5;
constexpr int kReadyPolls = 20;
// Failing status polls end an upgrade only from this many on (about five minutes at one a second).
constexpr int kFailingPolls = 300;

struct stUpgradeStatus
{
    qint32 code = 0;
    qint32 percent = 0;
    qint32 channel = 0;
};

qint32 int32At(const char *at)
{
    qint32 v = 0;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

void putInt32(char *at, qint32 value)
{
    std::memcpy(at, &value, sizeof(value));
}

// One status query into a zeroed record; the record's fields whether or not the call succeeded.
bool queryStatus(void *handle, qint32 channel, stUpgradeStatus &status)
{
    char record[ORVEX_UPGRADE_STATUS_SIZE] = {};
    const bool ok = ORVEX_GetUpgradeStatus(handle, channel, record) == 1;
    status.code = int32At(record + ORVEX_UPGRADE_STATUS_OFF_CODE);
    status.percent = int32At(record + ORVEX_UPGRADE_STATUS_OFF_PERCENT);
    status.channel = int32At(record + ORVEX_UPGRADE_STATUS_OFF_CHANNEL);
    return ok;
}

bool isFinalCode(qint32 code)
{
    return code == ORVEX_UPGRADE_CODE_FAILED || code == ORVEX_UPGRADE_CODE_DONE ||
           code == ORVEX_UPGRADE_CODE_MISMATCH || code == ORVEX_UPGRADE_CODE_TIMEOUT;
}

// The recorder's own session: a channel row is reached through its recorder's address.
CUIDeviceBean loginTarget(const CUIDeviceBean &bean)
{
    CUIDeviceBean target = bean;
    if (isChannelRow(bean) && !bean.m_strParentIP.isEmpty())
        target.m_strIP = bean.m_strParentIP;
    return target;
}

// Logs out the session this task opened. devLogout keeps a login while the bean says an upgrade runs
// on it, which protects sessions that others share; this one is the task's own.
void logoutOwnSession(CUIDeviceBean &bean)
{
    if (!bean.m_lpUserID)
        return;
    CUIDeviceBean session = bean;
    session.m_nUpgradeResult = OPERATE_NO_STATUS;
    devLogout(session);
    bean.m_lpUserID = nullptr;
}

// Upgrade progress while the device reports neither an end nor a failure: +step up to below the first
// bound, then +1 up to the second; never past it.
qint64 nextProgress(qint64 progress, int step, qint64 fastBelow, qint64 slowUpTo)
{
    if (progress < fastBelow)
        return progress + step;
    if (progress <= slowUpTo)
        return progress + 1;
    return progress;
}

void logStatusFailure(const CUIDeviceBean &bean, qint32 channel)
{
    LOG_ERROR(QStringLiteral("%1 ORVEX_GetUpgradeStatus failed, channel Id:%2 , ErrorCode:%3")
                  .arg(bean.m_strIP)
                  .arg(channel)
                  .arg(ORVEX_GetLastError()));
}

// The version a logged-in device reports for itself (channel 0) or for one of its channels; empty
// when it cannot be read.
QString reportedVersion(const CUIDeviceBean &target, void *handle, qint64 channel)
{
    if (channel == 0) {
        CUIDeviceBean read = target;
        read.m_lpUserID = handle;
        return loginGetDevInfo(read) == 1 ? read.m_strVersion : QString();
    }
    char info[ORVEX_CHL_BASIC_INFO_SIZE] = {};
    if (ORVEX_GetDevChlBasicInfo(handle, qint32(channel), info) != 1)
        return QString();
    constexpr int kVersionAt = 132;
    constexpr int kVersionRoom = 64;
    return QString::fromUtf8(info + kVersionAt, int(strnlen(info + kVersionAt, kVersionRoom)));
}

// Opens the package to upload and takes the digest of the bytes checked; false, with the refusal kept
// in the bean and logged, when the path names no firmware package.
bool openPackage(CUIDeviceBean &bean, const QString &path, CFirmwarePackage &package)
{
    QString reason;
    if (package.openForUpload(path, &reason))
        return true;
    setPackageRefusal(bean, CFirmwarePackage::refusal(path, reason));
    LOG_ERROR(QStringLiteral("%1 package refused before upload: %2").arg(bean.m_strIP, getPackageRefusal(bean)));
    return false;
}

// The path the SDK reads the checked package from (a private copy of it); empty, with the refusal kept
// in the bean and logged, when the file no longer holds the bytes checked.
QByteArray packageSource(CUIDeviceBean &bean, const QString &path, CFirmwarePackage &package)
{
    QString reason;
    const QString source = package.uploadPath(&reason);
    if (!source.isEmpty())
        return QFile::encodeName(source);
    setPackageRefusal(bean, CFirmwarePackage::refusal(path, reason));
    LOG_ERROR(QStringLiteral("%1 package refused at upload: %2").arg(bean.m_strIP, getPackageRefusal(bean)));
    return QByteArray();
}

struct stChannelGroup
{
    QString path;
    QVector<qint32> ids;
};

QString groupIdsText(const QVector<qint32> &ids)
{
    QString text;
    for (qint32 id : ids)
        text += QString::number(id) + QLatin1Char('_');
    return text;
}

} // namespace

void CMaintainThread::setChannelStatus(CUIDeviceBean &bean, qint64 channel, int status)
{
    if (channel == 0) {
        bean.m_lUpgradeStatus = status;
        return;
    }
    const QVector<qint32> ids = getUpgradeChannelIds(bean);
    for (int i = 0; i < ids.size(); ++i) {
        if (ids.at(i) != channel)
            continue;
        if (i < bean.m_lstUpgradeChannels.size())
            bean.m_lstUpgradeChannels[i] = status;
        return;
    }
}

bool CMaintainThread::pause(int ms)
{
    return !m_oStopping.waitFor(ms);
}

quint32 CMaintainThread::devUpgrade(QString strPath, CUIDeviceBean &oBean)
{
    const quint32 result = runUpgrade(strPath, oBean);
    dropWaitingAfterWindow();
    return result;
}

quint32 CMaintainThread::runUpgrade(const QString &strPath, CUIDeviceBean &bean)
{
    if (loginEventOf(bean.m_nEventType) == ELoginEvent::SolutionDownload ||
        loginEventOf(bean.m_nEventType) == ELoginEvent::UpgradeCheckCustom || m_oStopping.isRaised())
        return 0;
    const bool byChannelCall =
        isChannelRow(bean) || bean.m_lDevType == DEV_TYPE_NVR || bean.m_lDevType == DEV_TYPE_NVR_2;
    if (byChannelCall) {
        bean.m_lstUpgradeChannels = QList<int>();
        for (int i = 0; i < getUpgradeChannelIds(bean).size(); ++i)
            bean.m_lstUpgradeChannels.append(int(OPERATE_NO_STATUS));
    } else if (strPath.isEmpty() && (loginEventOf(bean.m_nEventType) == ELoginEvent::SolutionUpgrade ||
                                     loginEventOf(bean.m_nEventType) == ELoginEvent::UpgradeCheck)) {
        bean.m_lUpgradeStatus = OPERATE_UPGRADE_NO_MATCH_VERSION;
        emit sigResult(bean);
        return 1;
    }

    // Queued at one address, a device may have moved since: it is upgraded where it is now.
    takeCurrentAddress(bean);
    LOG_INFO(QStringLiteral("Device start upgrade : Start Login. IP: %1; Path: %2").arg(bean.m_strIP, strPath));
    bean.m_lUpgradeStatus = OPERATE_UPGRADE_WAITING;
    bean.m_lProgress = 0;
    setPackageRefusal(bean, QString());
    emit sigResult(bean);
    // Only firmware packages reach a device, wherever their paths came from. The package stays open
    // until its upload has ended: what is uploaded is the file checked here.
    CFirmwarePackage package;
    if (!byChannelCall && !openPackage(bean, strPath, package)) {
        bean.m_lUpgradeStatus = OPERATE_UPLOAD_FAILED;
        emit sigResult(bean);
        return 1;
    }

    bean.m_lpUserID = nullptr;
    ULONG loginError = 0;
    for (int attempt = 0; attempt < kLoginAttempts && !bean.m_lpUserID; ++attempt) {
        // A device that moves while the login is retried is looked for at its new address.
        if (attempt > 0)
            takeCurrentAddress(bean);
        bean.m_lpUserID = devLogin(loginTarget(bean));
        if (bean.m_lpUserID)
            break;
        loginError = ORVEX_GetLastError();
        LOG_INFO(QStringLiteral("%1 devUpgrade::ORVEX_Login failed,waiting for relogin,times:%2")
                     .arg(bean.m_strIP)
                     .arg(attempt));
        if (!pause(timings().loginRetryMs))
            break;
    }
    if (!bean.m_lpUserID) {
        LOG_ERROR(QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(bean.m_strIP).arg(loginError));
        // Nothing answering at the address is not a device that refused the login: the row says which.
        const bool noAnswer = loginError == ORVEX_ERR_TIMEOUT || loginError == ORVEX_ERR_CONNECT_FAILED;
        bean.m_lUpgradeStatus = noAnswer ? OPERATE_LOGIN_TIMEOUT : OPERATE_UPGRADE_LOGIN_FAILED;
        bean.m_nLoginState = 2;
        emit sigResult(bean);
        return 5012;
    }

    bean.m_lUpgradeStatus = OPERATE_UPGRADE_PREPARING;
    bean.m_nLoginState = 1;
    emit sigResult(bean);
    ULONG result = 0;
    if (byChannelCall)
        channelPath(bean);
    else
        result = uploadPath(strPath, package, bean) ? 0 : 1;
    logoutOwnSession(bean);
    return result;
}

bool CMaintainThread::uploadPath(const QString &strPath, CFirmwarePackage &package, CUIDeviceBean &bean)
{
    const QDeadlineTimer deadline(qint64(m_nUpgradeTimeOut) * 1000);
    const int pollMs = timings().pollMs;
    // The package is compared with what was checked before the device is asked for anything: a file
    // changed since is not uploaded and the device is left as it was.
    const QByteArray path = packageSource(bean, strPath, package);
    if (path.isEmpty()) {
        bean.m_lUpgradeStatus = OPERATE_UPLOAD_FAILED;
        emit sigResult(bean);
        return true;
    }
    char work[ORVEX_UPGRADE_WORK_SIZE] = {};
    ORVEX_UpgradeDevice(bean.m_lpUserID, ORVEX_UPGRADE_KIND_FIRMWARE, work);

    stUpgradeStatus status;
    bool ready = false;
    for (int poll = 0; poll < kReadyPolls && !ready && !deadline.hasExpired(); ++poll) {
        if (!pause(pollMs))
            return true;
        ready = queryStatus(bean.m_lpUserID, 0, status) && status.code == ORVEX_UPGRADE_CODE_READY;
    }
    if (!ready) {
        LOG_ERROR(QStringLiteral("%1 IPC failed to create upgrade thread, ErrorCode:%2.")
                      .arg(bean.m_strIP)
                      .arg(ORVEX_GetLastError()));
        bean.m_lUpgradeStatus = OPERATE_UPGRADE_PREPARE_FAILED;
        emit sigResult(bean);
        return false;
    }

    bean.m_lUpgradeStatus = OPERATE_UPLOADING;
    bean.m_lProgress = 1;
    emit sigResult(bean);
    // The progress poll of this upload alone: the end of another device's upload never stops it.
    const auto uploadDone = std::make_shared<CUgdStopFlag>();
    CUIDeviceBean progressCopy = bean;
    QFuture<void> progress = QtConcurrent::run(
        &m_oProgressPool, [this, progressCopy, uploadDone]() mutable { QueryTranStatus(progressCopy, uploadDone); });
    std::memset(work, 0, sizeof(work));
    const bool uploaded = ORVEX_UploadDeviceFirmware(bean.m_lpUserID, path.constData(), work) == 1;
    const ULONG uploadError = uploaded ? 0 : ORVEX_GetLastError();
    // The device has taken what it takes: the private copy is not kept through the upgrade.
    package.close();
    uploadDone->raise();
    // No progress of the upload may arrive after the steps that follow it.
    progress.waitForFinished();
    if (!uploaded) {
        LOG_ERROR(
            QStringLiteral("%1 ORVEX_UploadDeviceFirmware failed,ErrorCode:%2").arg(bean.m_strIP).arg(uploadError));
        bean.m_lUpgradeStatus = OPERATE_UPLOAD_FAILED;
        emit sigResult(bean);
        return true;
    }

    bean.m_lProgress = 50;
    bean.m_lUpgradeStatus = OPERATE_UPGRADING;
    emit sigResult(bean);
    qint32 lastCode = 0;
    for (int n = 0; !isFinalCode(lastCode); ++n) {
        const bool ok = queryStatus(bean.m_lpUserID, 0, status);
        if (!ok && n >= kFailingPolls) {
            bean.m_lUpgradeStatus = OPERATE_UPGRADE_FAILED;
            emit sigResult(bean);
            LOG_ERROR(QStringLiteral("%1 Upgrade failed, ErrorCode:%2, QueryCount: %3. ")
                          .arg(bean.m_strIP)
                          .arg(ORVEX_GetLastError())
                          .arg(n + 1));
            break;
        }
        if (ok) {
            lastCode = status.code;
            switch (status.code) {
            case ORVEX_UPGRADE_CODE_FAILED:
                bean.m_lUpgradeStatus = OPERATE_UPGRADE_FAILED;
                break;
            case ORVEX_UPGRADE_CODE_DONE:
                if (readVersionAfterUpgrade(bean, 0)) {
                    bean.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
                    bean.m_lProgress = 100;
                } else {
                    bean.m_lUpgradeStatus = OPERATE_RESTART_NO_ANSWER;
                }
                break;
            case ORVEX_UPGRADE_CODE_MISMATCH:
                bean.m_lUpgradeStatus = OPERATE_VERSION_MISMATCH;
                break;
            case ORVEX_UPGRADE_CODE_TIMEOUT:
                bean.m_lUpgradeStatus = OPERATE_UPGRADE_TIMEOUT;
                break;
            default:
                bean.m_lProgress = nextProgress(bean.m_lProgress, 2, 90, 97);
                break;
            }
        }
        if (!ok || !isFinalCode(lastCode)) {
            // A device that never reaches an end within the upgrade time-out has timed out.
            if (deadline.hasExpired()) {
                bean.m_lUpgradeStatus = OPERATE_UPGRADE_TIMEOUT;
                emit sigResult(bean);
                LOG_ERROR(QStringLiteral("%1 Upgrade timed out after %2 s, QueryCount: %3.")
                              .arg(bean.m_strIP)
                              .arg(m_nUpgradeTimeOut)
                              .arg(n + 1));
                break;
            }
        }
        emit sigResult(bean);
        if (!isFinalCode(lastCode) && !pause(pollMs))
            break;
    }
    return true;
}

void CMaintainThread::QueryTranStatus(CUIDeviceBean &bean, const std::shared_ptr<CUgdStopFlag> &uploadDone)
{
    const QDeadlineTimer deadline(qint64(m_nUpgradeTimeOut) * 1000);
    const int pollMs = timings().pollMs;
    while (!uploadDone->isRaised() && !m_oStopping.isRaised() && !deadline.hasExpired()) {
        stUpgradeStatus status;
        if (!queryStatus(bean.m_lpUserID, 0, status))
            LOG_ERROR(QStringLiteral("%1 ORVEX_GetUpgradeStatus failed, ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(ORVEX_GetLastError()));
        if (status.code != ORVEX_UPGRADE_CODE_READY) {
            LOG_ERROR(QStringLiteral("%1 QueryTranStatus break, stUpgradeStatus.dwStatus:%2")
                          .arg(bean.m_strIP)
                          .arg(status.code));
            return;
        }
        bean.m_lProgress = status.percent / 2;
        emit sigResult(bean);
        if (uploadDone->waitFor(pollMs))
            return;
    }
}

void CMaintainThread::takeCurrentAddress(CUIDeviceBean &bean)
{
    // A channel row is reached through its recorder, whose address it carries as its parent's.
    const bool channelRow = isChannelRow(bean);
    const qint64 id = channelRow ? bean.m_lParentId : bean.m_lDevId;
    if (id < 0 || (channelRow && bean.m_strParentIP.isEmpty()))
        return;
    // A channel row carries only its recorder's id, which it took from the same record.
    CUIDeviceBean current;
    if (channelRow ? !CDevCurrentRecord::findById(id, &current) : !CDevCurrentRecord::find(bean, &current))
        return;
    QString &ip = channelRow ? bean.m_strParentIP : bean.m_strIP;
    if (current.m_strIP.isEmpty() || (ip == current.m_strIP && bean.m_nPort == current.m_nPort))
        return;
    LOG_INFO(QStringLiteral("%1:%2 is at %3:%4 now, its upgrade goes there")
                 .arg(ip)
                 .arg(bean.m_nPort)
                 .arg(current.m_strIP)
                 .arg(current.m_nPort));
    ip = current.m_strIP;
    bean.m_nPort = current.m_nPort;
}

void CMaintainThread::noteChannelVersions(CUIDeviceBean &bean, const QVector<qint32> &channels)
{
    const CUIDeviceBean target = loginTarget(bean);
    for (qint32 channel : channels) {
        if (channel == 0)
            continue;
        auto entry = std::find_if(bean.m_lstChannels.begin(), bean.m_lstChannels.end(),
                                  [channel](const CUIDeviceBean &chn) { return chn.m_lChannelId == channel; });
        if (entry == bean.m_lstChannels.end()) {
            CUIDeviceBean chn;
            chn.m_lChannelId = channel;
            chn.m_lParentId = bean.m_lDevId;
            chn.m_strDevKind = channelRowKind();
            bean.m_lstChannels.append(chn);
            entry = bean.m_lstChannels.end() - 1;
        }
        if (entry->m_strVersion.isEmpty())
            entry->m_strVersion = reportedVersion(target, bean.m_lpUserID, channel);
    }
}

void CMaintainThread::channelPath(CUIDeviceBean &bean)
{
    const QVector<qint32> ids = getUpgradeChannelIds(bean);
    if (scopeHasChannels(bean) && !isChannelRow(bean))
        noteChannelVersions(bean, ids);
    // A request holds at most 512 ids: a longer channel list is refused, never cut short.
    const bool overRoom = getUpgradeChannelCount(bean) > kMaxUpgradeChannels;
    QList<stChannelGroup> groups;
    if (scopeHasChannels(bean)) {
        for (int i = 0; i < ids.size(); ++i) {
            const QString path = bean.m_lstUpgradeFiles.value(i);
            auto group =
                std::find_if(groups.begin(), groups.end(), [&path](const stChannelGroup &g) { return g.path == path; });
            if (group == groups.end())
                groups.append({path, {ids.at(i)}});
            else
                group->ids.append(ids.at(i));
        }
    }
    if (scopeHasDevice(bean))
        groups.append({bean.m_strUpgradePath, {0}});

    QString idsText;
    QString pathsText;
    for (const stChannelGroup &group : qAsConst(groups)) {
        idsText += groupIdsText(group.ids) + QStringLiteral("  ");
        pathsText += group.path + QLatin1Char('\n');
    }
    LOG_INFO(QStringLiteral("Device start upgrade. IP: %1; oChnList : %2, Path : %3")
                 .arg(bean.m_strIP, idsText + QLatin1Char('\n'), pathsText));

    for (const stChannelGroup &group : qAsConst(groups)) {
        if (m_oStopping.isRaised())
            return;
        if (group.path.isEmpty()) {
            for (qint32 id : group.ids)
                setChannelStatus(bean, id, OPERATE_UPGRADE_NO_MATCH_VERSION);
            bean.m_lUpgradeStatus = OPERATE_UPGRADE_NO_MATCH_VERSION;
            emit sigResult(bean);
            continue;
        }
        LOG_INFO(QStringLiteral("Device Chnnel start upgrade. IP: %1; oChnList : %2, Path : %3")
                     .arg(bean.m_strIP, groupIdsText(group.ids), group.path));
        const bool deviceGroup = group.ids.first() == 0;
        const auto refuseGroup = [this, &bean, &group]() {
            for (qint32 id : group.ids)
                setChannelStatus(bean, id, OPERATE_UPLOAD_FAILED);
            bean.m_lUpgradeStatus = OPERATE_UPLOAD_FAILED;
            emit sigResult(bean);
        };
        // A package path longer than the request's room is refused as ever, although the request now
        // carries the open package's own (shorter) path.
        const int pathBytes = group.path.toUtf8().size();
        if (pathBytes >= ORVEX_UPGRADE_CHL_PATH_LEN || (overRoom && !deviceGroup)) {
            LOG_ERROR(
                QStringLiteral("%1 channel upgrade refused: %2")
                    .arg(bean.m_strIP, overRoom && !deviceGroup
                                           ? QStringLiteral("%1 channels, at most %2 fit one request")
                                                 .arg(getUpgradeChannelCount(bean))
                                                 .arg(kMaxUpgradeChannels)
                                           : QStringLiteral("package path of %1 bytes, at most %2 fit the request")
                                                 .arg(pathBytes)
                                                 .arg(ORVEX_UPGRADE_CHL_PATH_LEN - 1)));
            refuseGroup();
            continue;
        }
        CFirmwarePackage package;
        const QByteArray path =
            openPackage(bean, group.path, package) ? packageSource(bean, group.path, package) : QByteArray();
        if (path.isEmpty() || path.size() >= ORVEX_UPGRADE_CHL_PATH_LEN) {
            refuseGroup();
            continue;
        }
        QByteArray request(ORVEX_UPGRADE_CHL_REQUEST_SIZE, '\0');
        putInt32(request.data() + ORVEX_UPGRADE_CHL_OFF_TYPE, ORVEX_UPGRADE_KIND_FIRMWARE);
        putInt32(request.data() + ORVEX_UPGRADE_CHL_OFF_COUNT, deviceGroup ? 0 : group.ids.size());
        for (int i = 0; i < group.ids.size(); ++i)
            putInt32(request.data() + ORVEX_UPGRADE_CHL_OFF_IDS + i * 4, group.ids.at(i));
        std::memcpy(request.data() + ORVEX_UPGRADE_CHL_OFF_PATH, path.constData(), size_t(path.size()));
        char work[ORVEX_UPGRADE_CHL_WORK_SIZE] = {};
        bean.m_lUpgradeStatus = OPERATE_UPLOADING;
        bean.m_lProgress = 1;
        for (qint32 id : group.ids)
            setChannelStatus(bean, id, OPERATE_UPLOADING);
        emit sigResult(bean);

        if (ORVEX_UpgradeDeviceChl(bean.m_lpUserID, request.constData(), work) != 1) {
            LOG_ERROR(QStringLiteral("%1 ORVEX_UpgradeDevice failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(ORVEX_GetLastError()));
            bean.m_lUpgradeStatus = OPERATE_UPLOAD_FAILED;
            for (qint32 id : group.ids)
                setChannelStatus(bean, id, OPERATE_UPLOAD_FAILED);
            emit sigResult(bean);
            continue;
        }
        for (qint32 id : group.ids)
            setChannelStatus(bean, id, OPERATE_UPLOAD_SUCCEED);
        for (qint32 id : group.ids)
            followChannel(bean, id);
    }
}

void CMaintainThread::followChannel(CUIDeviceBean &bean, qint32 channel)
{
    const QDeadlineTimer deadline(qint64(m_nUpgradeTimeOut) * 1000);
    const stTimings t = timings();
    bean.m_lProgress = 1;
    bean.m_lUpgradeChannel = channel;
    qint64 sum = 0;
    for (;;) {
        stUpgradeStatus status;
        QElapsedTimer stopwatch;
        stopwatch.start();
        const bool ok = queryStatus(bean.m_lpUserID, channel, status);
        const qint64 elapsed = stopwatch.elapsed();
        sum += elapsed < t.slowPollMs ? 1 : elapsed / 1000;
        const bool failing = sum > kFailingPolls && !ok;
        if (failing || deadline.hasExpired()) {
            if (failing)
                bean.m_lUpgradeStatus = isChannelRow(bean) ? OPERATE_CHN_UPGRADE_FAILED : OPERATE_UPGRADE_FAILED;
            else
                bean.m_lUpgradeStatus = isChannelRow(bean) ? OPERATE_CHN_UPGRADE_TIMEOUT : OPERATE_UPGRADE_TIMEOUT;
            bean.m_lUpgradeChannel = channel;
            setChannelStatus(bean, channel, OPERATE_UPGRADE_FAILED);
            emit sigResult(bean);
            LOG_ERROR(QStringLiteral("%1 Upgrade failed, channel Id:%2 , ErrorCode:%3, QueryCount: %4. ")
                          .arg(bean.m_strIP)
                          .arg(channel)
                          .arg(ORVEX_GetLastError())
                          .arg(sum));
            return;
        }
        const qint32 code = ok ? status.code : 0;
        if (channel != 0) {
            bean.m_lUpgradeStatus = OPERATE_CHN_UPGRADING;
            if (ok)
                bean.m_lUpgradeChannel = status.channel;
            if (code == ORVEX_UPGRADE_CODE_DONE) {
                if (readVersionAfterUpgrade(bean, channel)) {
                    bean.m_lUpgradeStatus = OPERATE_CHN_UPGRADE_SUCCEED;
                    bean.m_lProgress = 100;
                    setChannelStatus(bean, channel, OPERATE_UPGRADE_SUCCEED);
                } else {
                    bean.m_lUpgradeStatus = OPERATE_RESTART_NO_ANSWER;
                    setChannelStatus(bean, channel, OPERATE_RESTART_NO_ANSWER);
                }
                emit sigResult(bean);
            } else if (code == ORVEX_UPGRADE_CODE_FAILED || code == ORVEX_UPGRADE_CODE_TIMEOUT) {
                // A channel that times out has failed; it never stays "upgrading".
                bean.m_lUpgradeStatus = OPERATE_CHN_UPGRADE_FAILED;
                setChannelStatus(bean, channel, OPERATE_UPGRADE_FAILED);
                emit sigResult(bean);
                LOG_ERROR(QStringLiteral("%1 ORVEX_GetUpgradeStatus failed, channel Id:%2 , ErrorStatus:%3")
                              .arg(bean.m_strIP)
                              .arg(channel)
                              .arg(code));
            } else if (ok) {
                if (bean.m_lProgress > 97)
                    logStatusFailure(bean, channel);
                bean.m_lProgress = nextProgress(bean.m_lProgress, 3, 90, 97);
                setChannelStatus(bean, channel, OPERATE_UPGRADING);
                emit sigResult(bean);
            }
        } else {
            bean.m_lUpgradeStatus = OPERATE_UPGRADING;
            if (code == ORVEX_UPGRADE_CODE_FAILED || code == ORVEX_UPGRADE_CODE_TIMEOUT) {
                bean.m_lUpgradeStatus = OPERATE_UPGRADE_FAILED;
                bean.m_nLoginState = 2;
                emit sigResult(bean);
            } else if ((code == ORVEX_UPGRADE_CODE_PROGRESS && status.percent == 100) ||
                       code == ORVEX_UPGRADE_CODE_DONE) {
                if (readVersionAfterUpgrade(bean, 0)) {
                    bean.m_lUpgradeStatus = OPERATE_UPGRADE_SUCCEED;
                    bean.m_lProgress = 100;
                } else {
                    bean.m_lUpgradeStatus = OPERATE_RESTART_NO_ANSWER;
                }
                bean.m_nLoginState = 2;
                emit sigResult(bean);
                return;
            } else if (ok) {
                bean.m_lProgress = status.percent;
                emit sigResult(bean);
            } else {
                logStatusFailure(bean, 0);
            }
        }
        if (code == ORVEX_UPGRADE_CODE_FAILED || code == ORVEX_UPGRADE_CODE_DONE || code == ORVEX_UPGRADE_CODE_TIMEOUT)
            return;
        if (!pause(t.pollMs))
            return;
    }
}

bool CMaintainThread::readVersionAfterUpgrade(CUIDeviceBean &bean, qint64 channel)
{
    // A device restarts into its new firmware: it is asked again once it answers logins, and only the
    // version it reports then makes the upgrade a success. One that stays silent past the upgrade
    // time-out keeps the version it had.
    const QDeadlineTimer deadline(qint64(m_nUpgradeTimeOut) * 1000);
    const CUIDeviceBean target = loginTarget(bean);
    QString version;
    for (;;) {
        if (void *handle = devLogin(target)) {
            version = reportedVersion(target, handle, channel);
            ORVEX_Logout(handle);
            if (!version.isEmpty())
                break;
        }
        if (deadline.hasExpired() || !pause(timings().backPollMs))
            break;
    }
    if (version.isEmpty()) {
        LOG_ERROR(QStringLiteral("%1 no answer after the restart within %2 s, channel Id:%3, ErrorCode:%4")
                      .arg(bean.m_strIP)
                      .arg(m_nUpgradeTimeOut)
                      .arg(channel)
                      .arg(ORVEX_GetLastError()));
        return false;
    }
    const bool ownVersion = channel == 0 || (isChannelRow(bean) && bean.m_lChannelId == channel);
    if (ownVersion) {
        setVersionBefore(bean, bean.m_strVersion);
        bean.m_strVersion = version;
        return true;
    }
    for (CUIDeviceBean &chn : bean.m_lstChannels) {
        if (chn.m_lChannelId == channel) {
            setVersionBefore(chn, chn.m_strVersion);
            chn.m_strVersion = version;
        }
    }
    return true;
}
