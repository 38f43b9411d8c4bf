// The advanced dialog's device reads: every function here calls the device and runs in a job off the
// window thread.

#include "adv/adv_settingsReader.h"

#include "adv/adv_readSteps.h"
#include "common/common_docLimits.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_record.h"

#include "orvexsdk_advcfg.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

namespace {

// Message-box kinds of the notices (CMsgDlg).
constexpr int kNote = 1;
// A warning is used for a device without a login handle, an error for a failed read or absent
// motion detection, and a note for a channel without audio inputs.
constexpr int kWarning = 2;
constexpr int kError = 3;

// Replies of the device HTTP API longer than this are refused.
constexpr qint64 kMaxHttpReply = 8 * 1024 * 1024;

// UTF-8 text of a fixed field, never read past the field.
QString fieldText(const uint8_t *field, size_t room)
{
    // The field may fill its whole room without a terminating zero, so strnlen sets the length: a
    // terminator at byte 5 gives 5 bytes, and none gives exactly room bytes.
    const char *text = reinterpret_cast<const char *>(field);
    return QString::fromUtf8(text, int(strnlen(text, room)));
}

// Keeps the value a typed read answered (also after a failure, as a record read would leave it) and says
// whether the device answered.
template<class T> bool kept(const CDevRead<T> &read, T &into)
{
    // Unlike took(), this adds no notice. The callers note their own message, and they hand the
    // read its log text themselves.
    into = read.value;
    return read.ok;
}

// The room a channel query gets: the device's channel count, bounded; 0 refuses the query.
int channelRoom(const CUIDeviceBean &device)
{
    // The count comes from the device, and it sizes an allocation and a query. A count of -1
    // becomes 0 and 5000 becomes 4096. The bound is applied in 64 bits, before the narrowing to
    // int.
    return int(qBound<qint64>(0, device.m_lChannelNum, CAdvSettingsReader::kMaxChannels));
}

// Frees the SDK's reply whichever way the reader leaves.
struct HttpReply
{
    // Owned by this struct once the SDK call has filled it. Whatever is needed from the text must
    // be copied before the struct goes out of scope.
    char *text = nullptr;
    INT32 length = 0;
    ~HttpReply() { ORVEX_HttpSendDataFree(text); }
};

// Copies the integer members present in the object into 32-bit fields of the record.
void copyMembers(const QJsonObject &object, CDevRecord &record,
                 std::initializer_list<std::pair<const char *, int>> fields)
{
    // Only JSON numbers are copied. A member that is absent, a string or a boolean leaves its
    // field as it was. A number that is not a whole int, such as 2.5, is stored as 0, because
    // toInt() falls back to its default.
    for (const auto &field : fields) {
        const QJsonValue value = object.value(QLatin1String(field.first));
        if (value.isDouble())
            record.setInt32(field.second, int32_t(value.toInt()));
    }
}

} // namespace

// The records are held by reference and written in place, so they must outlive the reader.
CAdvSettingsReader::CAdvSettingsReader(stAdvRecords &records)
    : m_records(records)
{}

QList<CAdvSettingsReader::Notice> CAdvSettingsReader::takeNotices()
{
    QList<Notice> notices;
    // Swapping with an empty list hands over the notices and clears the member in one go, so no
    // notice is returned twice.
    notices.swap(m_notices);
    return notices;
}

QString CAdvSettingsReader::channelLabel(int position)
{
    // Three digits are a minimum width, padded with zeros: 12 gives "012", while 1000 keeps its
    // four digits.
    return QStringLiteral("%1 %2").arg(tr("Channel")).arg(position, 3, 10, QLatin1Char('0'));
}

bool CAdvSettingsReader::step()
{
    // The same call counts the read and asks whether to go on, so it must be made once for a
    // counted read and before it. Without a steps object, reads go ahead uncounted.
    return !m_pSteps || m_pSteps->next();
}

void CAdvSettingsReader::note(int kind, const QString &text)
{
    m_notices.append(Notice{kind, text});
}

