#pragma once

// The advanced configuration dialog: the image, encoding, audio and intelligent-server settings of one
// device, or of one channel of a recorder or display device, applied to every device of the batch that
// the device-configuration page has selected, and copied to other channels. It hosts the pages that
// are registered (CAdvPageRegistry), reads the device's settings into its own records when a page is
// first shown, and hands every change to the configuration engine as owned copies of those records,
// so that the dialog may close while jobs still wait. The page creates it when the batch's first
// device has logged in, wires it to its engine (connectEngine) and to itself, and re-emits the last
// save for every further device (saveBeanCfgByInfo).

#include "adv/adv_pageKinds.h"
#include "adv/adv_records.h"
#include "adv/adv_settingsReader.h"
#include "device/dev_channelBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_shownFields.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class CAdvAudioPage;
class CAdvCodingPage;
class CAdvImagePage;
class CAdvMotionPage;
class CAdvOSDPage;
class CAdvReadSteps;
class CAdvServerPage;
class CCfgCenterThread;
class CChannelListDlg;
class CNextActionWatch;
class DialogTitle;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class WaitWidget;

class CAdvCfgDlg : public QDialog
{
    Q_OBJECT
public:
    // Menu layouts, chosen by initAdvCfg from the device type and channel count.
    enum MenuLayout
    {
        LayoutRecorder = 0,      // types 101 to 103: Image, Encoding; channel selector
        LayoutSingleChannel = 1, // other types, one channel: Image, Encoding, Audio, Intelligent Server
        LayoutMultiChannel = 2,  // other types, several channels: the same, with the channel selector
        LayoutDisplaySingle = 3, // type 301, at most one channel: Image, Encoding, Audio
        LayoutDisplayMulti = 4,  // type 301, several channels: the same, with the channel selector
        LayoutNone = 255,
    };
    // What the last image save carried (m_lImageSaveType).
    enum ImageSaveType
    {
        ImageSaveEnhance = 0,
        ImageSaveExposure = 1,
        ImageSaveLamp = 2,
        ImageSaveWhiteBalance = 3,
        ImageSaveRestore = 4,
        ImageSaveCopy = 5,
    };
    // What the last OSD save carried (m_lOSDSaveType).
    enum OSDSaveType
    {
        OSDSaveContent = 0,
        OSDSaveStyle = 1,
        OSDSaveBoth = 2,
        OSDSaveCopy = 3,
    };
    // Encoding and motion saves (m_lEncodeType, m_lMotionSaveType): the page's own, or a copy.
    enum PageSaveType
    {
        PageSaveOwn = 0,
        PageSaveCopy = 1,
    };
    // The parameter groups a copy to channels sends, by the id the picker gives them.
    enum CopyParam : quint32
    {
        CopyEnhance = 0,
        CopyExposure = 1,
        CopyLamp = 2,
        CopyWhiteBalance = 3,
        CopyMainStream = 4,
        CopySubStream = 5,
        CopyOSDStyle = 6,
        CopyMotionArea = 7,
        CopyArmingPlan = 8,
    };

    explicit CAdvCfgDlg(QWidget *parent = nullptr);
    ~CAdvCfgDlg() override;

    // Hides the dialog and deletes it a page a turn (deleteInTurns), for a dialog that has done its work:
    // its reads and live-view starts are dropped, and nothing may call it after. The caller drops its
    // own connections to it first.
    void discard();

    // Connects the dialog's jobs to the engine's slots and the engine's results to the dialog (queued:
    // the engine runs in its own thread). The page makes its own connections besides.
    void connectEngine(CCfgCenterThread *engine);

