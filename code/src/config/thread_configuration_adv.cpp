// The advanced-settings jobs of the configuration engine: image and scenes, encoding and capture
// mode, OSD and OSD pictures, audio, intelligent server and motion detection, copies to channels, and
// the OSD and device-name files. Each device job carries a snapshot of its settings taken when its
// slot ran; a job whose step fails reports failure.

#include "common/common_csvWriter.h"
#include "common/common_def.h"
#include "common/common_docLimits.h"
#include "common/vx_logThread.h"
#include "config/cfg_osdCsv.h"
#include "config/cfg_sceneBlock.h"
#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_armingPlan.h"
#include "device/dev_audioCfg.h"
#include "device/dev_captureMode.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_exposure.h"
#include "device/dev_illumination.h"
#include "device/dev_imageEnhance.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"
#include "device/dev_motionType.h"
#include "device/dev_operateStatus.h"
#include "device/dev_osdContent.h"
#include "device/dev_osdStyle.h"
#include "device/dev_record.h"
#include "device/dev_streamCfgList.h"
#include "device/dev_whiteBalance.h"

#include "orvexsdk_advcfg.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QTextCodec>

#include <cstring>
#include <new>

using namespace cfgtask;

namespace {

// The overload below would hide the shared one inside this namespace.
using cfgtask::int32At;

// Reads the 32-bit word at a byte offset of a record. It does not check the offset against the
// block's size, so the four bytes must lie inside it; the slots check the record sizes before a
// job is made.
int32_t int32At(const QByteArray &block, int offset)
{
    return int32At(block.constData() + offset);
}

// The pointer leads into the array's own buffer. It holds while the array lives and is not
// modified, so it is passed straight into a call and not kept.
const uint8_t *bytesOf(const QByteArray &block, int offset = 0)
{
    return reinterpret_cast<const uint8_t *>(block.constData()) + offset;
}

// Writes one record to the bean's channel and is true only when the SDK answers 1. Callers log
// ORVEX_GetLastError right after a false result; another SDK call put in between could replace the
// code they mean to report.
bool setConfig(const CUIDeviceBean &oBean, UINT32 command, const void *record, int size)
{
    return ORVEX_SetDevConfig(oBean.m_lpUserID, INT32(oBean.m_lChannelId), command, record, UINT32(size)) == 1;
}

// Sends one part of a block that joins several records. In setEncodeAndModeTask, for example, the
// stream list starts at ORVEX_CAPTURE_MODE_SIZE, right behind the mode record.
bool setConfig(const CUIDeviceBean &oBean, UINT32 command, const QByteArray &block, int offset, int size)
{
    return setConfig(oBean, command, block.constData() + offset, size);
}

// Size of each image job kind's record.
int imageRecordSize(ULONG kind)
{
    switch (kind) {
    case 0:
        return ORVEX_ENHANCE_SIZE;
    case 1:
        return ORVEX_EXPOSURE_SIZE;
    case 2:
        return ORVEX_ILLUMINATION_SIZE;
    case 3:
        return ORVEX_WHITE_BALANCE_SIZE;
    // Zero stands for "no record". onReadyModifyImage then skips the size check, which lets the
    // restoring of defaults (kind 4) through, while onReadyModifyImageShown refuses a kind whose
    // size is zero.
    default:
        return 0;
    }
}

// A 964-byte stream record holding the given entries of another, in order.
QByteArray streamRecordOf(const QByteArray &source, const QList<int> &entries)
{
    // The record starts out all zero, so entries past the given ones are empty and the SDK still
    // gets a record of full size. With entries {0, 2} the count is 2 and the source's entries 0
    // and 2 become entries 0 and 1.
    QByteArray out(ORVEX_STREAM_CFG_LIST_SIZE, '\0');
    putInt32(reinterpret_cast<uint8_t *>(out.data()), int32_t(entries.size()));
    for (int i = 0; i < entries.size(); ++i)
        std::memcpy(out.data() + ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE,
                    source.constData() + ORVEX_STREAM_CFG_OFF_FIRST + entries.at(i) * ORVEX_STREAM_CFG_SIZE,
                    ORVEX_STREAM_CFG_SIZE);
    return out;
}

// The entry count of a stream record, clamped to its 16 entries.
int streamCount(const QByteArray &record)
{
    // The count is read as unsigned so that a negative one ends at the upper limit too: -1 becomes
    // 4294967295, which is above ORVEX_STREAM_CFG_MAX, and the result is the maximum instead of a
    // negative loop bound.
    const uint32_t n = uint32_t(int32At(record, 0));
    return n > ORVEX_STREAM_CFG_MAX ? ORVEX_STREAM_CFG_MAX : int(n);
}

// The field is a byte offset inside the entry, not an index: 0, 4 and 8 are its first three words.
// The entry must be below streamCount for the read to stay in the record.
int32_t streamField(const QByteArray &record, int entry, int field)
{
    return int32At(record, ORVEX_STREAM_CFG_OFF_FIRST + entry * ORVEX_STREAM_CFG_SIZE + field);
}

// True for an entry that is enabled (first word exactly 1) and of the given type (second word).
// The copy job asks for type 0 to get main streams and for type 1 in its group 5.
bool streamIs(const QByteArray &record, int entry, int32_t type)
{
    return streamField(record, entry, 0) == 1 && streamField(record, entry, 4) == type;
}

// ---- Device HTTP API writers of the image settings ----------------------------------------------

struct ImageRoutine
{
    // Goes at the front of the routine's log lines; it is not part of the request.
    const char *name;
    // Follows the channel number in the request path. For channel 3 and the first routine,
    // imageHttpWrite builds /QOAP/V1.0/Channels/3/Image/Enhance.
    const char *suffix;
};

// The index is the image kind, 0 to 3. This table, kImageCommands, kImageFailLines and
// imageRecordSize must keep the same order, because applyImageRecord and modifyImageTask pick from
// all of them with one kind number.
const ImageRoutine kImageRoutines[4] = {
    {"ModifyImageEnhanceInfo", "/Image/Enhance"},
    {"ModifyExposeInfo", "/Image/Advanced/Exposure"},
    {"ModifyLampCtrlInfo", "/Image/LampCtrl"},
    {"ModifyWhiteBalanceInfo", "/Image/WhiteBalance"},
};

// Frees the SDK's reply buffer however the routine leaves.
struct HttpReply
{
    // Filled by the SDK and owned by this object. Keep it a single local: a copy would hold the
    // same pointer, and both destructors would hand it to the free call.
    char *text = nullptr;
    INT32 length = 0;
    ~HttpReply() { ORVEX_HttpSendDataFree(text); }
};

// Sends the body to the channel's path and waits for the reply. The write counts as done only when
// the reply can be parsed, holds a response object, and that object's ResponseString is exactly
// "Succeed"; a send that went through is not enough. Every other way out returns false.
bool imageHttpWrite(const CUIDeviceBean &oBean, const ImageRoutine &routine, const QJsonObject &body)
{
    const QString name = QString::fromLatin1(routine.name);
    CFG_LOG(kLogInfo, name + QStringLiteral(" Begin"));
    const QByteArray path =
        (QStringLiteral("/QOAP/V1.0/Channels/") + QString::number(oBean.m_lChannelId) + QLatin1String(routine.suffix))
            .toUtf8();
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Indented);
    HttpReply reply;
    if (ORVEX_HttpSendWithWait(oBean.m_lpUserID, path.constData(), ORVEX_HTTP_SET, text.constData(), &reply.text,
                               &reply.length) != 1) {
        CFG_LOG(kLogError, name + QStringLiteral(" ORVEX_HttpSendWithWait failed"));
        return false;
    }
    // The text is copied out of the SDK's buffer, which is freed on return. strnlen stops at
    // kMaxHttpReply, so a reply without a terminator is not read beyond that limit, and a null
    // text becomes an empty answer for httpResponse to judge.
    const QByteArray answer =
        reply.text ? QByteArray(reply.text, int(strnlen(reply.text, CCfgCenterThread::kMaxHttpReply))) : QByteArray();
    QJsonValue response;
    if (!CCfgCenterThread::httpResponse(answer, &response))
        return false;
    if (!response.isObject()) {
        CFG_LOG(kLogError, name + QStringLiteral(" failed, No response"));
        return false;
    }
    const QJsonObject responseObject = response.toObject();
    const QJsonValue word = responseObject.value(QLatin1String("ResponseString"));
    if (!word.isString()) {
        CFG_LOG(kLogError, QStringLiteral("Json2Response failed,ErrorCode"));
        return false;
    }
    if (word.toString() == QLatin1String("Succeed")) {
        CFG_LOG(kLogInfo, name + QStringLiteral(" Succeed"));
        return true;
    }
    // A refusal is logged with the device's status code, or with -1 when the reply has no number
    // there.
    const QJsonValue code = responseObject.value(QLatin1String("StatusCode"));
    CFG_LOG(kLogError, name + QStringLiteral(" failed, ErrorCode[%1]").arg(code.isDouble() ? code.toInt() : -1));
    return false;
}

// The first four values are sent whatever the capabilities say. Rotation and the two noise filters
// are added only when the channel's capability record announces them, so a device is not asked to
// set what it does not offer.
QJsonObject enhanceBody(const uint8_t *rec, const uint8_t *caps)
{
    QJsonObject body{{QStringLiteral("Brightness"), int32At(rec + 0)},
                     {QStringLiteral("Contrast"), int32At(rec + 4)},
                     {QStringLiteral("Saturation"), int32At(rec + 8)},
                     {QStringLiteral("Sharpness"), int32At(rec + 12)}};
    // This capability is a count and is compared as a signed number, so zero and negative counts
    // leave the rotation out. The two tests below take any nonzero word as a yes.
    if (int32At(caps + ORVEX_IMGCAP_OFF_ROTATION_COUNT) > 0)
        body.insert(QStringLiteral("ImageRotation"), int32At(rec + 16));
    if (int32At(caps + ORVEX_IMGCAP_OFF_NR2D))
        body.insert(QStringLiteral("2DNoiseReduce"), int32At(rec + 20));
    if (int32At(caps + ORVEX_IMGCAP_OFF_NR3D))
        body.insert(QStringLiteral("3DNoiseReduce"), int32At(rec + 24));
    return body;
}

