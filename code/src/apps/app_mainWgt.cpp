/*
 * Owns a stack of five pages and wires them together; the pages do not know each other. States,
 * progress and download results come up from the overview and go to the page of the app concerned,
 * partly through slots here and partly by direct signal connections. Button presses on a detail
 * page go the other way, gaining the app number here before they reach the overview. Texts and
 * pictures are set once, in the constructor, so the language read at that moment holds for the
 * life of the widget.
 */
#include "apps/app_mainWgt.h"

#include "apps/app_allAppWgt.h"
#include "apps/app_detailWgt.h"
#include "apps/app_newVersionDlg.h"
#include "apps/app_softWareDetailWgt.h"
#include "apps/app_types.h"
#include "common/common_func.h"

#include <QDir>
#include <QSettings>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// One hook shared by all instances, kept in a function-local static so that it exists before its
// first use. It is empty until setExecHook runs, and setting an empty function restores the normal
// dialog.
CAppMainWgt::ExecHook &execHook()
{
    static CAppMainWgt::ExecHook hook;
    return hook;
}

// The picture of a language set: "Chs" pictures for Chinese, "Eng" ones for every other language.
QString picture(const char *pattern, bool chinese)
{
    return QString::fromLatin1(pattern).arg(chinese ? QStringLiteral("Chs") : QStringLiteral("Eng"));
}
} // namespace

CAppMainWgt::CAppMainWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CAppMainWgt"));
    resize(880, 500);
    setMinimumSize(880, 500);
    setWindowTitle(QString());
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pStack = new QStackedWidget(this);
    m_pStack->setObjectName(QStringLiteral("oStackedWidget"));
    m_pStack->setStyleSheet(QString());
    layout->addWidget(m_pStack);

    m_pAllAppWgt = new CAllAppWgt(this);
    m_pSkellanWgt = new CAppDetailWgt(this);
    m_pOstrelWgt = new CSoftWareDetailWgt(this);
    m_pDormak64Wgt = new CSoftWareDetailWgt(this);
    m_pTrevaneWgt = new CSoftWareDetailWgt(this);
    // This changes the working directory of the whole process, so relative paths used anywhere
    // after this point resolve against the program's folder.
    QDir::setCurrent(getAppDirPath());
    fillPages(isChineseLanguage());
    // The casts give the braced list one element type; the page classes differ, so the loop could
    // not deduce it otherwise. The overview must stay first, because slotBackMainWgt returns to
    // index 0.
    for (QWidget *page : {static_cast<QWidget *>(m_pAllAppWgt), static_cast<QWidget *>(m_pOstrelWgt),
                          static_cast<QWidget *>(m_pSkellanWgt), static_cast<QWidget *>(m_pDormak64Wgt),
                          static_cast<QWidget *>(m_pTrevaneWgt)})
        m_pStack->addWidget(page);
    m_pStack->setCurrentWidget(m_pAllAppWgt);
    connectPages();
}

CAppMainWgt::~CAppMainWgt() = default;

void CAppMainWgt::setExecHook(ExecHook hook)
{
    execHook() = std::move(hook);
}

// The comparison is exact, and a missing file or key reads as an empty string, so anything but
// "Chs" selects the English pictures.
bool CAppMainWgt::isChineseLanguage()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("CurrentLang/CurrentLang")).toString() == QLatin1String("Chs");
}

// Maps an app number to its download page. Skellan has a page of another class and gets nullptr
// here like an unknown number, so callers must check the result.
CSoftWareDetailWgt *CAppMainWgt::detailPage(quint32 app) const
{
    switch (app) {
    case APP_OSTREL:
        return m_pOstrelWgt;
    case APP_DORMAK64:
        return m_pDormak64Wgt;
    case APP_TREVANE:
        return m_pTrevaneWgt;
    default:
        return nullptr;
    }
}

