#pragma once

// The image page of the advanced dialog: a channel's picture enhancement, exposure, smart
// illumination, white balance and scenes beside its live view. The dialog fills it from the records it
// read (initImageCfg) and collects a group's record each time the page raises that group's change
// signal; every change is applied at once. The option lists and mode rules live in adv_imageOptions,
// the scene records in adv_imageScenes, the scene table's cells in adv_imageSceneCells.

#include "adv/adv_imagePage.h"

#include <QList>
#include <QString>

class CQTableRowData;
class QButtonGroup;
class QKeyEvent;
class QRegExpValidator;
class QTimer;

namespace Ui {
class CAdvImageWgt;
}

class CAdvImageWgt : public CAdvImagePage
{
    Q_OBJECT
public:
    explicit CAdvImageWgt(QWidget *parent = nullptr);
    ~CAdvImageWgt() override;

    // Makes the dialog offer this page.
    static void registerPage();

    bool initImageCfg(const tagORVEXImageCapabilities &caps, const ORVEX_IMAGE_ENHANCE_S &enhance,
                      const ORVEX_SMART_ILLUMINATION_S &lamp, const ORVEX_EXPOSURE_S &exposure,
                      const ORVEX_WHITE_BALANCE_S &whiteBalance, const stSceneCfgBlock &scenes) override;
    bool getImageEnhanceCfg(ORVEX_IMAGE_ENHANCE_S *enhance) override;
    bool getExposureCfg(ORVEX_EXPOSURE_S *exposure) override;
    bool getLampCtrlCfg(ORVEX_SMART_ILLUMINATION_S *lamp) override;
    bool getWhiteBalanceCfg(ORVEX_WHITE_BALANCE_S *whiteBalance) override;
    void getSceneCfg(stSceneCfgBlock *scenes) override;

    void setImageCfgEnabled(bool enabled) override;
    void setSceneSupported(bool supported) override;
    void setChannelAccessType(qint64 accessType) override;
    void setHttpApiFlag(bool httpApi) override;
    void hideDenoise3D() override;
    void setCompactLayout() override;
    void setFullLayout() override;
    void setDevList(const QList<CUIDeviceBean> &devices) override;

    bool startRealPlay(const CUIDeviceBean &device) override;
    void startRealPlay(const CUIDeviceBean &device, std::function<void(bool)> done) override;
    void stopRealPlay() override;
    // As stopRealPlay, answering whether the live view stopped (or nothing played).
    bool stopLiveView();

    // Scenes.
    void initSceneCfg(tagORVEXImageCapabilities caps);
    void initSceneTable();
    bool checkSceneRow(int row);
    void resetSceneSwitch();
    // The English name of a template value; out is left as it was for any other value.
    static void sceneTypeName(QString &out, uint value);

    // Rules the fill and the change handlers apply.
    void initImageOptions(tagORVEXImageCapabilities caps, ORVEX_SMART_ILLUMINATION_S lamp);
    void updateShutterControls();
    void updateGainControls();
    void updateSlowShutterEnabled();
    void updateWDRLevelEnabled();
    void updateDayNightEnabled();
    void updateIrControlModes(tagORVEXImageCapabilities caps);
    void updateIrLevelFrames();

    // The scene row objects (for the table's owners and tests).
    CQTableRowData *sceneRow(int row) const;
    int chosenDefaultRow() const { return m_nDefaultRow; }

public slots:
    void onBrightnesChanged();
    void onContrastChanged();
    void onSaturationChanged();
    void onSharpChanged();
    void onDenoise2DChanged();
    void onDenoise3DChanged();
    void onMirrorChanged();
    void onSaveMirrorTimer();
    void onExposureChanged();
    void onGainFinished();
    void onMinGainFinishied();
    void onMaxGainFinished();
    void onSwitchTimeFinishied();
    void onSlowShutterChanged();
    void onCompensationChanged();
    void onWDRLevelChanged();
    void onWDRchanged();
    void onDayNightchanged();
    void onLampCtrlchanged();
    void onLightingTypeChanged();
    void onNearIrFinished();
    void onMidIrFinished();
    void onFarIrFinishied();
    void onWhiteBalancedChanged();
    void onRedOffsetChanged();
    void onBlueOffsetChanged();
    bool CheckShutterValue();
    bool CheckGainValue();
    void exposureGroupSlot(bool open);
    void smartIPGroupSlot(bool open);
    void whiteGroupSlot(bool open);
    void scenceGroupSlot(bool open);
    void slotConnectAll();
    void slotDisConnectAll();
    void onShowTip(const QString &text);
    void sceneModeSlot(int index);
    void onTableHeaderClicked(int section);
    void onSelectRow(int row);
    void onSwitchCbxClicked(bool checked);
    void onIlluBtnClicked();
    void onElevBtnClicked();
    void onSceneChanged(int index);
    void onOperatBtnClicked(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What runs once the stream opened off the window thread answers.
    // The control connections that slotConnectAll makes and slotDisConnectAll removes.
    void setControlConnections(bool on);
    // Shows a modal message with the page as parent; answers 1 for the first button.
    int showMessage(int kind, const QString &title, const QString &text);
    // An edit's text changed since it was last accepted: remembers it and answers true.
    bool acceptEditText(class CVXLineEdit *edit, QString &lastAccepted);
    void initImageEnhanceCfg(const ORVEX_IMAGE_ENHANCE_S &enhance);
    void initLampCtrlCfg(const ORVEX_SMART_ILLUMINATION_S &lamp);
    void initExposureCfg(const ORVEX_EXPOSURE_S &exposure);
    void initWhiteBalanceCfg(const ORVEX_WHITE_BALANCE_S &whiteBalance);
    void setImageGroupsEnabled(bool enabled);
    void setRowDefault(int row, bool isDefault);
    void deleteSceneRows();
    int exposureMode() const;

    Ui::CAdvImageWgt *m_pUi = nullptr;
    QRegExpValidator *m_pNumValidator = nullptr;
    qint64 m_lAccessType = 0;
    bool m_bHttpApi = false;
    tagORVEXImageCapabilities m_caps{};
    stSceneCfgBlock m_sceneBlock{};
    QTimer *m_pMirrorTimer = nullptr;
    QString m_strGain;
    QString m_strMaxGain;
    QString m_strMinGain;
    QString m_strSwitchTime;
    QString m_strNearLevel;
    QString m_strMidLevel;
    QString m_strFarLevel;

    // Scene state.
    QList<CUIDeviceBean> m_devList;
    bool m_bSceneSupported = false;
    bool m_bIlluSupported = false;
    bool m_bElevSupported = false;
    int m_nSceneMode = 0;
    int m_nDefaultRow = -1;
    int m_nAcceptedTemplate = -1;
    CQTableRowData *m_rows[5] = {};
    QButtonGroup *m_pSceneBtnGroup = nullptr;
};