// Builds the nested exposure body from the flat record. The recovery time and the gain are always
// sent; the other parts depend on the channel's capability words, so the same record can give a
// short or a long body on different channels.
QJsonObject exposureBody(const uint8_t *rec, const uint8_t *caps)
{
    // Two short readers keep the offsets apart: v takes a value from the settings record, cap asks
    // the capability record for a nonzero word. Swapping them would read an offset of one layout
    // in the other.
    auto v = [rec](int offset) { return int32At(rec + offset); };
    auto cap = [caps](int offset) { return int32At(caps + offset) != 0; };
    QJsonObject body;
    if (cap(ORVEX_IMGCAP_OFF_EXPOSURE_COUNT))
        body.insert(QStringLiteral("Mode"), v(ORVEX_EXPO_OFF_MODE));
    if (cap(ORVEX_IMGCAP_OFF_COMPENSATION))
        body.insert(QStringLiteral("CompensationLevel"), v(ORVEX_EXPO_OFF_COMPENSATION));
    if (cap(ORVEX_IMGCAP_OFF_HLC))
        body.insert(QStringLiteral("HLCSensitivity"), v(ORVEX_EXPO_OFF_HLC));
    body.insert(QStringLiteral("AERecoveryTime"), v(ORVEX_EXPO_OFF_AE_RECOVERY));
    if (cap(ORVEX_IMGCAP_OFF_IRIS))
        body.insert(QStringLiteral("IrisInfo"), QJsonObject{{QStringLiteral("Iris"), v(ORVEX_EXPO_OFF_IRIS)},
                                                            {QStringLiteral("MinIris"), v(ORVEX_EXPO_OFF_IRIS + 4)},
                                                            {QStringLiteral("MaxIris"), v(ORVEX_EXPO_OFF_IRIS + 8)}});
    if (cap(ORVEX_IMGCAP_OFF_SHUTTER)) {
        QJsonObject shutter{{QStringLiteral("Shutter"), v(ORVEX_EXPO_OFF_SHUTTER)},
                            {QStringLiteral("MinShutter"), v(ORVEX_EXPO_OFF_SHUTTER + 4)},
                            {QStringLiteral("MaxShutter"), v(ORVEX_EXPO_OFF_SHUTTER + 8)}};
        // The slow-shutter fields belong to the shutter object, so they go out only when both the
        // shutter and the slow-shutter capability are set.
        if (cap(ORVEX_IMGCAP_OFF_SLOW_SHUTTER)) {
            shutter.insert(QStringLiteral("IsEnableSlowShutter"), v(ORVEX_EXPO_OFF_SLOW_SHUTTER));
            shutter.insert(QStringLiteral("SlowestShutter"), v(ORVEX_EXPO_OFF_SLOWEST_SHUTTER));
        }
        body.insert(QStringLiteral("ShutterInfo"), shutter);
    }
    body.insert(QStringLiteral("GainInfo"), QJsonObject{{QStringLiteral("Gain"), v(ORVEX_EXPO_OFF_GAIN)},
                                                        {QStringLiteral("MinGain"), v(ORVEX_EXPO_OFF_GAIN + 4)},
                                                        {QStringLiteral("MaxGain"), v(ORVEX_EXPO_OFF_GAIN + 8)}});
    if (cap(ORVEX_IMGCAP_OFF_WDR))
        body.insert(QStringLiteral("WideDynamic"),
                    QJsonObject{{QStringLiteral("Mode"), v(ORVEX_EXPO_OFF_WDR)},
                                {QStringLiteral("Level"), v(ORVEX_EXPO_OFF_WDR + 4)},
                                {QStringLiteral("OpenSensitivity"), v(ORVEX_EXPO_OFF_WDR + 8)},
                                {QStringLiteral("CloseSensitivity"), v(ORVEX_EXPO_OFF_WDR + 12)},
                                {QStringLiteral("AntiFlicker"), v(ORVEX_EXPO_OFF_WDR + 16)}});
    // Both metering words must be nonzero before the group is sent. Its seven values lie one after
    // the other from m: mode, reference brightness and hold time at 0, 4 and 8, then the two
    // corners of the area at 12 to 24.
    if (cap(ORVEX_IMGCAP_OFF_METERING1) && cap(ORVEX_IMGCAP_OFF_METERING2)) {
        const int m = ORVEX_EXPO_OFF_METERING;
        const QJsonObject area{{QStringLiteral("TopLeft"),
                                QJsonObject{{QStringLiteral("X"), v(m + 12)}, {QStringLiteral("Y"), v(m + 16)}}},
                               {QStringLiteral("BottomRight"),
                                QJsonObject{{QStringLiteral("X"), v(m + 20)}, {QStringLiteral("Y"), v(m + 24)}}}};
        body.insert(QStringLiteral("Metering"), QJsonObject{{QStringLiteral("Mode"), v(m)},
                                                            {QStringLiteral("RefBrightness"), v(m + 4)},
                                                            {QStringLiteral("HoldTime"), v(m + 8)},
                                                            {QStringLiteral("Area"), area}});
    }
    // The object is inserted once the day/night capability is set, even when none of the three
    // inner tests added a key; the body then carries an empty DayNight object.
    if (cap(ORVEX_IMGCAP_OFF_DAYNIGHT)) {
        QJsonObject dayNight;
        if (cap(ORVEX_IMGCAP_OFF_DAYNIGHT_COUNT))
            dayNight.insert(QStringLiteral("Mode"), v(ORVEX_EXPO_OFF_DAYNIGHT));
        if (cap(ORVEX_IMGCAP_OFF_DAYNIGHT_SENS))
            dayNight.insert(QStringLiteral("Sensitivity"), v(ORVEX_EXPO_OFF_DAYNIGHT + 4));
        if (cap(ORVEX_IMGCAP_OFF_DAYNIGHT_TIME))
            dayNight.insert(QStringLiteral("Time"), v(ORVEX_EXPO_OFF_DAYNIGHT + 8));
        body.insert(QStringLiteral("DayNight"), dayNight);
    }
    return body;
}

// Sends the lamp's enabled state and type, then looks up that type in the channel's list of
// supported lamps to learn which further values apply. When no entry has the type, the body stays
// at these two keys.
QJsonObject lampBody(const uint8_t *rec, const uint8_t *caps)
{
    const int32_t type = int32At(rec + 4);
    QJsonObject body{{QStringLiteral("Enabled"), int32At(rec + 0)}, {QStringLiteral("Type"), type}};
    // Unsigned, so that a negative count from the device is also cut to the list's limit by the
    // test below.
    uint32_t count = uint32_t(int32At(caps + ORVEX_IMGCAP_OFF_ILLUM_COUNT));
    // The search reads no more entries than the record holds.
    if (count > ORVEX_IMGCAP_ILLUM_MAX)
        count = ORVEX_IMGCAP_ILLUM_MAX;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *entry = caps + ORVEX_IMGCAP_OFF_ILLUM_FIRST + i * ORVEX_IMGCAP_ILLUM_SIZE;
        if (int32At(entry) != type)
            continue;
        // Each key goes when the entry's flag for it is set: the control modes, then the levels.
        static const struct
        {
            const char *key;
            int flag;
        } kKeys[6] = {
            {"Mode", ORVEX_IMGCAP_ILLUM_OFF_MODE_COUNT},         {"NearLevel", ORVEX_IMGCAP_ILLUM_OFF_NEAR},
            {"MiddleLevel", ORVEX_IMGCAP_ILLUM_OFF_MIDDLE},      {"FarLevel", ORVEX_IMGCAP_ILLUM_OFF_FAR},
            {"SuperFarLevel", ORVEX_IMGCAP_ILLUM_OFF_SUPER_FAR}, {"LaserAngle", ORVEX_IMGCAP_ILLUM_OFF_LASER}};
        // One index serves the key, its flag and the record word, so the order of kKeys must
        // follow the record: k = 0 takes Mode from byte 8, k = 3 takes FarLevel from byte 20 and k
        // = 5 takes LaserAngle from byte 28.
        for (int k = 0; k < 6; ++k) {
            if (int32At(entry + kKeys[k].flag))
                body.insert(QLatin1String(kKeys[k].key), int32At(rec + 8 + 4 * k));
        }
        // The first entry of the type decides; a later one of the same type is not looked at.
        break;
    }
    return body;
}

QJsonObject whiteBalanceBody(const uint8_t *rec, const uint8_t *caps)
{
    // Without a single white-balance mode there is nothing to set, and the body is an empty
    // object. applyImageRecord still sends it, so the device's answer decides the result.
    if (!int32At(caps + ORVEX_IMGCAP_OFF_WB_COUNT))
        return QJsonObject();
    return QJsonObject{{QStringLiteral("Mode"), int32At(rec + 0)},
                       {QStringLiteral("RedOffset"), int32At(rec + 4)},
                       {QStringLiteral("BlueOffset"), int32At(rec + 8)}};
}

// Indexed by the image kind like the tables above, with a fifth line for kind 4, the restoring of
// defaults. %1 takes the device's address and %2 the SDK's error code.
const char *const kImageFailLines[5] = {
    "%1 ORVEX_SetDeviceImageEnhance failed,ErrorCode:%2", "%1 ORVEX_SetImageExpouse failed,ErrorCode:%2",
    "%1 ORVEX_SetImageLamp failed,ErrorCode:%2", "%1 ORVEX_SetWhiteBalance failed,ErrorCode:%2",
    "%1 ORVEX_ResetParam failed,ErrorCode:%2"};

const UINT32 kImageCommands[4] = {ORVEX_SET_IMAGE_ENHANCE, ORVEX_SET_EXPOSURE, ORVEX_SET_ILLUMINATION,
                                  ORVEX_SET_WHITE_BALANCE};

} // namespace

// The job functions of the advanced settings: each sets the device's status and answers its result.
// Declared here, defined beside the slots that make jobs of them.
namespace {

// A channel's copy: the settings groups by kind, the motion mode, the channel's image capabilities.
struct stCopyJob
{
    // Keys 0 to 3 are the image kinds, 4 and 5 the two stream groups, 6 the OSD style, 7 motion
    // detection and 8 the arming plan. An empty block under key 7 means that the motion mode is
    // sent alone.
    QMap<ULONG, QByteArray> mapSettings;
    // Holds the motion mode record, whatever the name suggests. Its first word tells whether group
    // 7 carries the grid (1) or the areas (0).
    QByteArray abySettings;
    // Read only on the HTTP path, where it decides which keys applyImageRecord puts in the body.
    QByteArray abyCaps;
    // The fields of an image group that go over the target's own record, by group kind.
    QMap<ULONG, CDevShownFields> mapShown;
};

} // namespace

// These declarations let the slots name the job functions before their definitions. Static here is
// what keeps them local to this file; the definitions further down do not repeat the word but keep
// the linkage given here.
static bool applyImageRecord(const CUIDeviceBean &oBean, ULONG ulKind, const uint8_t *record, const uint8_t *caps);
static bool modifyImageTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings, const QByteArray &caps);
static bool modifySceneTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool modifyEncodeTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool setEncodeAndModeTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool modifyCaptureModeTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool modifyOSDTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings);
static bool copyOSDTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool modifyOSDPicTask(CUIDeviceBean &oBean, const QString &strPath);
static bool modifySingleRecordTask(CUIDeviceBean &oBean, UINT32 ulCommand, const QByteArray &settings);
static bool modifyNVRMotionTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool modifyIPCMotionTask(CUIDeviceBean &oBean, const QByteArray &settings);
static bool copyCfgTask(CUIDeviceBean &oBean, const stCopyJob &job);
static bool importOSDCfgTask(CUIDeviceBean &oBean, const stOSDImportInfo &row);
static bool importDevNameTask(CUIDeviceBean &oBean);
static bool readOSDRecords(const CUIDeviceBean &oBean, ORVEX_OSD_CONTENT_S *content, ORVEX_OSD_CONTENT_STYLE_S *style);
static bool writeOSDChannelRow(CUIDeviceBean &oBean, CCsvWriter &writer, QString *refusal);
static QList<qint64> getVideoChannelIds(const CUIDeviceBean &oBean);
static QList<qint64> getQZChannelIds(const CUIDeviceBean &oBean);

// ---- Shared steps ---------------------------------------------------------------------------------

void CCfgCenterThread::admitBatchTask(Family eFamily)
{
    // Counts a job into its family's batch. The slots call this before they submit the job: a job
    // that ended before it was counted would take the counter below zero. Each admission needs one
    // matching endBatchTask, or the batch never reports its end. Families without a counter pass
    // through unchanged.
    QMutexLocker lock(&m_mutex);
    switch (eFamily) {
    case Family::CaptureMode:
        ++m_ulCaptureTasks;
        break;
    case Family::OSD:
        ++m_ulOSDTasks;
        break;
    case Family::Copy:
        ++m_ulCopyTasks;
        break;
    default:
        break;
    }
}

// Takes one finished job out of its family's counter and, when the counter reaches zero, emits the
// batch's result. Counting and copying out happen under the lock; the signals are emitted after it
// is released, so a receiver that runs directly does not find the mutex held.
void CCfgCenterThread::endBatchTask(Family eFamily, bool bResult)
{
    bool bEnded = false;
    ULONG ulOSDKind = 0;
    ULONG ulSucceeded = 0;
    ULONG ulFailed = 0;
    {
        QMutexLocker lock(&m_mutex);
        switch (eFamily) {
        case Family::CaptureMode:
            bEnded = --m_ulCaptureTasks == 0;
            break;
        case Family::OSD:
            bEnded = --m_ulOSDTasks == 0;
            // The kind is read under the lock, because a new OSD request may store another one as
            // soon as the lock is gone.
            ulOSDKind = m_ulOSDCmd;
            break;
        case Family::Copy: {
            // The batch ends with its last admitted task, whatever channel total the dialog announced.
            if (m_ulChnTotal > 0)
                --m_ulChnTotal;
            // The conditional picks which of the two counters is raised, so a copy task adds to
            // exactly one of them and both together equal the tasks ended so far in the batch.
            ++(bResult ? m_ulCopySucceeded : m_ulCopyFailed);
            // The log line gives the number of other running jobs, so one is taken off for this
            // job: 3 running is logged as 2. A count of zero stays zero.
            const int running = m_queue.runningCount();
            CFG_LOG(kLogInfo, QStringLiteral("cfg thread, CopyParametersToChn, sheng yu CfgAllNum:%1, CfgNum:%2")
                                  .arg(m_ulChnTotal)
                                  .arg(running > 0 ? running - 1 : 0));
            // With three channels, one of them refused, the counter goes 3, 2, 1, 0, and the last
            // step sends 2 succeeded and 1 failed. The totals go to locals first because they are
            // reset here, still under the lock, so that the next batch starts from zero.
            bEnded = --m_ulCopyTasks == 0;
            if (bEnded) {
                ulSucceeded = m_ulCopySucceeded;
                ulFailed = m_ulCopyFailed;
                m_ulCopySucceeded = 0;
                m_ulCopyFailed = 0;
                m_ulChnTotal = 0;
            }
            break;
        }
        default:
            // Families without a batch counter have no batch result to announce.
            return;
        }
    }
    if (!bEnded)
        return;
    if (eFamily == Family::CaptureMode)
        emit sigCaptureModeResult(bResult);
    else if (eFamily == Family::Copy)
        emit sigCopyParametersResult(ulSucceeded, ulFailed);
    else
        emit sigOSDResult(ulOSDKind, bResult);
}