    // The page's whole batch: the devices that a save or copy will reach.
    void SetCfgDevTotalNum(QList<CUIDeviceBean> &devices);
    void setTitle(const QString &title);
    // Prepares the dialog for the first device of the list, with the device's type, channels and image
    // settings read off the window thread: returns at once and calls done with the answer once the
    // dialog is prepared (never after it is gone); false when no channel can be offered. Meanwhile
    // sigOpenProgress says what is being read; discard() ends the reading where it stands.
    void initAdvCfg(QList<CUIDeviceBean> devices, std::function<void(bool)> done);
    // The descriptor of the last save: index -1 and its kind.
    stAdvCfgType getCfgType() const { return m_stCfgType; }
    bool isCopyMode() const { return m_bCopyMode; }
    // While the page hands a round's further devices their save, a new save or copy is refused: no
    // device may receive another round's record.
    void setSaveInProgress(bool busy) { m_bSaveInProgress = busy; }
    bool isSaveInProgress() const { return m_bSaveInProgress || m_bCopyRunning; }
    void setCopyMode(bool copyMode) { m_bCopyMode = copyMode; }
    // Re-emits the save the descriptor names for one more device of the batch, with the records and
    // channel the save fixed when it was made; a device the save cannot reach is answered at once with
    // sigFinishedResult and false.
    void saveBeanCfgByInfo(const stAdvCfgType *saved, CUIDeviceBean &device);

    int menuLayout() const { return m_iMenuLayout; }
    const QList<CChannelBean> &channelList() const { return m_lstChannels; }
    const QList<CUIDeviceBean> &deviceList() const { return m_lstDevList; }
    const stAdvRecords &records() const { return *m_pRecords; }
    // The pages, made first where not made yet (see makeNextPage).
    CAdvImagePage *imagePage();
    CAdvCodingPage *codingPage();
    CAdvOSDPage *osdPage();
    CAdvAudioPage *audioPage();
    CAdvMotionPage *motionPage();
    CAdvServerPage *serverPage();
    CChannelListDlg *channelPicker() const { return m_pChannelListDlg; }
    // The page on show (AdvPage), whether or not it is registered.
    int currentPage() const { return m_nCurPage; }
    bool isPageLoaded(AdvPage page) const;
    // True while the opening's or a page's records are being read off the window thread, or a page's
    // live view is being opened.
    bool isPageLoading() const { return m_bOpening || !m_pageLoads.isEmpty() || m_bLiveStarting; }
    bool isSceneSupported() const { return m_bSceneSupported; }

    // Clears the loaded flags and loads the page on show again; always true.
    bool reloadCurrentPage();

