#pragma once

// Shows and changes one logged-in device's cloud registration: the service switch, the "Add Without
// Signup" switch, the server address and terms links, register code, bound account and online state,
// deleting the device from its account, and a refresh. It works on its own copy of the device bean
// and owns the login handle of that copy from getCloudInfo() on: closing from the title bar logs the
// device out, and destroying the dialog logs out a handle still held. Each handle is logged out at
// most once; an opener that keeps another copy of the bean clears that copy's handle afterwards.

#include "device/dev_cloudCfg.h"
#include "device/dev_deviceBean.h"
#include "widgets/dialogex.h"
#include "widgets/waitdlg.h"

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <type_traits>

class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

class CCloudServeDlg : public DialogEx
{
    Q_OBJECT
public:
    static constexpr int kCloudInfoSize = CDevCloudCfg::kRecordSize;
    static constexpr int kTipMs = 5000;

    explicit CCloudServeDlg(QWidget *parent = nullptr);
    ~CCloudServeDlg() override;

    // The pages' opening sequence: titles the dialog "Cloud Service (<address>) " and runs it modally
    // when the device's cloud configuration can be read, else only the reason is shown. The dialog
    // takes over the bean's login handle either way: the caller clears the handle in its own copies
    // afterwards and never logs it out again.
    static void execForDevice(QWidget *parent, const CUIDeviceBean &bean);

    bool getCloudInfo(const CUIDeviceBean &bean);
    void showCloudInfo();
    void initConnect();
    void showSucceedTip(const QString &text);

    // The link a device-supplied server address stands for: the address, or "http://" plus it when it
    // names no scheme. Invalid (empty) unless it is an http or https URL with a host.
    static QUrl serverLink(const QString &server);

    // Test seams: where links are opened, and the pause before a refresh re-reads the device.
    using OpenUrlHook = std::function<void(const QUrl &)>;
    static void setOpenUrlHook(OpenUrlHook hook);
    void setRefreshDelay(int ms) { m_nRefreshDelayMs = ms; }

    // The handle the dialog still holds (null once it has logged the device out).
    void *heldHandle() const { return m_devInfo.m_lpUserID; }
    bool addWithoutSignupSupported() const { return m_bConvenientSupported; }
    const QByteArray &cloudRecord() const { return m_cloudInfo; }

    QLabel *cloudLabel() const { return m_pCloudLbl; }
    QRadioButton *cloudOnButton() const { return m_pCloudOnBtn; }
    QRadioButton *cloudOffButton() const { return m_pCloudOffBtn; }
    QLabel *convenientLabel() const { return m_pConvenientLbl; }
    QWidget *convenientWidget() const { return m_pConvenient; }
    QRadioButton *convenientOnButton() const { return m_pConvenientOnBtn; }
    QRadioButton *convenientOffButton() const { return m_pConvenientOffBtn; }
    QLabel *serverAddressLabel() const { return m_pServerAddrLbl; }
    QLabel *registerCodeLabel() const { return m_pRegisterCodeLbl; }
    QLabel *cloudUserLabel() const { return m_pCloudUserLbl; }
    QLabel *stateLabel() const { return m_pStateLbl; }
    QLabel *statePicture() const { return m_pStatePic; }
    QLabel *protocolLabel() const { return m_pProtocolLbl; }
    QLabel *msgLabel() const { return m_pMsgLbl; }
    QLabel *iconLabel() const { return m_pIconLbl; }
    QPushButton *deleteButton() const { return m_pDeleteBtn; }
    QPushButton *refreshButton() const { return m_pRefreshBtn; }
    QTimer *tipTimer() const { return m_pTipTimer; }
    CWaitDlg *waitDialog() const { return m_pWaitDlg; }

public slots:
    void onRadioButtonSlot(bool on);
    void onPushButtonSlot();
    void onRefreshButtonSlot();
    void onConvenientRadioButtonSlot(bool on);
    void onTimerSlot();
    void onRefreshStatueSlot();
    void showWaitDlg();
    void hideWaitDlg();
    void OnCloseWindow();
    // The wait dialog's Stop (or Escape): a refresh not yet begun is dropped, and a device call waited
    // for is left to end on its own (see runWaiting).
    void onWaitStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the device job under the modal wait dialog, which says what it waits for, and waits for its
    // answer while the window keeps running. Empty when the user stopped the wait or the dialog went
    // meanwhile (*lost set: nothing of the dialog may be touched then). A stopped job runs on; its answer
    // is dropped, and onDropped runs once it has ended.
    template<class Job>
    std::optional<std::invoke_result_t<Job>> runWaiting(Job job, const QString &what, bool *lost,
                                                        std::function<void()> onDropped = {});
    void showWaitDlg(const QString &what);
    QString readingText() const;
    void setLink(QLabel *label, const QString &text, bool clickable);
    void showError(const QString &text);

    CUIDeviceBean m_devInfo;
    QByteArray m_cloudInfo;
    qint32 m_nConvenient = 0;
    bool m_bConvenientSupported = true;
    QPixmap m_statePixmap;
    QTimer *m_pTipTimer = nullptr;
    QPointer<CWaitDlg> m_pWaitDlg; // deletes itself on close; the guard forgets it then
    int m_nRefreshDelayMs = 1000;
    QTimer *m_pRefreshTimer = nullptr;
    bool m_bConnected = false;

    QButtonGroup *m_pCloudGroup = nullptr;
    QButtonGroup *m_pConvenientGroup = nullptr;
    QLabel *m_pCloudLbl = nullptr;
    QRadioButton *m_pCloudOnBtn = nullptr;
    QRadioButton *m_pCloudOffBtn = nullptr;
    QLabel *m_pConvenientLbl = nullptr;
    QWidget *m_pConvenient = nullptr;
    QRadioButton *m_pConvenientOnBtn = nullptr;
    QRadioButton *m_pConvenientOffBtn = nullptr;
    QLabel *m_pServerAddrLbl = nullptr;
    QLabel *m_pRegisterCodeLbl = nullptr;
    QLabel *m_pCloudUserLbl = nullptr;
    QLabel *m_pStatePic = nullptr;
    QLabel *m_pStateLbl = nullptr;
    QPushButton *m_pDeleteBtn = nullptr;
    QLabel *m_pProtocolLbl = nullptr;
    QLabel *m_pQRCaptionLbl = nullptr;
    QLabel *m_pQRCodeLbl = nullptr;
    QFrame *m_pBottomFrm = nullptr;
    QLabel *m_pIconLbl = nullptr;
    QLabel *m_pMsgLbl = nullptr;
    QPushButton *m_pRefreshBtn = nullptr;
};
