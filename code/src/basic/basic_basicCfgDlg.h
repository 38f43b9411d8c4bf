#pragma once

// The basic configuration dialog: a menu of pages (device name, time, daylight saving, network, DNS,
// ports, network-passport service, SNMP, ONVIF, storage) around a page stack, with Save, Close and a
// result line. The device-configuration page fills it from the first selected device that logged in.
// Save asks the page shown for its record, keeps it in the dialog's buffer of that kind and sends a
// copy with the first device to the configuration engine, then asks the page to start the batch; the
// page hands every further device back through startDevCfg, which sends it the same buffer (a settings
// record with the fields its page shows marked, written over that device's own record); while the
// page still hands a round's devices on, a new save is refused, so the buffer stays the round's. Only the
// device name is changed here directly. Records leave the dialog as owned copies (QByteArray), so no
// job ever reads the dialog's memory, whenever it runs and whether or not the dialog still exists.
// The pages read their device as jobs: the dialog shows at once, and a page opened while its read
// still runs waits under an overlay of the page area (menu and Close stay usable) until the read ends;
// then its open check runs, as it would have on opening a page already read. The time save's read of
// the stored daylight-saving rules and the rename run as jobs too.

#include "basic/basic_cfgJobs.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_shownFields.h"
#include "widgets/dialogex.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>

#include <functional>

class CDNSCfgWgt;
class CDSTCfgWgt;
class CNameCfgWgt;
class CNetworkCfgWgt;
class CONVIFCfgWgt;
class CPotrCfgWgt;
class CQNTCfgWgt;
class CSNMPCfgWgt;
class CStorageCfgWgt;
class CTimeCfgWgt;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class CNextActionWatch;
class WaitWidget;

class CBasicCfgDlg : public DialogEx
{
    Q_OBJECT
public:
    // The configuration types: each page's fixed place in the stack and what a save of it sends.
    enum CfgType
    {
        CfgNone = -1,
        CfgName = 0,
        CfgTime,
        CfgDst,
        CfgNetwork,
        CfgDns,
        CfgPort,
        CfgZiv,
        CfgSnmp,
        CfgOnvif,
        CfgStorage,
        CfgTypeCount
    };
    // The channel that addresses the device itself: every setting of this dialog is device-wide.
    static constexpr qint64 kDeviceItself = -1;

    explicit CBasicCfgDlg(QWidget *parent = nullptr);
    ~CBasicCfgDlg() override;

    // Hides the dialog and deletes it a page a turn (deleteInTurns), for a dialog that has done its work:
    // answers still to come are dropped, and nothing may call it after. The caller drops its own
    // connections to it first.
    void discard();

    // Copies the devices configured directly (the page passes its first logged-in device) and lets
    // every page read its settings from the first of them.
    void initDevList(QList<CUIDeviceBean> &list);
    // Every device selected on the page; the storage page collects their storage state.
    void setSelectedDevList(QList<CUIDeviceBean> &list);
    // With more than one device, the name and network pages are not offered and the time page opens.
    void setBatchMode(bool many);
    // Low 32 bits the type of the last save (-1 before any), high 32 bits -1.
    qint64 getCfgType() const;
    // Sends a further device of the batch the buffer of the descriptor's type, as the save that started
    // the round fixed it. A settings record reaches the device over the record it holds, read from it
    // first: the fields the page shows as shown, every other field as the device had it.
    void startDevCfg(qint64 descriptor, CUIDeviceBean &bean);
    // The batch has ended: hides the overlay and shows its result.
    void setCfgResult(bool ok);
    // The round's end with its own counts: "Saved!" only when every device succeeded.
    void setCfgResult(int succeeded, int failed);
    // While the page hands a round's further devices the saved records, a new save is refused: no
    // device may receive another round's record.
    void setSaveInProgress(bool busy) { m_bSaveInProgress = busy; }
    bool isSaveInProgress() const { return m_bSaveInProgress; }
    // The fixed address, mask and gateway that the last Network save sent; false for any other save.
    bool savedAddress(QString &ip, QString &mask, QString &gateway) const;
    // The device has moved (a Network save, or another page): every later read and save of the dialog,
    // the storage state and a format included, goes to it at its new address.
    void moveDevice(qint64 devId, const QString &ip, const QString &mask, const QString &gateway);
    // The devices the dialog configures directly, and every selected device.
    const QList<CUIDeviceBean> &deviceList() const { return m_lstDev; }
    const QList<CUIDeviceBean> &selectedDeviceList() const { return m_lstSelectedDev; }

