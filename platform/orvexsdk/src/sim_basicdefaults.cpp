/*
 * Builds the answers a simulated device gives for basic settings nobody has written yet, and runs
 * its clock. basicDefaultRecord picks a builder by command number; a builder starts from a
 * zero-filled QByteArray of the record's size and writes fields taken from dev.basic, or from a
 * fallback when the fleet names none. A clock is held as a distance from siteNowSecs:
 * takeSystemTime stores that distance, deviceUtcNow adds it back at read time, and deviceLocalNow
 * puts zone and daylight saving on top. Callers look in dev.records first, since the builders do
 * not check whether their own record was written.
 */
#include "sim_basicdefaults.h"

#include "orvexsdk.h"
#include "orvexsim.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QTime>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>

namespace orvexsim {

namespace {

// The daylight-saving record as command 260 answers it.
constexpr int kDstRecordSize = ORVEX_DST_CFG_SIZE;

// UTC offsets (seconds) of the zone indexes a device knows, in the order of its zone list.
constexpr int kZoneOffsets[] = {-43200, -39600, -36000, -32400, -28800, -25200, -21600, -18000, -16200,
                                -14400, -12600, -10800, -7200,  -3600,  0,      3600,   7200,   10800,
                                12600,  14400,  16200,  18000,  19800,  20700,  21600,  23400,  25200,
                                28800,  32400,  34200,  36000,  39600,  43200,  46800};
// Follows the table's length (34 entries), so zoneOffset keeps its bound when a zone is added. The
// position in the table is the number stored in records, so new zones belong at the end.
constexpr int kZoneCount = int(sizeof(kZoneOffsets) / sizeof(kZoneOffsets[0]));
// Beijing, Hong Kong, Singapore: where the simulated site is.
constexpr int kDefaultZone = 27;

// A missing key or a value that is not an object gives an empty object, so the readers below then
// answer their fallbacks and callers need no check of their own.
QJsonObject part(const SimDevice &dev, const char *key)
{
    return dev.basic.value(QLatin1String(key)).toObject();
}

// A number with a fraction also gives the fallback, because toInt takes whole numbers that fit an
// int: 2 reads as 2, 2.5 as the fallback.
int num(const QJsonObject &o, const char *key, int fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInt(fallback) : fallback;
}

// Unlike num, this cuts a fraction towards zero (2.9 gives 2) and takes values beyond the int
// range. They pass through a double, so whole numbers are exact up to 2^53.
qint64 num64(const QJsonObject &o, const char *key, qint64 fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? qint64(v.toDouble()) : fallback;
}

// Takes JSON true and false; a 1 or a "true" in the fleet file counts as not given.
bool flag(const QJsonObject &o, const char *key, bool fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() ? v.toBool() : fallback;
}

QString str(const QJsonObject &o, const char *key, const QString &fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

// Copied bytewise because a field's offset need not be aligned for an int64_t. The bytes are in
// host order, and getInt64 reads them back the same way.
void putInt64(uint8_t *at, int64_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

int64_t getInt64(const uint8_t *at)
{
    int64_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// data() detaches a shared array first, so writing through this pointer leaves a copy held in
// dev.records unchanged. The pointer is good until the array is resized or assigned again.
uint8_t *bytes(QByteArray &rec)
{
    return reinterpret_cast<uint8_t *>(rec.data());
}

// A stable number per device, so that devices of one model still differ (free space, card size).
uint32_t deviceHash(const SimDevice &dev)
{
    // FNV-1a over the serial's UTF-16 units, with the uint32_t overflow as part of the method. It
    // has no per-process seed, so a serial gives the same card size and free space in every run.
    uint32_t h = 2166136261u;
    for (const QChar c : dev.serial) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    return h;
}

bool isIpv4(const QString &text)
{
    in_addr addr{};
    return inet_pton(AF_INET, text.toLatin1().constData(), &addr) == 1;
}

bool isCamera(const SimDevice &dev)
{
    return dev.type >= 1 && dev.type <= 3;
}

// The upper bound goes with the three entries of kDisks, which storageDefaults indexes by type -
// 101; widening the range needs more entries there.
bool isRecorder(const SimDevice &dev)
{
    return dev.type >= 101 && dev.type <= 103;
}

// An index outside the table counts as UTC. The zone comes from records a client wrote, so any
// int32 can arrive here.
int zoneOffset(int zone)
{
    return zone >= 0 && zone < kZoneCount ? kZoneOffsets[zone] : 0;
}

// ---- Clock -------------------------------------------------------------------------------------------

// Seconds the device clock runs ahead of the host's UTC: as last set, else as the fleet gives.
qint64 clockOffset(const SimDevice &dev)
{
    // The length check keeps getInt64 within the array; a missing record has size 0 and falls
    // through to the fleet's value.
    const QByteArray set = dev.records.value(SimDevice::recordKey(0, ORVEX_SIM_RECORD_CLOCK));
    if (set.size() >= 8)
        return getInt64(reinterpret_cast<const uint8_t *>(set.constData()));
    return num64(dev.basic, "clockOffsetS", 0);
}

// The distance is relative to the site's time, so moving the site clock moves this device too,
// even after its own clock was set.
qint64 deviceUtcNow(const SimDevice &dev)
{
    return siteNowSecs() + clockOffset(dev);
}

QByteArray clockRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_DEVICE_CLOCK_SIZE, '\0');
    putInt64(bytes(rec) + ORVEX_DEVICE_CLOCK_OFF_UTC, deviceUtcNow(dev));
    return rec;
}

// Fills in the zone alone and leaves date and time zero; currentTimeRecord writes those from the
// running clock.
QByteArray defaultTimeRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_TIME_CFG_SIZE, '\0');
    putInt32(bytes(rec) + ORVEX_TIME_OFF_ZONE, num(dev.basic, "timeZone", kDefaultZone));
    return rec;
}

// The local standard time of the record's fields; invalid when they name no date and time.
QDateTime recordDateTime(const uint8_t *p)
{
    // QDate and QTime accept out-of-range numbers and turn invalid, so month 13, hour 24 or an
    // all-zero date ends as an invalid QDateTime. Qt::UTC keeps the host's own zone and summer
    // time out of the result.
    const QDate date(getInt32(p + ORVEX_TIME_OFF_YEAR), getInt32(p + ORVEX_TIME_OFF_MONTH),
                     getInt32(p + ORVEX_TIME_OFF_DAY));
    const QTime time(getInt32(p + ORVEX_TIME_OFF_HOUR), getInt32(p + ORVEX_TIME_OFF_MINUTE),
                     getInt32(p + ORVEX_TIME_OFF_SECOND));
    return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// ---- Time and NTP ------------------------------------------------------------------------------------

QByteArray ntpRecord(const SimDevice &dev)
{
    const QJsonObject ntp = part(dev, "ntp");
    QByteArray rec(ORVEX_NTP_CFG_SIZE, '\0');
    uint8_t *p = bytes(rec);
    putInt32(p + ORVEX_NTP_OFF_ENABLE, flag(ntp, "enabled", false) ? 1 : 0);
    const QString server = str(ntp, "server", QStringLiteral("pool.ntp.org"));
    // A server given as an address travels in the address field, a name in the name field.
    const bool isAddress = isIpv4(server);
    putInt64(p + ORVEX_NTP_OFF_ADDR_TYPE, isAddress ? ORVEX_NTP_ADDR_IPV4 : ORVEX_NTP_ADDR_DOMAIN);
    putText(p + (isAddress ? ORVEX_NTP_OFF_IPV4 : ORVEX_NTP_OFF_DOMAIN), ORVEX_NTP_ADDR_LEN, server);
    putInt64(p + ORVEX_NTP_OFF_PORT, num(ntp, "port", 123));
    putInt64(p + ORVEX_NTP_OFF_INTERVAL, num(ntp, "intervalS", 3600));
    return rec;
}

// Reads the same "enabled" key as ntpRecord, so the two defaults agree on whether NTP is on.
QByteArray ntpModeRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_NTP_MODE_SIZE, '\0');
    putInt32(bytes(rec), flag(part(dev, "ntp"), "enabled", false) ? ORVEX_NTP_MODE_NTP : 0);
    return rec;
}

