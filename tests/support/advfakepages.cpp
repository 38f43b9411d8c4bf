/*
 * Test pages that record how they are used instead of showing settings. Filling a page logs the
 * call in calls and keeps the received settings as record bytes in filled; collecting from it
 * writes a non-zero marker into one chosen field of a value, so that a test can follow that value
 * through a save. Results such as liveOk and inputValid are set beforehand and decide what the
 * page answers. registerFakeAdvPages puts the chosen pages into the shared registry in place of
 * whatever was registered for them.
 */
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
    // Emitted event types are kept in order of emission. With the page itself as context, the
    // connection ends when the page is destroyed.
    connect(this, &CAdvImagePage::sigEventTypeChange, this, [this](ulong type) { eventTypes << type; });
}

bool CFakeImagePage::initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance,
                                  const CDevIllumination &lamp, const CDevExposure &exposure,
                                  const CDevWhiteBalance &whiteBalance, const CDevSceneBlock &scenes)
{
    calls << QStringLiteral("initImageCfg");
    // The order follows the parameters, so index 0 holds the capabilities and index 5 the scenes.
    // The capabilities already carry their record; the others are turned back into one by
    // toRecord.
    filled = {caps.record,         enhance.toRecord(),      lamp.toRecord(),
              exposure.toRecord(), whiteBalance.toRecord(), scenes.toRecord()};
    return true;
}

// The marker goes into the first integer field each value holds.
bool CFakeImagePage::getImageEnhanceCfg(CDevImageEnhance *enhance)
{
    calls << QStringLiteral("getImageEnhanceCfg");
    // A marker of 0 means "change nothing", so 0 itself cannot be used as a mark. The call is
    // logged and true returned even when nothing is written, as in the three getters that follow.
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
    // The flag is logged as a number, "setImageCfgEnabled 1" or "setImageCfgEnabled 0". The
    // enabling methods of the other pages keep only the latest state and add nothing to calls.
    calls << QStringLiteral("setImageCfgEnabled %1").arg(on);
    enabled = on;
}

// Keeps only the last value and logs nothing, so a test that compares the whole of calls is not
// affected by it; the same holds for the access type and the HTTP flag below.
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
    // Only the number of devices is logged: a list of three gives "setDevList 3", whichever
    // devices they are.
    calls << QStringLiteral("setDevList %1").arg(devices.size());
}

bool CFakeImagePage::startRealPlay(const CUIDeviceBean &device)
{
    // The channel is part of the entry, so channel 2 gives "startRealPlay 2". It is logged before
    // liveOk is returned, so a refused start shows up as well.
    calls << QStringLiteral("startRealPlay %1").arg(device.m_lChannelId);
    return liveOk;
}

void CFakeImagePage::stopRealPlay()
{
    calls << QStringLiteral("stopRealPlay");
}

// ---- Encoding ------------------------------------------------------------------------------------

bool CFakeCodingPage::initEncodeCfg(qint64 devType, const CDevEncodeCap &caps, const CDevStreamCfgList &streams,
                                    const CDevCaptureMode &captureMode)
{
    calls << QStringLiteral("initEncodeCfg %1").arg(devType);
    // Index 0 holds the capabilities, 1 the stream list and 2 the capture mode.
    filled = {caps.record, streams.toRecord(), captureMode.toRecord()};
    return true;
}

void CFakeCodingPage::getEncodeCfg(CDevStreamCfgList *streams, qint64 devType)
{
    calls << QStringLiteral("getEncodeCfg %1").arg(devType);
    // The marker goes into the first entry's bit rate, so that the entry count stays as read.
    if (marker != 0 && !streams->entries.isEmpty())
        streams->entries.first().bitRate = quint32(marker);
}

// The capabilities are left unnamed because the result does not depend on them.
void CFakeCodingPage::getCaptureMode(CDevCaptureMode *captureMode, const CDevEncodeCap &)
{
    calls << QStringLiteral("getCaptureMode");
    // The marker goes into the width, the record's first word.
    if (captureMode && marker != 0)
        captureMode->width = quint32(marker);
}

void CFakeCodingPage::setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType)
{
    // Replaced as a whole at each call, in the order main, sub, third.
    savedBitTypes = {mainType, subType, thirdType};
}

void CFakeCodingPage::setStreamGroupsEnabled(bool on)
{
    enabled = on;
}

// ---- Audio ---------------------------------------------------------------------------------------

bool CFakeAudioPage::initAudioCfg(const CDevAudioCap &caps, const CDevAudioCfg &audio)
{
    calls << QStringLiteral("initAudioCfg");
    // Index 0 holds the capabilities and index 1 the audio settings.
    filled = {caps.record, audio.toRecord()};
    return true;
}

