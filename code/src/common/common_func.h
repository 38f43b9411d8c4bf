#pragma once

// Free functions many parts of the program share: where the program's folders are, single values of
// res/config.ini, IPv4 checks and conversions, the bit-rate rules of the encoding page and the capacity
// calculator, UTC time texts and the "%20" repair of device texts. All are reentrant.

#include <QPixmap>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>

// ---- Folders -------------------------------------------------------------------------------------

// The folder that holds the program's writable files (res/config.ini, logconfig.ini, log/, vxdb3.db,
// UpgradeBag/, AbnormalFilePath/), ending in exactly one "/". It is the executable's folder unless the
// environment variable VANTIX_APP_DIR names another one.
QString getAppDirPath();

// The same path as UTF-8, for callers that build res/... and log/... paths as byte strings.
std::string getAppDirPathStd();

// The folder of the read-only resources (res/, lang/), ending in "/": the executable's folder with its
// last element replaced by "Resources", unless VANTIX_RESOURCES_DIR names another one.
QString getResourcesDirPath();

// The resources rule applied to a given executable folder (with or without a trailing "/").
QString resourcesDirFor(const QString &appDir);

// True when the folder already exists. Otherwise creates it (one level only, no missing parents) and
// returns false whether or not that worked.
bool makeDirIfMissing(const QString &folder);

// ---- res/config.ini ------------------------------------------------------------------------------

// Absolute path of res/config.ini under the application folder.
QString cfgFilePath();

// Writes the value under group <key>, key <key>. A file that cannot be written keeps its old content.
void setCfgValue(const QString &key, const QVariant &value);

// The value of group <key>, key <key>; an invalid QVariant when the key is missing or empty.
QVariant getCfgValue(const QString &key);

// The path with ".csv" appended unless it already ends so (any letter case): the save dialogs do not
// add the filter's suffix on every platform.
QString withCsvSuffix(const QString &path);

// Restricts a file to its owner (read and write only); used for files that hold credentials.
bool restrictToOwner(const QString &filePath);
// Creates an empty owner-only file (and its folder) when none is there yet.
void createOwnerOnlyIfMissing(const QString &filePath);

// ---- IPv4 addresses ------------------------------------------------------------------------------

// A well-formed dotted address (no leading zeros) that is a usable unicast host address (last octet
// not 0). Every reader and form checks device addresses with it.
bool isValidIP(const QString &ip);

// The address is a host of the mask's subnet: neither its network nor its broadcast address (a /31 or
// /32 mask has neither). False when either text is not a dotted address or the mask not contiguous.
bool isHostOfSubnet(const QString &ip, const QString &mask);

// The gateway is another host of the device's subnet (see isHostOfSubnet).
bool isGatewayInSubnet(const QString &ip, const QString &mask, const QString &gateway);

// A well-formed dotted subnet mask whose one bits are contiguous from the top ("255.255.254.0" yes,
// "255.0.255.0" no). "0.0.0.0" and "255.255.255.255" are contiguous; callers that cannot use them say so.
bool isContiguousMask(const QString &mask);

// True while the program runs on the stand-in SDK's simulated site, whose devices live on 127.0.0.0/8
// (the stand-in says so through a call of its own).
bool isSimulatedSite();

// A first octet that no device address may have: 0, above 223, or 127 (loopback), which only the
// simulated site's devices use.
bool isRefusedFirstOctet(int first);

// False for "255.255.255.255", empty text, a refused first octet (see isRefusedFirstOctet) and, with
// refuseZeroHost set, a last octet of 0.
bool checkIPRange(const QString &ip, bool refuseZeroHost);

// Dotted text to a number in host order; text that cannot be parsed gives 0xFFFFFFFF.
uint32_t ipToULong(const char *ip);
uint32_t ipStrToULong(const QString &ip);

// A number in host order to dotted text.
std::string ulongToIp(uint32_t ip);

// ---- Bit rates (Kbps) ----------------------------------------------------------------------------

// Encode formats of the bit-rate rules.
enum EncodeFormat
{
    ENCODE_MJPEG = 0,
    ENCODE_H264 = 1,
    ENCODE_H265 = 2
};

uint32_t roundUpTo128(uint32_t value);

// Reference bit rate of a resolution ("1920*1080") for an encode format; 0 when the table lacks it.
uint32_t getDefaultBitRate(const QString &resolution, int encodeFormat);

// Proposed bit rate from the reference, format, frame rate and smart-encoding mode (0 off, 1 basic,
// 2 advanced).
uint32_t getRecommendBitRate(const QString &resolution, uint32_t referenceBitRate, int encodeFormat, int frameRate,
                             uint32_t smartMode);

// True for the 26 resolutions of at most five megapixels that basic smart encoding reduces.
bool isResolutionUpTo5MP(const QString &resolution);

// ---- Texts ---------------------------------------------------------------------------------------

// "yyyy-MM-dd HH:mm:ss" in UTC of the given seconds since 1970, or of now when it is 0.
std::string getUtcTimeStr(uint32_t secondsSince1970);

// Replaces every "%20" in both texts by one blank, until none is left.
void replaceSpaceCode(QString &first, QString &second);
// Device text made safe for one log line: control characters (C0, DEL, C1, line and paragraph
// separators) become "\xNN" or "\uNNNN" and a backslash becomes "\\", so that no device can forge or
// break log lines and the escapes stay unambiguous. The log writer applies it to every entry.
QString escapeControlChars(const QString &text);

// The QR picture of the cloud and FAQ dialogs. No code is rendered: the result is a null pixmap.
QPixmap createQRCode(const QString &text, int edge);
