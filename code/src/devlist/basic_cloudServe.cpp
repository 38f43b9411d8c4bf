/*
 * Shows one device's cloud registration in a form and sends the user's changes back.
 * execForDevice() reads the device, fills the form from the stored answer, connects the controls
 * and only then runs the dialog; connecting after filling keeps the first setChecked() calls from
 * being written to the device. m_cloudInfo, the raw record last read or edited, is the shared
 * state: the form, the service switch, the account deletion and the link clicks all decode it
 * afresh. Device jobs go through runWaiting(), which keeps the window alive under a modal wait
 * dialog until an answer, a stop or the dialog's end.
 */
#include "devlist/basic_cloudServe.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "device/dev_jobRunner.h"
#include "devlist/basic_cloudJobs.h"
#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitdlg.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 26;

// A server whose link holds this host is the maker's own cloud service.
const char kMakerCloudHost[] = "nimbrel.com";

// The function-local static is built on first use and shared by every dialog in the process; while
// it is empty, links go to the desktop's own handler.
CCloudServeDlg::OpenUrlHook &openUrlHook()
{
    static CCloudServeDlg::OpenUrlHook hook;
    return hook;
}

// The link text as the device's address gives it: unchanged when it mentions http, else prefixed.
QString linkText(const QString &server)
{
    // This is a case-sensitive search through the whole text, not a check of the scheme;
    // serverLink() decides whether the result may be opened.
    return server.contains(QLatin1String("http")) ? server : QStringLiteral("http://%1").arg(server);
}

