// Loading a device's advanced settings into the dialog: the channel selector, the page-button slots
// that load a page on its first visit and hand its records over, the reload after a channel change or
// a capture-mode change, and the capture-mode save of the encoding page.

#include "adv/adv_cfgDlg.h"

#include "adv/adv_audioPage.h"
#include "adv/adv_codingPage.h"
#include "adv/adv_imagePage.h"
#include "adv/adv_motionPage.h"
#include "adv/adv_osdPage.h"
#include "adv/adv_serverPage.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "widgets/waitingdlg.h"

#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace {

// What a page's read job hands back: whether all its records were read, the records it read into and
// the messages for the user, in the order they arose.
struct CAdvPageRead
{
    // False leaves the page's m_b...Loaded flag false, so the next visit to the page reads again.
    bool loaded = false;
    // Copied to m_bSceneSupported only when the image page was read; loadPage ignores it for the
    // other pages.
    bool sceneSupported = false;
    // Shared so that copying the result does not copy the records, and const because the job has
    // finished writing when the result is handed over.
    std::shared_ptr<const stAdvRecords> records;
    QList<CAdvSettingsReader::Notice> notices;
};

// The take functions copy disjoint sets of fields. Each job works on its own full copy of
// m_pRecords, made when it started, so the fields of other pages in that copy may be out of date
// by the time it ends. If the encoding read ends first and the audio read second, copying the
// whole audio result would put the old encodeCap back. A field added to a page's read must be
// added to its take function, or the value read is lost.
void takeEncodeRecords(stAdvRecords &to, const stAdvRecords &from)
{
    to.encodeCap = from.encodeCap;
    to.streamCfg = from.streamCfg;
    // slotSavedCaptureMode also writes this field, from the choice on the encoding page.
    to.captureMode = from.captureMode;
}

void takeAudioRecords(stAdvRecords &to, const stAdvRecords &from)
{
    to.audioCap = from.audioCap;
    to.audioCfg = from.audioCfg;
}

void takeServerRecords(stAdvRecords &to, const stAdvRecords &from)
{
    to.server = from.server;
}

void takeOSDRecords(stAdvRecords &to, const stAdvRecords &from)
{
    to.osdCap = from.osdCap;
    to.osdContent = from.osdContent;
    to.osdStyle = from.osdStyle;
}

void takeMotionRecords(stAdvRecords &to, const stAdvRecords &from)
{
    to.motionCap = from.motionCap;
    to.motionType = from.motionType;
    to.motionGrid = from.motionGrid;
    to.armingPlan = from.armingPlan;
    to.motionLink = from.motionLink;
    to.motionArea = from.motionArea;
    to.motionInterval = from.motionInterval;
}

} // namespace

// ---- Loads ------------------------------------------------------------------------------------------

void CAdvCfgDlg::takeImageRecords(stAdvRecords &to, const stAdvRecords &from)
{
    // The sceneBlock copied here is the data of the scene settings; the flag for scene support
    // travels beside the records and is stored by loadPage.
    to.imageCap = from.imageCap;
    to.enhance = from.enhance;
    to.lamp = from.lamp;
    to.exposure = from.exposure;
    to.whiteBalance = from.whiteBalance;
    to.sceneBlock = from.sceneBlock;
}

// Starts the read of one page as a job and, when it ends, merges the records, shows the messages
// and calls done with the outcome. The arguments read and take must belong to the same page: read
// fills the copy, and take picks from it what goes back to m_pRecords.
void CAdvCfgDlg::loadPage(AdvPage page, bool (CAdvSettingsReader::*read)(const CUIDeviceBean &), RecordTake take,
                          std::function<void(bool)> done)
{
    // A second click while the read still runs starts nothing, and the done of that second call is
    // dropped; the one passed first still runs.
    if (m_pageLoads.contains(page))
        return;
    // A copy by value, because onChannelCmbChanged changes the first device in place. The job must
    // go on reading the channel it was started for.
    const CUIDeviceBean device = firstDevice();
    // The job writes only to this copy, so the pages can go on using m_pRecords while the read
    // runs.
    auto records = std::make_shared<stAdvRecords>(*m_pRecords);
    m_pageLoads.insert(page, CDevJobRunner::run(
                                 this,
                                 [device, read, records] {
                                     // The reader lives only inside the job, so its scene flag and
                                     // its notices are moved to the result before it goes away.
                                     CAdvSettingsReader reader(*records);
                                     CAdvPageRead result;
                                     result.loaded = (reader.*read)(device);
                                     result.sceneSupported = reader.sceneSupported();
                                     result.notices = reader.takeNotices();
                                     result.records = records;
                                     return result;
                                 },
                                 [this, page, take, done](const CAdvPageRead &result) {
                                     // The entry goes first, so that showPageWait sees the load as
                                     // ended and done may start a new load of the same page, which
                                     // the check at the top would otherwise refuse.
                                     m_pageLoads.remove(page);
                                     showPageWait();
                                     // The records are taken also when the read failed. Code that
                                     // uses them has to look at the page's loaded flag, not at the
                                     // records, to learn whether they are complete.
                                     take(*m_pRecords, *result.records);
                                     if (page == AdvPageImage)
                                         m_bSceneSupported = result.sceneSupported;
                                     // Messages are shown here and not in the job, since Qt
                                     // widgets may be used only on the GUI thread.
                                     for (const CAdvSettingsReader::Notice &notice : result.notices)
                                         showMessage(notice.nKind, notice.strText);
                                     // Called last, so done finds the merged records and, for the
                                     // image page, the new scene flag.
                                     done(result.loaded);
                                 }));
    showPageWait();
}