// Four int32 values in the order month, week, weekday, hour. switchMoment reads them back at the
// same offsets 0, 4, 8 and 12, so the two must change together.
void putRule(uint8_t *at, const QJsonObject &rule, const int fallback[4])
{
    putInt32(at + 0, num(rule, "month", fallback[0]));
    putInt32(at + 4, num(rule, "week", fallback[1]));
    putInt32(at + 8, num(rule, "weekday", fallback[2]));
    putInt32(at + 12, num(rule, "hour", fallback[3]));
}

QByteArray dstRecord(const SimDevice &dev)
{
    // Without rules of its own a device holds the usual European ones, switched off.
    static const int kStart[4] = {3, 5, 0, 2};
    // The last Sunday of October at 3:00 on the summer clock; with the default 60 minutes
    // switchMoment makes that 2:00 standard time.
    static const int kEnd[4] = {10, 5, 0, 3};
    const QJsonObject dst = part(dev, "dst");
    QByteArray rec(kDstRecordSize, '\0');
    uint8_t *p = bytes(rec);
    putInt32(p + ORVEX_DST_OFF_ENABLE, flag(dst, "enabled", false) ? 1 : 0);
    putRule(p + ORVEX_DST_OFF_START, dst.value(QLatin1String("start")).toObject(), kStart);
    putRule(p + ORVEX_DST_OFF_END, dst.value(QLatin1String("end")).toObject(), kEnd);
    putInt32(p + ORVEX_DST_OFF_BIAS, num(dst, "offsetMin", 60));
    return rec;
}

