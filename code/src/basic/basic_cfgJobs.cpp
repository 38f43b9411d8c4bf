/*
 * Carries out the device conversations behind the time, network, storage and rename functions,
 * folding several blocking SDK or HTTP reads into one returned value. The two time-saving
 * functions can both end in basictime::standardTimeFor, which gets the zone offset and the
 * daylight-saving rules read from the same device. A failed read travels back as an ok flag or as
 * default values, so callers look at the result and expect no exception from these functions. The
 * storage functions work on device beans: one lets the plan read write into its own copy, the
 * other opens and closes a login per bean.
 */
#include "basic/basic_cfgJobs.h"

#include "basic/basic_dstTime.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_clock.h"
#include "device/dev_operateStatus.h"
#include "device/dev_storageStatus.h"
#include "device/dev_storageStrategy.h"

#include "orvexsdk.h"

#include <QJsonObject>

namespace {

const char kSDPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// Capacities come in MB; the page keeps whole GB.
qint32 megabytesToGigabytes(qint32 megabytes)
{
    // The shift divides by 1024 and drops the rest: 30436 MB gives 29 GB. Going through quint32
    // keeps a value with its top bit set a large capacity instead of a negative one, and after the
    // shift it fits a qint32 again.
    return qint32(quint32(megabytes) >> 10);
}

} // namespace