bool CAdvSettingsReader::online(const CUIDeviceBean &device)
{
    // This tests only the handle kept in the bean and does not contact the device. A connection
    // lost since the login shows up as a failure of the read that follows.
    if (device.m_lpUserID)
        return true;
    note(kWarning, tr("Device offline!"));
    return false;
}

// ---- Channel lists --------------------------------------------------------------------------------

void CAdvSettingsReader::readDisplayChannels(const CUIDeviceBean &device, QList<CChannelBean> &channels)
{
    // Only the offline case leaves a notice. The other failures here are logged and add no
    // channel, and as nothing is returned, the caller sees them only as an unchanged list.
    if (!online(device))
        return;
    const int room = channelRoom(device);
    if (room == 0) {
        LOG_ERROR(QStringLiteral("%1 reports no video inputs; the channel list is not queried").arg(device.m_strIP));
        return;
    }
    std::unique_ptr<ORVEX_QZ_CHANNELS_LIST_S> list(new (std::nothrow) ORVEX_QZ_CHANNELS_LIST_S{});
    if (!list) {
        LOG_ERROR(QStringLiteral("Malloc LPORVEX_QZ_CHANNELS_LIST_S failed"));
        return;
    }
    std::unique_ptr<ORVEX_QZ_VIDEO_IN_INFO_S[]> entries(new (std::nothrow) ORVEX_QZ_VIDEO_IN_INFO_S[size_t(room)]);
    if (!entries) {
        LOG_ERROR(QStringLiteral("Malloc LPORVEX_QZ_VIDEO_IN_INFO_S failed"));
        return;
    }
    // This form of new leaves plain structs uninitialised. Zeroing them makes an entry the device
    // did not fill read as status 0, which the loop below skips.
    std::memset(entries.get(), 0, sizeof(ORVEX_QZ_VIDEO_IN_INFO_S) * size_t(room));
    // ulNum works both ways: it tells the SDK how many entries fit and afterwards holds the number
    // the device reports. The array stays owned by entries, and the list only points into it.
    list->ulNum = UINT32(room);
    list->pstVideoInInfo = entries.get();
    if (ORVEX_QZ_GetChannelsInfoList(device.m_lpUserID, list.get()) != 1) {
        LOG_ERROR(QStringLiteral("%1 ORVEX_QZ_GetChannelsInfoList failed(errcode:%2)")
                      .arg(device.m_strIP)
                      .arg(ORVEX_GetLastError()));
        return;
    }
    // A device may claim more entries than the room it was given.
    const int count = int(qMin<UINT32>(list->ulNum, UINT32(room)));
    for (int i = 0; i < count; ++i) {
        const ORVEX_QZ_VIDEO_IN_INFO_S &e = entries[i];
        // Entries are raw byte records, so their fields are read by offset and not as struct
        // members.
        const int32_t status = recordInt32(e, ORVEX_QZ_VIDEO_IN_OFF_STATUS);
        if (status != 1)
            continue;
        CChannelBean channel;
        channel.m_lpUserID = device.m_lpUserID;
        channel.m_strKind = QStringLiteral("EC_Channel");
        channel.m_strDevIP = device.m_strIP;
        channel.m_nState = 1;
        channel.m_lDevId = device.m_lDevId;
        // The channel id here is the zero-based place in the list, whereas readVideoChannels()
        // takes the id from the record.
        channel.m_lChannelId = i;
        // The number counts the skipped entries too. If the second of three inputs is offline, the
        // labels are 001 and 003, so a label stays tied to its place in the device's list.
        channel.m_strLabel = channelLabel(i + 1);
        channel.m_strChnName = fieldText(e.abyData + ORVEX_QZ_VIDEO_IN_OFF_NAME, ORVEX_QZ_VIDEO_IN_NAME_LEN);
        channel.m_nChnStatus = status;
        channels.append(channel);
    }
}