// The day in the year of the rule's month: the week-th (5 the last) occurrence of its weekday (0 Sunday
// to 6 Saturday); invalid when the rule names no such day.
QDate ruleDay(int year, int month, int week, int weekday)
{
    if (month < 1 || month > 12 || week < 1 || week > 5 || weekday < 0 || weekday > 6)
        return QDate();
    const QDate first(year, month, 1);
    const int firstWeekday = first.dayOfWeek() % 7; // Sunday 0, as the record counts
    // Steps to the first such weekday, then on by whole weeks. For the fifth Sunday of March 2024
    // the 1st is a Friday (5), so (0 - 5 + 7) % 7 + 28 = 30 days lead to March 31.
    QDate day = first.addDays((weekday - firstWeekday + 7) % 7 + 7 * (week - 1));
    // Week 5 can run past the month's end, and stepping back a week makes it the last one. For
    // Sundays in October 2025 the sum gives November 2, which becomes October 26.
    while (day.month() != month)
        day = day.addDays(-7);
    return day;
}

// The moment of a switch rule in the year on the standard clock, as a UTC value of that clock.
// Daylight saving ends at the rule's hour on the daylight-saving clock, offset minutes earlier on the
// standard one. Invalid when the rule is.
QDateTime switchMoment(const uint8_t *rule, int year, int offsetMinutes, bool end)
{
    const QDate day = ruleDay(year, getInt32(rule), getInt32(rule + 4), getInt32(rule + 8));
    const int hour = getInt32(rule + 12);
    // The hour is checked here because the record may come from a client; an invalid result makes
    // daylightSavingMinutes answer 0.
    if (!day.isValid() || hour < 0 || hour > 23)
        return QDateTime();
    const QDateTime moment(day, QTime(hour, 0), Qt::UTC);
    return end ? moment.addSecs(-qint64(offsetMinutes) * 60) : moment;
}

// ---- Network -----------------------------------------------------------------------------------------

QByteArray dnsRecord(const SimDevice &dev)
{
    // Servers go by position: a list of one sets the preferred server and leaves the alternate at
    // its default.
    const QJsonArray given = dev.basic.value(QLatin1String("dns")).toArray();
    QByteArray rec(ORVEX_DNS_CFG_SIZE, '\0');
    putText(bytes(rec) + ORVEX_DNS_OFF_PREFERRED, ORVEX_DNS_ADDR_LEN,
            given.size() > 0 ? given.at(0).toString() : QStringLiteral("8.8.8.8"));
    putText(bytes(rec) + ORVEX_DNS_OFF_ALTERNATE, ORVEX_DNS_ADDR_LEN,
            given.size() > 1 ? given.at(1).toString() : QStringLiteral("8.8.4.4"));
    return rec;
}

QByteArray portRecord(const SimDevice &dev)
{
    QByteArray rec(ORVEX_PORT_CFG_SIZE, '\0');
    putInt32(bytes(rec) + ORVEX_PORT_OFF_HTTP, num(dev.basic, "httpPort", dev.webPort));
    putInt32(bytes(rec) + ORVEX_PORT_OFF_HTTPS, num(dev.basic, "httpsPort", 443));
    return rec;
}