void CFakeAudioPage::getAudioCfg(CDevAudioCfg *audio)
{
    calls << QStringLiteral("getAudioCfg");
    // The marker goes into the input switch, the record's first word.
    if (audio && marker != 0)
        audio->inputOff = marker;
}

void CFakeAudioPage::setAudioGroupEnabled(bool on)
{
    enabled = on;
}

// ---- OSD -----------------------------------------------------------------------------------------

CFakeOSDPage::CFakeOSDPage(QWidget *parent)
    : CAdvOSDPage(parent)
{
    // Records the page's event types as the image page does, in a list of its own.
    connect(this, &CAdvOSDPage::sigEventTypeChange, this, [this](ulong type) { eventTypes << type; });
}

bool CFakeOSDPage::initOSDCfg(qint64 devType, const CDevOsdCap &caps, const CDevOsdContent &content,
                              const CDevOsdStyle &style)
{
    calls << QStringLiteral("initOSDCfg %1").arg(devType);
    // Unlike on the image, encoding and audio pages, the capabilities too go through toRecord
    // here.
    filled = {caps.toRecord(), content.toRecord(), style.toRecord()};
    return true;
}

// The marker goes into the first field of each value, as into the first bytes of a record.
void CFakeOSDPage::getOSDStyleCfg(CDevOsdStyle *style)
{
    calls << QStringLiteral("getOSDStyleCfg");
    if (style && marker != 0)
        style->effect = marker;
}

void CFakeOSDPage::getOSDContentCfg(CDevOsdContent *content, const QString &name)
{
    calls << QStringLiteral("getOSDContentCfg");
    // Stored ahead of the marker check, so the name passed in is known even when the marker is 0
    // or content is null.
    channelName = name;
    if (content && marker != 0)
        content->areaCount = marker;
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
    // Logged in the same form as on the image page, so a test can look for the same text on
    // either.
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

bool CFakeMotionPage::initMotionCfg(qint64 devType, const CDevMotionType &mode, const CDevMotionAreas &areas,
                                    const CDevMotionGrid &grid, const CDevMotionInterval &interval,
                                    const CDevArmingPlan &plan, const CDevMotionLink &link)
{
    calls << QStringLiteral("initMotionCfg %1").arg(devType);
    // The order is that of the parameters: mode at index 0, the arming plan at 4 and the link at
    // 5.
    filled = {mode.toRecord(),     areas.toRecord(), grid.toRecord(),
              interval.toRecord(), plan.toRecord(),  link.toRecord()};
    return true;
}

void CFakeMotionPage::getMotionCfg(CDevMotionType *mode, CDevMotionAreas *areas, CDevMotionGrid *grid,
                                   CDevMotionInterval *interval, CDevArmingPlan *plan, CDevMotionLink *link)
{
    calls << QStringLiteral("getMotionCfg");
    // The mode has a value of its own instead of the marker. Any detectionMode from 0 up is
    // written, 0 included, and a negative one leaves the mode as read. This stands before the
    // marker check: with detectionMode 1 and marker 0, the mode is the only thing that changes.
    if (mode && detectionMode >= 0)
        mode->mode = detectionMode;
    if (marker == 0)
        return;
    // Each pointer is checked separately, so a caller may pass null for the parts it does not want
    // and still get the others marked.
    if (areas)
        areas->count = marker;
    if (grid)
        grid->enabled = marker;
    if (interval)
        interval->suppressSeconds = quint32(marker);
    if (plan)
        plan->flag = marker;
    if (link)
        link->buzzer = marker;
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
    // Plays a page whose input is refused: the call is already logged, but the settings stay
    // untouched and false is returned, whatever the marker.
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
    // registerFakeAdvPages clears exactly these pages, so a page type left out here would keep its
    // earlier registration.
    return {AdvPageImage, AdvPageEncode, AdvPageOSD, AdvPageAudio, AdvPageMotion, AdvPageServer};
}

// The registry is one shared instance and outlives a single test, so all six pages are removed
// first. Afterwards only the pages asked for are registered: a list of OSD and audio leaves the
// other four without a page, and an empty list leaves all six without one.
void registerFakeAdvPages(const QList<AdvPage> &pages)
{
    CAdvPageRegistry *registry = CAdvPageRegistry::instance();
    for (AdvPage page : allAdvPages())
        registry->unregisterPage(page);
    for (AdvPage page : pages) {
        // registerPage takes the class as a template argument, fixed at compile time, while the
        // page is known only at run time; the switch joins the two. A new fake page needs a case
        // here as well as an entry in allAdvPages, since other values are passed over silently.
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
