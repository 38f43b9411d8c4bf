/*
 * Supplies shared helpers for folders and settings, IPv4 arithmetic, bit rates and text. Paths
 * start from getAppDirPath or getResourcesDirPath, where an environment variable wins over the
 * executable's location; the settings file lies under the first. The subnet tests check the dotted
 * form before ipStrToULong turns an address into a number in host byte order. Bit rates come from
 * a table by resolution, and getRecommendBitRate adjusts the reference rate its caller passes in.
 * Settings are kept in no variable here: each read and each write builds its own QSettings on the
 * file.
 */
#include "common/common_func.h"

#include "common/common_fieldCheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include "orvexsim.h"

#include <arpa/inet.h>

#include <algorithm>

namespace {

QString withOneTrailingSlash(QString path)
{
    // Stops at one character so that the root "/" survives; "/a//" becomes "/a/", and an empty
    // path becomes "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString executableDir()
{
    return QCoreApplication::applicationDirPath();
}

} // namespace

// Later rewrites keep the permissions of the file they replace, so its content is never exposed to other
// users.
void createOwnerOnlyIfMissing(const QString &filePath)
{
    if (QFileInfo::exists(filePath))
        return;
    // Opening a file for writing does not create its folder, so the missing parents are made
    // first.
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    QFile file(filePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.close();
    }
}

QString getAppDirPath()
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("VANTIX_APP_DIR"));
    if (!fromEnv.isEmpty())
        return withOneTrailingSlash(QDir::cleanPath(fromEnv));
    return withOneTrailingSlash(executableDir());
}

std::string getAppDirPathStd()
{
    return getAppDirPath().toUtf8().toStdString();
}

QString resourcesDirFor(const QString &appDir)
{
    // Takes the sibling of the given folder: "/opt/app/bin/" loses its slash, then its last part,
    // and gives "/opt/app/Resources/". Without the chop the last slash would be the trailing one
    // and the result would land inside bin.
    QString dir = appDir;
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const int slash = dir.lastIndexOf(QLatin1Char('/'));
    dir = slash >= 0 ? dir.left(slash + 1) : QString();
    return withOneTrailingSlash(dir + QStringLiteral("Resources"));
}

QString getResourcesDirPath()
{
    const QString fromEnv = QString::fromLocal8Bit(qgetenv("VANTIX_RESOURCES_DIR"));
    if (!fromEnv.isEmpty())
        return withOneTrailingSlash(QDir::cleanPath(fromEnv));
    return resourcesDirFor(executableDir());
}

bool makeDirIfMissing(const QString &folder)
{
    // True means the folder was there already. False says only that it was missing on entry, not
    // whether mkdir, which makes a single level, succeeded.
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkdir(folder);
    return false;
}

QString cfgFilePath()
{
    return getAppDirPath() + QStringLiteral("res/config.ini");
}

bool restrictToOwner(const QString &filePath)
{
    return QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void setCfgValue(const QString &key, const QVariant &value)
{
    const QString path = cfgFilePath();
    // Must come before QSettings writes: the file then exists with owner-only permissions before
    // it holds any value.
    createOwnerOnlyIfMissing(path);
    QSettings settings(path, QSettings::IniFormat);
    // The key names both the group and the entry in it; getCfgValue relies on the same pairing.
    settings.beginGroup(key);
    settings.setValue(key, value);
    settings.endGroup();
    settings.sync();
}

QVariant getCfgValue(const QString &key)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(key);
    const QVariant value = settings.value(key);
    settings.endGroup();
    // A missing entry and an empty one look alike to the caller: both give an invalid QVariant.
    if (value.toString().isEmpty())
        return QVariant();
    return value;
}

QString withCsvSuffix(const QString &path)
{
    // An empty path stays empty, so "no file chosen" does not turn into a file named ".csv".
    if (path.isEmpty() || path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".csv");
}

bool isSimulatedSite()
{
    return ORVEX_Sim_IsSimulatedSite() != 0;
}

bool isRefusedFirstOctet(int first)
{
    // 224 and above are multicast and reserved addresses. Text that is not a number arrives here
    // as 0 and is refused too.
    if (first <= 0 || first > 223)
        return true;
    return first == 127 && !isSimulatedSite();
}

bool checkIPRange(const QString &ip, bool refuseZeroHost)
{
    if (ip == QLatin1String("255.255.255.255") || ip.isEmpty())
        return false;
    // Looks at the first and last part only, so the dotted form has to be checked beforehand, as
    // isValidIP does. value() gives an empty string for a part that is not there, which counts as
    // 0.
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (isRefusedFirstOctet(parts.value(0).toInt()))
        return false;
    if (refuseZeroHost && parts.value(3).toInt() == 0)
        return false;
    return true;
}