QByteArray zivRecord(const SimDevice &dev)
{
    const QJsonObject ziv = part(dev, "ziv");
    QByteArray rec(ORVEX_ZIV_CFG_SIZE, '\0');
    uint8_t *p = bytes(rec);
    putInt32(p + ORVEX_ZIV_OFF_ENABLE, flag(ziv, "enabled", false) ? 1 : 0);
    putInt32(p + ORVEX_ZIV_OFF_RESERVED, 1);
    const bool auth = flag(ziv, "auth", false);
    putInt32(p + ORVEX_ZIV_OFF_AUTH, auth ? 1 : 0);
    // With authentication off, user and password stay zero in the record even if the fleet gives
    // them.
    if (auth) {
        putText(p + ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN, str(ziv, "user", QString()));
        putText(p + ORVEX_ZIV_OFF_PASSWORD, ORVEX_ZIV_PASSWORD_LEN, str(ziv, "password", QString()));
    }
    putText(p + ORVEX_ZIV_OFF_SERVER, ORVEX_ZIV_SERVER_LEN, str(ziv, "server", QString()));
    putInt32(p + ORVEX_ZIV_OFF_PORT, num(ziv, "port", 7660));
    return rec;
}

QByteArray snmpRecord(const SimDevice &dev)
{
    const QJsonObject snmp = part(dev, "snmp");
    QByteArray rec(ORVEX_SNMP_CFG_SIZE, '\0');
    uint8_t *p = bytes(rec);
    putInt32(p + ORVEX_SNMP_OFF_ENABLE, flag(snmp, "enabled", false) ? 1 : 0);
    putInt32(p + ORVEX_SNMP_OFF_VERSION, num(snmp, "version", 1));
    putText(p + ORVEX_SNMP_OFF_COMMUNITY, ORVEX_SNMP_COMMUNITY_LEN, str(snmp, "community", QStringLiteral("public")));
    putText(p + ORVEX_SNMP_OFF_USER, ORVEX_SNMP_USER_LEN, str(snmp, "user", QStringLiteral("admin")));
    putText(p + ORVEX_SNMP_OFF_AUTH_MODE, ORVEX_SNMP_MODE_LEN, str(snmp, "authMode", QStringLiteral("MD5")));
    putText(p + ORVEX_SNMP_OFF_AUTH_PASSWORD, ORVEX_SNMP_PASSWORD_LEN, str(snmp, "authPassword", QString()));
    putText(p + ORVEX_SNMP_OFF_ENC_MODE, ORVEX_SNMP_MODE_LEN, str(snmp, "encMode", QStringLiteral("DES")));
    putText(p + ORVEX_SNMP_OFF_ENC_PASSWORD, ORVEX_SNMP_PASSWORD_LEN, str(snmp, "encPassword", QString()));
    return rec;
}

// A single INT32, the size ORVEX_GetAuthModeInfo copies out.
QByteArray authModeRecord(const SimDevice &dev)
{
    QByteArray rec(4, '\0');
    putInt32(bytes(rec), num(dev.basic, "onvifAuth", 0));
    return rec;
}

// ---- Storage -----------------------------------------------------------------------------------------

struct StorageDefaults
{
    int state = 0; // no card, no disk
    uint32_t totalMB = 0;
    uint32_t freeMB = 0;
    int strategy = 0;
    int stream = 0;
};

// Works out the storage by device class, then lets the fleet's "storage" values replace single
// fields. A device that is neither camera nor recorder keeps zeros unless the fleet gives values.
// The status record, the strategy record and the SD-card plan all draw on this, so they agree with
// each other.
StorageDefaults storageDefaults(const SimDevice &dev)
{
    StorageDefaults d;
    const uint32_t h = deviceHash(dev);
    if (isCamera(dev)) {
        // A 32, 64 or 128 GB card, recording on schedule.
        static const uint32_t kCards[] = {30436, 60906, 121812};
        d.state = 3;
        d.totalMB = kCards[h % 3];
        d.strategy = 1;
    } else if (isRecorder(dev)) {
        static const uint32_t kDisks[] = {3815447, 7630894, 1907723};
        d.state = 3;
        d.totalMB = kDisks[dev.type - 101];
    }
    // Between 15 and 84 per cent of the space is still free.
    d.freeMB = uint32_t(quint64(d.totalMB) * (15 + h / 3 % 70) / 100);
    const QJsonObject given = part(dev, "storage");
    d.state = num(given, "diskState", d.state);
    d.totalMB = uint32_t(num64(given, "totalMB", d.totalMB));
    d.freeMB = uint32_t(num64(given, "freeMB", d.freeMB));
    d.strategy = num(given, "strategy", d.strategy);
    d.stream = num(given, "stream", d.stream);
    return d;
}