// Online channels are appended to whatever the list already holds. The result tells a device that
// did not answer from one that answered with no channel online: the first gives false, the second
// true with nothing added.
bool CAdvSettingsReader::readVideoChannels(const CUIDeviceBean &device, QList<CChannelBean> &channels)
{
    if (!online(device))
        return false;
    const int room = channelRoom(device);
    if (room == 0) {
        LOG_ERROR(QStringLiteral("%1 reports no channels; the channel list is not queried").arg(device.m_strIP));
        return false;
    }
    std::unique_ptr<ORVEX_VIDEO_CHL_DETAIL_S[]> entries(new (std::nothrow) ORVEX_VIDEO_CHL_DETAIL_S[size_t(room)]);
    if (!entries) {
        LOG_ERROR(QStringLiteral("Malloc size(%1) failed").arg(qint64(room) * ORVEX_CHL_DETAIL_EX_SIZE));
        return false;
    }
    std::memset(entries.get(), 0, sizeof(ORVEX_VIDEO_CHL_DETAIL_S) * size_t(room));
    // Passed as the capacity of the array and overwritten by the SDK with the number of entries.
    INT32 count = room;
    if (ORVEX_QueryVideoChlDetailListEx(device.m_lpUserID, &count, entries.get()) != 1) {
        LOG_ERROR(QStringLiteral("DT NVR/DVR QueryCameraList failed(errcode:%1)").arg(ORVEX_GetLastError()));
        return false;
    }
    // The returned count is the device's claim. Bounding it keeps the loop inside the array: with
    // room for 16, a claim of 20 becomes 16 and a negative one becomes 0.
    count = qBound<INT32>(0, count, room);
    for (int i = 0; i < count; ++i) {
        const ORVEX_VIDEO_CHL_DETAIL_S &e = entries[i];
        const int32_t status = recordInt32(e, ORVEX_CHL_EX_OFF_STATUS);
        if (status != ORVEX_CHL_STATUS_ONLINE)
            continue;
        CChannelBean channel;
        channel.m_lpUserID = device.m_lpUserID;
        channel.m_strKind = QStringLiteral("Channel");
        channel.m_strDevIP = device.m_strIP;
        channel.m_nState = 1;
        channel.m_lDevId = device.m_lDevId;
        // The id is the record's first 32-bit field, while the label below uses the list position,
        // so the two numbers need not agree.
        channel.m_lChannelId = recordInt32(e, 0);
        channel.m_strLabel = channelLabel(i + 1);
        channel.m_strChnName = fieldText(e.abyData + ORVEX_CHL_EX_OFF_NAME, ORVEX_CHL_EX_NAME_LEN);
        channel.m_nChnStatus = status;
        channel.m_lChnValue = recordInt32(e, ORVEX_CHL_EX_OFF_ACCESS);
        // The type is reduced to a flag: 1 stays 1 and any other value becomes 0.
        channel.m_lChnQoap = recordInt32(e, ORVEX_CHL_EX_OFF_TYPE) == 1 ? 1 : 0;
        channels.append(channel);
    }
    return true;
}

// ---- Image ---------------------------------------------------------------------------------------

bool CAdvSettingsReader::readImage(const CUIDeviceBean &device, bool &sceneSupported)
{
    if (!online(device))
        return false;
    stAdvRecords &r = m_records;
    void *const handle = device.m_lpUserID;
    const int channel = int(device.m_lChannelId);
    const QString &ip = device.m_strIP;
    // The chain stops at the first failure, so later reads are neither made nor counted and the
    // user gets one message for it. A cancelled step also ends the chain, but without a notice.
    // The step() at the end counts the exposure read made below.
    bool result =
        step() && took(CDevImageCaps::read(handle, channel, ip), r.imageCap, tr("Failed to get image capabilities.")) &&
        step() &&
        took(CDevImageEnhance::read(handle, channel, ip), r.enhance, tr("Failed to get image configurations.")) &&
        step() &&
        took(CDevIllumination::read(handle, channel, ip), r.lamp,
             tr("Failed to get smart illumination configurations.")) &&
        step();
    if (result) {
        // The HTTP variant returns nothing, so its failure leaves the result true and the exposure
        // record at zeros. A failed SDK read makes the whole image read fail.
        if (device.m_bSupportQoap)
            readExposureOverHttp(device);
        else
            result =
                took(CDevExposure::read(handle, channel, ip), r.exposure, tr("Failed to get exposure configurations."));
    }
    // Counts the white-balance read, and is not reached as a call once something before it has
    // failed.
    result = result && step();
    if (result) {
        if (device.m_bSupportQoap) {
            // Resetting first keeps the values of an earlier read from staying when the channel
            // has no modes and the read below is skipped.
            r.whiteBalance = CDevWhiteBalance::fromRecord(QByteArray());
            // An HTTP-API channel without white-balance modes has none to read.
            if (!r.imageCap.whiteBalanceModes.isEmpty())
                readWhiteBalanceOverHttp(device);
        } else {
            result = took(CDevWhiteBalance::read(handle, channel, ip), r.whiteBalance,
                          tr("Failed to get white balance configurations."));
        }
    }
    // Only cameras and stations keep scenes; any other device has no block to offer or write back.
    sceneSupported =
        device.m_lDevType >= DEV_TYPE_IPC && device.m_lDevType <= DEV_TYPE_INDOOR_STATION && readScenes(device);
    // The scene answer is not part of this result. Scenes are tried even after an image read
    // failed, and a scene failure does not turn a good image read into a failed one.
    return result;
}

