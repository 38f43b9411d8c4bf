#include "support/advfakepages.h"

#include "adv/adv_pageRegistry.h"

#include <cstring>

namespace {

template<class TRecord> QByteArray bytesOf(const TRecord &record)
{
    return QByteArray(reinterpret_cast<const char *>(record.abyData), int(sizeof(record.abyData)));
}

template<class TRecord> void mark(const CFakePageState &state, TRecord *record)
{
    if (record && state.marker != 0)
        std::memcpy(record->abyData, &state.marker, sizeof(state.marker));
}

} // namespace

// ---- Image ---------------------------------------------------------------------------------------

CFakeImagePage::CFakeImagePage(QWidget *parent)
    : CAdvImagePage(parent)
{
    connect(this, &CAdvImagePage::sigEventTypeChange, this, [this](ulong type) { eventTypes << type; });
}

bool CFakeImagePage::initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance,
                                  const CDevIllumination &lamp, const CDevExposure &exposure,
                                  const CDevWhiteBalance &whiteBalance, const CDevSceneBlock &scenes)
{
    calls << QStringLiteral("initImageCfg");
    filled = {caps.record,         enhance.toRecord(),      lamp.toRecord(),
              exposure.toRecord(), whiteBalance.toRecord(), scenes.toRecord()};
    return true;
}

// The marker goes into the first integer field each value holds.
bool CFakeImagePage::getImageEnhanceCfg(CDevImageEnhance *enhance)
{
    calls << QStringLiteral("getImageEnhanceCfg");
    if (enhance && marker != 0)
        enhance->brightness = marker;
    return true;
}

bool CFakeImagePage::getExposureCfg(CDevExposure *exposure)
{
    calls << QStringLiteral("getExposureCfg");
    if (exposure && marker != 0)
        exposure->mode = marker;
    return true;
}

bool CFakeImagePage::getLampCtrlCfg(CDevIllumination *lamp)
{
    calls << QStringLiteral("getLampCtrlCfg");
    if (lamp && marker != 0)
        lamp->type = marker;
    return true;
}

bool CFakeImagePage::getWhiteBalanceCfg(CDevWhiteBalance *whiteBalance)
{
    calls << QStringLiteral("getWhiteBalanceCfg");
    if (whiteBalance && marker != 0)
        whiteBalance->mode = marker;
    return true;
}

void CFakeImagePage::getSceneCfg(CDevSceneBlock *scenes)
{
    calls << QStringLiteral("getSceneCfg");
    if (scenes && marker != 0)
        scenes->current = marker;
}

void CFakeImagePage::setImageCfgEnabled(bool on)
{
    calls << QStringLiteral("setImageCfgEnabled %1").arg(on);
    enabled = on;
}

void CFakeImagePage::setSceneSupported(bool supported)
{
    sceneSupported = supported;
}

void CFakeImagePage::setChannelAccessType(qint64 type)
{
    accessType = type;
}

void CFakeImagePage::setHttpApiFlag(bool flag)
{
    httpApi = flag;
}

void CFakeImagePage::hideDenoise3D()
{
    calls << QStringLiteral("hideDenoise3D");
}

void CFakeImagePage::setCompactLayout()
{
    calls << QStringLiteral("setCompactLayout");
}

void CFakeImagePage::setFullLayout()
{
    calls << QStringLiteral("setFullLayout");
}

void CFakeImagePage::setDevList(const QList<CUIDeviceBean> &devices)
{
    calls << QStringLiteral("setDevList %1").arg(devices.size());
}

bool CFakeImagePage::startRealPlay(const CUIDeviceBean &device)
{
    calls << QStringLiteral("startRealPlay %1").arg(device.m_lChannelId);
    return liveOk;
}

void CFakeImagePage::stopRealPlay()
{
    calls << QStringLiteral("stopRealPlay");
}

// ---- Encoding ------------------------------------------------------------------------------------

bool CFakeCodingPage::initEncodeCfg(qint64 devType, const ORVEX_VIDEO_ENCODE_CAP_S &caps,
                                    const ORVEX_VIDEO_STREAM_CFG_LIST_S &streams,
                                    const ORVEX_VIDEO_CAPTURE_MODE_S &captureMode)
{
    calls << QStringLiteral("initEncodeCfg %1").arg(devType);
    filled = {bytesOf(caps), bytesOf(streams), bytesOf(captureMode)};
    return true;
}

void CFakeCodingPage::getEncodeCfg(ORVEX_VIDEO_STREAM_CFG_LIST_S *streams, qint64 devType)
{
    calls << QStringLiteral("getEncodeCfg %1").arg(devType);
    // The marker goes into the first entry's bit rate, so that the entry count stays as read.
    if (marker != 0)
        std::memcpy(streams->abyData + 4 + 28, &marker, sizeof(marker));
}

void CFakeCodingPage::getCaptureMode(ORVEX_VIDEO_CAPTURE_MODE_S *captureMode, const ORVEX_VIDEO_ENCODE_CAP_S &)
{
    calls << QStringLiteral("getCaptureMode");
    mark(*this, captureMode);
}

void CFakeCodingPage::setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType)
{
    savedBitTypes = {mainType, subType, thirdType};
}

void CFakeCodingPage::setStreamGroupsEnabled(bool on)
{
    enabled = on;
}

// ---- Audio ---------------------------------------------------------------------------------------

bool CFakeAudioPage::initAudioCfg(const ORVEX_AUDIO_CAP_S &caps, const ORVEX_AUDIO_CFG_S &audio)
{
    calls << QStringLiteral("initAudioCfg");
    filled = {bytesOf(caps), bytesOf(audio)};
    return true;
}