// Cancels the running page reads and empties the map. Without the clear, loadPage would find the
// old entries and refuse to read these pages for the new channel.
void CAdvCfgDlg::forgetPageLoads()
{
    for (CDevJob &load : m_pageLoads)
        load.cancel();
    m_pageLoads.clear();
    showPageWait();
}

void CAdvCfgDlg::reloadImage(std::function<void(bool)> done)
{
    loadPage(AdvPageImage, &CAdvSettingsReader::readImagePage, takeImageRecords, [this, done](bool loaded) {
        // The order matters: done sets m_bImageLoaded in on_oImageBtn_clicked, and fillImagePage
        // tests that flag once the preview has answered. The preview is started after a failed
        // read as well.
        done(loaded);
        showImageCfg([] {});
    });
}

// Wraps the callback of a preview start so that m_bLiveStarting stays true until the newest start
// has answered. Each start gets its own number: if start 5 is made while start 4 is pending, the
// answer to 4 finds 4 != 5 and leaves the flag set, and the answer to 5 clears it.
std::function<void(bool)> CAdvCfgDlg::trackLiveStart(std::function<void(bool)> then)
{
    m_bLiveStarting = true;
    const quint64 start = ++m_nLiveStart;
    return [this, start, then](bool played) {
        // With m_bDiscarded set, the answer changes nothing and then is not called, so nothing
        // that relies on then may wait for it after that point.
        if (m_bDiscarded)
            return;
        if (start == m_nLiveStart)
            m_bLiveStarting = false;
        // An outdated start still reports to its own caller; only the flag is reserved for the
        // newest one.
        then(played);
    };
}

void CAdvCfgDlg::showLoadedButtons(AdvPage page, bool loaded)
{
    // A read that ends after the user went on to another page leaves that page's buttons alone.
    if (m_nCurPage != page)
        return;
    m_pSaveBtn->setVisible(loaded);
    // The server page is left out because it offers no copying; slotServerBtnClicked does not
    // touch the copy button either.
    if (page != AdvPageServer && isConfigurableRecorderChannel())
        m_pCopyBtn->setVisible(loaded);
}

// Maps a page to its loaded flag; a value that is none of the six pages counts as not loaded.
bool CAdvCfgDlg::isPageLoaded(AdvPage page) const
{
    switch (page) {
    case AdvPageImage:
        return m_bImageLoaded;
    case AdvPageEncode:
        return m_bEncodeLoaded;
    case AdvPageOSD:
        return m_bOSDLoaded;
    case AdvPageAudio:
        return m_bAudioLoaded;
    case AdvPageMotion:
        return m_bMotionLoaded;
    case AdvPageServer:
        return m_bServerLoaded;
    default:
        return false;
    }
}

bool CAdvCfgDlg::iniChannelCmb()
{
    if (m_lstChannels.isEmpty())
        return false;
    // Filling the selector must not reload the pages.
    const QSignalBlocker block(m_pIDCmb);
    // Row n of the selector must stand for entry n of m_lstChannels, since onChannelCmbChanged
    // uses the row as the list index. Items are appended, so this holds only if the selector was
    // empty before.
    for (const CChannelBean &channel : qAsConst(m_lstChannels))
        m_pIDCmb->addItem(QIcon(), channel.m_strLabel);
    m_pIDCmb->setCurrentIndex(0);
    // With the signals blocked onChannelCmbChanged does not run, so the name of the first channel
    // is set here.
    m_pNameEdt->setText(m_lstChannels.first().m_strChnName);
    return true;
}

