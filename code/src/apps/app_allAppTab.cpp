/*
 * Lays out the app cards and keeps them in step with a player object that works on its own thread.
 * The constructor builds the frames, fills the cards and then starts the player, in that order,
 * because each step uses what the one before it made. Reports arrive as queued signals, are
 * matched to a slot by app number, stored there and shown on the card; the stored state later
 * decides what a click does. Requests go back by signal or queued call, so the widgets and slots
 * stay on the GUI thread.
 */
#include "apps/app_allAppTab.h"

#include "apps/app_player.h"
#include "apps/app_softWareWgt.h"
#include "common/common_native.h"
#include "device/dev_metaTypes.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// Returns the frame and hands the card back through `card`. The frame is the card's parent, so
// deleting the frame deletes the card too.
QFrame *cardFrame(QWidget *parent, CSoftWareWgt *&card)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    card = new CSoftWareWgt(frame);
    card->setFixedSize(261, 148);
    layout->addWidget(card);
    return frame;
}

// Style sheet rules that select on a dynamic property are not evaluated again when the property
// changes. Taking the style off and putting it back makes the frame pick up the rule for the new
// state.
void setFrameState(QFrame *frame, const QString &state)
{
    frame->setProperty("state", state);
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
}
} // namespace

CAllAppTab::CAllAppTab(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    setUpCards();
    initPlayer();
}

// Must run on the GUI thread, never on m_pThread, because a thread cannot wait for its own end.
CAllAppTab::~CAllAppTab()
{
    // The service ends with its thread; its queued work is dropped.
    m_pThread->quit();
    // Blocks until the slot now running in the player returns. Deleting a QThread that still runs
    // aborts the program, so the delete has to come after this.
    m_pThread->wait();
    delete m_pThread;
}

// Makes the widgets only; names, icons and connections follow in setUpCards(), which needs the
// card pointers set here.
void CAllAppTab::buildForm()
{
    setObjectName(QStringLiteral("CAllAppTab"));
    setWindowTitle(QStringLiteral("CAllAppTab"));
    resize(1112, 423);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *all = new QFrame(this);
    all->setObjectName(QStringLiteral("oAllAppframe"));
    outer->addWidget(all);
    auto *rows = new QVBoxLayout(all);
    rows->setContentsMargins(16, 16, 16, 16);
    rows->setSpacing(10);
    m_pNoticeLbl = new QLabel(all);
    m_pNoticeLbl->setObjectName(QStringLiteral("oServiceNoticeLbl"));
    m_pNoticeLbl->setText(tr("The app service is not configured: versions and downloads are unavailable."));
    // Hidden until slotSetAPPState() gets a change to APP_STATE_UNAVAILABLE.
    m_pNoticeLbl->hide();
    rows->addWidget(m_pNoticeLbl);

    auto *first = new QHBoxLayout();
    first->setSpacing(14);
    m_dormak64.frame = cardFrame(all, m_dormak64.card);
    m_ostrel.frame = cardFrame(all, m_ostrel.card);
    m_skellan.frame = cardFrame(all, m_skellan.card);
    m_plovia.frame = cardFrame(all, m_plovia.card);
    for (QFrame *frame : {m_dormak64.frame, m_ostrel.frame, m_skellan.frame, m_plovia.frame})
        first->addWidget(frame);
    first->addStretch(1);
    rows->addLayout(first);

    auto *second = new QHBoxLayout();
    second->setSpacing(14);
    CSoftWareWgt *dormak32 = nullptr;
    m_pDormak32Frame = cardFrame(all, dormak32);
    m_trevane.frame = cardFrame(all, m_trevane.card);
    second->addWidget(m_pDormak32Frame);
    second->addWidget(m_trevane.frame);
    second->addStretch(1);
    rows->addLayout(second);
    rows->addStretch(1);

    // A hidden widget takes no room in its layout, so the second row shows no gap where these two
    // frames stand.
    m_pDormak32Frame->hide();
    m_trevane.frame->hide();
}