// ---- Image and scenes -----------------------------------------------------------------------------

namespace {

// Reads the channel's present record through T and lays the marked fields over it. T must offer a
// static read whose value has a raw record. An empty result means the read failed; callers must
// take it as a failure and not write it.
template<class T> QByteArray overHeld(const CUIDeviceBean &oBean, const CDevShownFields &shown)
{
    const CDevRead<T> held = T::read(oBean.m_lpUserID, int(oBean.m_lChannelId), oBean.m_strIP);
    return held.ok ? shown.over(held.value.record) : QByteArray();
}

// A record read back from a channel: its read command, its size and the log line of a failed read
// (%1 the address, %2 the SDK's error).
struct HeldRead
{
    // The number for reading, not the one for writing; the tables below derive it from the write
    // command.
    unsigned command;
    int size;
    // Handed to the reader, which fills in the two places when the device does not answer.
    const char *failureLog;
};

// The read command is written as the set command minus one, here and in the tables below, which
// relies on the SDK numbering the two as neighbours. A setting whose numbers are not neighbours
// has to name its read command outright.
const HeldRead kHeldMotionGrid{ORVEX_SET_MOTION_GRID - 1, ORVEX_MOTION_GRID_SIZE,
                               "Dev(addr:%1) ORVEX_GetDevConfig-MotionGrid failed, ErrorCode:%2"};
const HeldRead kHeldMotionAreas{ORVEX_SET_MOTION_AREA - 1, ORVEX_MOTION_AREA_LIST_SIZE,
                                "Dev(addr:%1) ORVEX_GetDevConfig-MotionArea failed, ErrorCode:%2"};
const HeldRead kHeldMotionMode{ORVEX_SET_MOTION_MODE - 1, ORVEX_MOTION_MODE_SIZE,
                               "Dev(addr:%1) ORVEX_GetDevConfig-MotionType failed, ErrorCode:%2"};
const HeldRead kHeldMotionInterval{ORVEX_SET_MOTION_INTERVAL - 1, ORVEX_MOTION_INTERVAL_SIZE,
                                   "Dev(addr:%1) ORVEX_GetDevConfig-MotionInterval failed, ErrorCode:%2"};
const HeldRead kHeldMotionLink{ORVEX_SET_MOTION_LINK - 1, ORVEX_MOTION_LINK_SIZE,
                               "Dev(addr:%1) ORVEX_GetDevConfig-MotionLink failed, ErrorCode:%2"};
const HeldRead kHeldArmingPlan{ORVEX_SET_ARMING_PLAN - 1, ORVEX_ARMING_PLAN_SIZE,
                               "Dev(addr:%1) ORVEX_GetDevConfig-MotionPlan failed, ErrorCode:%2"};

// The record as the channel holds it, byte for byte; empty when the device did not answer (logged).
QByteArray heldRecord(const CUIDeviceBean &oBean, const HeldRead &read)
{
    // The buffer has the size given in the table, and its bytes come back unparsed. The error code
    // is asked for because the reader takes a place for it; this function passes on nothing but
    // success or an empty array.
    CDevRecord held(read.size);
    quint32 error = 0;
    if (!held.readConfig(oBean.m_lpUserID, int(oBean.m_lChannelId), read.command, read.failureLog, oBean.m_strIP,
                         &error))
        return QByteArray();
    return held.bytes();
}

// The shown fields over the record held; empty when the record was not read.
QByteArray shownOverHeld(const CDevShownFields &shown, const QByteArray &held)
{
    // An unread record must stay empty. Laying the fields over nothing would give a record in
    // which the bytes the page does not show are not the channel's.
    return held.isEmpty() ? QByteArray() : shown.over(held);
}

// The records read one after the other; empty when any of them was not read (the rest are not asked).
QByteArray heldRecords(const CUIDeviceBean &oBean, std::initializer_list<HeldRead> reads)
{
    // The records are joined in the order of the list, and the task that writes the block finds
    // each by its offset. The order here must therefore be the one of modifyNVRMotionTask or
    // modifyIPCMotionTask.
    QByteArray all;
    for (const HeldRead &read : reads) {
        const QByteArray one = heldRecord(oBean, read);
        if (one.isEmpty())
            return QByteArray();
        all += one;
    }
    return all;
}

// The image record of the kind for another channel: the marked fields taken from the source's record over
// the record the channel holds, every other byte the channel's own. Empty when the channel did not answer
// (its reader has logged why).
QByteArray imageRecordOverHeld(const CUIDeviceBean &oBean, ULONG ulKind, const CDevShownFields &shown)
{
    // Anything above 2 is taken as white balance, so callers must have limited the kind to 0 to 3
    // before.
    switch (ulKind) {
    case 0:
        return overHeld<CDevImageEnhance>(oBean, shown);
    case 1:
        return overHeld<CDevExposure>(oBean, shown);
    case 2:
        return overHeld<CDevIllumination>(oBean, shown);
    default:
        return overHeld<CDevWhiteBalance>(oBean, shown);
    }
}

// The fields the image page sets in a record of the kind.
CDevShownFields imageFieldsWritten(ULONG ulKind, const QByteArray &block)
{
    // Works out the marks from the record itself. copyCfgTask uses them for an image group that
    // came without marks from its page.
    switch (ulKind) {
    case 0:
        return CDevImageEnhance::fieldsWritten(block);
    case 1:
        return CDevExposure::fieldsWritten(block);
    case 2:
        return CDevIllumination::fieldsWritten(block);
    default:
        return CDevWhiteBalance::fieldsWritten(block);
    }
}

} // namespace

void CCfgCenterThread::onReadyModifyImage(ULONG ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean,
                                          const QByteArray &abyCapabilities)
{
    // The job starts without a function. If the records do not fit, it is dispatched that way, so
    // a refused request still passes through dispatchJob like the others.
    stCfgJob job{oBean, {}, OPERATE_FAILED};
    // Kinds above 4 are folded into one value that imageRecordSize answers with 0 and
    // modifyImageTask turns down without calling the device.
    const ULONG kind = ulKind <= 4 ? ulKind : ULONG(-1);
    // Restoring the defaults and unknown kinds read no record.
    const int size = imageRecordSize(kind);
    QByteArray settings;
    if (recordsFit(oBean.m_strIP, "modify image", {{abyCapabilities, ORVEX_IMAGE_CAP_SIZE}}) &&
        (size == 0 || takeSettings(oBean.m_strIP, "modify image", {{abyRecord, size}}, &settings, int(kind)))) {
        // The capabilities are snapshotted and also kept in m_abyImageCaps. onReadyCopyCfg falls
        // back on the kept record for channels that bring no capabilities of their own.
        const QByteArray caps =
            settingsSnapshot(settingsKey("image capabilities"), {{abyCapabilities, ORVEX_IMAGE_CAP_SIZE}});
        {
            QMutexLocker lock(&m_mutex);
            m_abyImageCaps = caps;
        }
        // Everything is captured by value, because the job may run after this slot has returned
        // and the caller's arrays have changed.
        job.fnRun = [kind, settings, caps](CUIDeviceBean &bean) { return modifyImageTask(bean, kind, settings, caps); };
    }
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyImageShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean,
                                               const QByteArray &abyCapabilities)
{
    stCfgJob job{oBean, {}, OPERATE_FAILED};
    // Restoring the defaults has no fields to mark, so this slot accepts only the four kinds that
    // have a record. Any other kind leaves the size at 0 and the job without a function.
    const int size = ulKind <= 3 ? imageRecordSize(ulKind) : 0;
    if (size > 0 &&
        recordsFit(oBean.m_strIP, "modify image", {{abyCapabilities, ORVEX_IMAGE_CAP_SIZE}, {oShown.record(), size}})) {
        const QByteArray caps =
            settingsSnapshot(settingsKey("image capabilities"), {{abyCapabilities, ORVEX_IMAGE_CAP_SIZE}});
        {
            QMutexLocker lock(&m_mutex);
            m_abyImageCaps = caps;
        }
        // The held record is read inside the job, not in the slot. The slot does not wait for the
        // device, and the fields are laid over what the channel holds at the time of the write.
        job.fnRun = [ulKind, oShown, caps](CUIDeviceBean &bean) {
            // Over the device's HTTP API only the page's fields are sent; a record written whole goes over
            // the one the device holds.
            const QByteArray record = bean.m_bSupportQoap ? oShown.record() : imageRecordOverHeld(bean, ulKind, oShown);
            // The status is set here because modifyImageTask, which sets it otherwise, is not
            // reached when the channel's record could not be read.
            if (record.isEmpty()) {
                bean.m_lOperateStatus = OPERATE_FAILED;
                return false;
            }
            return modifyImageTask(bean, ulKind, record, caps);
        };
    }
    dispatchJob(job);
}

// Writes one image record by the way the device supports: over HTTP as a JSON body cut down by the
// capabilities, otherwise through the SDK as the whole record, for which caps is not used. The
// kind indexes the tables unchecked and must be 0 to 3.
bool applyImageRecord(const CUIDeviceBean &oBean, ULONG ulKind, const uint8_t *record, const uint8_t *caps)
{
    if (!oBean.m_bSupportQoap)
        return setConfig(oBean, kImageCommands[ulKind], record, imageRecordSize(ulKind));
    QJsonObject body;
    switch (ulKind) {
    case 0:
        body = enhanceBody(record, caps);
        break;
    case 1:
        body = exposureBody(record, caps);
        break;
    case 2:
        body = lampBody(record, caps);
        break;
    default:
        body = whiteBalanceBody(record, caps);
        break;
    }
    return imageHttpWrite(oBean, kImageRoutines[ulKind], body);
}

// Runs on the job's own bean. Kinds 0 to 3 write a record, kind 4 restores the defaults, and a
// higher kind returns false with the status as it was.
bool modifyImageTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings, const QByteArray &caps)
{
    bool bOk = false;
    if (ulKind <= 3) {
        bOk = applyImageRecord(oBean, ulKind, bytesOf(settings), bytesOf(caps));
    } else if (ulKind == 4) {
        // Restoring the defaults goes through the SDK whatever the device's HTTP API.
        const int32_t zero = 0;
        bOk = setConfig(oBean, ORVEX_RESET_IMAGE_PARAM, &zero, int(sizeof(zero)));
    } else {
        // Leaving here also protects the log below, since kImageFailLines has entries for kinds 0
        // to 4 only.
        return false;
    }
    if (bOk) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(kLogError, QString::fromLatin1(kImageFailLines[ulKind]).arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    return bOk;
}

void CCfgCenterThread::onReadyModifyScene(const QByteArray &abyScene, CUIDeviceBean &oBean)
{
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify scenes", {{abyScene, sceneblock::kSize}}, modifySceneTask);
}

void CCfgCenterThread::onReadyModifySceneShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    // The reader fetches the whole scene block, the marked fields are laid over it, and
    // modifySceneTask receives the result. The block also carries the list of steps, which decides
    // what is written at all.
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify scenes", oShown, sceneblock::kSize,
        [](const CUIDeviceBean &bean) {
            const CDevRead<CDevSceneBlock> held =
                CDevSceneBlock::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        },
        modifySceneTask);
}