// ---- Hand-overs -------------------------------------------------------------------------------------

void CAdvCfgDlg::showImageCfg(std::function<void()> then)
{
    // The callback runs also when there is nothing to show, so that a caller waiting for then is
    // not left hanging. The test also protects firstDevice(), which needs a non-empty list.
    if (!m_pImageWgt || m_lstDevList.isEmpty()) {
        then();
        return;
    }
    m_pImageWgt->startRealPlay(firstDevice(), trackLiveStart([this, then](bool played) {
                                   fillImagePage(played);
                                   then();
                               }));
}

// Hands the image records to the page and answers true only if that happened. A preview that did
// not start disables the settings, while a running preview with records not loaded leaves the page
// as it is.
bool CAdvCfgDlg::fillImagePage(bool played)
{
    if (!played) {
        m_pImageWgt->setImageCfgEnabled(false);
        return false;
    }
    if (!m_bImageLoaded)
        return false;
    const stAdvRecords &r = *m_pRecords;
    m_pImageWgt->initImageCfg(r.imageCap, r.enhance, r.lamp, r.exposure, r.whiteBalance, r.sceneBlock);
    return true;
}

void CAdvCfgDlg::showOSDCfg(std::function<void()> then)
{
    if (!m_pOSDWgt || m_lstDevList.isEmpty()) {
        then();
        return;
    }
    m_pOSDWgt->startRealPlay(firstDevice(), trackLiveStart([this, then](bool played) {
                                 // Preview and records are independent, and both are needed: the
                                 // preview may run although the read failed, and then the page
                                 // gets no records.
                                 if (played && m_bOSDLoaded) {
                                     const stAdvRecords &r = *m_pRecords;
                                     m_pOSDWgt->initOSDCfg(firstDevice().m_lDevType, r.osdCap, r.osdContent,
                                                           r.osdStyle);
                                 }
                                 // Called whatever the outcome of the preview, so it means the
                                 // attempt is over, not that it succeeded.
                                 then();
                             }));
}

void CAdvCfgDlg::showMotionCfg(std::function<void()> then)
{
    if (!m_pMotionWgt || m_lstDevList.isEmpty()) {
        then();
        return;
    }
    m_pMotionWgt->startRealPlay(firstDevice(), trackLiveStart([this, then](bool played) {
                                    if (played) {
                                        const stAdvRecords &r = *m_pRecords;
                                        m_pMotionWgt->initMotionCfg(firstDevice().m_lDevType, r.motionType,
                                                                    r.motionArea, r.motionGrid, r.motionInterval,
                                                                    r.armingPlan, r.motionLink);
                                    }
                                    then();
                                }));
}

// ---- Page buttons -------------------------------------------------------------------------------------

void CAdvCfgDlg::on_oImageBtn_clicked()
{
    showPage(AdvPageImage);
    updateChannelFrame(AdvPageImage);
    m_pRedefaultBtn->show();
    m_pGetParBtn->show();
    m_pNameFrame->hide();
    m_pSaveBtn->hide();
    // The device is read on the first visit only. reloadCurrentPage clears the flag to force a new
    // read, and a failed read leaves it false, so a later click tries again.
    if (!m_bImageLoaded && !m_lstDevList.isEmpty()) {
        reloadImage([this](bool loaded) {
            m_bImageLoaded = loaded;
            // These two buttons are shared by the pages, so a read that ends after the user has
            // moved on must not change them.
            if (!loaded && m_nCurPage == AdvPageImage) {
                m_pRedefaultBtn->hide();
                m_pGetParBtn->hide();
            }
            if (m_pImageWgt) {
                m_pImageWgt->setImageCfgEnabled(loaded);
                m_pImageWgt->setSceneSupported(m_bSceneSupported);
            }
        });
    }
    // Sent at once on each click, without waiting for a read that was just started.
    if (m_pImageWgt)
        emit m_pImageWgt->sigEventTypeChange(0);
    if (isConfigurableRecorderChannel())
        m_pCopyBtn->show();
}