void CAllAppTab::setUpCards()
{
    struct CardSetUp
    {
        AppSlot *slot;
        quint32 app;
        QString name;
        const char *icon;
        QString details;
    };
    // One row for each slot that has a card, so the loop below can use the card pointer without a
    // null test.
    const CardSetUp cards[] = {
        {&m_dormak64, APP_DORMAK64, QStringLiteral("Dormak(Win64)"), ":/images/Dormak.png",
         tr("Video management with rich features and central management of your devices.")},
        {&m_ostrel, APP_OSTREL, QStringLiteral("Ostrel"), ":/images/Ostrel.png",
         tr("A player for recorded video files and live network streams in all common formats.")},
        {&m_skellan, APP_SKELLAN, tr("ZEQ-Link"), ":/images/Skellan_oversea.png",
         tr("A simplified video surveillance app for your phone.")},
        {&m_plovia, APP_PLOVIA, QStringLiteral("Plovia"), ":/images/Plovia.png", tr("A video surveillance app.")},
        {&m_trevane, APP_TREVANE, QStringLiteral("Trevane"), ":/images/Trevane.png",
         tr("Configures decoders and display controllers and runs video walls.")}};
    for (const CardSetUp &setUp : cards) {
        setUp.slot->card->setAppName(setUp.name);
        setUp.slot->card->setAppType(setUp.app);
        setUp.slot->card->setAppDetails(setUp.details);
        setUp.slot->card->setAppIcon(QLatin1String(setUp.icon));
    }
    // Plovia has no page and no download: its place stays empty.
    m_plovia.card->hide();
    m_plovia.frame->hide();
    // The five frames share one object name, so a single style sheet rule can address them all;
    // they cannot be told apart with findChild().
    for (QFrame *frame : {m_dormak64.frame, m_ostrel.frame, m_trevane.frame, m_plovia.frame, m_skellan.frame})
        frame->setObjectName(QStringLiteral("oSoftWareframe"));
    m_plovia.card->hideAppBtn();
    // This app gets no state from slotOf(), so a button on its card would have nothing to act on.
    m_skellan.card->hideAppBtn();
    setFrameState(m_plovia.frame, QStringLiteral("Download"));
    setFrameState(m_skellan.frame, QStringLiteral("Download"));

    connect(m_dormak64.card, &CSoftWareWgt::sigDormakWgtClickk, this, &CAllAppTab::sigIntoDormakDetail);
    connect(m_ostrel.card, &CSoftWareWgt::sigOstrelWgtClick, this, &CAllAppTab::sigIntoOstrelDetail);
    connect(m_skellan.card, &CSoftWareWgt::sigSkellanWgtClick, this, &CAllAppTab::sigIntoSkellanDetail);
    connect(m_plovia.card, &CSoftWareWgt::sigPloviaWgtClick, this, &CAllAppTab::sigIntoPloviaDetail);
    connect(m_trevane.card, &CSoftWareWgt::sigTrevaneWgtClickk, this, &CAllAppTab::sigIntoTrevaneDetail);
    // The per-app slots exist to add the app number that slotAPPBtnClicked() and the player's
    // cancelDownload need.
    connect(m_ostrel.card, &CSoftWareWgt::sigAppBtnclicked, this, &CAllAppTab::slotOstrelBtnClicked);
    connect(m_dormak64.card, &CSoftWareWgt::sigAppBtnclicked, this, &CAllAppTab::slotDormak64BtnClicked);
    connect(m_trevane.card, &CSoftWareWgt::sigAppBtnclicked, this, &CAllAppTab::slotTrevaneBtnClicked);
    connect(m_ostrel.card, &CSoftWareWgt::sigCancelDownload, this, &CAllAppTab::slotOstrelCancelDownload);
    connect(m_dormak64.card, &CSoftWareWgt::sigCancelDownload, this, &CAllAppTab::slotDormak64CancelDownload);
    connect(m_trevane.card, &CSoftWareWgt::sigCancelDownload, this, &CAllAppTab::slotTrevaneCancelDownload);
    // These signals come from emitDownloadStarted(), so the bar also appears when a download is
    // started by other code through startAppDownload().
    connect(this, &CAllAppTab::sigOstrelDownload, m_ostrel.card, &CSoftWareWgt::slotShowProgressBar);
    connect(this, &CAllAppTab::sigDormak64Download, m_dormak64.card, &CSoftWareWgt::slotShowProgressBar);
    connect(this, &CAllAppTab::sigTrevaneDownload, m_trevane.card, &CSoftWareWgt::slotShowProgressBar);
}