// The block names its own work: a count and a list of step codes, followed by the records the
// steps write. The steps run in the order listed, not in the order of kOps, and one that fails
// does not stop the next.
bool modifySceneTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    struct SceneOp
    {
        int code;
        const char *trace;
        UINT32 command;
        // Where the step's record begins in the scene block. Together with the size it cuts out
        // the part that goes to the device.
        int offset;
        int size;
        const char *failure;
    };
    static const SceneOp kOps[] = {
        {sceneblock::SCENE_STEP_CURRENT, "%1 SCENE_CURRENT_ID", ORVEX_SET_CURRENT_SCENE, sceneblock::kOffCurrent,
         ORVEX_CURRENT_SCENE_SIZE, "%1 ORVEX_SetCurrentScene failed,ErrorCode:%2"},
        {sceneblock::SCENE_STEP_ALL, "%1 ORVEX_SetAllSceneTemplate", ORVEX_SET_ALL_SCENES, sceneblock::kOffAll,
         ORVEX_ALL_SCENES_SIZE, "%1 ORVEX_SetAllSceneTemplate failed,ErrorCode:%2"},
        {sceneblock::SCENE_STEP_SWITCH, "%1 ORVEX_AutoSwitch", ORVEX_SET_SCENE_SWITCH, sceneblock::kOffSwitch,
         ORVEX_SCENE_SWITCH_SIZE, "%1 ORVEX_SetSceneSwitch failed,ErrorCode:%2"},
        {sceneblock::SCENE_STEP_DEFAULT, "%1 ORVEX_SetDefaultScene", ORVEX_SET_DEFAULT_SCENE, sceneblock::kOffDefault,
         ORVEX_DEFAULT_SCENE_SIZE, "%1 ORVEX_SetDefaultScene failed,ErrorCode:%2"},
        {sceneblock::SCENE_STEP_SPECIFIC, "%1 SCENE_QUERY_INFO", ORVEX_SET_SPECIFIC_SCENE, sceneblock::kOffSpecific,
         ORVEX_SPECIFIC_SCENE_SIZE, "%1 ORVEX_SetSpecificScene failed,ErrorCode:%2"},
    };
    // The block has room for ten codes; a larger count is taken as ten.
    const int count = qBound(0, int(int32At(settings, sceneblock::kOffStepCount)), sceneblock::kMaxSteps);
    bool bResult = true;
    int attempted = 0;
    for (int i = 0; i < count; ++i) {
        // Codes are four bytes apart, so the third one (i = 2) is read 8 bytes after the start of
        // the list. A code that no entry of kOps knows is passed over without counting as
        // attempted.
        const int32_t code = int32At(settings, sceneblock::kOffSteps + 4 * i);
        for (const SceneOp &op : kOps) {
            if (op.code != code)
                continue;
            ++attempted;
            CFG_LOG(kLogError, QString::fromLatin1(op.trace).arg(oBean.m_strIP));
            if (!setConfig(oBean, op.command, settings, op.offset, op.size)) {
                bResult = false;
                CFG_LOG(kLogError, QString::fromLatin1(op.failure).arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
            }
            break;
        }
    }
    // When no step was attempted, because the list is empty or holds only unknown codes, the
    // status stays as it was and the result is true.
    if (attempted > 0)
        oBean.m_lOperateStatus = bResult ? OPERATE_SUCCEED : OPERATE_FAILED;
    return bResult;
}

// ---- Encoding and capture mode ----------------------------------------------------------------------

void CCfgCenterThread::onReadyModifyEncode(const QByteArray &abyEncode, CUIDeviceBean &oBean)
{
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify encoding", {{abyEncode, ORVEX_STREAM_CFG_LIST_SIZE}},
                      modifyEncodeTask);
}

void CCfgCenterThread::onSetEncodeAndMode(const QByteArray &abyConfigMode, const QByteArray &abyConfigEncode,
                                          CUIDeviceBean &oBean)
{
    // The records are joined in the order listed: capture mode first, streams right behind.
    // setEncodeAndModeTask cuts them apart by these sizes, so the order must change in both places
    // or in neither.
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify encoding and capture mode",
                      {{abyConfigMode, ORVEX_CAPTURE_MODE_SIZE}, {abyConfigEncode, ORVEX_STREAM_CFG_LIST_SIZE}},
                      setEncodeAndModeTask);
}

namespace {

// The channel's own stream list in record form, or empty when it did not answer. Both encoding
// slots use it as the base under the page's fields.
QByteArray heldStreams(const CUIDeviceBean &bean)
{
    const CDevRead<CDevStreamCfgList> held =
        CDevStreamCfgList::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
    return held.ok ? held.value.toRecord() : QByteArray();
}

} // namespace

void CCfgCenterThread::onReadyModifyEncodeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob({oBean, {}, OPERATE_FAILED}, "modify encoding", oShown, ORVEX_STREAM_CFG_LIST_SIZE, heldStreams,
                   modifyEncodeTask);
}

void CCfgCenterThread::onSetEncodeAndModeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify encoding and capture mode", oShown,
        ORVEX_CAPTURE_MODE_SIZE + ORVEX_STREAM_CFG_LIST_SIZE,
        [](const CUIDeviceBean &bean) {
            // The mode is read first, and the streams are not asked for when that fails. The
            // joined block has the layout of onSetEncodeAndMode, so one task can serve both slots.
            const CDevRead<CDevCaptureMode> mode =
                CDevCaptureMode::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            const QByteArray streams = mode.ok ? heldStreams(bean) : QByteArray();
            return streams.isEmpty() ? QByteArray() : mode.value.toRecord() + streams;
        },
        setEncodeAndModeTask);
}

void CCfgCenterThread::onReadyModifyCaptureMode(const QByteArray &abyMode, CUIDeviceBean &oBean)
{
    // A refused device still counts in its batch, as a failure.
    admitBatchTask(Family::CaptureMode);
    submitSettingsJob({oBean, {}, OPERATE_FAILED, Family::CaptureMode}, "modify capture mode",
                      {{abyMode, ORVEX_CAPTURE_MODE_SIZE}}, modifyCaptureModeTask);
}

// Sends a stream list in the form the device type takes. A recorder holding main, sub and main
// streams, all enabled, gets three calls: entries 0 and 2 together, then 1, then 2 by itself, as
// the pairing happens once. Other devices get the whole list in one call.
bool modifyEncodeTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    bool bResult = false;
    const qint64 type = oBean.m_lDevType;
    if (type == 101 || type == 102 || type == 103) {
        // Recorders take their streams one call at a time; the first main stream goes together with
        // the next enabled main stream once.
        const int count = streamCount(settings);
        bool bPaired = false;
        bool bAnyCall = false;
        bool bAllOk = true;
        for (int i = 0; i < count; ++i) {
            // Disabled streams are not sent to a recorder. A list without an enabled stream makes
            // no call, and bAnyCall then turns the result into a failure.
            if (streamField(settings, i, 0) != 1)
                continue;
            QList<int> entries{i};
            // Only a main stream looks for a partner, and only until one was found. If the first
            // has none behind it, bPaired stays false and it goes alone.
            if (streamField(settings, i, 4) == 0 && !bPaired) {
                for (int j = i + 1; j < count; ++j) {
                    if (streamIs(settings, j, 0)) {
                        entries.append(j);
                        bPaired = true;
                        break;
                    }
                }
            }
            bAnyCall = true;
            if (!setConfig(oBean, ORVEX_SET_STREAM_CFG, streamRecordOf(settings, entries), 0,
                           ORVEX_STREAM_CFG_LIST_SIZE))
                bAllOk = false;
        }
        // Any refused stream fails the device, not only the last one.
        bResult = bAnyCall && bAllOk;
    } else {
        bResult = setConfig(oBean, ORVEX_SET_STREAM_CFG, settings, 0, ORVEX_STREAM_CFG_LIST_SIZE);
    }
    if (bResult) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
    } else {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetEncodeParam failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    }
    return bResult;
}

// Two writes, mode before streams. A refused mode ends the job before the streams are touched;
// when the streams are refused, the new mode stays on the device, as nothing puts the old one
// back.
bool setEncodeAndModeTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    if (!setConfig(oBean, ORVEX_SET_CAPTURE_MODE, settings, 0, ORVEX_CAPTURE_MODE_SIZE)) {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_SetDeviceCapture failed,ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
        return false;
    }
    if (!setConfig(oBean, ORVEX_SET_STREAM_CFG, settings, ORVEX_CAPTURE_MODE_SIZE, ORVEX_STREAM_CFG_LIST_SIZE)) {
        oBean.m_lOperateStatus = OPERATE_FAILED;
        CFG_LOG(
            kLogError,
            QStringLiteral("%1 ORVEX_SetEncodeParam failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        return false;
    }
    oBean.m_lOperateStatus = OPERATE_SUCCEED;
    return true;
}

bool modifyCaptureModeTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    if (setConfig(oBean, ORVEX_SET_CAPTURE_MODE, settings, 0, ORVEX_CAPTURE_MODE_SIZE))
        return true;
    CFG_LOG(
        kLogError,
        QStringLiteral("%1 ORVEX_SetDeviceCapture failed,ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    return false;
}

// ---- OSD ----------------------------------------------------------------------------------------------

void CCfgCenterThread::onReadyModifyOSD(ULONG ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean)
{
    // Kind 0 means the contents, and any other number is taken as the style. The kind is stored
    // before the job is admitted, because endBatchTask reads it when the batch ends and passes it
    // on with the result.
    const ULONG kind = ulKind == 0 ? 0 : 1;
    {
        QMutexLocker lock(&m_mutex);
        m_ulOSDCmd = kind;
    }
    admitBatchTask(Family::OSD);
    // Binds the kind to the task, so that a later request which changes m_ulOSDCmd does not alter
    // what this job writes.
    auto fn = [kind](CUIDeviceBean &bean, const QByteArray &settings) { return modifyOSDTask(bean, kind, settings); };
    const stCfgJob job{oBean, {}, OPERATE_FAILED, Family::OSD};
    if (kind == 0)
        submitSettingsJob(job, "modify OSD contents", {{abyRecord, ORVEX_OSD_CONTENT_SIZE}}, fn);
    else
        submitSettingsJob(job, "modify OSD style", {{abyRecord, ORVEX_OSD_STYLE_SIZE}}, fn);
}

namespace {

// The channel's OSD contents and style records as it holds them, one after the other (empty when the
// device did not answer; the reader has logged why).
QByteArray heldOsdContent(const CUIDeviceBean &bean)
{
    // The reader is given its own failure line, so the log tells a failed contents read from a
    // failed style read.
    const CDevRead<CDevOsdContent> held =
        CDevOsdContent::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP,
                             "Dev(addr:%1) ORVEX_GetDevConfig-OSDContent failed, ErrorCode:%2");
    return held.ok ? held.value.toRecord() : QByteArray();
}

QByteArray heldOsdStyle(const CUIDeviceBean &bean)
{
    const CDevRead<CDevOsdStyle> held =
        CDevOsdStyle::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP,
                           "Dev(addr:%1) ORVEX_GetDevConfig-OSDStyle failed, ErrorCode:%2");
    return held.ok ? held.value.toRecord() : QByteArray();
}

} // namespace

void CCfgCenterThread::onReadyModifyOSDShown(ULONG ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    const ULONG kind = ulKind == 0 ? 0 : 1;
    {
        QMutexLocker lock(&m_mutex);
        m_ulOSDCmd = kind;
    }
    admitBatchTask(Family::OSD);
    // The same task as for a full record; the difference lies in submitShownJob, which is given a
    // reader for the record the channel holds.
    auto fn = [kind](CUIDeviceBean &bean, const QByteArray &record) { return modifyOSDTask(bean, kind, record); };
    const stCfgJob job{oBean, {}, OPERATE_FAILED, Family::OSD};
    if (kind == 0)
        submitShownJob(job, "modify OSD contents", oShown, ORVEX_OSD_CONTENT_SIZE, heldOsdContent, fn);
    else
        submitShownJob(job, "modify OSD style", oShown, ORVEX_OSD_STYLE_SIZE, heldOsdStyle, fn);
}