bool CAdvSettingsReader::readImagePage(const CUIDeviceBean &device)
{
    return readImage(device, m_bSceneSupported);
}

bool CAdvSettingsReader::readScenes(const CUIDeviceBean &device)
{
    // The callback lets the block's read count its own device calls through step() and stop
    // between them when the user cancels.
    const CDevRead<CDevSceneBlock> read =
        CDevSceneBlock::read(device.m_lpUserID, int(device.m_lChannelId), device.m_strIP, [this] { return step(); });
    // A reading stopped by its steps has nothing to say to the user.
    if (m_pSteps && m_pSteps->isCancelled()) {
        // What was read so far is kept, but false is returned so that the incomplete block is not
        // offered as supported.
        m_records.sceneBlock = read.value;
        return false;
    }
    return took(read, m_records.sceneBlock, tr("Failed to get scene configurations."));
}

// Four things must hold in turn: the request goes through, the reply parses within the size limit,
// it has a "Response" object, and that object's "ResponseString" is "Succeed". Until then data is
// left untouched, so callers can start with an empty object.
bool CAdvSettingsReader::getImageDocument(const CUIDeviceBean &device, const QString &routine, const QString &suffix,
                                          QJsonObject &data)
{
    LOG_INFO(routine + QStringLiteral(" Begin"));
    // For channel 3 and the suffix "/Image/WhiteBalance" the path is
    // "/QOAP/V1.0/Channels/3/Image/WhiteBalance". It is kept in a local because the call below
    // takes a pointer into it.
    const QByteArray path =
        (QStringLiteral("/QOAP/V1.0/Channels/") + QString::number(device.m_lChannelId) + suffix).toUtf8();
    // Declared before the request, so each return below releases the text.
    HttpReply reply;
    if (ORVEX_HttpSendWithWait(device.m_lpUserID, path.constData(), ORVEX_HTTP_GET, "a", &reply.text, &reply.length) !=
        1) {
        LOG_ERROR(routine + QStringLiteral(" ORVEX_HttpSendWithWait failed, errorcode[%1]").arg(ORVEX_GetLastError()));
        return false;
    }
    // Copies the text, so the document does not depend on the SDK's buffer. Up to one byte more
    // than the limit is taken on purpose: an overlong reply then still exceeds the limit given to
    // the parser and is refused, where a cut at the limit could pass for a complete document.
    const QByteArray text =
        reply.text ? QByteArray(reply.text, int(strnlen(reply.text, size_t(kMaxHttpReply) + 1))) : QByteArray();
    LOG_INFO(QStringLiteral("ReturnData %1").arg(QString::fromUtf8(text.left(int(kMaxHttpReply)))));
    QString parseError;
    QJsonDocument doc;
    if (!CDocLimits::parseJson(text, kMaxHttpReply, &doc, &parseError)) {
        LOG_ERROR(QStringLiteral("String2Json failed,ErrorCode:%1").arg(parseError));
        return false;
    }
    const QJsonValue response = doc.object().value(QLatin1String("Response"));
    if (!response.isObject()) {
        LOG_ERROR(QStringLiteral("Json2Response failed,ErrorCode"));
        return false;
    }
    // A missing word, or one that is not a string, becomes an empty answer and fails the
    // comparison like any other reply but "Succeed".
    const QJsonValue word = response.toObject().value(QLatin1String("ResponseString"));
    const QString answer = word.isString() ? word.toString() : QString();
    if (answer != QLatin1String("Succeed")) {
        LOG_ERROR(routine + QStringLiteral(" failed,ErrorCode:%1").arg(answer));
        return false;
    }
    // A missing "Data" gives an empty object and still counts as success. The callers then find no
    // members to copy.
    data = response.toObject().value(QLatin1String("Data")).toObject();
    LOG_INFO(routine + QStringLiteral(" Succeed"));
    return true;
}