void CAllAppTab::initPlayer()
{
    const stAppPlayerConfig config = CAppPlayer::defaultConfig();
    // The card named for Win64 is taken off on a machine whose model name is "win32". Its slot
    // stays in use, so reports for the app are still stored.
    if (config.machine.modelName == QLatin1String("win32"))
        m_dormak64.frame->hide();
    // Reports and requests cross the threads by value under these names.
    registerDeviceMetaTypes();
    // Has no parent: the destructor ends and deletes it by hand, in the order a running thread
    // needs.
    m_pThread = new QThread;
    // Created without a parent because moveToThread() refuses an object that has one. Work that
    // belongs to the new thread starts in slotStart(), since this constructor still runs on the
    // GUI thread.
    m_pPlayer = new CAppPlayer(config);
    m_pPlayer->moveToThread(m_pThread);
    connect(m_pThread, &QThread::started, m_pPlayer, &CAppPlayer::slotStart);
    // Deferred deletes of objects living in a thread are still carried out after finished() is
    // emitted, so the player is destroyed by its own thread.
    connect(m_pThread, &QThread::finished, m_pPlayer, &QObject::deleteLater);
    connect(m_pPlayer, &CAppPlayer::sigAPPState, this, &CAllAppTab::slotSetAPPState);
    connect(this, &CAllAppTab::sigAPPDownload, m_pPlayer, &CAppPlayer::slotDownloadBtnClicked);
    connect(m_pPlayer, &CAppPlayer::sigDownloadProgress, this, &CAllAppTab::slotSetAPPProgress);
    connect(m_pPlayer, &CAppPlayer::sigDownloadEnd, this, &CAllAppTab::slotAPPDownloadFinished);
    connect(m_pPlayer, &CAppPlayer::sigDownloadFailed, this, &CAllAppTab::slotDownloadFailed);
    // Slots run in the order they were connected, so a check first queries the service and then
    // starts the state timer.
    connect(this, &CAllAppTab::sigAppCheckUpdate, m_pPlayer, &CAppPlayer::slotQueryUgdSvc);
    connect(this, &CAllAppTab::sigAppCheckUpdate, m_pPlayer, &CAppPlayer::slotStartCheckStateTimer);
    // Started last, when the connections are in place, so that no early report from slotStart() is
    // lost.
    m_pThread->start();
}

// APP_STATE_INSTALL gives an empty text here; the look of that state is set by
// slotAPPDownloadFinished().
QString CAllAppTab::getStateText(quint32 state)
{
    return state == APP_STATE_INSTALL ? QString() : appStateName(state);
}

// Covers the three apps that have a download. Others, such as APP_SKELLAN, give null, and callers
// must test for it.
CAllAppTab::AppSlot *CAllAppTab::slotOf(quint32 app)
{
    switch (app) {
    case APP_OSTREL:
        return &m_ostrel;
    case APP_DORMAK64:
        return &m_dormak64;
    case APP_TREVANE:
        return &m_trevane;
    default:
        return nullptr;
    }
}

// The cast is sound because the other overload only picks the address of a member and changes
// nothing.
const CAllAppTab::AppSlot *CAllAppTab::slotOf(quint32 app) const
{
    return const_cast<CAllAppTab *>(this)->slotOf(app);
}

// Wider than slotOf(): it also finds the two cards without a download. Null for an unknown app
// number.
CSoftWareWgt *CAllAppTab::card(quint32 app) const
{
    switch (app) {
    case APP_SKELLAN:
        return m_skellan.card;
    case APP_PLOVIA:
        return m_plovia.card;
    default: {
        const AppSlot *slot = slotOf(app);
        return slot ? slot->card : nullptr;
    }
    }
}

// Empty for an app without a slot and before the first change of state, as the slot is filled in
// slotSetAPPState().
QString CAllAppTab::appNewVersion(quint32 app) const
{
    const AppSlot *slot = slotOf(app);
    return slot ? slot->newVersion : QString();
}

QString CAllAppTab::appNotes(quint32 app) const
{
    const AppSlot *slot = slotOf(app);
    return slot ? slot->notes : QString();
}

quint32 CAllAppTab::appState(quint32 app) const
{
    const AppSlot *slot = slotOf(app);
    return slot ? slot->state : APP_STATE_NONE;
}

// Runs in two parts: the values of the last report are taken for whatever app it names, then the
// app's own slot and card are updated. The signal comes last, so a directly connected listener
// that calls newVersion() or newSize() reads the values of the app it was told about.
void CAllAppTab::slotSetAPPState(CUIDeviceBean &entry, quint32 app, quint32 state)
{
    m_strNowVersion = entry.m_strVersion;
    m_strNewVersion = entry.m_strNewVersion;
    m_strNewTime = entry.m_strReleaseDate;
    m_lNewSize = entry.m_lAppData2;
    m_lNowSize = entry.m_lAppData1;
    AppSlot *slot = slotOf(app);
    if (!slot)
        return;
    // Stored before the test for a repeat, so openInstalled() works with the latest record even
    // when the card is left as it is.
    slot->entry = entry;
    // A repeated state ends here without a redraw or a signal, and the slot keeps the notes and
    // version of its last change. As slots start at APP_STATE_NONE, a first report of that state
    // also counts as a repeat.
    if (slot->state == state)
        return;
    slot->state = state;
    slot->notes = entry.m_strVersionDesc;
    slot->newVersion = entry.m_strNewVersion;
    const QString text = getStateText(state);
    slot->card->setAppState(text);
    // One notice serves the whole tab, so it follows the latest change of state, whichever app
    // that was.
    m_pNoticeLbl->setVisible(state == APP_STATE_UNAVAILABLE);
    // Without a service the sizes are unknown, not zero.
    if (state != APP_STATE_UNAVAILABLE)
        slot->card->setAppSize(quint32(state == APP_STATE_OPEN ? m_lNowSize : m_lNewSize));
    setFrameState(slot->frame, text);
    emit sigAPPStateChanged(app, state);
}