    QPushButton *menuButton(int type) const { return m_menuBtns.value(type); }
    // The pages, made first where not made yet (see makeNextPage).
    QWidget *page(int type)
    {
        ensurePages();
        return m_pages.value(type);
    }
    QStackedWidget *pageStack() const { return m_pStack; }
    QPushButton *saveButton() const { return m_pSaveBtn; }
    QPushButton *closeButton() const { return m_pCloseBtn; }
    QLabel *resultIcon() const { return m_pIconLbl; }
    QLabel *resultText() const { return m_pMsgLbl; }
    // Whose values a batch shows.
    QLabel *valuesSource() const { return m_pSourceLbl; }
    WaitWidget *waitWidget() const { return m_pWait; }
    // Armed while a success waits on the result line for the user's next action in the dialog.
    CNextActionWatch *resultHold() const { return m_pResultHold; }
    CNameCfgWgt *namePage()
    {
        ensurePages();
        return m_pNameWgt;
    }
    CTimeCfgWgt *timePage()
    {
        ensurePages();
        return m_pTimeWgt;
    }
    CDSTCfgWgt *dstPage()
    {
        ensurePages();
        return m_pDstWgt;
    }
    CNetworkCfgWgt *networkPage()
    {
        ensurePages();
        return m_pNetworkWgt;
    }
    CDNSCfgWgt *dnsPage()
    {
        ensurePages();
        return m_pDnsWgt;
    }
    CPotrCfgWgt *portPage()
    {
        ensurePages();
        return m_pPortWgt;
    }
    CQNTCfgWgt *zivPage()
    {
        ensurePages();
        return m_pZivWgt;
    }
    CSNMPCfgWgt *snmpPage()
    {
        ensurePages();
        return m_pSnmpWgt;
    }
    CONVIFCfgWgt *onvifPage()
    {
        ensurePages();
        return m_pOnvifWgt;
    }
    CStorageCfgWgt *storagePage()
    {
        ensurePages();
        return m_pStorageWgt;
    }
    // The type of the page shown.
    int shownType() const;
    // Whether the page of the type still reads its device; whether any page does.
    bool isPageLoading(int type) const;
    bool isLoading() const;
    // The overlay over the page area while the page shown reads its device.
    WaitWidget *pageWaitWidget() const { return m_pPageWait; }

signals:
    void sigBasicMdf(CUIDeviceBean &bean, bool ok);
    void sigSetTimeCfg(quint32 ulKind, const QByteArray &abyRecord, CUIDeviceBean &bean);
    void sigSetNetCfg(quint32 ulKind, const QByteArray &abyRecord, CUIDeviceBean &bean);
    void sigSetSNMPCfg(const QByteArray &abyRecord, CUIDeviceBean &bean);
    // A further device of a batch: the page's record with the fields it shows, for the engine to write
    // over the device's own record (CCfgCenterThread::onReadyModifyNetShown, onReadyModifySNMPShown).
    void sigSetNetCfgShown(quint32 ulKind, const CDevShownFields &oShown, CUIDeviceBean &bean);
    void sigSetSNMPCfgShown(const CDevShownFields &oShown, CUIDeviceBean &bean);
    // The same for the time block and the daylight-saving record (CCfgCenterThread::onReadyModifyTimeShown,
    // onReadyModifyDstShown).
    void sigSetTimeCfgShown(const CDevShownFields &oShown, CUIDeviceBean &bean);
    void sigSetDstCfgShown(const CDevShownFields &oShown, CUIDeviceBean &bean);
    void sigSetOnvifCfg(int nMode, CUIDeviceBean &bean);
    void sigSetIPCfg(const QByteArray &abyRecord, CUIDeviceBean &bean);
    void sigRemoveDev(QList<CUIDeviceBean> &list);
    void sigSDStorageFormat(CUIDeviceBean &bean);
    void sigSetStorageCfg(const QByteArray &abyPair, CUIDeviceBean &bean);
    void sigStartBatchCfg();

public slots:
    void on_oDevNameBtn_clicked();
    void on_oTimeBtn_clicked();
    void on_oDstBtn_clicked();
    void on_oNetworkBtn_clicked();
    void on_oDNSBtn_clicked();
    void on_oPortBtn_clicked();
    void on_oZIVBtn_clicked();
    void on_oSNMPBtn_clicked();
    void on_oOnvifBtn_clicked();
    void slotStorageBtnClicked();
    void slotStorageFormat();
    void on_oSaveBtn_clicked();
    void on_oBasicCloseBtn_clicked();
    void onTimerSlot();
    void showWaitDlg();
    void hideWaitDlg();
    void hideWaitDlg(bool ok);
    void slotCloseDlg();
    void slotDstCfgFinished(bool ok);

private slots:
    // A page's read ended: a page waiting to be opened is checked now.
    void onPageLoaded(int type);

private:
    void buildForm();
    QPushButton *addMenuButton(int type, const char *name, const QString &text);
    // The dialog shows with no page made; the page it opens on and then the others are made one per
    // window turn after it (a dialog made whole held the window some 40 ms), each reading its device as
    // it is made. A page asked for through an accessor before its turn is made at once.
    void makeNextPage();
    void ensurePages();
    QWidget *ensurePage(int type);
    template<class Page> Page *makeReadingPage(Page *&member, int type);
    // Puts a page made in its place of the stack, in the dialog's look, and lets it read the devices
    // when they are known.
    void addPage(int type, QWidget *page);
    // Hands a page the devices, as it reads them: SNMP and ONVIF only on the types that have them.
    void initPage(int type);
    bool offersSnmpAndOnvif() const;
    // Shows the page of the type and checks its button; a page not made yet is made in a quiet turn after
    // (the page area under the overlay till then, shownType() already its type), or at once when an
    // accessor asks for it first.
    void openPage(int type);
    // The page being opened has been made: it shows, and its open check runs if its read has ended.
    void finishOpening();
    // Opening a page from the menu: its open check, or, while it still reads, the overlay until then.
    // A quiet check is the time page's state refresh without messages.
    void checkOpenedPage(int type, bool quiet = false);
    void showPageWait();
    // The open check of the page of the type, enabling Save by it.
    void runOpenCheck(int type, bool quiet);
    // Shows the result for 5 seconds.
    void showResult(const QString &text, bool ok);
    // Shows the overlay, sends the first device and asks the page to start the batch.
    void sendFirst(int type);
    // Sends one device the buffer of the type (no overlay, no batch start).
    void sendDevice(int type, CUIDeviceBean &bean);
    // For a type whose buffer is a settings record (DNS, ports, passport service, SNMP): sends a further
    // device the buffer with the fields the page shows marked, for the engine to write over the record
    // that device holds. False, with nothing sent, for the other types.
    bool sendOverHeld(int type, CUIDeviceBean &bean);
    // Renames the device with the saved name as a job; once it answers, status 4 or 5 and sigBasicMdf.
    void renameDevice(const CUIDeviceBean &bean);
    void showRename(CUIDeviceBean bean, bool ok);
    // Reads the device's daylight-saving rules (and its clock if needed) for the time save kept in
    // m_oTimeSave as a job; onRead gets what was read unless the dialog has been discarded meanwhile.
    CDevJob readForTimeSave(const CUIDeviceBean &bean,
                            const std::function<void(const basicjobs::CTimeSaveRead &)> &onRead);
    // Sends a further device of the batch the kept time save over its own time and NTP records: a date
    // the user left as the first device's clock showed it is that device's own clock, written back as it
    // is; any other date is the one shown, corrected by that device's own rules.
    void sendTime(const CUIDeviceBean &bean);
    bool saveName();
    bool saveTime();
    bool saveDst();
    bool saveNetwork();
    bool saveDns();
    bool savePort();
    bool saveSnmp();
    bool saveOnvif();
    bool saveStorage();
    int askDisconnection(bool yesNo);
    // True (the user told so) when a save of the round in progress is still being handed on.
    bool refuseWhileSaving();