void CAdvSettingsReader::readExposureOverHttp(const CUIDeviceBean &device)
{
    // The values are gathered in a raw record with the SDK's field offsets, so that the same
    // fromRecord() decoding serves both ways of reading.
    CDevRecord rec(CDevExposure::kRecordSize);
    QJsonObject data;
    if (getImageDocument(device, QStringLiteral("GetExposureInfo"), QStringLiteral("/Image/Advanced/Exposure"), data)) {
        // These three members lie directly in "Data". The groups below are nested objects, which
        // is why "Mode" can appear again there with other offsets.
        copyMembers(data, rec,
                    {{"Mode", ORVEX_EXPO_OFF_MODE},
                     {"CompensationLevel", ORVEX_EXPO_OFF_COMPENSATION},
                     {"HLCSensitivity", ORVEX_EXPO_OFF_HLC}});
        // Each group is read only when it is an object; what is missing stays zero.
        copyMembers(data.value(QLatin1String("IrisInfo")).toObject(), rec,
                    {{"Iris", ORVEX_EXPO_OFF_IRIS},
                     {"MinIris", ORVEX_EXPO_OFF_IRIS + 4},
                     {"MaxIris", ORVEX_EXPO_OFF_IRIS + 8}});
        // The first three values are consecutive 32-bit fields, hence the steps of 4 bytes. The
        // slow-shutter fields have offsets of their own.
        copyMembers(data.value(QLatin1String("ShutterInfo")).toObject(), rec,
                    {{"Shutter", ORVEX_EXPO_OFF_SHUTTER},
                     {"MinShutter", ORVEX_EXPO_OFF_SHUTTER + 4},
                     {"MaxShutter", ORVEX_EXPO_OFF_SHUTTER + 8},
                     {"IsEnableSlowShutter", ORVEX_EXPO_OFF_SLOW_SHUTTER},
                     {"SlowestShutter", ORVEX_EXPO_OFF_SLOWEST_SHUTTER}});
        copyMembers(data.value(QLatin1String("GainInfo")).toObject(), rec,
                    {{"Gain", ORVEX_EXPO_OFF_GAIN},
                     {"MinGain", ORVEX_EXPO_OFF_GAIN + 4},
                     {"MaxGain", ORVEX_EXPO_OFF_GAIN + 8}});
        // Five consecutive 32-bit fields, from offset 0 to 16 within the wide-dynamic group.
        copyMembers(data.value(QLatin1String("WideDynamic")).toObject(), rec,
                    {{"Mode", ORVEX_EXPO_OFF_WDR},
                     {"Level", ORVEX_EXPO_OFF_WDR + 4},
                     {"OpenSensitivity", ORVEX_EXPO_OFF_WDR + 8},
                     {"CloseSensitivity", ORVEX_EXPO_OFF_WDR + 12},
                     {"AntiFlicker", ORVEX_EXPO_OFF_WDR + 16}});
        copyMembers(data.value(QLatin1String("DayNight")).toObject(), rec,
                    {{"Mode", ORVEX_EXPO_OFF_DAYNIGHT},
                     {"Sensitivity", ORVEX_EXPO_OFF_DAYNIGHT + 4},
                     {"Time", ORVEX_EXPO_OFF_DAYNIGHT + 8}});
    }
    // Runs after a failure too, replacing the previous exposure values with a record to which
    // nothing was copied.
    m_records.exposure = CDevExposure::fromRecord(rec.bytes());
}