bool isValidIP(const QString &ip)
{
    // Leading zeros are refused: some readers take "010" as octal, so it would name another device.
    if (!CFieldCheck::isDottedIPv4(ip))
        return false;
    return checkIPRange(ip, true);
}

namespace {

// The host bits of a subnet whose addresses include a network and a broadcast address (/30 and
// wider); 0 for /31 and /32, which have neither.
uint32_t hostBitsWithEnds(const QString &mask)
{
    const uint32_t hostBits = ~ipStrToULong(mask);
    return hostBits >= 3 ? hostBits : 0;
}

} // namespace

bool isHostOfSubnet(const QString &ip, const QString &mask)
{
    if (!CFieldCheck::isDottedIPv4(ip) || !isContiguousMask(mask))
        return false;
    const uint32_t hostBits = hostBitsWithEnds(mask);
    const uint32_t host = ipStrToULong(ip) & hostBits;
    return hostBits == 0 || (host != 0 && host != hostBits);
}

bool isGatewayInSubnet(const QString &ip, const QString &mask, const QString &gateway)
{
    // These calls also prove that all three texts are well formed, which the conversions below
    // depend on.
    if (!isHostOfSubnet(ip, mask) || !isHostOfSubnet(gateway, mask) || ip == gateway)
        return false;
    const uint32_t net = ipStrToULong(mask);
    return (ipStrToULong(ip) & net) == (ipStrToULong(gateway) & net);
}

bool isContiguousMask(const QString &mask)
{
    if (!CFieldCheck::isDottedIPv4(mask))
        return false;
    uint32_t value = 0;
    for (const QString &part : mask.split(QLatin1Char('.')))
        value = (value << 8) | uint32_t(part.toInt());
    // Contiguous ones from the top: the complement is a run of low ones, so adding one clears it.
    const uint32_t hostBits = ~value;
    return (hostBits & (hostBits + 1)) == 0;
}

uint32_t ipToULong(const char *ip)
{
    if (!ip)
        return 0xFFFFFFFFu;
    return ntohl(inet_addr(ip));
}

uint32_t ipStrToULong(const QString &ip)
{
    return ipToULong(ip.toLatin1().constData());
}

std::string ulongToIp(uint32_t ip)
{
    in_addr addr;
    addr.s_addr = htonl(ip);
    char text[INET_ADDRSTRLEN] = {0};
    if (!inet_ntop(AF_INET, &addr, text, sizeof(text)))
        return "0.0.0.0";
    return text;
}

uint32_t roundUpTo128(uint32_t value)
{
    // Adding 127 and clearing the low seven bits leaves multiples as they are: 1000 becomes 1024,
    // and 1024 stays 1024.
    return (value + 127u) & ~127u;
}

namespace {

struct BitRateRow
{
    // A row with fewer than eight names ends in null pointers, which getDefaultBitRate skips.
    const char *resolutions[8];
    uint32_t otherFormats;
    uint32_t h265;
};

const BitRateRow kBitRateTable[] = {
    {{"8640*3840", "4000*4000", "4800*2688", "4000*3000"}, 12288, 8704},
    {{"3000*3000", "4096*2160", "3840*2160"}, 8192, 5760},
    {{"3072*2048", "2560*2560", "3000*2000", "3632*1632"}, 7168, 5120},
    {{"2592*1944", "2592*2048", "2688*1520", "2592*1520", "3000*1500", "2000*2000", "2560*1440"}, 6144, 4608},
    {{"2304*1296", "2048*1536", "2048*1560", "2000*1500"}, 5120, 2560},
    {{"1920*1080", "1600*1200"}, 4096, 2048},
    {{"1280*1024", "1280*960", "1280*720", "960*576", "1200*536", "960*432"}, 2048, 1024},
    {{"720*576", "704*288", "1024*768"}, 1024, 512},
    {{"720*288", "704*576"}, 512, 256},
    {{"352*288", "176*144"}, 128, 128},
};

bool inList(const QString &resolution, std::initializer_list<const char *> list)
{
    for (const char *item : list) {
        if (resolution == QLatin1String(item))
            return true;
    }
    return false;
}

bool isHighFrameRate(int frameRate)
{
    return frameRate >= 31 && frameRate <= 60;
}

} // namespace