QLabel *caption(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFixedHeight(kRowHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Shows device text literally; the mouse may select it.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFixedHeight(kRowHeight);
    // QLabel's default format detects rich text by itself, so markup inside a device string would
    // otherwise be rendered.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

// Builds the widgets without asking the device anything. Until the first successful read the
// record is kCloudInfoSize zero bytes, so code that decodes it finds a buffer of full length.
CCloudServeDlg::CCloudServeDlg(QWidget *parent)
    : DialogEx(parent)
    , m_cloudInfo(kCloudInfoSize, '\0')
{
    setObjectName(QStringLiteral("CCloudServeDlg"));
    setMinimumSize(480, 500);
    setMaximumWidth(500);
    resize(480, 500);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The title bar is placed by hand along the top edge; the form starts below it.
    outer->setContentsMargins(0, 46, 0, 0);

    auto *form = new QWidget(this);
    auto *grid = new QGridLayout(form);
    grid->setContentsMargins(30, 40, 30, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(10);

    m_pCloudLbl = caption(QStringLiteral("Cloudlabel"), QString(), form);
    auto *cloudRow = new QWidget(form);
    auto *cloudLay = new QHBoxLayout(cloudRow);
    cloudLay->setContentsMargins(0, 0, 0, 0);
    cloudLay->setSpacing(20);
    m_pCloudOnBtn = new QRadioButton(tr("On "), cloudRow);
    m_pCloudOnBtn->setObjectName(QStringLiteral("CloudRadioBtn_on"));
    m_pCloudOffBtn = new QRadioButton(tr("Off"), cloudRow);
    m_pCloudOffBtn->setObjectName(QStringLiteral("CloudRadioBtn_off"));
    cloudLay->addWidget(m_pCloudOnBtn);
    cloudLay->addWidget(m_pCloudOffBtn);
    cloudLay->addStretch(1);
    cloudRow->setFixedHeight(kRowHeight);

    m_pConvenientLbl = caption(QStringLiteral("oConvenientLbl"), tr("Add Without Signup:"), form);
    m_pConvenient = new QWidget(form);
    m_pConvenient->setObjectName(QStringLiteral("convenient"));
    auto *convLay = new QHBoxLayout(m_pConvenient);
    convLay->setContentsMargins(0, 0, 0, 0);
    convLay->setSpacing(20);
    m_pConvenientOnBtn = new QRadioButton(tr("On "), m_pConvenient);
    m_pConvenientOnBtn->setObjectName(QStringLiteral("ConvenientRadioBtn_on"));
    m_pConvenientOffBtn = new QRadioButton(tr("Off"), m_pConvenient);
    m_pConvenientOffBtn->setObjectName(QStringLiteral("ConvenientRadioBtn_off"));
    convLay->addWidget(m_pConvenientOnBtn);
    convLay->addWidget(m_pConvenientOffBtn);
    convLay->addStretch(1);
    m_pConvenient->setFixedHeight(kRowHeight);

    m_pServerAddrLbl = valueLabel(QStringLiteral("label_serveAddress"), form);
    m_pRegisterCodeLbl = valueLabel(QStringLiteral("label_registerCode"), form);
    m_pCloudUserLbl = valueLabel(QStringLiteral("label_CloudUserName"), form);

    auto *stateRow = new QWidget(form);
    auto *stateLay = new QHBoxLayout(stateRow);
    stateLay->setContentsMargins(0, 0, 0, 0);
    stateLay->setSpacing(6);
    m_pStatePic = new QLabel(stateRow);
    m_pStatePic->setObjectName(QStringLiteral("pStatePic"));
    m_pStatePic->setFixedSize(12, 12);
    m_pStatePic->setScaledContents(true);
    m_pStateLbl = new QLabel(stateRow);
    m_pStateLbl->setObjectName(QStringLiteral("pStateLbl"));
    m_pStateLbl->setFixedWidth(50);
    m_pDeleteBtn = new QPushButton(tr("Delete"), stateRow);
    m_pDeleteBtn->setObjectName(QStringLiteral("oRedefaultBtn"));
    m_pDeleteBtn->setFixedSize(50, 25);
    stateLay->addWidget(m_pStatePic);
    stateLay->addWidget(m_pStateLbl);
    stateLay->addWidget(m_pDeleteBtn);
    stateLay->addStretch(1);
    stateRow->setFixedHeight(kRowHeight);

    m_pProtocolLbl = valueLabel(QStringLiteral("label_ProtocolAddr"), form);
    m_pProtocolLbl->setWordWrap(true);
    // Overrides the fixed height set by valueLabel(): the wrapped terms address may take one or
    // two rows, 26 to 52 pixels.
    m_pProtocolLbl->setMinimumHeight(kRowHeight);
    m_pProtocolLbl->setMaximumHeight(2 * kRowHeight);
    m_pQRCaptionLbl = caption(QStringLiteral("label_8"), tr("Scan QR Code:"), form);
    m_pQRCodeLbl = new QLabel(form);
    m_pQRCodeLbl->setObjectName(QStringLiteral("label_QRCode"));
    m_pQRCodeLbl->setFixedSize(111, 111);

    // The caption goes in at row and the value at row++, so each pair shares a row. After the
    // eight pairs row is 8, an empty row that gets the vertical stretch and pushes the form to the
    // top.
    int row = 0;
    grid->addWidget(m_pCloudLbl, row, 0);
    grid->addWidget(cloudRow, row++, 1);
    grid->addWidget(m_pConvenientLbl, row, 0);
    grid->addWidget(m_pConvenient, row++, 1);
    grid->addWidget(caption(QStringLiteral("label_2"), tr("Server Address:"), form), row, 0);
    grid->addWidget(m_pServerAddrLbl, row++, 1);
    grid->addWidget(caption(QStringLiteral("label_3"), tr("Register Code:"), form), row, 0);
    grid->addWidget(m_pRegisterCodeLbl, row++, 1);
    grid->addWidget(caption(QStringLiteral("label_CloudUser"), tr("Username:"), form), row, 0);
    grid->addWidget(m_pCloudUserLbl, row++, 1);
    grid->addWidget(caption(QStringLiteral("label_5"), tr("Device Status:"), form), row, 0);
    grid->addWidget(stateRow, row++, 1);
    grid->addWidget(caption(QStringLiteral("label_Protocol"), tr("Service Agreement:"), form), row, 0, Qt::AlignTop);
    grid->addWidget(m_pProtocolLbl, row++, 1);
    grid->addWidget(m_pQRCaptionLbl, row, 0, Qt::AlignTop);
    grid->addWidget(m_pQRCodeLbl, row++, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(row, 1);
    outer->addWidget(form, 1);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setContentsMargins(15, 8, 15, 8);
    bottom->setSpacing(6);
    m_pIconLbl = new QLabel(m_pBottomFrm);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(16, 16);
    m_pMsgLbl = new QLabel(m_pBottomFrm);
    m_pMsgLbl->setObjectName(QStringLiteral("oMsgLbl"));
    m_pRefreshBtn = new QPushButton(tr("Refresh"), m_pBottomFrm);
    m_pRefreshBtn->setObjectName(QStringLiteral("BasicBtn"));
    m_pRefreshBtn->setFixedSize(120, 30);
    bottom->addWidget(m_pIconLbl);
    bottom->addWidget(m_pMsgLbl, 1);
    bottom->addWidget(m_pRefreshBtn);
    outer->addWidget(m_pBottomFrm);

    // Exclusive groups make On and Off opposites: picking Off unchecks On, so listening to the On
    // button alone catches both directions.
    m_pCloudGroup = new QButtonGroup(this);
    m_pCloudGroup->setExclusive(true);
    m_pCloudGroup->addButton(m_pCloudOnBtn);
    m_pCloudGroup->addButton(m_pCloudOffBtn);
    m_pConvenientGroup = new QButtonGroup(this);
    m_pConvenientGroup->setExclusive(true);
    m_pConvenientGroup->addButton(m_pConvenientOnBtn);
    m_pConvenientGroup->addButton(m_pConvenientOffBtn);

    applyVxFormLook(this, namedStyleSheet(QStringLiteral("cloudServiceDialog")));
    setMaxBtnVisible(false);
    connect(titleBar(), &DialogTitle::closeWdtSig, this, &CCloudServeDlg::OnCloseWindow);

    // This timer repeats, so onTimerSlot() has to stop it; the refresh timer below is single-shot
    // and gives one read for each start.
    m_pTipTimer = new QTimer(this);
    m_pTipTimer->setSingleShot(false);
    m_pRefreshTimer = new QTimer(this);
    m_pRefreshTimer->setSingleShot(true);
    connect(m_pRefreshTimer, &QTimer::timeout, this, &CCloudServeDlg::onRefreshStatueSlot);
    m_pIconLbl->hide();
    m_pMsgLbl->hide();
    m_pQRCaptionLbl->hide();
    m_pQRCodeLbl->hide();
}

CCloudServeDlg::~CCloudServeDlg()
{
    // Deletes the wait dialog while this object is still whole; with none open the pointer is null
    // and nothing happens.
    delete m_pWaitDlg.data();
    // A dialog ended any other way than by its title bar still gives back the session it holds;
    // the handle is cleared at once, so a session closed before is never closed again.
    devLogoutDetached(m_devInfo);
}

void CCloudServeDlg::execForDevice(QWidget *parent, const CUIDeviceBean &bean)
{
    auto *dialog = new CCloudServeDlg(parent);
    dialog->setWindowTitle(tr("Cloud Service (%1) ").arg(bean.m_strIP));
    if (dialog->getCloudInfo(bean)) {
        dialog->showCloudInfo();
        dialog->initConnect();
        dialog->exec();
    }
    // Reached after a refused read as well as after a closed dialog.
    delete dialog;
}

void CCloudServeDlg::setOpenUrlHook(OpenUrlHook hook)
{
    openUrlHook() = std::move(hook);
}

QUrl CCloudServeDlg::serverLink(const QString &server)
{
    const QUrl url(linkText(server.trimmed()), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QUrl();
    return url;
}

void CCloudServeDlg::showError(const QString &text)
{
    CMsgDlg box(tr("Error"), text, CMsgDlg::MsgError, this);
    box.exec();
}

// Returns true only when a record with a register code was read. The switch fields are reset
// before the read, and the record may be replaced even when the result is false, so a caller that
// keeps the old form must save and restore them, as onRefreshStatueSlot() does.
bool CCloudServeDlg::getCloudInfo(const CUIDeviceBean &bean)
{
    // The handle now belongs to this dialog; a different one held before is given back first.
    if (m_devInfo.m_lpUserID && m_devInfo.m_lpUserID != bean.m_lpUserID)
        devLogoutDetached(m_devInfo);
    // A refresh passes the handle already held, so the check above leaves that session open and
    // only the bean is copied again.
    m_devInfo = bean;
    m_nConvenient = 0;
    m_bConvenientSupported = true;
    if (!m_devInfo.m_lpUserID) {
        showError(tr("Failed to get the cloud configurations."));
        return false;
    }
    // The device is read off the window thread; the dialog shows (or says why not) once it answered.
    // Stopped before the dialog opened, the session goes with the read once that has ended.
    auto released = std::make_shared<CUIDeviceBean>();
    bool lost = false;
    // The job captures plain copies of the handle and channel, so it never reaches into the dialog
    // from the runner. The last callback shares ownership of released, which keeps it valid even
    // if the dialog has gone by the time the job ends. It stays empty unless the opening read is
    // stopped.
    const std::optional<cloudjobs::CCloudRead> answer =
        runWaiting([handle = m_devInfo.m_lpUserID,
                    channel = int(m_devInfo.m_lChannelId)] { return cloudjobs::readCloud(handle, channel); },
                   readingText(), &lost, [released] { devLogoutDetached(*released); });
    if (lost)
        return false;
    if (!answer) {
        // Not yet connected means this is the opening read, so the dialog will not be shown and
        // the session must end. During a refresh the dialog stays open and keeps its handle.
        if (!m_bConnected) {
            *released = m_devInfo;
            // Cleared so that the destructor does not log the device out while the stopped job may
            // still be using the handle; the copy in released is logged out afterwards.
            m_devInfo.m_lpUserID = nullptr;
        }
        return false;
    }
    const cloudjobs::CCloudRead &read = *answer;
    if (read.cloud.ok)
        m_cloudInfo = read.cloud.value.record;
    // A record without a register code means the device offers no cloud service at all.
    if (!read.cloud.ok || read.cloud.value.registerCode.isEmpty()) {
        LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_GetNetWorkCloudInfo failed, ErrorCode:%2")
                      .arg(m_devInfo.m_strIP)
                      .arg(read.cloud.error));
        // One message serves both a failed read and an empty register code; the error code goes to
        // the log only.
        CMsgDlg box(tr("Message"), tr("This device does not support the cloud service."), CMsgDlg::MsgWarning, this);
        box.exec();
        return false;
    }
    // Failing to read this switch does not fail the whole read: its row is hidden and the rest of
    // the form still works.
    if (read.convenient.ok) {
        m_nConvenient = read.convenient.value;
    } else {
        m_bConvenientSupported = false;
        LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_GetDevConfig failed, ErrorCode:%2")
                      .arg(m_devInfo.m_strIP)
                      .arg(read.convenient.error));
    }
    return true;
}

// Turns the runner's callback into a plain return value by spinning a local event loop. Three
// things end the loop: the answer, the user's stop and the destruction of the dialog. Callers must
// test *lost before touching a member, then test the optional for a stop.
template<class Job>
std::optional<std::invoke_result_t<Job>> CCloudServeDlg::runWaiting(Job job, const QString &what, bool *lost,
                                                                    std::function<void()> onDropped)
{
    using Result = std::invoke_result_t<Job>;
    // The wait dialog is modal: nothing else takes the user's input until the device has answered or
    // the user stopped waiting.
    const bool shown = !m_pWaitDlg.isNull();
    showWaitDlg(what);
    // The loop below handles any event, including one that deletes this dialog, so survival is
    // checked through a guard held on the stack.
    QPointer<CCloudServeDlg> guard(this);
    QEventLoop loop;
    auto answer = std::make_shared<std::optional<Result>>();
    bool stopped = false;
    // Ends the wait if the dialog is destroyed, instead of leaving the loop waiting for an answer.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    // With the loop as context the connection dies when this call returns, so a later stop cannot
    // write to locals that no longer exist.
    connect(m_pWaitDlg.data(), &CWaitDlg::sigStop, &loop, [&loop, &stopped] {
        stopped = true;
        loop.quit();
    });
    // The result is stored before the loop is told to quit, so once the loop has ended a filled
    // slot means that the device answered.
    CDevJob ticket = CDevJobRunner::run(
        this, std::move(job),
        [answer, &loop](const Result &result) {
            *answer = result;
            loop.quit();
        },
        [onDropped](const Result &) {
            if (onDropped)
                onDropped();
        });
    // A quit() that comes before exec() is forgotten by QEventLoop, so the loop must not start
    // when the outcome is already known.
    if (!answer->has_value() && !stopped)
        loop.exec();
    *lost = !guard;
    if (*lost)
        return std::nullopt;
    // An answer wins over a stop: if both arrived before the loop ended, the result is returned
    // and nothing is cancelled.
    if (!answer->has_value()) {
        ticket.cancel();
        LOG_INFO(QStringLiteral("Dev(addr:%1) the user stopped waiting for the cloud service").arg(m_devInfo.m_strIP));
    }
    // Closes the wait dialog only if this call opened it. A refresh has it open already, from its
    // delay onwards, and closes it itself.
    if (!shown)
        hideWaitDlg();
    return *answer;
}
void CCloudServeDlg::setLink(QLabel *label, const QString &text, bool clickable)
{
    label->setText(text);
    label->setCursor(clickable ? Qt::PointingHandCursor : Qt::IBeamCursor);
    // The empty style sheet removes the link colour when a refresh turns a former link into plain
    // text.
    label->setStyleSheet(clickable ? styleSheetWithNamedColours(QStringLiteral("color: @link@;")) : QString());
}

// Fills the form from the stored fields alone, without a device call, and may run again after each
// refresh. Setting the radio buttons can emit toggled, so the caller must not have connected them
// yet or must block their signals.
void CCloudServeDlg::showCloudInfo()
{
    // Installing the same filter again only moves it to the front, so repeated calls do not make
    // one click open a link twice.
    m_pServerAddrLbl->installEventFilter(this);
    m_pProtocolLbl->installEventFilter(this);

    const CDevCloudCfg cloud = CDevCloudCfg::fromRecord(m_cloudInfo);
    const QString server = cloud.server;
    (cloud.enabled ? m_pCloudOnBtn : m_pCloudOffBtn)->setChecked(true);

    const QString code = cloud.registerCode;
    m_pRegisterCodeLbl->setText(code);
    m_pCloudUserLbl->setText(cloud.user);
    // The size matches the label's fixed 111 pixels, so the code is shown unscaled.
    m_pQRCodeLbl->setPixmap(createQRCode(code, 111));

    m_pConvenientLbl->setVisible(m_bConvenientSupported);
    m_pConvenient->setVisible(m_bConvenientSupported);
    // Any value other than 0 counts as On, not just the 1 that the slot writes.
    if (m_bConvenientSupported)
        (m_nConvenient != 0 ? m_pConvenientOnBtn : m_pConvenientOffBtn)->setChecked(true);

    const bool online = cloud.online;
    m_statePixmap.load(online ? QStringLiteral(":/images/online.png") : QStringLiteral(":/images/offline.png"));
    m_pStatePic->setPixmap(m_statePixmap);
    m_pStateLbl->setText(online ? tr("Online") : tr("Offline"));
    // Deletion is offered only while the record says the device is online.
    m_pDeleteBtn->setVisible(online);

    // Only an http or https address is offered as a link; anything else is shown as plain text.
    const QString link = linkText(server);
    const bool linkable = serverLink(server).isValid();
    setLink(m_pServerAddrLbl, server, linkable);
    setLink(m_pProtocolLbl, QStringLiteral("%1/doc/termsofservice.html").arg(link), linkable);

    if (link.contains(QLatin1String(kMakerCloudHost)))
        m_pCloudLbl->setText(tr("Nimbrel:"));
    else
        m_pCloudLbl->setText(QStringLiteral("P2P:"));
}

void CCloudServeDlg::initConnect()
{
    // A second round of connections would run each slot twice and so send every change twice. The
    // flag also tells getCloudInfo() that the opening read is over.
    if (m_bConnected)
        return;
    m_bConnected = true;
    connect(m_pCloudOnBtn, &QRadioButton::toggled, this, &CCloudServeDlg::onRadioButtonSlot);
    connect(m_pTipTimer, &QTimer::timeout, this, &CCloudServeDlg::onTimerSlot);
    connect(m_pDeleteBtn, &QPushButton::clicked, this, &CCloudServeDlg::onPushButtonSlot);
    connect(m_pRefreshBtn, &QPushButton::clicked, this, &CCloudServeDlg::onRefreshButtonSlot);
    connect(m_pConvenientOnBtn, &QRadioButton::toggled, this, &CCloudServeDlg::onConvenientRadioButtonSlot);
}

void CCloudServeDlg::onRadioButtonSlot(bool on)
{
    // Starts from the whole stored record, so that only the enabled flag is changed before it is
    // encoded and sent.
    CDevCloudCfg cloud = CDevCloudCfg::fromRecord(m_cloudInfo);
    cloud.enabled = on;
    // Stored before the write, so the record agrees with the radio button even if the write fails
    // or is stopped; Refresh brings back what the device holds.
    m_cloudInfo = cloud.toRecord();
    bool lost = false;
    const std::optional<CDevWrite> answer = runWaiting(
        [handle = m_devInfo.m_lpUserID, record = m_cloudInfo] { return CDevCloudCfg::write(handle, record); },
        tr("Saving the cloud service of %1").arg(m_devInfo.m_strIP), &lost);
    // Stopped: the radio button stays where the user put it and nothing more is said.
    if (lost || !answer)
        return;
    const CDevWrite &written = *answer;
    if (written.ok) {
        showSucceedTip(tr("Operation succeeded. Please click Refresh."));
        return;
    }
    LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_SetNetWorkCloudInfo failed,ErrorCode:%2")
                  .arg(m_devInfo.m_strIP)
                  .arg(written.error));
    showError(tr("Failed to set the cloud service."));
}

void CCloudServeDlg::onConvenientRadioButtonSlot(bool on)
{
    // The new value is kept whatever the outcome, in step with the button; a refresh replaces it
    // with the device's own.
    m_nConvenient = on ? 1 : 0;
    bool lost = false;
    const std::optional<CDevWrite> answer =
        runWaiting([handle = m_devInfo.m_lpUserID, channel = int(m_devInfo.m_lChannelId),
                    value = m_nConvenient] { return cloudjobs::setAddWithoutSignup(handle, channel, value); },
                   tr("Saving the cloud service of %1").arg(m_devInfo.m_strIP), &lost);
    if (lost || !answer)
        return;
    const CDevWrite &written = *answer;
    if (written.ok) {
        showSucceedTip(tr("Operation succeeded."));
        return;
    }
    LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_SetDevConfig failed, ErrorCode:%2")
                  .arg(m_devInfo.m_strIP)
                  .arg(written.error));
    showError(tr("Failed to set Add Without Signup."));
}

void CCloudServeDlg::onPushButtonSlot()
{
    CMsgDlg ask(tr("Message"), tr("Delete the device from the cloud account?"), CMsgDlg::MsgQuery, this);
    // Any result other than 1 leaves the account alone.
    if (ask.exec() != 1)
        return;
    bool lost = false;
    // The user name is decoded here, before the job starts, and travels as the job's own copy.
    // Success changes nothing in the form: the status and the Delete button follow at the next
    // refresh.
    const std::optional<CDevWrite> answer = runWaiting(
        [handle = m_devInfo.m_lpUserID, user = CDevCloudCfg::fromRecord(m_cloudInfo).user] {
            return cloudjobs::unregisterCloud(handle, user);
        },
        tr("Deleting %1 from the cloud account").arg(m_devInfo.m_strIP), &lost);
    if (lost || !answer)
        return;
    const CDevWrite &written = *answer;
    if (written.ok) {
        showSucceedTip(tr("Operation succeeded. Please click Refresh."));
        return;
    }
    LOG_ERROR(
        QStringLiteral("Dev(addr:%1) ORVEX_UnRegCloud failed, ErrorCode:%2").arg(m_devInfo.m_strIP).arg(written.error));
    showError(tr("Failed to delete the device from the cloud account."));
}

void CCloudServeDlg::onRefreshButtonSlot()
{
    // Shown before the timer starts, so its modality also blocks the form during the delay, 1000
    // ms by default.
    showWaitDlg();
    m_pRefreshTimer->start(m_nRefreshDelayMs);
}

void CCloudServeDlg::onRefreshStatueSlot()
{
    // A copy, because getCloudInfo() assigns its argument to m_devInfo.
    const CUIDeviceBean bean = m_devInfo;
    // Filling the form again must not write back what it shows.
    const QSignalBlocker blockCloud(m_pCloudOnBtn);
    // Blocking the On buttons is enough, since no slot listens to the Off buttons.
    const QSignalBlocker blockConvenient(m_pConvenientOnBtn);
    const QByteArray previous = m_cloudInfo;
    const qint32 previousConvenient = m_nConvenient;
    const bool previousSupported = m_bConvenientSupported;
    if (getCloudInfo(bean)) {
        showCloudInfo();
    } else {
        // A failed re-read has shown its box; the form and what backs it stay as they were.
        m_cloudInfo = previous;
        // Needed even if the device never answered: getCloudInfo() sets these two to 0 and true
        // before it starts reading.
        m_nConvenient = previousConvenient;
        m_bConvenientSupported = previousSupported;
    }
    // runWaiting() found this wait dialog already open and left it, so it is closed here on
    // success and failure alike.
    hideWaitDlg();
}

void CCloudServeDlg::showWaitDlg()
{
    showWaitDlg(readingText());
}

void CCloudServeDlg::showWaitDlg(const QString &what)
{
    // An open wait dialog is reused and only its text changes; the setup below runs once for each
    // new one, which keeps the stop signal from being connected twice.
    if (!m_pWaitDlg) {
        m_pWaitDlg = new CWaitDlg(this);
        m_pWaitDlg->setAttribute(Qt::WA_DeleteOnClose, true);
        m_pWaitDlg->setModal(true);
        m_pWaitDlg->setStopVisible(true);
        connect(m_pWaitDlg.data(), &CWaitDlg::sigStop, this, &CCloudServeDlg::onWaitStopped);
        // Before the dialog itself shows (its first read), the wait stands over the window that opened it.
        if (!isVisible() && parentWidget()) {
            const QWidget *opener = parentWidget()->window();
            // Puts centre on centre: for an opener of 1000 by 800 at the screen's origin, with
            // centre (499, 399), and a wait dialog of 300 by 100, with centre (149, 49), the top
            // left corner lands at (350, 350).
            m_pWaitDlg->move(opener->mapToGlobal(opener->rect().center()) - m_pWaitDlg->rect().center());
        }
    }
    m_pWaitDlg->setWaitText(what);
    m_pWaitDlg->show();
}

QString CCloudServeDlg::readingText() const
{
    return tr("Reading the cloud service of %1").arg(m_devInfo.m_strIP);
}

void CCloudServeDlg::onWaitStopped()
{
    // A device call waited for ends its own wait (runWaiting); only a refresh still to begin ends here.
    if (!m_pRefreshTimer->isActive())
        return;
    // Stopping 400 ms into a 1000 ms delay therefore means that the read never begins, and the
    // form keeps its contents.
    m_pRefreshTimer->stop();
    hideWaitDlg();
}

void CCloudServeDlg::hideWaitDlg()
{
    if (!m_pWaitDlg)
        return;
    CWaitDlg *wait = m_pWaitDlg;
    // Forgotten before it is closed: a nested call then returns at the null check, and a new wait
    // can open its own dialog while the old one still awaits deletion.
    m_pWaitDlg = nullptr;
    // Closing deletes it once control is back in the event loop: its own Stop (or Escape) may be what
    // ends the wait, from inside its event handling.
    wait->close();
}

void CCloudServeDlg::showSucceedTip(const QString &text)
{
    m_pMsgLbl->setText(text);
    m_pMsgLbl->show();
    m_pIconLbl->setStyleSheet(QStringLiteral("QLabel{background-image:url(:/images/dev_cfg_succeed.png);}"));
    m_pIconLbl->show();
    // Starting a running timer restarts it, so a second message within the 5000 ms gets its full
    // time.
    m_pTipTimer->start(kTipMs);
}

void CCloudServeDlg::onTimerSlot()
{
    m_pMsgLbl->hide();
    m_pIconLbl->hide();
    // Without this the repeating timer would keep firing every five seconds.
    m_pTipTimer->stop();
}

void CCloudServeDlg::OnCloseWindow()
{
    // Clears the handle in m_devInfo too, which leaves the destructor no session to end.
    devLogoutDetached(m_devInfo);
}

bool CCloudServeDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && (watched == m_pServerAddrLbl || watched == m_pProtocolLbl)) {
        // Stays empty when the server is no valid link, and then fails the host test below, so the
        // click opens nothing.
        QUrl url;
        if (watched == m_pServerAddrLbl)
            url = serverLink(CDevCloudCfg::fromRecord(m_cloudInfo).server);
        else if (serverLink(CDevCloudCfg::fromRecord(m_cloudInfo).server).isValid())
            url = QUrl(m_pProtocolLbl->text(), QUrl::StrictMode);
        // Both labels pass through this last test, so the terms address, which is taken from the
        // label's text, also needs a host and an http or https scheme.
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
            // A hook that has been set replaces the desktop call altogether.
            if (openUrlHook())
                openUrlHook()(url);
            else
                QDesktopServices::openUrl(url);
        }
    }
    // The labels still get the press (text selection).
    return false;
}