void CAdvSettingsReader::readWhiteBalanceOverHttp(const CUIDeviceBean &device)
{
    // Follows the pattern of readExposureOverHttp(), but all three members lie directly in "Data",
    // so one copy is enough.
    CDevRecord rec(CDevWhiteBalance::kRecordSize);
    QJsonObject data;
    if (getImageDocument(device, QStringLiteral("GetWhiteBalanceInfo"), QStringLiteral("/Image/WhiteBalance"), data))
        copyMembers(data, rec,
                    {{"Mode", CDevWhiteBalance::kModeOffset},
                     {"RedOffset", CDevWhiteBalance::kRedOffset},
                     {"BlueOffset", CDevWhiteBalance::kBlueOffset}});
    m_records.whiteBalance = CDevWhiteBalance::fromRecord(rec.bytes());
}

// ---- Encoding, OSD, audio, motion, server ------------------------------------------------------------

template<class T> bool CAdvSettingsReader::took(const CDevRead<T> &read, T &record, const QString &failText)
{
    // The value is stored before the answer is checked, so a failed read also replaces what the
    // record held. Callers must go by the result and not by the record's contents.
    record = read.value;
    if (!read.ok)
        note(kError, failText);
    return read.ok;
}

bool CAdvSettingsReader::readEncode(const CUIDeviceBean &device)
{
    if (!online(device))
        return false;
    stAdvRecords &r = m_records;
    void *const handle = device.m_lpUserID;
    const int channel = int(device.m_lChannelId);
    const QString configText = tr("Failed to get encoding configurations.");
    // The reads run in this order and stop at the first failure, which leaves the records after it
    // as they were. Stream configuration and capture mode share one message, so only the log can
    // tell which of them failed.
    return took(CDevEncodeCap::read(handle, channel, device.m_strIP), r.encodeCap,
                tr("Failed to get encoding capabilities.")) &&
           took(CDevStreamCfgList::read(handle, channel, device.m_strIP), r.streamCfg, configText) &&
           took(CDevCaptureMode::read(handle, channel, device.m_strIP), r.captureMode, configText);
}

bool CAdvSettingsReader::readOSD(const CUIDeviceBean &device)
{
    if (!online(device))
        return false;
    stAdvRecords &r = m_records;
    void *const handle = device.m_lpUserID;
    const int channel = int(device.m_lChannelId);
    // The values lower the area, row and table counts and the item counts to eight, whatever the device
    // claims.
    if (!kept(CDevOsdCap::read(handle, channel, device.m_strIP,
                               "Dev(addr:%1) ORVEX_GetDeviceCapability-OSD failed, ErrorCode:%2"),
              r.osdCap)) {
        // Each OSD read has its own message and ends the routine when it fails, so a true result
        // means that capability, contents and style all come from this call.
        note(kError, tr("Failed to get OSD capabilities."));
        return false;
    }
    if (!kept(CDevOsdContent::read(handle, channel, device.m_strIP,
                                   "Dev(addr:%1) ORVEX_GetDevConfig-OSDInfo failed, ErrorCode:%2"),
              r.osdContent)) {
        note(kError, tr("Failed to get OSD contents."));
        return false;
    }
    if (!kept(CDevOsdStyle::read(handle, channel, device.m_strIP,
                                 "Dev(addr:%1) ORVEX_GetDevConfig-OSDStyle failed, ErrorCode:%2"),
              r.osdStyle)) {
        note(kError, tr("Failed to get OSD style."));
        return false;
    }
    return true;
}

bool CAdvSettingsReader::readAudio(const CUIDeviceBean &device)
{
    if (!online(device))
        return false;
    stAdvRecords &r = m_records;
    void *const handle = device.m_lpUserID;
    const int channel = int(device.m_lChannelId);
    if (!took(CDevAudioCap::read(handle, channel, device.m_strIP), r.audioCap, tr("Failed to get audio capabilities.")))
        return false;
    // The device answered, but there is nothing to configure. The user gets a plain note instead
    // of an error, and false is returned without asking for the audio configuration.
    if (r.audioCap.inputs == 0) {
        note(kNote, tr("The channel does not have any supported audio input."));
        return false;
    }
    return took(CDevAudioCfg::read(handle, channel, device.m_strIP), r.audioCfg,
                tr("Failed to get audio configurations."));
}