void CAppMainWgt::fillPages(bool chinese)
{
    // Skellan's English pictures carry an extra "oversea" in their names, so picture() cannot
    // build them from one pattern.
    const QString skellanSmall = chinese ? QStringLiteral(":/images/Skellan_Chs_Small.png")
                                         : QStringLiteral(":/images/Skellan_oversea_Eng_Small.png");
    const QString skellanBig = chinese ? QStringLiteral(":/images/Skellan_Chs_Big.png")
                                       : QStringLiteral(":/images/Skellan_oversea_Eng_Big.png");
    // Both lists use the same order, Dormak at 0 and Skellan at 1, because the overview pairs a
    // large picture with a thumbnail by index. An advert added to one list needs its partner at
    // the same place in the other.
    const QStringList small{picture(":/images/Dormak_%1_Small.png", chinese), skellanSmall};
    const QStringList big{picture(":/images/Dormak_%1_Big.png", chinese), skellanBig};
    QList<QPixmap> screenshots;
    // The order here is the order on the page, left to right, and the five names fill the five
    // places of CAppDetailWgt. For Chinese, "share" becomes Skellan_share_Chs.png.
    for (const char *screen : {"homepage", "liveview", "playback", "share", "message"})
        screenshots << QPixmap(
            QStringLiteral(":/images/Skellan_%1_%2.png")
                .arg(QLatin1String(screen), chinese ? QStringLiteral("Chs") : QStringLiteral("Eng")));
    m_pOstrelWgt->setDetailPics(picture(":/images/Ostrel_detail1_%1.png", chinese),
                                picture(":/images/Ostrel_detail2_%1.png", chinese));
    m_pDormak64Wgt->setDetailPics(picture(":/images/Dormak_detail1_%1.png", chinese),
                                  picture(":/images/Dormak_detail2_%1.png", chinese));
    m_pTrevaneWgt->setDetailPics(picture(":/images/Trevane_detail1_%1.png", chinese),
                                 picture(":/images/Trevane_detail2_%1.png", chinese));
    m_pSkellanWgt->setQRCode(QStringLiteral(":/images/SkellanQR_Eng.png"));
    // The large pictures first: the thumbnails show large picture 0 and start the carousel.
    m_pAllAppWgt->setBigAdverPics(big);
    m_pAllAppWgt->setSmallAdverPics(small);

    // Used twice: as the short description under the title and as the opening sentence of the
    // introduction.
    const QString description = tr("Designed for small and mid-sized video surveillance.");
    m_pSkellanWgt->setAppIcon(QStringLiteral(":/images/Skellan_detail_oversea.png"));
    m_pSkellanWgt->setAppTexts(tr("ZEQ-Link(APP)"), tr("Simplified video surveillance app"), description);
    m_pSkellanWgt->setAdverPics(screenshots);
    m_pSkellanWgt->setIntroduction(
        description + QLatin1Char(' ') +
        tr("The app reaches the maker's surveillance products through the cloud and brings live view, playback, "
           "PTZ control, two-way audio, alarm notifications, remote configuration and device sharing to your "
           "phone."));

    m_pOstrelWgt->setAppName(QStringLiteral("Ostrel"));
    m_pOstrelWgt->setAppIcon(QStringLiteral(":/images/Ostrel_detail.png"));
    m_pOstrelWgt->setIntroduction(
        tr("Ostrel is a video player for local recording files (.ts and .mp4) and network video streams. It plays "
           "several videos in step, detects watermarks, takes snapshots and cuts clips from a recording."));
    m_pDormak64Wgt->setAppName(QStringLiteral("Dormak(Win64)"));
    m_pDormak64Wgt->setAppIcon(QStringLiteral(":/images/Dormak_detail.png"));
    m_pDormak64Wgt->setIntroduction(
        tr("Dormak is video management software for small and medium sites such as supermarkets, car parks and "
           "residential areas. It offers live view, playback, device management, recording schedules, alarm "
           "configuration, sequences, video walls, people counting, e-maps and face monitoring."));
    m_pTrevaneWgt->setAppName(QStringLiteral("Trevane"));
    m_pTrevaneWgt->setAppIcon(QStringLiteral(":/images/Trevane_detail.png"));
    m_pTrevaneWgt->setIntroduction(tr("Trevane is the client of small display-and-control systems: it manages "
                                      "encoding devices and operates video walls."));
}

