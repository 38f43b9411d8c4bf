#pragma once

// The image page of the advanced dialog: a channel's picture enhancement, exposure, smart
// illumination, white balance and scenes beside its live view. The dialog fills it from the records it
// read (initImageCfg) and collects a group's record each time the page raises that group's change
// signal; every change is applied at once. While it waits for a fill the page makes the scene table's
// rows for it ahead. The option lists and mode rules live in adv_imageOptions, the scene records in
// adv_imageScenes, the scene table's cells in adv_imageSceneCells.

#include "adv/adv_imagePage.h"
#include "adv/adv_stagedPage.h"

#include <QList>
#include <QString>

class CIdleSteps;
class CQTableRowData;
class QButtonGroup;
class QComboBox;
class QKeyEvent;
class QRegExpValidator;
class QTimer;

namespace Ui {
class CAdvImageWgt;
}

class CAdvImageWgt : public CAdvImagePage, public CAdvStagedPage
{
    Q_OBJECT
public:
    explicit CAdvImageWgt(QWidget *parent = nullptr, AdvPageBuild build = AdvPageBuild::Whole);
    ~CAdvImageWgt() override;

    // Makes the dialog offer this page.
    static void registerPage();

    bool initImageCfg(const CDevImageCaps &caps, const CDevImageEnhance &enhance, const CDevIllumination &lamp,
                      const CDevExposure &exposure, const CDevWhiteBalance &whiteBalance,
                      const CDevSceneBlock &scenes) override;
    bool getImageEnhanceCfg(CDevImageEnhance *enhance) override;
    bool getExposureCfg(CDevExposure *exposure) override;
    bool getLampCtrlCfg(CDevIllumination *lamp) override;
    bool getWhiteBalanceCfg(CDevWhiteBalance *whiteBalance) override;
    void getSceneCfg(CDevSceneBlock *scenes) override;
    CDevShownFields enhanceShownFields(const QByteArray &saved) const override;
    CDevShownFields exposureShownFields(const QByteArray &saved) const override;
    CDevShownFields lampShownFields(const QByteArray &saved) const override;
    CDevShownFields whiteBalanceShownFields(const QByteArray &saved) const override;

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
    void initSceneCfg(const CDevImageCaps &caps);
    void initSceneTable();
    bool checkSceneRow(int row);
    void resetSceneSwitch();
    // The English name of a template value; out is left as it was for any other value.
    static void sceneTypeName(QString &out, uint value);

    // Rules the fill and the change handlers apply.
    void initImageOptions(const CDevImageCaps &caps, const CDevIllumination &lamp);
    void updateShutterControls();
    void updateGainControls();
    void updateSlowShutterEnabled();
    void updateWDRLevelEnabled();
    void updateDayNightEnabled();
    void updateIrControlModes(const CDevImageCaps &caps);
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
    int stepCount() const override;
    void makeStep(int step) override;

private:
    // The form's last step: texts, fonts, ranges, lists and connections over the whole form.
    void completeForm();
    // What runs once the stream opened off the window thread answers.
    // The control connections that slotConnectAll makes and slotDisConnectAll removes.
    void setControlConnections(bool on);
    // Shows a modal message with the page as parent; answers 1 for the first button.
    int showMessage(int kind, const QString &title, const QString &text);
    // An edit's text changed since it was last accepted: remembers it and answers true.
    bool acceptEditText(class CVXLineEdit *edit, QString &lastAccepted);
    void initImageEnhanceCfg(const CDevImageEnhance &enhance);
    void initLampCtrlCfg(const CDevIllumination &lamp);
    void initExposureCfg(const CDevExposure &exposure);
    void initWhiteBalanceCfg(const CDevWhiteBalance &whiteBalance);
    void setImageGroupsEnabled(bool enabled);
    void setRowDefault(int row, bool isDefault);
    // The rows the table shows, or those and the rows made ahead, deleted with their cells.
    void dropShownSceneRows();
    void deleteSceneRows();
    // The scene rows are costly to make (each cell has a style sheet of its own, polished on its own), so
    // the page makes the five rows of its next fill ahead, one a quiet window turn, while the device is read.
    // A fill takes them, makes at once any not made yet, and the page starts on those of the fill after.
    CQTableRowData *makeSceneRow(int n);
    // Makes the first scene row not made ahead yet; false once none is left.
    bool makeSceneRowAhead();
    void takeSceneRowsAhead();
    // The table's columns, with or without the elevation column.
    void setSceneColumns(bool elevation);
    void placeSceneRow(int n);
    // Gives the row's cells and what they hold the scene table's font, those that lack it.
    void giveSceneRowTableFont(CQTableRowData *row);
    int exposureMode() const;
    // Whether the page shows the control (or would, once it is on screen).
    bool shows(const QWidget *control) const;
    // Whether the page shows the combo with one of its items chosen: a value in no list is shown as none.
    bool showsChoice(const QComboBox *combo) const;
    // The slow shutter switch and the slowest shutter are the channel's own (the collect writes them).
    bool ownsSlowShutter() const;

    Ui::CAdvImageWgt *m_pUi = nullptr;
    QRegExpValidator *m_pNumValidator = nullptr;
    qint64 m_lAccessType = 0;
    bool m_bHttpApi = false;
    CDevImageCaps m_caps;
    CDevSceneBlock m_sceneBlock;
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
    CQTableRowData *m_rowsAhead[5] = {};
    CIdleSteps *m_pRowsAhead = nullptr;
    QButtonGroup *m_pSceneBtnGroup = nullptr;
};