    // The copy to channels: the channels offered, and the three arguments of one device's copy job.
    static QList<CChannelBean> getCopyableChannels(const QList<CChannelBean> &channels);
    static QList<CChannelBean> filterChannelsByApiFlag(const QList<CChannelBean> &channels, bool httpApi);
    // With shown given, the fields the image page shows of each image group copied go into it.
    QMap<quint32, QByteArray> buildCopyParamMap(const QList<quint32> &params,
                                                QMap<quint32, CDevShownFields> *shown = nullptr);
    QList<CUIDeviceBean> buildCopyTargets(CUIDeviceBean device, const QList<quint32> &channelIds) const;
    // The image capabilities of the HTTP-API targets by channel (zeros where the read failed) and
    // whether any read failed. It calls the device: the dialog runs it in a job.
    struct CopyCaps
    {
        QMap<quint32, QByteArray> caps;
        bool bFailed = false;
    };
    static CopyCaps readCopyCaps(const QList<CUIDeviceBean> &targets);

signals:
    // Jobs for the engine; every record is an owned copy of the dialog's record.
    void sigSetImageCfg(quint32 ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean,
                        const QByteArray &abyCapabilities);
    void sigSetEncodeCfg(const QByteArray &abyEncode, CUIDeviceBean &oBean);
    void sigSetEncodeAndMode(const QByteArray &abyConfigMode, const QByteArray &abyConfigEncode, CUIDeviceBean &oBean);
    void sigSetOSDCfg(quint32 ulKind, const QByteArray &abyRecord, CUIDeviceBean &oBean);
    void sigSetOSDCopyCfg(const QByteArray &abyContent, const QByteArray &abyStyle, CUIDeviceBean &oBean);
    void sigSetOSDPicCfg(QString strPath, CUIDeviceBean &oBean);
    void sigSetAudioCfg(const QByteArray &abyAudio, CUIDeviceBean &oBean);
    void sigSetNVRMotionCfg(const QByteArray &abyGrid, const QByteArray &abyWeekPlan, const QByteArray &abyLinkage,
                            CUIDeviceBean &oBean);
    void sigSetIPCMotionCfg(const QByteArray &abyMode, const QByteArray &abyArea, const QByteArray &abyGrid,
                            const QByteArray &abyInterval, const QByteArray &abyWeekPlan, CUIDeviceBean &oBean);
    void sigSetSceneCfg(const QByteArray &abyScene, CUIDeviceBean &oBean);
    void sigSetServerCfg(const QByteArray &abyServer, CUIDeviceBean &oBean);
    // A further device of a batch: the saved record with the fields the page showed, for the engine to
    // write over the device's own record.
    void sigSetServerCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetEncodeCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // The capture mode followed by the stream list.
    void sigSetEncodeAndModeShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetAudioCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetOSDCfgShown(quint32 ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean);
    // The contents record followed by the style record.
    void sigSetOSDCopyShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetImageCfgShown(quint32 ulKind, const CDevShownFields &oShown, CUIDeviceBean &oBean,
                             const QByteArray &abyCapabilities);
    // A recorder's grid, schedule and trigger actions; a camera's areas, grid, mode, alarm timing and
    // schedule: each one after the other.
    void sigSetNVRMotionCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetIPCMotionCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetSceneCfgShown(const CDevShownFields &oShown, CUIDeviceBean &oBean);
    void sigSetCaptureMode(const QByteArray &abyMode, CUIDeviceBean &oBean);
    // The settings groups, the targets' image capabilities, and the fields of each image group that the
    // page shows (the rest of a target's record stays its own).
    void sigChnCopyCfg(QList<CUIDeviceBean> &oList, const QMap<quint32, QByteArray> &mapSettings,
                       const QMap<quint32, QByteArray> &mapCaps, const QMap<quint32, CDevShownFields> &mapShown);
    void sigMotionMode(const QByteArray &abyMode);
    void sigCfgChnTotalNum(int nTotal);
    // To the page: a save or copy waits for the batch's further devices; the dialog has closed.
    void sigStartBatchCfg();
    void sigCloseWindow();
    // A device of the batch that the save cannot reach, answered by the dialog itself (status set).
    void sigFinishedResult(CUIDeviceBean &oBean, bool bResult);
    // While initAdvCfg prepares the dialog: what it reads now ("Reading settings: 3 of 12").
    void sigOpenProgress(const QString &strText);

public slots:
    // Result line and busy overlay.
    void hideWaitDlg();
    void hideWaitDlg(bool bResult);
    void hideWaitDlg(bool bResult, int nSucceeded, int nFailed);
    void onCfgResult(QString strText, quint32 ulKind);
    void onResetCfgResultTimer();
    void slotExportEndDlg(QString strText, quint32 ulKind);
    void slotshowWaitDlg();
    void slotImportEndDlg(QString strText, quint32 ulKind);
    void slotImportEndDlg(QString strText, quint32 ulKind, const CDevOsdStyle &oStyle, const CDevOsdContent &oContent);
    // Engine results.
    void OSDResult(quint32 ulKind, bool bResult);
    void slotCodingTypeChange(bool bResult);
    void slotCaptureChangedResult(bool bResult);
    void slotCopyParametersResult(quint32 ulSucceeded, quint32 ulFailed);
    // A device of a copy batch that did not log in: all its target channels count as failed.
    void slotCopyDeviceFailed(const CUIDeviceBean &oBean);