// Called once, after the pages exist and are filled. A second call would double the connections,
// and each signal would then be handled twice.
void CAppMainWgt::connectPages()
{
    connect(m_pSkellanWgt, &CAppDetailWgt::sigBackWgt, this, &CAppMainWgt::slotBackMainWgt);
    for (CSoftWareDetailWgt *page : {m_pOstrelWgt, m_pDormak64Wgt, m_pTrevaneWgt})
        connect(page, &CSoftWareDetailWgt::sigBackWgt, this, &CAppMainWgt::slotBackMainWgt);
    // The receiving slots take no app number, so each page is connected to a slot of its own that
    // knows which app it stands for.
    connect(m_pOstrelWgt, &CSoftWareDetailWgt::sigNewVersionBtnClicked, this, &CAppMainWgt::slotShowOstrelNewDialog);
    connect(m_pDormak64Wgt, &CSoftWareDetailWgt::sigNewVersionBtnClicked, this,
            &CAppMainWgt::slotShowDormak64NewDialog);
    connect(m_pTrevaneWgt, &CSoftWareDetailWgt::sigNewVersionBtnClicked, this, &CAppMainWgt::slotShowTrevaneNewDialog);
    connect(m_pOstrelWgt, &CSoftWareDetailWgt::sigDetailBtnClicked, this, &CAppMainWgt::slotOstrelDtlClicked);
    connect(m_pDormak64Wgt, &CSoftWareDetailWgt::sigDetailBtnClicked, this, &CAppMainWgt::slotDormak64DtlClicked);
    connect(m_pTrevaneWgt, &CSoftWareDetailWgt::sigDetailBtnClicked, this, &CAppMainWgt::slotTrevaneDtlClicked);
    // Signal to signal: a press on Ostrel's page runs slotOstrelDtlClicked, which emits
    // sigDtlBtnClicked(APP_OSTREL), and the overview re-emits it as its own sigAPPDtlBtnClicked.
    connect(this, &CAppMainWgt::sigDtlBtnClicked, m_pAllAppWgt, &CAllAppWgt::sigAPPDtlBtnClicked);
    connect(m_pAllAppWgt, &CAllAppWgt::sigAPPStateChanged, this, &CAppMainWgt::slotAPPStateChanged);
    connect(m_pAllAppWgt, &CAllAppWgt::sigDownloadFailed, this, &CAppMainWgt::slotAPPDownloadFailed);
    connect(m_pAllAppWgt, &CAllAppWgt::sigEnterDormakWgt, this, &CAppMainWgt::slotShowDormak64Wgt);
    connect(m_pAllAppWgt, &CAllAppWgt::sigEnterPloviaWgt, this, &CAppMainWgt::slotShowPloviaWgt);
    connect(m_pAllAppWgt, &CAllAppWgt::sigEnterSkellanWgt, this, &CAppMainWgt::slotShowSkellanWgt);
    connect(m_pAllAppWgt, &CAllAppWgt::sigEnterTrevaneWgt, this, &CAppMainWgt::slotShowTrevaneWgt);
    connect(m_pAllAppWgt, &CAllAppWgt::sigEnterOstrelWgt, this, &CAppMainWgt::slotShowOstrelWgt);
    // The overview has already split these signals by app, so they go straight to the page without
    // passing through a slot of this class.
    connect(m_pAllAppWgt, &CAllAppWgt::sigOstrelDownloadFinished, m_pOstrelWgt,
            &CSoftWareDetailWgt::slotDownloadFinished);
    connect(m_pAllAppWgt, &CAllAppWgt::sigDormak64DownloadFinished, m_pDormak64Wgt,
            &CSoftWareDetailWgt::slotDownloadFinished);
    connect(m_pAllAppWgt, &CAllAppWgt::sigTrevaneDownloadFinished, m_pTrevaneWgt,
            &CSoftWareDetailWgt::slotDownloadFinished);
    connect(m_pAllAppWgt, &CAllAppWgt::sigOstrelProgress, m_pOstrelWgt, &CSoftWareDetailWgt::slotSetProgress);
    connect(m_pAllAppWgt, &CAllAppWgt::sigDormak64Progress, m_pDormak64Wgt, &CSoftWareDetailWgt::slotSetProgress);
    connect(m_pAllAppWgt, &CAllAppWgt::sigTrevaneProgress, m_pTrevaneWgt, &CSoftWareDetailWgt::slotSetProgress);
    connect(m_pAllAppWgt, &CAllAppWgt::sigOstrelShowBar, m_pOstrelWgt, &CSoftWareDetailWgt::slotStartDownload);
    connect(m_pAllAppWgt, &CAllAppWgt::sigDormak64ShowBar, m_pDormak64Wgt, &CSoftWareDetailWgt::slotStartDownload);
    connect(m_pAllAppWgt, &CAllAppWgt::sigTrevaneShowBar, m_pTrevaneWgt, &CSoftWareDetailWgt::slotStartDownload);
    connect(this, &CAppMainWgt::sigAppCheckUpdate, m_pAllAppWgt, &CAllAppWgt::sigAppCheckUpdate);
}