void CAllAppTab::slotOstrelBtnClicked()
{
    slotAPPBtnClicked(APP_OSTREL);
}

void CAllAppTab::slotDormak64BtnClicked()
{
    slotAPPBtnClicked(APP_DORMAK64);
}

void CAllAppTab::slotTrevaneBtnClicked()
{
    slotAPPBtnClicked(APP_TREVANE);
}

void CAllAppTab::emitDownloadStarted(quint32 app)
{
    switch (app) {
    case APP_OSTREL:
        emit sigOstrelDownload();
        break;
    case APP_DORMAK64:
        emit sigDormak64Download();
        break;
    case APP_TREVANE:
        emit sigTrevaneDownload();
        break;
    default:
        break;
    }
}

// The request is queued to the player's thread while the bar is shown at once. Progress reports
// are queued as well, so they cannot overtake the bar: they wait until control is back in the
// event loop. The state is not checked here; slotAPPBtnClicked() does that for clicks.
void CAllAppTab::startAppDownload(quint32 app)
{
    emit sigAPPDownload(app);
    emitDownloadStarted(app);
}

// Ends silently when the record has no version, no folder or no such program.
void CAllAppTab::openInstalled(const CUIDeviceBean &entry)
{
    if (readNativeSetting(entry.m_strAux1, QStringLiteral("version")).isEmpty())
        return;
    const QString folder = readNativeSetting(entry.m_strAux1, QStringLiteral("path"));
    if (folder.isEmpty())
        return;
    // The program by its absolute path with an argument list: no command line is ever built.
    const QString program = QDir(folder).absoluteFilePath(entry.m_strUser);
    // isFile() also turns down a folder, which is what the path names when m_strUser is empty. The
    // program is started detached, so it lives on after this one closes.
    if (QFileInfo(program).isFile())
        QProcess::startDetached(program, QStringList());
}

// The state shown on the card decides the action. States without a case, such as APP_STATE_NONE
// and APP_STATE_UNAVAILABLE, make the click do nothing.
void CAllAppTab::slotAPPBtnClicked(quint32 app)
{
    AppSlot *slot = slotOf(app);
    if (!slot)
        return;
    switch (slot->state) {
    case APP_STATE_DOWNLOAD:
    case APP_STATE_UPGRADE:
        startAppDownload(app);
        break;
    case APP_STATE_OPEN:
        openInstalled(slot->entry);
        break;
    // The slot's state is left alone here; it changes when the player next reports a different
    // one.
    case APP_STATE_INSTALL:
        // This platform has no launcher for the maker's installers; the app is checked again instead.
        QMetaObject::invokeMethod(m_pPlayer, "resetDownloadMark", Qt::QueuedConnection, Q_ARG(quint32, app));
        break;
    default:
        break;
    }
}

void CAllAppTab::slotOstrelCancelDownload()
{
    // Queued because the player lives on another thread. The method is found by its name at run
    // time, so renaming it in CAppPlayer breaks this call without a compile error.
    QMetaObject::invokeMethod(m_pPlayer, "cancelDownload", Qt::QueuedConnection, Q_ARG(quint32, APP_OSTREL));
}

void CAllAppTab::slotDormak64CancelDownload()
{
    QMetaObject::invokeMethod(m_pPlayer, "cancelDownload", Qt::QueuedConnection, Q_ARG(quint32, APP_DORMAK64));
}

void CAllAppTab::slotTrevaneCancelDownload()
{
    QMetaObject::invokeMethod(m_pPlayer, "cancelDownload", Qt::QueuedConnection, Q_ARG(quint32, APP_TREVANE));
}

// The signal is sent on even when no slot matches, so listeners must check the app number
// themselves.
void CAllAppTab::slotSetAPPProgress(quint32 app, qlonglong percent)
{
    if (AppSlot *slot = slotOf(app))
        slot->card->setProgress(int(percent));
    emit sigDownloadProgress(app, percent);
}

void CAllAppTab::slotAPPDownloadFinished(quint32 app)
{
    if (AppSlot *slot = slotOf(app)) {
        slot->card->showInstallable();
        setFrameState(slot->frame, QStringLiteral("Install"));
        // Set directly, not through slotSetAPPState(), so sigAPPStateChanged is not emitted. The
        // next click takes the install branch, and a later report of APP_STATE_INSTALL counts as a
        // repeat.
        slot->state = APP_STATE_INSTALL;
    }
    emit sigAPPDownloadFinished(app);
}

// The slot's state is not touched: if it was Download or Upgrade, another click on the button
// starts the download again.
void CAllAppTab::slotDownloadFailed(quint32 app)
{
    if (AppSlot *slot = slotOf(app))
        slot->card->showDownloadFailed();
    emit sigDownloadFailed(app);
}