void CFakeAudioPage::getAudioCfg(ORVEX_AUDIO_CFG_S *audio)
{
    calls << QStringLiteral("getAudioCfg");
    mark(*this, audio);
}

void CFakeAudioPage::setAudioGroupEnabled(bool on)
{
    enabled = on;
}

// ---- OSD -----------------------------------------------------------------------------------------

CFakeOSDPage::CFakeOSDPage(QWidget *parent)
    : CAdvOSDPage(parent)
{
    connect(this, &CAdvOSDPage::sigEventTypeChange, this, [this](ulong type) { eventTypes << type; });
}

bool CFakeOSDPage::initOSDCfg(qint64 devType, const ORVEX_OSD_CAP_S &caps, const ORVEX_OSD_CONTENT_S &content,
                              const ORVEX_OSD_CONTENT_STYLE_S &style)
{
    calls << QStringLiteral("initOSDCfg %1").arg(devType);
    filled = {bytesOf(caps), bytesOf(content), bytesOf(style)};
    return true;
}

void CFakeOSDPage::getOSDStyleCfg(ORVEX_OSD_CONTENT_STYLE_S *style)
{
    calls << QStringLiteral("getOSDStyleCfg");
    mark(*this, style);
}

void CFakeOSDPage::getOSDContentCfg(ORVEX_OSD_CONTENT_S *content, const QString &name)
{
    calls << QStringLiteral("getOSDContentCfg");
    channelName = name;
    mark(*this, content);
}

void CFakeOSDPage::updateVideoAreas()
{
    calls << QStringLiteral("updateVideoAreas");
}

void CFakeOSDPage::hideAlignment()
{
    calls << QStringLiteral("hideAlignment");
}

void CFakeOSDPage::setOSDEnabled(bool on)
{
    enabled = on;
}

bool CFakeOSDPage::startRealPlay(const CUIDeviceBean &device)
{
    calls << QStringLiteral("startRealPlay %1").arg(device.m_lChannelId);
    return liveOk;
}

void CFakeOSDPage::stopRealPlay()
{
    calls << QStringLiteral("stopRealPlay");
}

// ---- Motion --------------------------------------------------------------------------------------

CFakeMotionPage::CFakeMotionPage(QWidget *parent)
    : CAdvMotionPage(parent)
{
    connect(this, &CAdvMotionPage::sigEventTypeChange, this, [this](ulong type) { eventTypes << type; });
}

bool CFakeMotionPage::initMotionCfg(qint64 devType, const ORVEX_MOTION_TYPE_S &mode,
                                    const ORVEX_MOTION_AREA_LIST_S &areas, const ORVEX_MOTION_GRID_S &grid,
                                    const ORVEX_MOTION_INTERVAL_S &interval, const ORVEX_ARMING_PLAN_S &plan,
                                    const ORVEX_MOTION_LINK_S &link)
{
    calls << QStringLiteral("initMotionCfg %1").arg(devType);
    filled = {bytesOf(mode), bytesOf(areas), bytesOf(grid), bytesOf(interval), bytesOf(plan), bytesOf(link)};
    return true;
}

void CFakeMotionPage::getMotionCfg(ORVEX_MOTION_TYPE_S *mode, ORVEX_MOTION_AREA_LIST_S *areas,
                                   ORVEX_MOTION_GRID_S *grid, ORVEX_MOTION_INTERVAL_S *interval,
                                   ORVEX_ARMING_PLAN_S *plan, ORVEX_MOTION_LINK_S *link)
{
    calls << QStringLiteral("getMotionCfg");
    if (detectionMode >= 0)
        std::memcpy(mode->abyData, &detectionMode, sizeof(detectionMode));
    mark(*this, areas);
    mark(*this, grid);
    mark(*this, interval);
    mark(*this, plan);
    mark(*this, link);
}

void CFakeMotionPage::setMotionCfgEnabled(bool on)
{
    enabled = on;
}

bool CFakeMotionPage::startRealPlay(const CUIDeviceBean &device)
{
    calls << QStringLiteral("startRealPlay %1").arg(device.m_lChannelId);
    return liveOk;
}

// ---- Server --------------------------------------------------------------------------------------

void CFakeServerPage::initServerCfg(const CDevServerCfg &server)
{
    calls << QStringLiteral("initServerCfg");
    filled = {server.toRecord()};
}

bool CFakeServerPage::getServerCfg(CDevServerCfg *server)
{
    calls << QStringLiteral("getServerCfg");
    if (!inputValid)
        return false;
    // The marker goes into the platform type, the first field the settings hold.
    if (server && marker != 0)
        server->platformType = marker;
    return true;
}

void CFakeServerPage::setServerCfgEnabled(bool on)
{
    enabled = on;
}

// ---- Registration --------------------------------------------------------------------------------

QList<AdvPage> allAdvPages()
{
    return {AdvPageImage, AdvPageEncode, AdvPageOSD, AdvPageAudio, AdvPageMotion, AdvPageServer};
}

void registerFakeAdvPages(const QList<AdvPage> &pages)
{
    CAdvPageRegistry *registry = CAdvPageRegistry::instance();
    for (AdvPage page : allAdvPages())
        registry->unregisterPage(page);
    for (AdvPage page : pages) {
        switch (page) {
        case AdvPageImage:
            registry->registerPage<CFakeImagePage>();
            break;
        case AdvPageEncode:
            registry->registerPage<CFakeCodingPage>();
            break;
        case AdvPageOSD:
            registry->registerPage<CFakeOSDPage>();
            break;
        case AdvPageAudio:
            registry->registerPage<CFakeAudioPage>();
            break;
        case AdvPageMotion:
            registry->registerPage<CFakeMotionPage>();
            break;
        case AdvPageServer:
            registry->registerPage<CFakeServerPage>();
            break;
        default:
            break;
        }
    }
}