void CAppMainWgt::slotBackMainWgt()
{
    m_pStack->setCurrentIndex(0);
}

// Clears the error text of an earlier failed download before the page appears, so that a new visit
// does not open with an old failure.
void CAppMainWgt::showDetail(CSoftWareDetailWgt *page)
{
    page->hideErrorLbl();
    m_pStack->setCurrentWidget(page);
}

void CAppMainWgt::slotShowOstrelWgt()
{
    showDetail(m_pOstrelWgt);
}

void CAppMainWgt::slotShowDormak64Wgt()
{
    showDetail(m_pDormak64Wgt);
}

void CAppMainWgt::slotShowTrevaneWgt()
{
    showDetail(m_pTrevaneWgt);
}

// Bypasses showDetail because this page offers no download and has no error label to hide.
void CAppMainWgt::slotShowSkellanWgt()
{
    m_pStack->setCurrentWidget(m_pSkellanWgt);
}

// Plovia has no page in the stack, so its signal ends here and the overview stays in front.
void CAppMainWgt::slotShowPloviaWgt() {}

// The overview's getters take no app number, so the values must be read here, while the signal is
// being handled and they still belong to this app. The state is set last, when the page already
// holds the matching versions and sizes. Apps without a download page are ignored.
void CAppMainWgt::slotAPPStateChanged(quint32 app, quint32 state)
{
    CSoftWareDetailWgt *page = detailPage(app);
    if (!page)
        return;
    page->setNowSize(m_pAllAppWgt->getNowSize());
    page->setNowVersion(m_pAllAppWgt->getNowVersion());
    page->setNewVersion(m_pAllAppWgt->getNewVersion());
    page->setNewSize(m_pAllAppWgt->getNewSize());
    page->setNewTime(m_pAllAppWgt->getNewTime());
    page->setAppState(state);
}

void CAppMainWgt::slotOstrelDtlClicked()
{
    emit sigDtlBtnClicked(APP_OSTREL);
}

void CAppMainWgt::slotDormak64DtlClicked()
{
    emit sigDtlBtnClicked(APP_DORMAK64);
}

void CAppMainWgt::slotTrevaneDtlClicked()
{
    emit sigDtlBtnClicked(APP_TREVANE);
}

// Blocks in exec() until the notice is closed, unless a hook is set; the hook then gets the filled
// dialog and its result is ignored. The dialog lives on the stack, so a hook must not keep the
// pointer after it returns.
void CAppMainWgt::showNewVersion(const QString &icon, const QString &version, const QString &notes)
{
    // Made anew for every press and deleted once closed.
    CNewVersionDlg dialog(this);
    dialog.setIcon(icon);
    dialog.setVersion(version);
    dialog.setVersionLog(notes);
    if (execHook())
        execHook()(&dialog);
    else
        dialog.exec();
}

// Version and notes are fetched at the moment of the press, so the notice shows what the latest
// check delivered, not what was known when the page was opened.
void CAppMainWgt::slotShowOstrelNewDialog()
{
    showNewVersion(QStringLiteral(":/images/Ostrel_newversion.png"), m_pAllAppWgt->getOstrelNewVersion(),
                   m_pAllAppWgt->getOstrelNotes());
}

void CAppMainWgt::slotShowDormak64NewDialog()
{
    showNewVersion(QStringLiteral(":/images/Dormak_newversion.png"), m_pAllAppWgt->getDormak64NewVersion(),
                   m_pAllAppWgt->getDormak64Notes());
}

void CAppMainWgt::slotShowTrevaneNewDialog()
{
    showNewVersion(QStringLiteral(":/images/Trevane_newversion.png"), m_pAllAppWgt->getTrevaneNewVersion(),
                   m_pAllAppWgt->getTrevaneNotes());
}

// Only the page of the failed app shows the error, even when another page is in front; numbers
// without a download page are dropped.
void CAppMainWgt::slotAPPDownloadFailed(quint32 app)
{
    if (CSoftWareDetailWgt *page = detailPage(app))
        page->showDownloadFailed();
}