void CCfgCenterThread::onReadyModifyOSDCopyShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    admitBatchTask(Family::OSD);
    submitShownJob(
        {oBean, {}, OPERATE_FAILED, Family::OSD}, "copy OSD", oShown, ORVEX_OSD_CONTENT_SIZE + ORVEX_OSD_STYLE_SIZE,
        [](const CUIDeviceBean &bean) {
            // Contents first, then style, which is the layout copyOSDTask expects. The style is
            // not asked for when the contents failed, and a missing half gives an empty block, so
            // a half-filled one is not written.
            const QByteArray content = heldOsdContent(bean);
            const QByteArray style = content.isEmpty() ? QByteArray() : heldOsdStyle(bean);
            return style.isEmpty() ? QByteArray() : content + style;
        },
        copyOSDTask);
}

void CCfgCenterThread::onReadyModifyOSD(const QByteArray &abyContent, const QByteArray &abyStyle, CUIDeviceBean &oBean)
{
    admitBatchTask(Family::OSD);
    // The contents come first in the joined block; copyOSDTask takes the style from the offset
    // ORVEX_OSD_CONTENT_SIZE.
    submitSettingsJob({oBean, {}, OPERATE_FAILED, Family::OSD}, "copy OSD",
                      {{abyContent, ORVEX_OSD_CONTENT_SIZE}, {abyStyle, ORVEX_OSD_STYLE_SIZE}}, copyOSDTask);
}

void CCfgCenterThread::onReadyModifyOSDPic(QString strPath, CUIDeviceBean &oBean)
{
    admitBatchTask(Family::OSD);
    // Only the path is captured, not the picture. The file is opened when the job runs, so it must
    // still be there after this slot has returned.
    dispatchJob({oBean, [strPath](CUIDeviceBean &bean) { return modifyOSDPicTask(bean, strPath); }, OPERATE_FAILED,
                 Family::OSD});
}

bool modifyOSDTask(CUIDeviceBean &oBean, ULONG ulKind, const QByteArray &settings)
{
    const bool bContent = ulKind == 0;
    const bool bOk = bContent ? setConfig(oBean, ORVEX_SET_OSD_CONTENT, settings, 0, ORVEX_OSD_CONTENT_SIZE)
                              : setConfig(oBean, ORVEX_SET_OSD_STYLE, settings, 0, ORVEX_OSD_STYLE_SIZE);
    if (bOk) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_FAILED;
    CFG_LOG(kLogError, (bContent ? QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-OSDContent failed, ErrorCode:%2")
                                 : QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-OSDStyle failed ErrorCode:%2"))
                           .arg(oBean.m_strIP)
                           .arg(ORVEX_GetLastError()));
    return false;
}

// Sends both halves even when the first is refused, so a channel may end up with the new style and
// its old contents. The result is true only when both went through. Each failure is logged before
// the next SDK call, while the error code is still its own.
bool copyOSDTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    const bool bContent = setConfig(oBean, ORVEX_SET_OSD_CONTENT, settings, 0, ORVEX_OSD_CONTENT_SIZE);
    if (!bContent)
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-OSDContent failed, ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    const bool bStyle = setConfig(oBean, ORVEX_SET_OSD_STYLE, settings, ORVEX_OSD_CONTENT_SIZE, ORVEX_OSD_STYLE_SIZE);
    if (!bStyle)
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-OSDStyle failed, ErrorCode:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
    const bool bOk = bContent && bStyle;
    oBean.m_lOperateStatus = bOk ? OPERATE_SUCCEED : OPERATE_FAILED;
    return bOk;
}

bool modifyOSDPicTask(CUIDeviceBean &oBean, const QString &strPath)
{
    // The SDK takes the path as 8-bit text, so it is converted to the system's local encoding, and
    // a character which that encoding lacks cannot be carried. The array is kept in a local
    // because the call needs its bytes until it returns.
    const QByteArray path = strPath.toLocal8Bit();
    if (ORVEX_ImportFile(oBean.m_lpUserID, INT32(oBean.m_lChannelId), path.constData()) == 1) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_FAILED;
    CFG_LOG(kLogError,
            QStringLiteral("Dev(addr:%1) ORVEX_ImportFile ErrorCode:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    return false;
}

// ---- Audio, intelligent server, motion ------------------------------------------------------------

void CCfgCenterThread::onReadyModifyAudio(const QByteArray &abyAudio, CUIDeviceBean &oBean)
{
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify audio", {{abyAudio, ORVEX_AUDIO_CFG_SIZE}},
                      [](CUIDeviceBean &bean, const QByteArray &settings) {
                          // modifySingleRecordTask is shared by audio and server; the lambda
                          // supplies the command that tells them apart.
                          return modifySingleRecordTask(bean, ORVEX_SET_AUDIO_CFG, settings);
                      });
}

void CCfgCenterThread::onReadyModifyAudioShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify audio", oShown, ORVEX_AUDIO_CFG_SIZE,
        [](const CUIDeviceBean &bean) {
            // Only the fields marked by the page replace the channel's values; the rest of the
            // record goes back as it was read here.
            const CDevRead<CDevAudioCfg> held =
                CDevAudioCfg::read(bean.m_lpUserID, int(bean.m_lChannelId), bean.m_strIP);
            return held.ok ? held.value.record : QByteArray();
        },
        [](CUIDeviceBean &bean, const QByteArray &record) {
            return modifySingleRecordTask(bean, ORVEX_SET_AUDIO_CFG, record);
        });
}

void CCfgCenterThread::onReadyModifyServer(const QByteArray &abyServer, CUIDeviceBean &oBean)
{
    submitSettingsJob({oBean, {}, OPERATE_FAILED}, "modify intelligent server", {{abyServer, ORVEX_SERVER_CFG_SIZE}},
                      [](CUIDeviceBean &bean, const QByteArray &settings) {
                          return modifySingleRecordTask(bean, ORVEX_SET_INTELLIGENT_SERVER, settings);
                      });
}

void CCfgCenterThread::onReadyModifyServerShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify intelligent server", oShown, ORVEX_SERVER_CFG_SIZE,
        [](const CUIDeviceBean &bean) {
            // The bytes as the device holds them, the tails of its texts included.
            CDevRecord held(ORVEX_SERVER_CFG_SIZE);
            // Required by the reader's signature. The code itself is not needed here, since an
            // empty result already tells the job that the read failed.
            quint32 error = 0;
            if (!held.readConfig(bean.m_lpUserID, int(bean.m_lChannelId), ORVEX_GET_INTELLIGENT_SERVER,
                                 "Dev(addr:%1) ORVEX_GetDevConfig-Server failed, ErrorCode:%2", bean.m_strIP, &error))
                return QByteArray();
            return held.bytes();
        },
        [](CUIDeviceBean &bean, const QByteArray &record) {
            return modifySingleRecordTask(bean, ORVEX_SET_INTELLIGENT_SERVER, record);
        });
}

void CCfgCenterThread::onReadyModifyMotion(const QByteArray &abyGrid, const QByteArray &abyWeekPlan,
                                           const QByteArray &abyLinkage, CUIDeviceBean &oBean)
{
    // The recorder's result is followed by the dialog's result line, which is the whole job's: a
    // grid or week plan the device refused fails the save even when the linkage went through.
    submitSettingsJob({oBean, {}, OPERATE_FAILED, Family::SelfReported}, "modify motion detection",
                      {{abyGrid, ORVEX_MOTION_GRID_SIZE},
                       {abyWeekPlan, ORVEX_ARMING_PLAN_SIZE},
                       {abyLinkage, ORVEX_MOTION_LINK_SIZE}},
                      [this](CUIDeviceBean &bean, const QByteArray &settings) {
                          // The job reports for itself: first the device's result with its status
                          // already set by the task, then the result line. The lambda holds this,
                          // so the object must outlive the job.
                          const bool bResult = modifyNVRMotionTask(bean, settings);
                          emit sigFinishedResult(bean, bResult);
                          emit sigBasicAdvResult(bResult);
                          return bResult;
                      });
}

void CCfgCenterThread::onReadyModifyMotion(const QByteArray &abyMode, const QByteArray &abyArea,
                                           const QByteArray &abyGrid, const QByteArray &abyInterval,
                                           const QByteArray &abyWeekPlan, CUIDeviceBean &oBean)
{
    stCfgJob job{oBean, {}, OPERATE_FAILED};
    QByteArray settings;
    // The block's order is areas, grid, mode, interval, week plan, which is not the order of the
    // parameters. modifyIPCMotionTask computes its offsets from this order.
    if (takeSettings(oBean.m_strIP, "modify motion detection",
                     {{abyArea, ORVEX_MOTION_AREA_LIST_SIZE},
                      {abyGrid, ORVEX_MOTION_GRID_SIZE},
                      {abyMode, ORVEX_MOTION_MODE_SIZE},
                      {abyInterval, ORVEX_MOTION_INTERVAL_SIZE},
                      {abyWeekPlan, ORVEX_ARMING_PLAN_SIZE}},
                     &settings, 1)) {
        {
            QMutexLocker lock(&m_mutex);
            // The mode lies behind the areas and the grid, hence the offset of their two sizes. It
            // is kept because a later copy to channels reads its first word to choose between grid
            // and areas.
            m_abyMotionMode =
                settings.mid(ORVEX_MOTION_AREA_LIST_SIZE + ORVEX_MOTION_GRID_SIZE, ORVEX_MOTION_MODE_SIZE);
        }
        job.fnRun = [settings](CUIDeviceBean &bean) { return modifyIPCMotionTask(bean, settings); };
    }
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyNVRMotionShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    stCfgJob job{oBean, {}, OPERATE_FAILED, Family::SelfReported};
    // The page's fields cover three joined records, so their total size is checked as one. On a
    // mismatch the job keeps no function and none of the three is read.
    if (recordsFit(oBean.m_strIP, "modify motion detection",
                   {{oShown.record(), ORVEX_MOTION_GRID_SIZE + ORVEX_ARMING_PLAN_SIZE + ORVEX_MOTION_LINK_SIZE}})) {
        job.fnRun = [this, oShown](CUIDeviceBean &bean) {
            // Grid, arming plan and linkage, in the order in which modifyNVRMotionTask cuts them
            // out again. One failed read gives an empty block, and then none of the three is
            // written.
            const QByteArray held = heldRecords(bean, {kHeldMotionGrid, kHeldArmingPlan, kHeldMotionLink});
            bool bResult = false;
            if (held.isEmpty())
                bean.m_lOperateStatus = OPERATE_FAILED;
            else
                bResult = modifyNVRMotionTask(bean, oShown.over(held));
            // Both signals are sent on the failed-read path too, so the dialog gets its result
            // line whether or not anything was written.
            emit sigFinishedResult(bean, bResult);
            emit sigBasicAdvResult(bResult);
            return bResult;
        };
    }
    dispatchJob(job);
}

void CCfgCenterThread::onReadyModifyIPCMotionShown(const CDevShownFields &oShown, CUIDeviceBean &oBean)
{
    submitShownJob(
        {oBean, {}, OPERATE_FAILED}, "modify motion detection", oShown,
        ORVEX_MOTION_AREA_LIST_SIZE + ORVEX_MOTION_GRID_SIZE + ORVEX_MOTION_MODE_SIZE + ORVEX_MOTION_INTERVAL_SIZE +
            ORVEX_ARMING_PLAN_SIZE,
        [](const CUIDeviceBean &bean) {
            // The five records follow one another as in the full-record slot above, and the size
            // passed to submitShownJob is the sum of the same five. A record added to one of these
            // lists has to be added to the others and to modifyIPCMotionTask.
            return heldRecords(
                bean, {kHeldMotionAreas, kHeldMotionGrid, kHeldMotionMode, kHeldMotionInterval, kHeldArmingPlan});
        },
        modifyIPCMotionTask);
}

void CCfgCenterThread::slotMotionMode(const QByteArray &abyMode)
{
    if (!recordsFit(QString(), "motion mode", {{abyMode, ORVEX_MOTION_MODE_SIZE}}))
        return;
    // Built from pointer and length, this array has its own copy of the bytes and does not share
    // the caller's buffer. It is made before the lock is taken, so the lock covers just the
    // assignment.
    const QByteArray mode(abyMode.constData(), abyMode.size());
    QMutexLocker lock(&m_mutex);
    m_abyMotionMode = mode;
}