    QList<CUIDeviceBean> m_lstDev;
    QList<CUIDeviceBean> m_lstSelectedDev;
    int m_nCfgType = CfgNone;
    QString m_strNewDevName;
    bool m_bCustomized = false;
    bool m_bLookSet = false;
    // The buffers of the save steps, sent unchanged to every device of the batch.
    QByteArray m_abyTime;
    QByteArray m_abyDst;
    QByteArray m_abyNetwork;
    QByteArray m_abyDns;
    QByteArray m_abyPort;
    QByteArray m_abyZiv;
    QByteArray m_abySnmp;
    int m_nOnvifMode = -1;
    QByteArray m_abyStorage;
    bool m_bSaveInProgress = false;
    // Whether the round's storage save formats (fixed when it was saved).
    bool m_bRoundFormats = false;
    // The page opened from the menu that waits for its read, and whether its check is the quiet one.
    int m_nPendingCheck = CfgNone;
    // The page opened but not made yet.
    int m_nOpening = CfgNone;
    bool m_bPendingQuiet = false;
    bool m_bSaveBeforeWait = true;
    // What a time save hands every device of its batch: the time record as set (the zone, every other
    // byte as read), the NTP part, and the moment shown with its zone's offset; each device's block is
    // that moment as its own daylight-saving rules have it written. A date the user did not edit runs
    // on: shown is where it ran from, since the page clock's moment then, and each device is written
    // the time it has reached when that device's turn comes; a date left as the device's clock showed
    // it (ownClock) is, for each further device, that device's own clock. A further device takes the
    // zone (when one is selected), the date and the NTP fields the page shows over its own records.
    struct CTimeSave
    {
        QByteArray record;
        QByteArray ntp;
        qint64 shown = 0;
        int zoneOffset = 0;
        bool running = false;
        QDateTime since;
        bool ownClock = false;
        bool zoneShown = true;