void CAdvCfgDlg::on_oEncodeBtn_clicked()
{
    showPage(AdvPageEncode);
    updateChannelFrame(AdvPageEncode);
    m_pRedefaultBtn->hide();
    m_pGetParBtn->hide();
    m_pNameFrame->hide();
    m_pSaveBtn->show();
    if (!m_bEncodeLoaded && !m_lstDevList.isEmpty()) {
        loadPage(AdvPageEncode, &CAdvSettingsReader::readEncode, takeEncodeRecords, [this](bool loaded) {
            m_bEncodeLoaded = loaded;
            if (m_pCodingWgt) {
                m_pCodingWgt->setStreamGroupsEnabled(loaded);
                if (loaded) {
                    const stAdvRecords &r = *m_pRecords;
                    m_pCodingWgt->initEncodeCfg(firstDevice().m_lDevType, r.encodeCap, r.streamCfg, r.captureMode);
                }
            }
            // Settles Save and Copy once the outcome is known; until then Save stays visible from
            // the click.
            showLoadedButtons(AdvPageEncode, loaded);
        });
        // The copy button is left to showLoadedButtons in this case, as the loaded flag is still
        // false here.
        return;
    }
    // Reached with the page loaded or with an empty device list, so the flag decides and not a
    // plain show().
    if (isConfigurableRecorderChannel())
        m_pCopyBtn->setVisible(m_bEncodeLoaded);
}

void CAdvCfgDlg::on_oOSDBtn_clicked()
{
    showPage(AdvPageOSD);
    updateChannelFrame(AdvPageOSD);
    m_pRedefaultBtn->hide();
    m_pGetParBtn->hide();
    m_pSaveBtn->hide();
    if (!m_bOSDLoaded && !m_lstDevList.isEmpty()) {
        loadPage(AdvPageOSD, &CAdvSettingsReader::readOSD, takeOSDRecords, [this](bool loaded) {
            // Must be set before showOSDCfg, whose callback tests it, and before showOSDButtons,
            // which sets the buttons by it.
            m_bOSDLoaded = loaded;
            if (m_pOSDWgt)
                m_pOSDWgt->setOSDEnabled(loaded);
            showOSDCfg([] {});
            if (m_nCurPage == AdvPageOSD)
                showOSDButtons();
        });
    }
    if (m_pOSDWgt)
        emit m_pOSDWgt->sigEventTypeChange(2);
    // Runs at once and again when the read ends. On a first visit this pass finds the flag false,
    // so the name field is disabled and the copy button hidden until the records are there.
    showOSDButtons();
}

void CAdvCfgDlg::showOSDButtons()
{
    // The name can be edited only with the OSD records loaded, but the frame around it is shown
    // for a configurable recorder channel even before that.
    m_pNameEdt->setEnabled(m_bOSDLoaded);
    if (isConfigurableRecorderChannel()) {
        m_pNameFrame->show();
        m_pCopyBtn->setVisible(m_bOSDLoaded);
    } else {
        m_pNameFrame->hide();
    }
}

void CAdvCfgDlg::on_oAudioBtn_clicked()
{
    showPage(AdvPageAudio);
    updateChannelFrame(AdvPageAudio);
    m_pRedefaultBtn->hide();
    m_pGetParBtn->hide();
    m_pNameFrame->hide();
    m_pSaveBtn->show();
    if (!m_bAudioLoaded && !m_lstDevList.isEmpty()) {
        loadPage(AdvPageAudio, &CAdvSettingsReader::readAudio, takeAudioRecords, [this](bool loaded) {
            m_bAudioLoaded = loaded;
            if (m_pAudioWgt) {
                m_pAudioWgt->setAudioGroupEnabled(loaded);
                if (loaded)
                    m_pAudioWgt->initAudioCfg(m_pRecords->audioCap, m_pRecords->audioCfg);
            }
            showLoadedButtons(AdvPageAudio, loaded);
        });
        return;
    }
    if (isConfigurableRecorderChannel())
        m_pCopyBtn->setVisible(m_bAudioLoaded);
}

void CAdvCfgDlg::slotMotionBtnClicked()
{
    showPage(AdvPageMotion);
    updateChannelFrame(AdvPageMotion);
    m_pRedefaultBtn->hide();
    m_pGetParBtn->hide();
    m_pNameFrame->hide();
    m_pSaveBtn->show();
    if (!m_bMotionLoaded && !m_lstDevList.isEmpty()) {
        loadPage(AdvPageMotion, &CAdvSettingsReader::readMotion, takeMotionRecords, [this](bool loaded) {
            m_bMotionLoaded = loaded;
            if (m_pMotionWgt)
                m_pMotionWgt->setMotionCfgEnabled(loaded);
            showMotionCfg([] {});
            if (m_nCurPage == AdvPageMotion && isConfigurableRecorderChannel())
                m_pCopyBtn->setVisible(loaded);
        });
    }
    if (m_pMotionWgt)
        emit m_pMotionWgt->sigEventTypeChange(4);
    // On a first visit this hides the copy button, since m_bMotionLoaded is still false; the
    // callback above shows it after a successful read if the page is still the current one.
    if (isConfigurableRecorderChannel())
        m_pCopyBtn->setVisible(m_bMotionLoaded);
}

