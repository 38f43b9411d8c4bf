#pragma once

// Stand-ins for the advanced dialog's pages, for the dialog's tests: each records the calls the dialog
// makes, keeps what it was filled with, writes a marker into the records it is asked to collect, and
// answers its live view and input checks as the test says.

#include "adv/adv_audioPage.h"
#include "adv/adv_codingPage.h"
#include "adv/adv_imagePage.h"
#include "adv/adv_motionPage.h"
#include "adv/adv_osdPage.h"
#include "adv/adv_pageKinds.h"
#include "adv/adv_serverPage.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

// What every fake page shares.
struct CFakePageState
{
    QStringList calls;
    // Collected records get this 32-bit value at their first byte (0: left as they are).
    int32_t marker = 0;
    bool liveOk = true;
    bool enabled = true;
    QList<QByteArray> filled; // the records of the last fill, in argument order
    QList<ulong> eventTypes;  // what the dialog told the page's live view, in order
};

class CFakeImagePage : public CAdvImagePage, public CFakePageState
{
public:
    explicit CFakeImagePage(QWidget *parent = nullptr);
    bool initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance, const CDevIllumination &lamp,
                      const CDevExposure &exposure, const CDevWhiteBalance &whiteBalance,
                      const CDevSceneBlock &scenes) override;
    bool getImageEnhanceCfg(CDevImageEnhance *enhance) override;
    bool getExposureCfg(CDevExposure *exposure) override;
    bool getLampCtrlCfg(CDevIllumination *lamp) override;
    bool getWhiteBalanceCfg(CDevWhiteBalance *whiteBalance) override;
    void getSceneCfg(CDevSceneBlock *scenes) override;
    void setImageCfgEnabled(bool on) override;
    void setSceneSupported(bool supported) override;
    void setChannelAccessType(qint64 accessType) override;
    void setHttpApiFlag(bool httpApi) override;
    void hideDenoise3D() override;
    void setCompactLayout() override;
    void setFullLayout() override;
    void setDevList(const QList<CUIDeviceBean> &devices) override;
    bool startRealPlay(const CUIDeviceBean &device) override;
    void stopRealPlay() override;

    bool sceneSupported = false;
    qint64 accessType = 0;
    bool httpApi = false;
};

class CFakeCodingPage : public CAdvCodingPage, public CFakePageState
{
public:
    using CAdvCodingPage::CAdvCodingPage;
    bool initEncodeCfg(qint64 devType, const CDevEncodeCap &caps, const CDevStreamCfgList &streams,
                       const CDevCaptureMode &captureMode) override;
    void getEncodeCfg(CDevStreamCfgList *streams, qint64 devType) override;
    void getCaptureMode(CDevCaptureMode *captureMode, const CDevEncodeCap &caps) override;
    void setSavedBitTypes(qint64 mainType, qint64 subType, qint64 thirdType) override;
    void setStreamGroupsEnabled(bool on) override;

    QList<qint64> savedBitTypes;
};

class CFakeAudioPage : public CAdvAudioPage, public CFakePageState
{
public:
    using CAdvAudioPage::CAdvAudioPage;
    bool initAudioCfg(const CDevAudioCap &caps, const CDevAudioCfg &audio) override;
    void getAudioCfg(CDevAudioCfg *audio) override;
    void setAudioGroupEnabled(bool on) override;
};

class CFakeOSDPage : public CAdvOSDPage, public CFakePageState
{
public:
    explicit CFakeOSDPage(QWidget *parent = nullptr);
    bool initOSDCfg(qint64 devType, const CDevOsdCap &caps, const CDevOsdContent &content,
                    const CDevOsdStyle &style) override;
    void getOSDStyleCfg(CDevOsdStyle *style) override;
    void getOSDContentCfg(CDevOsdContent *content, const QString &channelName) override;
    QString getPicFilePath() const override { return picturePath; }
    void updateVideoAreas() override;
    void hideAlignment() override;
    void setOSDEnabled(bool on) override;
    bool startRealPlay(const CUIDeviceBean &device) override;
    void stopRealPlay() override;

    QString picturePath;
    QString channelName; // as the last content collect was given it
};

class CFakeMotionPage : public CAdvMotionPage, public CFakePageState
{
public:
    explicit CFakeMotionPage(QWidget *parent = nullptr);
    bool initMotionCfg(qint64 devType, const CDevMotionType &mode, const CDevMotionAreas &areas,
                       const CDevMotionGrid &grid, const CDevMotionInterval &interval, const CDevArmingPlan &plan,
                       const CDevMotionLink &link) override;
    void getMotionCfg(CDevMotionType *mode, CDevMotionAreas *areas, CDevMotionGrid *grid, CDevMotionInterval *interval,
                      CDevArmingPlan *plan, CDevMotionLink *link) override;
    void setMotionCfgEnabled(bool on) override;
    bool startRealPlay(const CUIDeviceBean &device) override;

    // The detection mode the page writes when it collects (-1: left as it is).
    int32_t detectionMode = -1;
};

class CFakeServerPage : public CAdvServerPage, public CFakePageState
{
public:
    using CAdvServerPage::CAdvServerPage;
    void initServerCfg(const CDevServerCfg &server) override;
    bool getServerCfg(CDevServerCfg *server) override;
    void setServerCfgEnabled(bool on) override;

    bool inputValid = true;
};

// Registers the fakes of the given pages with the page registry and unregisters every other page.
void registerFakeAdvPages(const QList<AdvPage> &pages);
// All six pages.
QList<AdvPage> allAdvPages();