namespace basicjobs {

CTimeLoad readTimeSettings(void *handle, int channel, const QString &address, bool camera)
{
    CTimeLoad load;
    load.time = CDevTimeCfg::read(handle, address);
    // Without the time the NTP client is not asked, so load.ntp stays as constructed and no NTP
    // error is logged.
    if (!load.time.ok)
        return load;
    load.ntp = CDevNtpCfg::read(handle, channel, camera);
    if (!load.ntp.ok)
        LOG_ERROR(QStringLiteral("%1 getDevNTPConfigParam failed,ErrorCode:%2").arg(address).arg(load.ntp.error));
    return load;
}

CNetworkLoad readNetworkSettings(void *handle, int channel, const QString &address)
{
    CNetworkLoad load;
    if (handle)
        load.cap = CDevNicCap::read(handle, address);
    load.cards = CDevNetCards::read(handle, channel, address);
    return load;
}

CTimeSaveRead readForTimeSave(void *handle, int channel, const QString &address, qint64 shown, int zoneOffset,
                              qint64 ranOn)
{
    CTimeSaveRead read;
    // The answer while daylight saving is off: shown 1000 with 5 seconds run gives 1005. With
    // rules in force it is replaced below, where ranOn is passed on separately instead of being
    // added to shown first.
    read.toSend = shown + ranOn;
    read.dst = CDevDstCfg::read(handle, channel, address);
    const DSTTimeCfg rules = DSTTimeCfg::fromDst(read.dst.value);
    if (rules.enabled == 0)
        return read;
    // The clock is read only for the hour that repeats after the end.
    read.toSend = basictime::standardTimeFor(
        shown, zoneOffset, rules,
        [&](qint64 *utc) {
            // The clock goes into the result as well as to the calculation, so the caller can tell
            // later whether it was asked and what it said. When the calculation does not ask,
            // clockRead stays false and clock stays 0.
            const CDevRead<CDevClock> clock = CDevClock::read(handle, address);
            read.clockRead = clock.ok;
            read.clock = clock.value.utc;
            *utc = read.clock;
            return clock.ok;
        },
        ranOn);
    return read;
}

CTimeSaveRead readOwnTime(void *handle, int channel, const QString &address)
{
    CTimeSaveRead read;
    read.time = CDevTimeCfg::read(handle, address);
    const CDevRead<CDevClock> clock = CDevClock::read(handle, address);
    read.clockRead = clock.ok;
    read.clock = clock.value.utc;
    // The clock is UTC already, so neither the zone nor the daylight-saving rules are needed, and
    // told keeps its default of true.
    if (clock.ok) {
        read.toSend = clock.value.utc;
        return read;
    }
    const CDevTimeCfg &shown = read.time.value;
    const int zoneOffset = basictime::zoneOffsetSeconds(shown.zone);
    // The record's fields are wall-clock time, and the fixed offset ties them to UTC: 12:00 with
    // an offset of 28800 seconds is 04:00 UTC.
    const QDateTime wall(QDate(shown.year, shown.month, shown.day), QTime(shown.hour, shown.minute, shown.second),
                         Qt::OffsetFromUTC, zoneOffset);
    // A failed read or an impossible date such as month 13 ends here with toSend still 0, so told
    // has to be checked before toSend is used.
    read.told = read.time.ok && wall.isValid();
    if (!read.told)
        return read;
    // The hour that repeats after daylight saving ends counts as standard time: without its clock the
    // device cannot tell which pass it is in.
    read.dst = CDevDstCfg::read(handle, channel, address);
    read.toSend =
        basictime::standardTimeFor(wall.toSecsSinceEpoch(), zoneOffset, DSTTimeCfg::fromDst(read.dst.value), {});
    return read;
}

bool renameDevice(void *handle, const QString &name, const QString &address)
{
    // The program shows a device's "%20" as blanks: the name it has, saved again, goes back as the
    // device spells it.
    const QString spelled = readDevNameAsSpelled(handle);
    // The comparison needs the name in its displayed form. With "Gate%201" on the device, shown
    // becomes "Gate 1": saving "Gate 1" sends "Gate%201" back, while saving "Gate 2" sends just
    // that.
    QString shown = spelled;
    QString unused;
    replaceSpaceCode(shown, unused);
    // When no name could be read, the given one is sent as it is. The bytes are kept in a local
    // because the call below is handed a bare pointer into them.
    const QByteArray utf8 = (!spelled.isEmpty() && shown == name ? spelled : name).toUtf8();
    if (ORVEX_ModifyDeviceName(handle, utf8.constData()))
        return true;
    LOG_ERROR(QStringLiteral("%1 ORVEX_ModifyDeviceName failed,ErrorCode:%2").arg(address).arg(lastDevError()));
    return false;
}

// The bean is taken by value, so the plan flag that readPlanSDStorage writes lands in this copy
// and reaches the caller through load.plan.
CStorageLoad readStorageSettings(CUIDeviceBean bean)
{
    CStorageLoad load;
    const CDevRead<CDevStorageStrategy> strategy = CDevStorageStrategy::read(bean.m_lpUserID, 0, bean.m_strIP);
    load.mode = strategy.value.mode;
    load.streamScheduled = strategy.value.streamScheduled;
    load.streamManual = strategy.value.streamManual;
    load.streamAlarm = strategy.value.streamAlarm;
    if (!readPlanSDStorage(bean))
        LOG_ERROR(QStringLiteral("%1 GetPlanSDStorage failed,ErrorCode:%2").arg(bean.m_strIP).arg(lastDevError()));
    // Copied after a failure too: the flag is then the one the bean came with.
    load.plan = bean.m_bStorageFlag;
    return load;
}

// The query's answer decides the outcome: 0 goes on to the flag, 2 counts as success without
// touching it, and anything else is logged and returned as false.
bool readPlanSDStorage(CUIDeviceBean &bean)
{
    LOG_INFO(QStringLiteral("Dev(addr:%1) GetPlanSDStorage Begin").arg(bean.m_strIP));
    QJsonObject reply;
    const int answer = CCfgCenterThread::queryHttpApiData(bean.m_lpUserID, QString::fromLatin1(kSDPlanPath),
                                                          ORVEX_HTTP_GET, QJsonObject(), reply);
    // A reply without a "Response" object tells nothing, and changes nothing.
    if (answer == 2)
        return true;
    // Three failures are told apart by what came back: an empty reply is logged with the SDK's
    // last error, a reply without a text StatusString as unreadable, and otherwise the device's
    // own status word is logged.
    if (answer != 0) {
        const QJsonValue word = reply.value(QLatin1String("StatusString"));
        if (reply.isEmpty())
            LOG_ERROR(QStringLiteral("Dev(addr:%1) GetPlanSDStorage ORVEX_HttpSendWithWait failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(lastDevError()));
        else if (!word.isString())
            LOG_ERROR(QStringLiteral("Dev(addr:%1) Json2Response failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(QStringLiteral("no StatusString")));
        else
            LOG_ERROR(QStringLiteral("Dev(addr:%1) GetPlanSDStorage failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(word.toString()));
        return false;
    }
    const QJsonValue enable = reply.value(QLatin1String("Enable"));
    // Numbers and booleans both count, and any nonzero integer means on: true becomes 1, and 2 is
    // on as well. A missing or differently typed "Enable" leaves the flag alone, and the function
    // still returns true.
    if (enable.isDouble() || enable.isBool())
        bean.m_bStorageFlag = enable.toVariant().toInt() != 0;
    LOG_INFO(QStringLiteral("Dev(addr:%1) GetPlanSDStorage Succeed").arg(bean.m_strIP));
    return true;
}

QList<CUIDeviceBean> queryStorageStatus(QList<CUIDeviceBean> list)
{
    for (CUIDeviceBean &bean : list) {
        // The handle from this login replaces whatever the bean carried in.
        bean.m_lpUserID = devLogin(bean);
        if (!bean.m_lpUserID) {
            bean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
            LOG_ERROR(QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(bean.m_strIP).arg(lastDevError()));
            // There is no session to close here, and the three storage fields keep the values the
            // bean arrived with.
            continue;
        }
        // This status speaks of the login alone; it stays even when the storage read below fails.
        bean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
        // Each device reads into a value of its own: a failed read shows nothing of another device.
        const CDevRead<CDevStorageStatus> status =
            CDevStorageStatus::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
        if (status.ok) {
            bean.m_nStorage1 = status.value.diskState;
            bean.m_nStorage2 = megabytesToGigabytes(status.value.freeMb);
            bean.m_nStorage3 = megabytesToGigabytes(status.value.totalMb);
        } else {
            // Unknown: shown as "-" in every column.
            bean.m_nStorage1 = -1;
            bean.m_nStorage2 = -1;
            bean.m_nStorage3 = -1;
        }
        // Reached after a good and a failed read alike, so the session opened for this device is
        // closed before the next login.
        devLogout(bean);
    }
    return list;
}

} // namespace basicjobs