bool CAdvSettingsReader::readMotion(const CUIDeviceBean &device)
{
    if (!online(device))
        return false;
    stAdvRecords &r = m_records;
    void *const handle = device.m_lpUserID;
    const int channel = int(device.m_lChannelId);
    const QString &ip = device.m_strIP;
    // Shared by two cases: the capability query failed, or it succeeded and reports no motion
    // detection.
    const QString capsText = tr("Failed to get motion detection capabilities.");
    if (!kept(CDevAlarmCap::read(handle, channel, ip,
                                 "Dev(addr:%1) ORVEX_GetDeviceCapability-Alarm failed, ErrorCode:%2"),
              r.motionCap)) {
        note(kError, capsText);
        return false;
    }
    // The read itself succeeded and logged no failure, so this case writes its own log line. The
    // user sees the same text as for a failed query.
    if (!r.motionCap.motionSupported) {
        note(kError, capsText);
        LOG_ERROR(QStringLiteral("Dev(addr:%1, channel ID:%2) ORVEX_GetDeviceCapability bIsSupportDetectionCfg:[0]")
                      .arg(device.m_strIP)
                      .arg(device.m_lChannelId));
        return false;
    }
    if (!kept(CDevMotionType::read(handle, channel, ip,
                                   "Dev(addr:%1) ORVEX_GetDevConfig-MotionType failed, ErrorCode:%2"),
              r.motionType)) {
        note(kError, tr("Failed to get detection mode configurations."));
        return false;
    }
    if (!kept(CDevMotionGrid::read(handle, channel, ip,
                                   "Dev(addr:%1) ORVEX_GetDevConfig-MotionGrid failed, ErrorCode:%2"),
              r.motionGrid)) {
        note(kError, tr("Failed to get grid configurations."));
        return false;
    }
    if (!kept(CDevArmingPlan::read(handle, channel, ip,
                                   "Dev(addr:%1) ORVEX_GetDevConfig-MotionPlan failed, ErrorCode:%2"),
              r.armingPlan)) {
        note(kError, tr("Failed to get arming schedule configurations."));
        return false;
    }
    // From here the reads depend on the device type. Recorders finish with the trigger actions,
    // and their area and interval records are not read. Other devices read areas and interval, and
    // their trigger-action record is left alone.
    if (isRecorderType(device.m_lDevType)) {
        if (kept(CDevMotionLink::read(handle, channel, ip,
                                      "Dev(addr:%1) ORVEX_GetDevConfig-MotionLink failed, ErrorCode:%2"),
                 r.motionLink))
            return true;
        note(kError, tr("Failed to get trigger actions configurations."));
        return false;
    }
    if (!kept(CDevMotionAreas::read(handle, channel, ip,
                                    "Dev(addr:%1) ORVEX_GetDevConfig-MotionArea failed, ErrorCode:%2"),
              r.motionArea)) {
        note(kError, tr("Failed to get area configurations."));
        return false;
    }
    // The last read for devices that are not recorders. A failure here returns false although the
    // records before it have already been replaced.
    if (!kept(CDevMotionInterval::read(handle, channel, ip,
                                       "Dev(addr:%1) ORVEX_GetDevConfig-MotionInterval failed, ErrorCode:%2"),
              r.motionInterval)) {
        note(kError, tr("Failed to get alarm suppress/clear configurations."));
        return false;
    }
    return true;
}

bool CAdvSettingsReader::readServer(const CUIDeviceBean &device)
{
    if (!online(device))
        return false;
    // Types outside this range are not asked and count as success, so no error is shown for them.
    // The server record then keeps what it held, and true does not mean that it was filled from
    // this device.
    if (device.m_lDevType < DEV_TYPE_IPC || device.m_lDevType > DEV_TYPE_INDOOR_STATION)
        return true;
    return took(CDevServerCfg::read(device.m_lpUserID, int(device.m_lChannelId), device.m_strIP), m_records.server,
                tr("Failed to get intelligent server configurations."));
}