void CAdvCfgDlg::slotServerBtnClicked()
{
    showPage(AdvPageServer);
    updateChannelFrame(AdvPageServer);
    m_pRedefaultBtn->hide();
    m_pGetParBtn->hide();
    m_pNameFrame->hide();
    m_pSaveBtn->show();
    if (!m_bServerLoaded && !m_lstDevList.isEmpty()) {
        // The callback needs no preview step: the server page takes its record directly, and only
        // after a successful read.
        loadPage(AdvPageServer, &CAdvSettingsReader::readServer, takeServerRecords, [this](bool loaded) {
            m_bServerLoaded = loaded;
            if (m_pServerWgt) {
                m_pServerWgt->setServerCfgEnabled(loaded);
                if (loaded)
                    m_pServerWgt->initServerCfg(m_pRecords->server);
            }
            showLoadedButtons(AdvPageServer, loaded);
        });
    }
}

// ---- Channel change and reload ----------------------------------------------------------------------------

void CAdvCfgDlg::onChannelCmbChanged()
{
    const int index = m_pIDCmb->currentIndex();
    // Qt reports index -1 when the selector has no current entry.
    if (m_lstDevList.isEmpty() || index < 0 || index >= m_lstChannels.size())
        return;
    const CChannelBean &channel = m_lstChannels.at(index);
    // A reference, so the change lands in the stored device, which loadPage and the preview starts
    // use from then on.
    CUIDeviceBean &device = firstDevice();
    device.m_lChannelId = channel.m_lChannelId;
    // Only the low byte counts, and it must be exactly 1: 0x0101 gives 1 and true, 0x0102 gives 2
    // and false, 0x0100 gives 0 and false.
    device.m_bSupportQoap = (channel.m_lChnQoap & 0xFF) == 1;
    m_pNameEdt->setText(channel.m_strChnName);
    m_lChnAccessType = channel.m_lChnValue;
    if (m_pImageWgt) {
        m_pImageWgt->setChannelAccessType(channel.m_lChnValue);
        m_pImageWgt->setHttpApiFlag(device.m_bSupportQoap);
    }
    // Has to come last, because the reads started from here copy the device with its new channel
    // id.
    reloadCurrentPage();
}

bool CAdvCfgDlg::reloadCurrentPage()
{
    // Reads of the channel shown before are of no use any more.
    forgetPageLoads();
    // All flags are cleared, not just that of the current page, as the records of every page
    // belong to the old channel. The current page is read right away, the others on their next
    // visit.
    m_bImageLoaded = false;
    m_bEncodeLoaded = false;
    m_bOSDLoaded = false;
    m_bAudioLoaded = false;
    m_bMotionLoaded = false;
    m_bServerLoaded = false;
    if (m_pOSDWgt)
        m_pOSDWgt->stopRealPlay();
    if (m_pImageWgt)
        m_pImageWgt->stopRealPlay();
    // Running the page's own button slot repeats its first-visit path, which works only because
    // the flags were cleared above.
    switch (m_nCurPage) {
    case AdvPageImage:
        on_oImageBtn_clicked();
        break;
    case AdvPageEncode:
        on_oEncodeBtn_clicked();
        break;
    case AdvPageOSD:
        on_oOSDBtn_clicked();
        break;
    case AdvPageAudio:
        on_oAudioBtn_clicked();
        break;
    case AdvPageMotion:
        slotMotionBtnClicked();
        break;
    case AdvPageServer:
        slotServerBtnClicked();
        break;
    default:
        break;
    }
    return true;
}

// ---- Capture mode written directly ------------------------------------------------------------------------

void CAdvCfgDlg::slotSavedCaptureMode()
{
    if (!m_pCodingWgt || m_lstDevList.isEmpty())
        return;
    // Writes the choice straight to the stored records, so they hold the new mode before the
    // device has been asked to take it.
    m_pCodingWgt->getCaptureMode(&m_pRecords->captureMode, m_pRecords->encodeCap);
    // Shown before the signal, since a directly connected slot runs inside the emit.
    showWaitDlg();
    emit sigSetCaptureMode(m_pRecords->captureMode.toRecord(), firstDevice());
}