QByteArray storageStatusRecord(const SimDevice &dev)
{
    const StorageDefaults d = storageDefaults(dev);
    QByteArray rec(ORVEX_STORAGE_STATUS_SIZE, '\0');
    putInt32(bytes(rec) + ORVEX_STORAGE_OFF_FREE_MB, int32_t(d.freeMB));
    putInt32(bytes(rec) + ORVEX_STORAGE_OFF_TOTAL_MB, int32_t(d.totalMB));
    putInt32(bytes(rec) + ORVEX_STORAGE_OFF_DISK_STATE, d.state);
    return rec;
}

QByteArray storageStrategyRecord(const SimDevice &dev)
{
    const StorageDefaults d = storageDefaults(dev);
    QByteArray rec(ORVEX_STORAGE_STRATEGY_SIZE, '\0');
    uint8_t *p = bytes(rec);
    // Manual recording is the device's recording mode 0; scheduled and alarm recording are mode 1, told
    // apart by the SD-card plan.
    putInt32(p + ORVEX_STORAGE_OFF_ENABLE, d.strategy == 0 ? 0 : 1);
    // One stream setting fills the three fields, whichever strategy is in use.
    for (int offset :
         {ORVEX_STORAGE_OFF_STREAM_SCHEDULED, ORVEX_STORAGE_OFF_STREAM_MANUAL, ORVEX_STORAGE_OFF_STREAM_ALARM})
        putInt32(p + offset, d.stream);
    return rec;
}

const char kSDPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

} // namespace

namespace {
// Atomic, so a change made on one thread is read whole on another. Zero means the site runs on the
// host's time.
std::atomic<qint64> g_siteClockAhead{0};
} // namespace

void setSiteClockAhead(qint64 seconds)
{
    g_siteClockAhead = seconds;
}

qint64 siteNowSecs()
{
    return QDateTime::currentSecsSinceEpoch() + g_siteClockAhead.load();
}

QByteArray basicDefaultRecord(const SimDevice &dev, uint32_t command)
{
    switch (command) {
    case ORVEX_GET_NTP_CFG:
        return ntpRecord(dev);
    case ORVEX_GET_NTP_MODE:
        return ntpModeRecord(dev);
    case ORVEX_GET_DST_CFG:
        return dstRecord(dev);
    case ORVEX_GET_DEVICE_CLOCK:
        return clockRecord(dev);
    case ORVEX_GET_DNS_CFG:
        return dnsRecord(dev);
    case ORVEX_GET_DEV_PORT:
        return portRecord(dev);
    case ORVEX_GET_ZIV_CFG:
        return zivRecord(dev);
    case ORVEX_GET_STORAGE_STATUS:
        return storageStatusRecord(dev);
    case ORVEX_GET_CHL_STORAGE_STRATEGY:
        return storageStrategyRecord(dev);
    case ORVEX_SIM_RECORD_TIME:
        return defaultTimeRecord(dev);
    case ORVEX_SIM_RECORD_SNMP:
        return snmpRecord(dev);
    case ORVEX_SIM_RECORD_AUTH_MODE:
        return authModeRecord(dev);
    // Null, unlike a zero-filled record, tells the caller that this command has no default.
    default:
        return QByteArray();
    }
}

int daylightSavingMinutes(const SimDevice &dev, const QDateTime &standard)
{
    QByteArray rec = dev.record(0, ORVEX_GET_DST_CFG);
    // The fields below are read at fixed offsets, so a missing or short record is replaced by the
    // default one first.
    if (rec.size() < kDstRecordSize)
        rec = dstRecord(dev);
    const auto *p = reinterpret_cast<const uint8_t *>(rec.constData());
    const int offset = getInt32(p + ORVEX_DST_OFF_BIAS);
    // A device switched off, or holding rules it cannot follow, keeps standard time all year.
    if (getInt32(p + ORVEX_DST_OFF_ENABLE) == 0 || offset <= 0 || offset >= 24 * 60)
        return 0;
    const int year = standard.date().year();
    const QDateTime start = switchMoment(p + ORVEX_DST_OFF_START, year, offset, false);
    const QDateTime end = switchMoment(p + ORVEX_DST_OFF_END, year, offset, true);
    // Equal moments mean an empty period. Without this check they would reach the second branch
    // below, where one of the two comparisons always holds, and summer time would never end.
    if (!start.isValid() || !end.isValid() || start == end)
        return 0;
    // A period that runs over the new year (southern summers) is in force outside end..start.
    const bool inForce = start < end ? standard >= start && standard < end : standard >= start || standard < end;
    // The period includes its start and excludes its end. With a start in October and an end in
    // April, January lies before the end and gets the offset, while July meets neither condition
    // and gets 0.
    return inForce ? offset : 0;
}