void CCfgCenterThread::slotCfgChnTotalNum(int nTotal)
{
    QMutexLocker lock(&m_mutex);
    // The announced total is counted down by endBatchTask for its log line. When the batch ends is
    // decided by m_ulCopyTasks instead, so a total that does not match the list cannot hold it
    // open.
    m_ulChnTotal = ULONG(nTotal);
}

// Sends the entire block as one record, with its own length as the size. It therefore suits jobs
// whose settings are a single record, not joined ones.
bool modifySingleRecordTask(CUIDeviceBean &oBean, UINT32 ulCommand, const QByteArray &settings)
{
    if (setConfig(oBean, ulCommand, settings, 0, settings.size())) {
        oBean.m_lOperateStatus = OPERATE_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_FAILED;
    CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig failed, ErrorCode:%2")
                           .arg(oBean.m_strIP)
                           .arg(ORVEX_GetLastError()));
    return false;
}

namespace {

struct MotionCall
{
    UINT32 command;
    // Counted from the start of the joined settings block, not from the previous record.
    int offset;
    int size;
    const char *failure;
};

// Makes every call in order; the device fails when any of them failed.
bool runMotionCalls(CUIDeviceBean &oBean, const QByteArray &settings, const MotionCall *calls, int n)
{
    bool bResult = true;
    // The status starts as succeeded, and a failed call can only turn it to failed; a later
    // success does not set it back. The remaining calls are still made, so one refused record does
    // not keep the others from the device.
    oBean.m_lOperateStatus = OPERATE_SUCCEED;
    for (int i = 0; i < n; ++i) {
        const bool bOk = setConfig(oBean, calls[i].command, settings, calls[i].offset, calls[i].size);
        if (!bOk) {
            bResult = false;
            oBean.m_lOperateStatus = OPERATE_FAILED;
            CFG_LOG(kLogError, QString::fromLatin1(calls[i].failure).arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
        }
    }
    return bResult;
}

} // namespace

bool modifyNVRMotionTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    // The offsets mirror the joined block: the grid at 0, the week plan behind it, the linkage
    // behind both.
    static const MotionCall kCalls[] = {
        {ORVEX_SET_MOTION_GRID, 0, ORVEX_MOTION_GRID_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-GridInfo failed, ErrorCode:%2"},
        {ORVEX_SET_ARMING_PLAN, ORVEX_MOTION_GRID_SIZE, ORVEX_ARMING_PLAN_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-WeekPlan failed, ErrorCode:%2"},
        {ORVEX_SET_MOTION_LINK, ORVEX_MOTION_GRID_SIZE + ORVEX_ARMING_PLAN_SIZE, ORVEX_MOTION_LINK_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-Linkage failed, ErrorCode:%2"},
    };
    // The number must match the entries of kCalls: a smaller one leaves records unsent, a larger
    // one reads past the table.
    return runMotionCalls(oBean, settings, kCalls, 3);
}

bool modifyIPCMotionTask(CUIDeviceBean &oBean, const QByteArray &settings)
{
    // Each offset is the previous one plus that record's size, so a record put in the middle moves
    // those behind it. The chain follows the order in which onReadyModifyMotion and
    // onReadyModifyIPCMotionShown join the block.
    constexpr int kArea = 0;
    constexpr int kGrid = kArea + ORVEX_MOTION_AREA_LIST_SIZE;
    constexpr int kMode = kGrid + ORVEX_MOTION_GRID_SIZE;
    constexpr int kInterval = kMode + ORVEX_MOTION_MODE_SIZE;
    constexpr int kWeek = kInterval + ORVEX_MOTION_INTERVAL_SIZE;
    static const MotionCall kCalls[] = {
        {ORVEX_SET_MOTION_AREA, kArea, ORVEX_MOTION_AREA_LIST_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-AreaInfo failed, ErrorCode:%2"},
        {ORVEX_SET_MOTION_GRID, kGrid, ORVEX_MOTION_GRID_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-GridInfo failed, ErrorCode:%2"},
        {ORVEX_SET_MOTION_MODE, kMode, ORVEX_MOTION_MODE_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-MotionMode failed, ErrorCode:%2"},
        {ORVEX_SET_MOTION_INTERVAL, kInterval, ORVEX_MOTION_INTERVAL_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-Interval failed, ErrorCode:%2"},
        {ORVEX_SET_ARMING_PLAN, kWeek, ORVEX_ARMING_PLAN_SIZE,
         "Dev(addr:%1) ORVEX_SetDevConfig-WeekPlan failed, ErrorCode:%2"},
    };
    return runMotionCalls(oBean, settings, kCalls, 5);
}

// ---- Copy to channels ------------------------------------------------------------------------------

namespace {

// The record a settings group of a copy carries: -1 for a group the copy skips, 0 for the motion
// group when its mode sends no grid or areas (the mode alone is sent).
int copyRecordSize(ULONG ulKind, int32_t nMotionMode)
{
    switch (ulKind) {
    case 0:
    case 1:
    case 2:
    case 3:
        return imageRecordSize(ulKind);
    case 4:
    case 5:
        // Both stream groups carry a whole stream list; copyCfgTask picks the entries that belong
        // to its group.
        return ORVEX_STREAM_CFG_LIST_SIZE;
    case 6:
        return ORVEX_OSD_STYLE_SIZE;
    case 7:
        // The motion mode decides which record the group holds: 1 the grid, 0 the areas, any other
        // value none. The result 0 differs from -1 below: the group stays in the copy and its mode
        // is still sent.
        return nMotionMode == 1 ? ORVEX_MOTION_GRID_SIZE : (nMotionMode == 0 ? ORVEX_MOTION_AREA_LIST_SIZE : 0);
    case 8:
        return ORVEX_ARMING_PLAN_SIZE;
    default:
        return -1;
    }
}

} // namespace

void CCfgCenterThread::onReadyCopyCfg(QList<CUIDeviceBean> &oList, const QMap<ULONG, QByteArray> &mapSettings,
                                      const QMap<ULONG, QByteArray> &mapCaps,
                                      const QMap<ULONG, CDevShownFields> &mapShown)
{
    CFG_LOG(kLogInfo, QStringLiteral("cfg thread, onReadyCopyCfg, listnum:%1").arg(oList.size()));
    if (oList.isEmpty()) {
        // A batch without channels ends at once, unless another copy batch is still running.
        QMutexLocker lock(&m_mutex);
        // The announced total is cleared because no task will count it down. The lock is released
        // by hand before the signal, so that a receiver which runs directly does not find it held.
        if (m_ulCopyTasks == 0) {
            m_ulChnTotal = 0;
            lock.unlock();
            emit sigCopyParametersResult(0, 0);
        }
        return;
    }
    QByteArray mode;
    QByteArray lastCaps;
    {
        QMutexLocker lock(&m_mutex);
        // If no motion mode has been stored yet, a zero record stands in. Its first word is 0, so
        // group 7 is then expected to carry the areas.
        mode = m_abyMotionMode.isEmpty() ? QByteArray(ORVEX_MOTION_MODE_SIZE, '\0') : m_abyMotionMode;
        lastCaps = m_abyImageCaps;
    }
    // The dialog's records are copied once for the whole batch; every channel task shares them. One
    // record of another size than its group's refuses the batch.
    const QString &strWho = oList.first().m_strIP;
    bool bFits = true;
    QMap<ULONG, QByteArray> blocks;
    for (auto it = mapSettings.constBegin(); bFits && it != mapSettings.constEnd(); ++it) {
        // The loop ends at the first record that does not fit. From then on bFits stays false, the
        // capability loop stops as well, and the channel jobs are made without a function.
        const int size = copyRecordSize(it.key(), int32At(mode, 0));
        if (size < 0)
            continue;
        // A size of 0 needs no check and is stored as an empty block. The key must stay in the
        // map, since it is what makes copyCfgTask send the motion mode.
        bFits = size == 0 || recordsFit(strWho, "copy to channels", {{it.value(), size}});
        if (bFits)
            blocks.insert(it.key(), size > 0 ? QByteArray(it.value().constData(), size) : QByteArray());
    }
    // Marks that belong to another record than the group's are not used.
    QMap<ULONG, CDevShownFields> shown;
    for (auto it = mapShown.constBegin(); it != mapShown.constEnd(); ++it) {
        // Marks count only for the image kinds, and only when the record they were made on equals
        // the block being copied. Without them copyCfgTask works out the fields from the block.
        if (it.key() <= 3 && !it.value().isEmpty() && it.value().record() == blocks.value(it.key()))
            shown.insert(it.key(), it.value());
    }
    QMap<qint64, QByteArray> caps;
    for (const CUIDeviceBean &bean : oList) {
        if (!bFits)
            break;
        // The capabilities are kept once per channel number, so several beans with the same number
        // share the first entry.
        if (caps.contains(bean.m_lChannelId))
            continue;
        const auto it = mapCaps.constFind(ULONG(bean.m_lChannelId));
        if (it == mapCaps.constEnd()) {
            // A channel without its own capabilities gets the last ones stored by an image job, or
            // zeros when there are none. With zeros the HTTP bodies leave out the fields that
            // depend on a capability.
            caps.insert(bean.m_lChannelId, lastCaps.isEmpty() ? QByteArray(ORVEX_IMAGE_CAP_SIZE, '\0') : lastCaps);
            continue;
        }
        bFits = recordsFit(bean.m_strIP, "copy to channels", {{it.value(), ORVEX_IMAGE_CAP_SIZE}});
        if (bFits)
            caps.insert(bean.m_lChannelId, QByteArray(it.value().constData(), ORVEX_IMAGE_CAP_SIZE));
    }
    {
        // The whole list is counted before the first job is dispatched. Counted one at a time, a
        // first channel that finished early would bring the counter to zero and end the batch
        // while the others were still to come.
        QMutexLocker lock(&m_mutex);
        m_ulCopyTasks += ULONG(oList.size());
    }
    for (const CUIDeviceBean &bean : oList) {
        stCfgJob job{bean, {}, OPERATE_FAILED, Family::Copy, int(kMaxCopyTasks)};
        // Each channel of a refused batch still counts in the batch, as failed.
        if (bFits) {
            // Blocks, mode and marks are the same for the whole batch and are shared by Qt's
            // implicit sharing, so a further channel costs little memory. The capabilities are the
            // part that differs by channel.
            const stCopyJob copy{blocks, mode, caps.value(bean.m_lChannelId), shown};
            job.fnRun = [copy](CUIDeviceBean &oBean) { return copyCfgTask(oBean, copy); };
        }
        dispatchJob(job);
        CFG_LOG(kLogInfo, QStringLiteral("cfg thread, onReadyCopyCfg, CfgNum:%1").arg(m_queue.runningCount()));
    }
}

namespace {

// The streams of a copy for another channel: each entry of the copied record goes over the channel's
// own entry of the same stream (type and main-stream kind), with the fields the encoding page sets
// taken from the source and every other word the channel's own; a stream the channel does not hold
// goes as copied. Empty when the channel did not answer (its reader has logged why).
QByteArray streamEntriesOverHeld(const CUIDeviceBean &oBean, const QByteArray &copied)
{
    const CDevRead<CDevStreamCfgList> held =
        CDevStreamCfgList::read(oBean.m_lpUserID, int(oBean.m_lChannelId), oBean.m_strIP);
    if (!held.ok)
        return QByteArray();
    const QByteArray own = held.value.toRecord();
    // Two entries are the same stream when this pair is equal. The third word counts for main
    // streams alone; for other types it is replaced by 0, so that a difference there does not
    // prevent the match.
    auto keyOf = [](const QByteArray &record, int entry) {
        const int32_t type = streamField(record, entry, 4);
        return qMakePair(type, type == 0 ? streamField(record, entry, 8) : 0);
    };
    // The channel's own entries laid out as the copied record lists them.
    QByteArray aligned = copied;
    const int heldCount = streamCount(own);
    // Suppose the copied record holds one main stream of kind 1, and the channel holds main kind
    // 0, main kind 1 and a sub stream. The second held entry matches and is placed at entry 0 of
    // aligned, under the copied one.
    for (int i = 0; i < streamCount(copied); ++i) {
        for (int h = 0; h < heldCount; ++h) {
            if (keyOf(own, h) == keyOf(copied, i)) {
                // As many bytes are taken out as are put in, so the entries behind keep their
                // offsets and the record keeps its size.
                aligned.replace(ORVEX_STREAM_CFG_OFF_FIRST + i * ORVEX_STREAM_CFG_SIZE, ORVEX_STREAM_CFG_SIZE,
                                own.mid(ORVEX_STREAM_CFG_OFF_FIRST + h * ORVEX_STREAM_CFG_SIZE, ORVEX_STREAM_CFG_SIZE));
                break;
            }
        }
    }
    return CDevStreamCfgList::fieldsWritten(copied, oBean.m_lDevType).over(aligned);
}

} // namespace

bool copyCfgTask(CUIDeviceBean &oBean, const stCopyJob &job)
{
    int calls = 0;
    bool bAllOk = true;
    // Notes the outcome of one write. The calls are counted as well as judged, because a channel
    // for which nothing was sent must not pass as a success.
    auto record = [&](bool bOk) {
        ++calls;
        if (!bOk)
            bAllOk = false;
    };
    // QMap runs through its keys in ascending order, so the image groups are written first, then
    // the streams, the OSD style, the motion records and the arming plan.
    for (auto it = job.mapSettings.constBegin(); it != job.mapSettings.constEnd(); ++it) {
        const QByteArray &block = it.value();
        switch (it.key()) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // Over the device's HTTP API only the page's fields are sent; a record written whole goes
            // over the one the target channel holds.
            if (oBean.m_bSupportQoap) {
                record(applyImageRecord(oBean, it.key(), bytesOf(block), bytesOf(job.abyCaps)));
                break;
            }
            // The page's own marks are preferred. Without them the fields are derived from the
            // copied record itself.
            const CDevShownFields marked = job.mapShown.value(it.key(), imageFieldsWritten(it.key(), block));
            const QByteArray over = imageRecordOverHeld(oBean, it.key(), marked);
            // An empty record means the channel could not be read. The write is skipped and the
            // group counts as a failed call. The groups below use the same form.
            record(!over.isEmpty() && applyImageRecord(oBean, it.key(), bytesOf(over), bytesOf(job.abyCaps)));
            break;
        }
        case 4: {
            const int count = streamCount(block);
            QList<int> entries;
            // Takes the first two enabled main streams at most and sends them together in one
            // record. A source without one makes no call, so the group then neither fails nor
            // counts.
            for (int i = 0; i < count && entries.size() < 2; ++i) {
                if (streamIs(block, i, 0))
                    entries.append(i);
            }
            if (!entries.isEmpty()) {
                const QByteArray over = streamEntriesOverHeld(oBean, streamRecordOf(block, entries));
                record(!over.isEmpty() && setConfig(oBean, ORVEX_SET_STREAM_CFG, over, 0, ORVEX_STREAM_CFG_LIST_SIZE));
            }
            break;
        }
        case 5: {
            const int count = streamCount(block);
            for (int i = 0; i < count; ++i) {
                // The first enabled stream of type 1 is sent and the loop ends; later ones are not
                // copied.
                if (streamIs(block, i, 1)) {
                    const QByteArray over = streamEntriesOverHeld(oBean, streamRecordOf(block, {i}));
                    record(!over.isEmpty() &&
                           setConfig(oBean, ORVEX_SET_STREAM_CFG, over, 0, ORVEX_STREAM_CFG_LIST_SIZE));
                    break;
                }
            }
            break;
        }
        case 6:
            // The style goes as copied, without reading the channel's own record first, so all of
            // the target's style bytes are replaced.
            record(setConfig(oBean, ORVEX_SET_OSD_STYLE, block, 0, ORVEX_OSD_STYLE_SIZE));
            break;
        case 7: {
            // The mode (which only a camera's page shows) and the areas or the grid the page shows go over
            // the channel's own records.
            const CDevShownFields modeShown = isRecorderType(oBean.m_lDevType)
                                                  ? CDevShownFields(job.abySettings)
                                                  : CDevMotionType::fieldsWritten(job.abySettings);
            // On a recorder no field is marked, so its own mode record is read and written back;
            // on a camera the page's mode fields go over it.
            const QByteArray mode = shownOverHeld(modeShown, heldRecord(oBean, kHeldMotionMode));
            const bool bMode =
                !mode.isEmpty() && setConfig(oBean, ORVEX_SET_MOTION_MODE, mode, 0, ORVEX_MOTION_MODE_SIZE);
            record(bMode);
            if (!bMode) {
                oBean.m_lOperateStatus = OPERATE_FAILED;
                CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-MotionMode failed, ErrorCode:%2")
                                       .arg(oBean.m_strIP)
                                       .arg(ORVEX_GetLastError()));
            }
            // This is the copied mode, not the target's, because it tells what the block contains.
            // The size is tested too: with any other mode the block is empty and neither branch
            // runs. The areas or the grid are sent even when the mode was refused.
            const int32_t copiedMode = int32At(job.abySettings, 0);
            if (copiedMode == 1 && block.size() == ORVEX_MOTION_GRID_SIZE) {
                const QByteArray grid = shownOverHeld(CDevMotionGrid::fieldsWritten(block, oBean.m_lDevType),
                                                      heldRecord(oBean, kHeldMotionGrid));
                record(!grid.isEmpty() && setConfig(oBean, ORVEX_SET_MOTION_GRID, grid, 0, ORVEX_MOTION_GRID_SIZE));
            } else if (copiedMode == 0 && block.size() == ORVEX_MOTION_AREA_LIST_SIZE) {
                const QByteArray areas =
                    shownOverHeld(CDevMotionAreas::fieldsWritten(block), heldRecord(oBean, kHeldMotionAreas));
                record(!areas.isEmpty() &&
                       setConfig(oBean, ORVEX_SET_MOTION_AREA, areas, 0, ORVEX_MOTION_AREA_LIST_SIZE));
            }
            break;
        }
        case 8: {
            // The fields depend on the device type, so the marks are worked out for the target's
            // type and then laid over the plan it holds.
            const QByteArray plan = shownOverHeld(CDevArmingPlan::fieldsWritten(block, oBean.m_lDevType),
                                                  heldRecord(oBean, kHeldArmingPlan));
            record(!plan.isEmpty() && setConfig(oBean, ORVEX_SET_ARMING_PLAN, plan, 0, ORVEX_ARMING_PLAN_SIZE));
            break;
        }
        default:
            break;
        }
    }
    // A channel succeeds only when every call made for it succeeded, and at least one was made.
    return calls > 0 && bAllOk;
}

// ---- OSD and device-name files -----------------------------------------------------------------------

void CCfgCenterThread::slotImportOSDCfg(CUIDeviceBean &oBean, const stOSDImportInfo &oRow)
{
    // The status carries an import's outcome.
    dispatchJob({oBean,
                 [oRow](CUIDeviceBean &bean) {
                     // The returned value is dropped on purpose, and the job answers false either
                     // way. importOSDCfgTask sets the import status on each of its ways out, and
                     // that is where the outcome is read.
                     importOSDCfgTask(bean, oRow);
                     return false;
                 },
                 OPERATE_IMPORT_FAILED});
}

void CCfgCenterThread::slotImportDevName(CUIDeviceBean &oBean)
{
    dispatchJob({oBean,
                 [](CUIDeviceBean &bean) {
                     // As with the OSD import, the task's status on the bean tells success from
                     // failure, not the false returned here.
                     importDevNameTask(bean);
                     return false;
                 },
                 OPERATE_IMPORT_FAILED});
}

bool importOSDCfgTask(CUIDeviceBean &oBean, const stOSDImportInfo &row)
{
    // The row sets some fields of the channel's records; the rest go back as the device holds them.
    std::unique_ptr<ORVEX_OSD_CONTENT_S> content(new (std::nothrow) ORVEX_OSD_CONTENT_S{});
    // Both records start as zeros and are filled from the device before the row is applied. If
    // either read fails, nothing is written, because the fields the row does not set would go out
    // as zeros.
    ORVEX_OSD_CONTENT_STYLE_S style{};
    if (!content || !readOSDRecords(oBean, content.get(), &style)) {
        oBean.m_lOperateStatus = OPERATE_IMPORT_FAILED;
        return false;
    }
    row.applyTo(*content, style);
    // Both writes are made before either result is looked at, so a refused contents record does
    // not keep the style from being sent.
    const bool bContent = setConfig(oBean, ORVEX_SET_OSD_CONTENT, content->abyData, ORVEX_OSD_CONTENT_SIZE);
    const bool bStyle = setConfig(oBean, ORVEX_SET_OSD_STYLE, style.abyData, ORVEX_OSD_STYLE_SIZE);
    if (bContent && bStyle) {
        oBean.m_lOperateStatus = OPERATE_IMPORT_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_IMPORT_FAILED;
    CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig-OSD Import lRet:%2")
                           .arg(oBean.m_strIP)
                           .arg(ORVEX_GetLastError()));
    return false;
}

bool importDevNameTask(CUIDeviceBean &oBean)
{
    // The new name is the one in the bean, sent as UTF-8. The call takes the login handle and no
    // channel, as the name belongs to the whole device.
    const QByteArray name = oBean.m_strDevName.toUtf8();
    if (ORVEX_ModifyDeviceName(oBean.m_lpUserID, name.constData()) == 1) {
        oBean.m_lOperateStatus = OPERATE_IMPORT_SUCCEED;
        return true;
    }
    oBean.m_lOperateStatus = OPERATE_IMPORT_FAILED;
    CFG_LOG(kLogError,
            QStringLiteral("Dev(addr:%1) ORVEX_ModifyDeviceName lRet:%2").arg(oBean.m_strIP).arg(ORVEX_GetLastError()));
    return false;
}

void CCfgCenterThread::slotExportOSDCfg(QString strPath, QList<CUIDeviceBean> &oList)
{
    // The list comes by reference and the task runs later, so it works on its own copy. If the
    // task cannot be started, the end of the export is announced from here; otherwise the task
    // announces it.
    const QList<CUIDeviceBean> copy = oList;
    if (!runUnbounded([this, strPath, copy]() { exportOSDCfgTask(strPath, copy); }))
        endExportNotWritten();
}

void CCfgCenterThread::slotExportDevName(QString strPath, QList<CUIDeviceBean> &oList)
{
    // Copied for the same reason as in the OSD export: the caller may change its list while the
    // export is running.
    const QList<CUIDeviceBean> copy = oList;
    if (!runUnbounded([this, strPath, copy]() { exportDevNameTask(strPath, copy); }))
        endExportNotWritten();
}

// Asks a recorder or camera for its channels and returns the numbers of those online. A missing
// login, a failed allocation or a refused query gives an empty list, which looks the same to the
// caller as a device with no channel online.
QList<qint64> getVideoChannelIds(const CUIDeviceBean &oBean)
{
    QList<qint64> ids;
    if (!oBean.m_lpUserID)
        return ids;
    // The reported channel number sets the size of the buffer, so it is held between 0 and 4096:
    // 5000 becomes 4096 and a negative one 0. One entry more than that is allocated, so there is a
    // real buffer even for 0.
    const INT32 room = INT32(qBound<qint64>(0, oBean.m_lChannelNum, 4096));
    std::unique_ptr<ORVEX_VIDEO_CHL_DETAIL_S[]> entries(new (std::nothrow) ORVEX_VIDEO_CHL_DETAIL_S[size_t(room) + 1]);
    if (!entries) {
        CFG_LOG(kLogError, QStringLiteral("Malloc size(%1) failed").arg(qint64(room) * ORVEX_CHL_DETAIL_EX_SIZE));
        return ids;
    }
    std::memset(entries.get(), 0, sizeof(ORVEX_VIDEO_CHL_DETAIL_S) * (size_t(room) + 1));
    // Goes in as the room available and comes back as the number of channels the device reports.
    INT32 count = room;
    if (ORVEX_QueryVideoChlDetailListEx(oBean.m_lpUserID, &count, entries.get()) != 1) {
        CFG_LOG(kLogError, QStringLiteral("DT NVR/DVR QueryCameraList failed(errcode:%1)").arg(ORVEX_GetLastError()));
        return ids;
    }
    // A device may report more channels than the room it was given.
    count = qBound<INT32>(0, count, room);
    for (INT32 i = 0; i < count; ++i) {
        const uint8_t *e = entries[i].abyData;
        // The channel number is the entry's first word, so the list can have gaps: with channels
        // 1, 2 and 4 online it holds just these three.
        if (int32At(e + ORVEX_CHL_EX_OFF_STATUS) == ORVEX_CHL_STATUS_ONLINE)
            ids.append(int32At(e));
    }
    return ids;
}

// The counterpart of getVideoChannelIds for device type 301. The ids it returns are positions in
// the device's list, not numbers read from the entries.
QList<qint64> getQZChannelIds(const CUIDeviceBean &oBean)
{
    QList<qint64> ids;
    if (!oBean.m_lpUserID)
        return ids;
    std::unique_ptr<ORVEX_QZ_CHANNELS_LIST_S> list(new (std::nothrow) ORVEX_QZ_CHANNELS_LIST_S{});
    if (!list) {
        CFG_LOG(kLogError, QStringLiteral("Malloc LPORVEX_QZ_CHANNELS_LIST_S failed."));
        return ids;
    }
    const UINT32 room = UINT32(qBound<qint64>(0, oBean.m_lChannelNum, 4096));
    std::unique_ptr<ORVEX_QZ_VIDEO_IN_INFO_S[]> entries(new (std::nothrow) ORVEX_QZ_VIDEO_IN_INFO_S[room + 1]);
    if (!entries) {
        CFG_LOG(kLogError, QStringLiteral("Malloc LPORVEX_QZ_VIDEO_IN_INFO_S failed"));
        return ids;
    }
    std::memset(entries.get(), 0, sizeof(ORVEX_QZ_VIDEO_IN_INFO_S) * (room + 1));
    // The list structure tells the SDK the room and where to write. The entries belong to this
    // function, so the pointer in the structure is good only until it returns.
    list->ulNum = room;
    list->pstVideoInInfo = entries.get();
    if (ORVEX_QZ_GetChannelsInfoList(oBean.m_lpUserID, list.get()) != 1) {
        CFG_LOG(kLogError, QStringLiteral("get display device ORVEX_QZ_GetChannelsInfoList failed(errcode:%1)")
                               .arg(ORVEX_GetLastError()));
        return ids;
    }
    // The SDK changes ulNum to its own count; the smaller of the two keeps the loop inside the
    // buffer.
    const UINT32 count = qMin(list->ulNum, room);
    for (UINT32 i = 0; i < count; ++i) {
        // Skipped entries still use up their position: if entries 0 and 2 have status 1, the ids
        // are 0 and 2.
        if (int32At(entries[i].abyData + ORVEX_QZ_VIDEO_IN_OFF_STATUS) == 1)
            ids.append(qint64(i));
    }
    return ids;
}

// Fills both structures or returns false; on false they may be partly filled and must not be used.
// The buffers belong to the caller.
bool readOSDRecords(const CUIDeviceBean &oBean, ORVEX_OSD_CONTENT_S *content, ORVEX_OSD_CONTENT_STYLE_S *style)
{
    UINT32 returned = 0;
    const INT32 channel = INT32(oBean.m_lChannelId);
    if (ORVEX_GetDevConfig(oBean.m_lpUserID, channel, ORVEX_GET_OSD_STYLE, style->abyData, ORVEX_OSD_STYLE_SIZE,
                           &returned) != 1) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig-OSDStyle lRet:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
        return false;
    }
    if (ORVEX_GetDevConfig(oBean.m_lpUserID, channel, ORVEX_GET_OSD_CONTENT, content->abyData, ORVEX_OSD_CONTENT_SIZE,
                           &returned) != 1) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig-OSDInfo lRet:%2")
                               .arg(oBean.m_strIP)
                               .arg(ORVEX_GetLastError()));
        return false;
    }
    return true;
}

// Writes one channel as a row and returns whether it did. The two kinds of failure can be told
// apart by the refusal text: a failed read returns before it is set, while a row the file cannot
// carry leaves the reason there.
bool writeOSDChannelRow(CUIDeviceBean &oBean, CCsvWriter &writer, QString *refusal)
{
    ORVEX_OSD_CONTENT_STYLE_S style{};
    std::unique_ptr<ORVEX_OSD_CONTENT_S> content(new (std::nothrow) ORVEX_OSD_CONTENT_S{});
    if (!content || !readOSDRecords(oBean, content.get(), &style))
        return false;
    const QStringList cells = OsdCsv::osdRowFields(oBean, oBean.m_lChannelId, *content, style, refusal);
    if (cells.isEmpty()) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) OSD export: channel %2 not written: %3")
                               .arg(oBean.m_strIP)
                               .arg(oBean.m_lChannelId)
                               .arg(*refusal));
        return false;
    }
    // The cells are in the file's form already: the custom texts kept whole.
    writer.rawRow(cells);
    return true;
}