uint32_t getDefaultBitRate(const QString &resolution, int encodeFormat)
{
    // The resolution must match a name exactly, "*" included; one that is not listed gives 0.
    for (const BitRateRow &row : kBitRateTable) {
        for (const char *res : row.resolutions) {
            if (res && resolution == QLatin1String(res))
                return encodeFormat == ENCODE_H265 ? row.h265 : row.otherFormats;
        }
    }
    return 0;
}

bool isResolutionUpTo5MP(const QString &resolution)
{
    // The same resolutions as kBitRateTable holds from its fourth row down. One added to the table
    // alone would miss the three-quarter rate of smartMode 1.
    return inList(resolution,
                  {"3000*1500", "2592*1944", "2688*1520", "2560*1440", "2304*1296", "2048*1536", "2592*2048",
                   "2592*1520", "2048*1560", "2000*2000", "2000*1500", "1920*1080", "1600*1200", "1280*1024",
                   "1280*960",  "1280*720",  "720*576",   "704*288",   "352*288",   "176*144",   "960*576",
                   "704*576",   "1024*768",  "720*288",   "960*432",   "1200*536"});
}

uint32_t getRecommendBitRate(const QString &resolution, uint32_t referenceBitRate, int encodeFormat, int frameRate,
                             uint32_t smartMode)
{
    const bool high = isHighFrameRate(frameRate);
    // Fixed whatever the format, the reference rate and smartMode are, so this test comes first.
    if (resolution == QLatin1String("352*288"))
        return high ? 256 : 128;

    if (encodeFormat == ENCODE_H265) {
        // For these resolutions H.265 has fixed rates, and referenceBitRate is not used.
        if (inList(resolution,
                   {"2592*1944", "2592*2048", "2688*1520", "2592*1520", "3000*1500", "2000*2000", "2560*1440"})) {
            if (high)
                return smartMode == 0 ? 6528 : smartMode == 1 ? 4864 : 3328;
            return smartMode == 0 ? 4352 : smartMode == 1 ? 3328 : 2176;
        }
        // Fixed for a high frame rate with smartMode 0 or 1 only; other cases fall through to the
        // calculation below.
        if (high && smartMode <= 1 && inList(resolution, {"3072*2048", "2560*2560", "3000*2000", "3632*1632"}))
            return 7552;
        if (high && smartMode <= 1 && inList(resolution, {"8640*3840", "4000*4000", "4000*3000", "4800*2688"}))
            return 12928;
    }

    // 64 bits wide, so that multiplying a large reference rate by 3 cannot overflow.
    uint64_t base = referenceBitRate;
    if (high)
        base = base * 3 / 2;
    // MJPEG leaves before the smartMode reduction and before the rounding.
    if (encodeFormat == ENCODE_MJPEG)
        return static_cast<uint32_t>(base);

    // Example: H.265, "1024*768", reference 512, 60 frames, smartMode 1. The rate rises to 768,
    // drops to 576 and is rounded up to 640.
    if (smartMode == 1) {
        if (isResolutionUpTo5MP(resolution))
            base = base * 3 / 4;
    } else if (smartMode == 2) {
        base = base / 2;
    }
    return roundUpTo128(static_cast<uint32_t>(base));
}

std::string getUtcTimeStr(uint32_t secondsSince1970)
{
    // 0 stands for the current time, so the first second of 1970 cannot be printed.
    const QDateTime time = secondsSince1970 == 0 ? QDateTime::currentDateTimeUtc()
                                                 : QDateTime::fromSecsSinceEpoch(secondsSince1970, Qt::UTC);
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

void replaceSpaceCode(QString &first, QString &second)
{
    for (QString *text : {&first, &second}) {
        // A space put in can never complete another "%20", so the loop ends after one pass.
        while (text->contains(QLatin1String("%20")))
            text->replace(QLatin1String("%20"), QLatin1String(" "));
    }
}

QString escapeControlChars(const QString &text)
{
    // Nearly every text has nothing to escape: it is returned as it is, without a copy.
    if (std::none_of(text.cbegin(), text.cend(),
                     [](QChar c) { return c == QLatin1Char('\\') || CFieldCheck::isControlChar(c); }))
        return text;
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // The backslash itself is doubled so that a typed "\x0a" stays distinct from an escaped
        // line feed. Escaping a text twice would therefore double its backslashes again.
        if (u == '\\')
            out += QLatin1String("\\\\");
        else if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if (u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

QPixmap createQRCode(const QString &text, int edge)
{
    Q_UNUSED(text);
    Q_UNUSED(edge);
    return QPixmap();
}