        // The seconds the shown time has run on by now; 0 for a time the user set.
        qint64 ranOn() const;
        QByteArray blockFor(qint64 toSend, int offset) const;
        QByteArray blockFor(qint64 toSend) const { return blockFor(toSend, zoneOffset); }
        // The fields of a block built by blockFor that a further device takes over its own records.
        CDevShownFields fieldsOf(const QByteArray &block) const;
    };
    CTimeSave m_oTimeSave;
    CDevJob m_timeSaveJob;
    // From discard() on: no timer or answer that still comes may touch the pages.
    bool m_bDiscarded = false;
    int m_nRenaming = 0;

    QHash<int, QPushButton *> m_menuBtns;
    QHash<int, QWidget *> m_pages;
    QButtonGroup *m_pMenuGroup = nullptr;
    QFrame *m_pMenuFrame = nullptr;
    QStackedWidget *m_pStack = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pMsgLbl = nullptr;
    QLabel *m_pSourceLbl = nullptr;
    QPushButton *m_pSaveBtn = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    CNextActionWatch *m_pResultHold = nullptr;
    WaitWidget *m_pWait = nullptr;
    WaitWidget *m_pPageWait = nullptr;

    CNameCfgWgt *m_pNameWgt = nullptr;
    CTimeCfgWgt *m_pTimeWgt = nullptr;
    CDSTCfgWgt *m_pDstWgt = nullptr;
    CNetworkCfgWgt *m_pNetworkWgt = nullptr;
    CDNSCfgWgt *m_pDnsWgt = nullptr;
    CPotrCfgWgt *m_pPortWgt = nullptr;
    CQNTCfgWgt *m_pZivWgt = nullptr;
    CSNMPCfgWgt *m_pSnmpWgt = nullptr;
    CONVIFCfgWgt *m_pOnvifWgt = nullptr;
    CStorageCfgWgt *m_pStorageWgt = nullptr;
};