void CCfgCenterThread::endExportNotWritten()
{
    // Ends an export whose file could not be written, or whose task did not start. Used in place
    // of the completed message, so an export sends sigExportEnd once.
    emit sigExportNotWritten();
    emit sigExportEnd(tr("Unable to export."), TIP_KIND_ERROR);
}

// Opens the file, writes the header, then logs in to the devices one after the other and lets
// writeDevice add their rows. False means that the file could not be opened or committed; a device
// that fails does not end the export.
bool CCfgCenterThread::writeExportFile(const QString &strPath, const QStringList &header, QList<CUIDeviceBean> &oList,
                                       const std::function<void(CUIDeviceBean &, CCsvWriter &)> &writeDevice)
{
    // The program reads these files back: its fixed form, UTF-8 with a byte-order mark.
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    QString error;
    if (!writer.open(strPath, false, &error)) {
        CFG_LOG(kLogError, QStringLiteral("export: cannot open %1: %2").arg(strPath, error));
        return false;
    }
    writer.textRow(header);
    for (CUIDeviceBean &bean : oList) {
        // The handle is stored in the task's own copy of the bean, and writeDevice uses it for its
        // queries. It is valid until the logout at the end of this round.
        bean.m_lpUserID = devLogin(bean);
        if (!bean.m_lpUserID) {
            CFG_LOG(kLogError,
                    QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(bean.m_strIP).arg(ORVEX_GetLastError()));
            // writeDevice is not called for this device, so a count kept there does not include
            // it. exportDevNameTask takes its total from the list for that reason.
            continue;
        }
        bean.m_nLoginState = 1;
        writeDevice(bean, writer);
        // The outcome lies in the bean's status, which writeDevice has set by now, as with the
        // imports. The flag is false whatever the outcome.
        emit sigFinishedResult(bean, false);
        devLogout(bean);
    }
    // The rows count as written only once the commit succeeds. After a failure here the callers
    // drop their counts and report that nothing was exported.
    if (!writer.commit(&error)) {
        CFG_LOG(kLogError, QStringLiteral("export: cannot write %1: %2").arg(strPath, error));
        return false;
    }
    return true;
}