    // Menu and channel selector.
    void on_oImageBtn_clicked();
    void on_oEncodeBtn_clicked();
    void on_oOSDBtn_clicked();
    void on_oAudioBtn_clicked();
    void slotMotionBtnClicked();
    void slotServerBtnClicked();
    void onChannelCmbChanged();
    // Buttons of the bottom bar and the copy.
    void on_oSaveBtn_clicked();
    void on_oRedefaultBtn_clicked();
    void on_oGetParBtn_clicked();
    void on_oCopyBtn_clicked();
    void onCloseDialog();
    // Changes the pages apply at once.
    void onImageCfgChanged();
    void onExposCfgChanged();
    void onLampCtrlCfgChanged();
    void onWhiteBalancedCfgChanged();
    void onSceneCfgChanged();
    void onOSDStyleChanged();
    void onOSDInfoChanged();
    void onUploadPicFile();
    void slotSavedCaptureMode();
    void slotFullScreen();
    void slotNormalScreen();

protected:
    // Each opening is centred over the window that asked (a large dialog kept on that window's screen).
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void retranslateUi();
    // A new dialog makes its pages one per window turn, the image page first (a page takes up to tens of
    // milliseconds, all six a tenth of a second): they are made while the opening reads the device. A
    // page that makes its form in steps (CAdvStagedPage) takes a turn a step, and joins the stack once
    // whole. ensurePages() makes the rest at once wherever pages are needed: the opening's fill and the
    // pages' accessors.
    void makeNextPage();
    void ensurePages();
    bool pagesLeftToMake() const;
    // Makes the next step: the next page of the order, or the next step of the page being made in steps.
    // Returns the page when it is whole and in the stack after this step; else null (also when none is
    // left or its kind is not registered).
    QWidget *makePage();
    // Puts a made page in the stack and connects it.
    void attachPage(AdvPage kind, QWidget *page);
    // Shows the menu buttons that the layout offers and whose page is registered.
    void applyMenuButtons();
    bool layoutOffers(AdvPage page) const;
    void updateChannelFrame(int page);
    // Switches to the page (the stack shows it when it is registered) and checks its button.
    void showPage(AdvPage page);
    // Shows the page overlay while the shown page's records are read, hides it otherwise.
    void showPageWait();
    bool iniChannelCmb();
    // Each starts its page's live view off the window thread where the page can and, once it plays,
    // fills the page from the dialog's records; then runs after.
    void showImageCfg(std::function<void()> then);
    void showOSDCfg(std::function<void()> then);
    void showMotionCfg(std::function<void()> then);
    // The image page filled after its live view answered; false when it did not start or nothing loaded.
    bool fillImagePage(bool played);
    // Tells isPageLoading that a live view is being opened until the callback it returns wraps `then`
    // has run; a later start takes over.
    std::function<void(bool)> trackLiveStart(std::function<void(bool)> then);
    // The source channel of a copy: the selector's entry, else the device's channel.
    qint64 sourceChannelId() const;
    // Runs one of the reader's page loads as a job off the window thread, on a copy of the records, under
    // the overlay. Once it ends,
    // take copies that page's records into the dialog's, the messages are shown and done(loaded) runs.
    // A page whose read runs starts no second one; a reload forgets the reads running.
    using RecordTake = void (*)(stAdvRecords &to, const stAdvRecords &from);
    // What the opening reads: the device with its type, channel count and the channel it starts on, the
    // channels offered, the image records (read only when a channel can be offered) and the messages.
    struct OpenRead
    {
        CUIDeviceBean device;
        QList<CChannelBean> channels;
        bool imageLoaded = false;
        bool sceneSupported = false;
        std::shared_ptr<const stAdvRecords> records;
        QList<CAdvSettingsReader::Notice> notices;
    };
    // Keeps the devices and shows the image page; false for an empty list.
    bool beginOpen(const QList<CUIDeviceBean> &devices);
    // The opening's device calls, on whichever thread runs them; they touch only their arguments, and
    // count each read on steps, which may stop them.
    static OpenRead readForOpen(CUIDeviceBean device, const std::shared_ptr<stAdvRecords> &records,
                                CAdvReadSteps &steps);
    // Lays the dialog out for what was read, up to its live view; false when no channel can be offered.
    bool applyOpenRead(const OpenRead &read);
    // The opening's last step, after the live view: without an image page, the first page offered.
    void finishOpen();
    void loadPage(AdvPage page, bool (CAdvSettingsReader::*read)(const CUIDeviceBean &), RecordTake take,
                  std::function<void(bool)> done);
    void forgetPageLoads();
    // Reads the image records again as a job and fills the image page; done(loaded) runs in between.
    void reloadImage(std::function<void(bool)> done);
    // The records each page is filled from, taken from a read's copy.
    static void takeImageRecords(stAdvRecords &to, const stAdvRecords &from);
    // After the OSD page's read: the channel name edit and Copy To follow whether it loaded.
    void showOSDButtons();
    // After a page's read: Save (and, for a configurable recorder channel, Copy To but on the server
    // page) shows whether it loaded, when the page is still on show.
    void showLoadedButtons(AdvPage page, bool loaded);
    void showMessage(int kind, const QString &text);
    void showWaitDlg();
    // An image part's record (ImageSaveType 0 to 3) as sent; collected from the image page; and sent
    // for the dialog's device.
    static QByteArray imagePartRecord(const stAdvRecords &records, qint64 part);
    // The fields of that record which the image page sets (parts 0-3).
    static CDevShownFields imagePartShown(const stAdvRecords &records, qint64 part);
    // The fields of the part's record as collected which the image page shows as it stands.
    CDevShownFields imagePartShownOnPage(qint64 part) const;
    // The OSD contents record, the style record, and both one after the other, with the fields the OSD
    // page sets marked.
    // The stream list (after the capture mode, which the page sets whole), with the fields the encoding
    // page sets marked.
    static CDevShownFields streamsShown(const stAdvRecords &records, qint64 devType);
    static CDevShownFields modeAndStreamsShown(const stAdvRecords &records, qint64 devType);
    static CDevShownFields osdContentShown(const stAdvRecords &records);
    static CDevShownFields osdStyleShown(const stAdvRecords &records);
    static CDevShownFields osdBothShown(const stAdvRecords &records);
    // The motion records a recorder's save writes (grid, schedule, trigger actions) and those a camera's
    // writes (areas, grid, mode, alarm timing, schedule), one after the other, with the fields the motion
    // page shows for the device type marked: a tab not shown marks nothing, and of the areas and the grid
    // only the one the camera's mode shows.
    static CDevShownFields recorderMotionShown(const stAdvRecords &records, qint64 devType, bool planShown,
                                               bool linkShown);
    static CDevShownFields cameraMotionShown(const stAdvRecords &records, qint64 devType, bool planShown);
    // The scene block with the fields the image page's scene section writes marked.
    static CDevShownFields scenesShown(const stAdvRecords &records);
    void collectImagePart(qint64 part);
    void sendImagePart(ImageSaveType part);
    // Stores the kind of a save, fixes the round's records and asks the page to start the batch.
    void startBatch(enAdvMenuType kind);
    void fixRound();
    // True (the user told so) when a round is still being handed on; a refused image change shows
    // the values in force again.
    bool refuseWhileSaving();
    // After a refused image or scene change: the image page shows what the device holds.
    void showRefusedImage();
    // Answers a device the batch cannot reach at once, so that the batch still ends.
    void refuseDevice(CUIDeviceBean &device, qint64 status);
    // The copy job of one device of the batch; a motion copy sends the motion mode with it. The
    // targets' image capabilities are read off the window thread first, where any target needs them.
    void emitCopyJob(CUIDeviceBean &device, bool withMotionMode);
    // Counts a copy's results and shows the completion line when every channel has reported.
    void checkCopyCompleted();
    // Whether the first device is a recorder whose selected channel the dialog fully configures.
    bool isConfigurableRecorderChannel() const;
    CUIDeviceBean &firstDevice() { return m_lstDevList.first(); }