QDateTime deviceLocalNow(const SimDevice &dev)
{
    QByteArray rec = dev.records.value(SimDevice::recordKey(0, ORVEX_SIM_RECORD_TIME));
    if (rec.isNull())
        rec = defaultTimeRecord(dev);
    const int zone = getInt32(reinterpret_cast<const uint8_t *>(rec.constData()) + ORVEX_TIME_OFF_ZONE);
    // At 12:00 UTC zone 27 adds 28800 seconds and gives 20:00. Daylight saving comes after this,
    // because the rules are compared on the standard clock.
    const QDateTime standard = QDateTime::fromSecsSinceEpoch(deviceUtcNow(dev) + zoneOffset(zone), Qt::UTC);
    return standard.addSecs(qint64(daylightSavingMinutes(dev, standard)) * 60);
}

QByteArray currentTimeRecord(const SimDevice &dev)
{
    const uint64_t key = SimDevice::recordKey(0, ORVEX_SIM_RECORD_TIME);
    QByteArray rec = dev.records.value(key);
    // Three cases: never set, the default zone with the running clock; set with a valid date, the
    // stored bytes with the running clock; set with an invalid date, the stored bytes alone. The
    // missing clock record marks the last case.
    if (rec.isNull()) {
        rec = defaultTimeRecord(dev);
    } else if (!dev.records.contains(SimDevice::recordKey(0, ORVEX_SIM_RECORD_CLOCK))) {
        // Given a date that is none, the device keeps the record as it came.
        return rec;
    }
    uint8_t *p = bytes(rec);
    const QDateTime local = deviceLocalNow(dev);
    putInt32(p + ORVEX_TIME_OFF_YEAR, local.date().year());
    putInt32(p + ORVEX_TIME_OFF_MONTH, local.date().month());
    putInt32(p + ORVEX_TIME_OFF_DAY, local.date().day());
    putInt32(p + ORVEX_TIME_OFF_HOUR, local.time().hour());
    putInt32(p + ORVEX_TIME_OFF_MINUTE, local.time().minute());
    putInt32(p + ORVEX_TIME_OFF_SECOND, local.time().second());
    return rec;
}

// The record must reach past the last time field, as the fields are read without a length check;
// storeRecord passes ORVEX_TIME_CFG_SIZE bytes.
void takeSystemTime(SimDevice &dev, const QByteArray &record)
{
    const auto *p = reinterpret_cast<const uint8_t *>(record.constData());
    const uint64_t clockKey = SimDevice::recordKey(0, ORVEX_SIM_RECORD_CLOCK);
    const QDateTime local = recordDateTime(p);
    if (local.isValid()) {
        // The record holds local standard time: the clock's UTC is that minus the zone's offset.
        const qint64 utc = local.toSecsSinceEpoch() - zoneOffset(getInt32(p + ORVEX_TIME_OFF_ZONE));
        QByteArray offset(8, '\0');
        // Setting 20:00 in zone 27 means 12:00 UTC. If the site's time is then 11:59, 60 is
        // stored, and ten seconds later the device shows 20:00:10.
        putInt64(bytes(offset), utc - siteNowSecs());
        dev.records.insert(clockKey, offset);
    } else {
        // Drops a clock set earlier, so that currentTimeRecord answers this record as it came; the
        // clock itself goes back to the fleet's offset.
        dev.records.remove(clockKey);
    }
    // Stored whole for the zone and the remaining bytes. After a valid set, currentTimeRecord
    // overwrites the date and time in its own copy at every read.
    dev.records.insert(SimDevice::recordKey(0, ORVEX_SIM_RECORD_TIME), record);
}

QJsonObject httpDocument(const SimDevice &dev, const QString &path)
{
    // A document the device holds wins even when it is an empty object, because the test is for
    // the key and not for content.
    const auto it = dev.http.constFind(path);
    if (it != dev.http.constEnd())
        return it.value();
    if (path == QLatin1String(kSDPlanPath))
        return QJsonObject{{QStringLiteral("Enable"), storageDefaults(dev).strategy == 1 ? 1 : 0}};
    return QJsonObject();
}

} // namespace orvexsim