namespace {

// An export's end message with the rows it could not write, for the user: the first ten, and how many
// more.
QString withRefusedRows(const QString &text, const QStringList &lines)
{
    if (lines.isEmpty())
        return text;
    constexpr int kShown = 10;
    // With 13 refused rows the message shows the first ten and then "(3 more rows not written)";
    // with exactly ten it shows them all and no extra line.
    QStringList shown = lines.mid(0, kShown);
    if (lines.size() > kShown)
        shown
            << QCoreApplication::translate("CCfgCenterThread", "(%1 more rows not written)").arg(lines.size() - kShown);
    // A free function has no tr of its own, so the class name is given as the context and the
    // texts are looked up with those of the class.
    return text + QLatin1Char('\n') + QCoreApplication::translate("CCfgCenterThread", "Rows not exported:") +
           QLatin1Char('\n') + shown.join(QLatin1Char('\n'));
}

} // namespace

void CCfgCenterThread::exportOSDCfgTask(QString strPath, QList<CUIDeviceBean> oList)
{
    // The counts are the task's own, so that a copy batch or another export running meanwhile cannot
    // change them.
    ULONG tried = 0;
    ULONG written = 0;
    // Channels whose OSD the file cannot carry, each with its reason.
    QStringList refused;
    // The lambda changes the counters by reference. That holds because writeExportFile calls it
    // before returning and does not keep it.
    const bool bOpened =
        writeExportFile(strPath, OsdCsv::osdHeader(), oList, [&](CUIDeviceBean &bean, CCsvWriter &writer) {
            // Has to come before the next line, which chooses the channel query by the device
            // type.
            getDevTypeInfo(bean);
            const QList<qint64> channels = bean.m_lDevType == 301 ? getQZChannelIds(bean) : getVideoChannelIds(bean);
            bool bAll = true;
            for (qint64 channel : channels) {
                // A copy carries the channel number into the row, so the bean that is reported at
                // the end does not keep the number of the last channel tried.
                CUIDeviceBean row = bean;
                row.m_lChannelId = channel;
                ++tried;
                QString refusal;
                if (writeOSDChannelRow(row, writer, &refusal)) {
                    ++written;
                    continue;
                }
                bAll = false;
                // Only rows the file cannot carry are listed for the user. A channel whose records
                // could not be read has no refusal text; it shows in the failed count and in the
                // log.
                if (!refusal.isEmpty())
                    refused << tr("%1 channel %2: %3").arg(bean.m_strIP).arg(channel).arg(refusal);
            }
            // With a single channel the bean takes its number, so the result signal sent after
            // this lambda names the channel that was exported.
            if (channels.size() == 1)
                bean.m_lChannelId = channels.first();
            bean.m_lOperateStatus = bAll ? OPERATE_EXPORT_SUCCEED : OPERATE_EXPORT_FAILED;
        });
    if (!bOpened) {
        endExportNotWritten();
        return;
    }
    // Failures are what was tried less what was written: 12 tried and 10 written reads as 10
    // succeeded and 2 failed, and summaryTipKind is given the 2.
    emit sigExportEnd(
        withRefusedRows(
            tr("Completed. %1 channel(s) succeeded, %2 channel(s) failed.").arg(written).arg(tried - written), refused),
        summaryTipKind(qint64(tried) - qint64(written)));
}

void CCfgCenterThread::exportDevNameTask(QString strPath, QList<CUIDeviceBean> oList)
{
    // Every device counts, also one that does not log in.
    const ULONG tried = ULONG(oList.size());
    ULONG written = 0;
    // Devices whose name the file cannot carry, each with its reason.
    QStringList refused;
    const bool bOpened =
        writeExportFile(strPath, OsdCsv::devNameHeader(), oList, [&](CUIDeviceBean &bean, CCsvWriter &writer) {
            // The result is kept and not acted on at once, because a row is written in either
            // case; it counts again when the device's status is set.
            const bool bRead = loginGetDevInfo(bean) == 1;
            // A device whose name could not be read is written with the name it had before.
            QString refusal;
            const QStringList cells = OsdCsv::devNameRowFields(bean, &refusal);
            if (cells.isEmpty()) {
                CFG_LOG(
                    kLogError,
                    QStringLiteral("Dev(addr:%1) device-name export: row not written: %2").arg(bean.m_strIP, refusal));
                refused << tr("%1: %2").arg(bean.m_strIP, refusal);
            } else {
                writer.rawRow(cells);
            }
            // Success needs a fresh name and a written row. Of three devices, one without login
            // and one whose name could not be read, the file may hold two rows, yet the message
            // says 1 succeeded and 2 failed.
            const bool bWritten = bRead && !cells.isEmpty();
            bean.m_lOperateStatus = bWritten ? OPERATE_EXPORT_SUCCEED : OPERATE_EXPORT_FAILED;
            if (bWritten)
                ++written;
        });
    if (!bOpened) {
        endExportNotWritten();
        return;
    }
    emit sigExportEnd(
        withRefusedRows(tr("Completed. %1 device(s) succeeded, %2 device(s) failed.").arg(written).arg(tried - written),
                        refused),
        summaryTipKind(qint64(tried) - qint64(written)));
}