    // Form.
    DialogTitle *m_pTitleWgt = nullptr;
    QFrame *m_pAdvFun = nullptr;
    QFrame *m_pAdvFrame = nullptr;
    QPushButton *m_pImageBtn = nullptr;
    QPushButton *m_pEncodeBtn = nullptr;
    QPushButton *m_pOSDBtn = nullptr;
    QPushButton *m_pAudioBtn = nullptr;
    QPushButton *m_pMotionBtn = nullptr;
    QPushButton *m_pServerBtn = nullptr;
    QFrame *m_pChannelFrame = nullptr;
    QFrame *m_pIDFrame = nullptr;
    QLabel *m_pIDLbl = nullptr;
    QComboBox *m_pIDCmb = nullptr;
    QFrame *m_pNameFrame = nullptr;
    QLabel *m_pNameLbl = nullptr;
    QLineEdit *m_pNameEdt = nullptr;
    QStackedWidget *m_pFunctionWgt = nullptr;
    QPushButton *m_pCopyBtn = nullptr;
    QFrame *m_pReportFrame = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pMsgLbl = nullptr;
    QPushButton *m_pGetParBtn = nullptr;
    QPushButton *m_pRedefaultBtn = nullptr;
    QPushButton *m_pSaveBtn = nullptr;

    WaitWidget *m_pWaitWgt = nullptr;
    // The pages made so far, in the order of kPageOrder; the kinds registered when the dialog was made.
    int m_nPagesMade = 0;
    bool m_offered[AdvPageCount] = {};
    // The page whose form is being made in steps, not in the stack yet, and its kind.
    QWidget *m_pPageInSteps = nullptr;
    AdvPage m_pageInSteps = AdvPageImage;
    // Over the shown page while its records are read: the menu, the other pages and Close stay usable.
    WaitWidget *m_pPageWaitWgt = nullptr;
    CAdvOSDPage *m_pOSDWgt = nullptr;
    CAdvImagePage *m_pImageWgt = nullptr;
    CAdvAudioPage *m_pAudioWgt = nullptr;
    CAdvCodingPage *m_pCodingWgt = nullptr;
    CAdvMotionPage *m_pMotionWgt = nullptr;
    CAdvServerPage *m_pServerWgt = nullptr;
    CChannelListDlg *m_pChannelListDlg = nullptr;
    int CfgDevTotalNum = 0;
    int CfgChnTotalNum = 0;
    int CfgSucceedNum = 0;
    int CfgFailedNum = 0;
    QString m_strSrcDevIP;
    QList<CUIDeviceBean> m_lstDevList;
    QList<CChannelBean> m_lstChannels;
    QButtonGroup *m_pMenuGroup = nullptr;
    QString m_strPicPath;
    qint64 m_lChnAccessType = 0;
    int m_iMenuLayout = LayoutNone;
    stAdvCfgType m_stCfgType;
    // The fields of the last intelligent-server save that the page showed.
    CDevShownFields m_oServerShown;
    // The same for the last image part sent and the last OSD contents sent.
    CDevShownFields m_oImageShown;
    CDevShownFields m_oOsdContentShown;
    qint64 m_lImageSaveType = ImageSaveEnhance;
    qint64 m_lOSDSaveType = OSDSaveContent;
    qint64 m_lEncodeType = PageSaveOwn;
    qint64 m_lMotionSaveType = PageSaveOwn;
    CNextActionWatch *m_pResultHold = nullptr;
    bool m_bImageLoaded = false;
    bool m_bSceneSupported = false;
    bool m_bEncodeLoaded = false;
    bool m_bOSDLoaded = false;
    bool m_bAudioLoaded = false;
    bool m_bMotionLoaded = false;
    bool m_bCopyMode = false;
    bool m_bServerLoaded = false;
    bool m_bSaveInProgress = false;
    bool m_bCopyRunning = false;
    // What the last save sends the batch's further devices, fixed when it was made: a later load
    // (another channel, Get Configuration, an import) changes the records shown, not the round's.
    struct Round
    {
        qint64 imageSave = ImageSaveEnhance;
        qint64 osdSave = OSDSaveContent;
        qint64 encodeSave = PageSaveOwn;
        qint64 motionSave = PageSaveOwn;
        qint64 channel = -1;
        std::shared_ptr<const stAdvRecords> records;
        // The fields of the intelligent-server record, the image part and the OSD contents that the
        // pages showed when they were saved (empty before any such save).
        CDevShownFields serverShown;
        // Whether the motion page's schedule and trigger-actions tabs had been shown.
        bool motionPlanShown = true;
        bool motionLinkShown = true;
        CDevShownFields imageShown;
        CDevShownFields osdContentShown;
    };
    Round m_oRound;
    // The page on show, by its place in the menu, whether or not it is registered.
    int m_nCurPage = AdvPageImage;
    std::unique_ptr<stAdvRecords> m_pRecords;
    // The opening's read and the page reads running, by page.
    CDevJob m_openJob;
    std::shared_ptr<CAdvReadSteps> m_pOpenSteps;
    // From the start of an opening off the window thread until it answers.
    bool m_bOpening = false;
    // From discard() on: no timer or answer that still comes may touch the pages.
    bool m_bDiscarded = false;
    // From the start of a page's live view until the latest start answered.
    bool m_bLiveStarting = false;
    quint64 m_nLiveStart = 0;
    QMap<int, CDevJob> m_pageLoads;
};
