/*
 * Shows an advert carousel above the tab of app cards and relays signals between that tab and the
 * pages around it. The carousel turns on m_lCurrentIndex: the timer and the hover slots change it
 * through showAdver(), and a click on the big picture reads it. Big pictures have to be set before
 * the small ones, because setSmallAdverPics() draws the first big one and starts the timer.
 * Reports from the tab carry an app number, which the slots here turn into one signal per app or
 * pass on unchanged; the getters read the tab and keep no copy.
 */
#include "apps/app_allAppWgt.h"

#include "apps/app_allAppTab.h"
#include "apps/app_types.h"
#include "widgets/hoverlabel.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {
// The frame of the picture on show.
QString highlight()
{
    return styleSheetWithNamedColours(QStringLiteral("QFrame{border:4px solid @appHighlight@;}"));
}

// Setting this replaces the frame's whole style sheet, which is how an earlier highlight is taken
// away.
const QString kNoBorder = QStringLiteral("QFrame{border:none;}");

// Returns the frame and hands the label back through `label`; the frame owns the label. The
// picture is stretched to the fixed label size without keeping its proportions.
QFrame *thumbnail(QWidget *parent, const char *frameName, const char *labelName, CHoverLabel *&label)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new CHoverLabel(frame);
    label->setObjectName(QLatin1String(labelName));
    label->setFixedSize(244, 66);
    label->setScaledContents(true);
    layout->addWidget(label);
    return frame;
}

// Needed after the "state" property changes, since Qt does not evaluate property selectors again
// by itself.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}
} // namespace

// Builds the form first, then the tab, the timer and the connections. The timer is only prepared
// here; it starts when the small pictures are set.
CAllAppWgt::CAllAppWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CAllAppWgt"));
    resize(1105, 690);
    setMinimumSize(1055, 690);
    setWindowTitle(tr("CAllAppWgt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 0);
    layout->setSpacing(6);

    m_pAdverPicWgt = new QWidget(this);
    m_pAdverPicWgt->setObjectName(QStringLiteral("oAdverPicWgt"));
    auto *adverts = new QHBoxLayout(m_pAdverPicWgt);
    adverts->setSpacing(5);
    adverts->setContentsMargins(0, 0, 10, 0);
    adverts->addStretch(1);
    m_pBigAdverFrame = new QFrame(m_pAdverPicWgt);
    m_pBigAdverFrame->setObjectName(QStringLiteral("oBigAdverFrame"));
    m_pBigAdverFrame->setFrameShape(QFrame::StyledPanel);
    auto *bigLayout = new QHBoxLayout(m_pBigAdverFrame);
    bigLayout->setContentsMargins(0, 0, 0, 0);
    m_pBigAdverLbl = new CHoverLabel(m_pBigAdverFrame);
    m_pBigAdverLbl->setObjectName(QStringLiteral("oBigAdverLbl"));
    m_pBigAdverLbl->setMinimumSize(733, 220);
    m_pBigAdverLbl->setScaledContents(true);
    bigLayout->addWidget(m_pBigAdverLbl);
    adverts->addWidget(m_pBigAdverFrame);
    auto *thumbs = new QFrame(m_pAdverPicWgt);
    thumbs->setObjectName(QStringLiteral("oAdverPicFrame"));
    auto *thumbLayout = new QVBoxLayout(thumbs);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    thumbLayout->setSpacing(10);
    m_pTopAdvframe = thumbnail(thumbs, "oTopAdvframe", "oTopAdverLbl", m_pTopAdverLbl);
    m_pMidAdvframe = thumbnail(thumbs, "oMidAdvframe", "oMidAdverLbl", m_pMidAdverLbl);
    m_pDownAdvframe = thumbnail(thumbs, "oDownAdvframe", "oDownAdverLbl", m_pDownAdverLbl);
    thumbLayout->addWidget(m_pTopAdvframe);
    thumbLayout->addWidget(m_pMidAdvframe);
    thumbLayout->addWidget(m_pDownAdvframe);
    thumbLayout->addStretch(1);
    adverts->addWidget(thumbs);
    adverts->addStretch(1);
    layout->addWidget(m_pAdverPicWgt);

    auto *foldRow = new QHBoxLayout();
    foldRow->addStretch(1);
    m_pHidePicBtn = new QPushButton(this);
    m_pHidePicBtn->setObjectName(QStringLiteral("oHidePicBtn"));
    m_pHidePicBtn->setMinimumWidth(83);
    m_pHidePicBtn->setFixedHeight(12);
    m_pHidePicBtn->setCursor(Qt::PointingHandCursor);
    foldRow->addWidget(m_pHidePicBtn);
    foldRow->addStretch(1);
    layout->addLayout(foldRow);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @line@;")));
    layout->addWidget(line);

    auto *appFrame = new QFrame(this);
    appFrame->setObjectName(QStringLiteral("oAllAppframe"));
    auto *appLayout = new QVBoxLayout(appFrame);
    appLayout->setContentsMargins(0, 0, 0, 0);
    appLayout->addStretch(0);
    m_pAppWgt = new QTabWidget(appFrame);
    m_pAppWgt->setObjectName(QStringLiteral("oAppWgt"));
    m_pAppWgt->setMinimumHeight(400);
    appLayout->addWidget(m_pAppWgt, 1);
    appLayout->addStretch(0);
    layout->addWidget(appFrame, 1);
    layout->addWidget(new QSizeGrip(this), 0, Qt::AlignRight | Qt::AlignBottom);
    // Connects on_oHidePicBtn_clicked() by matching its name with the button's object name. The
    // button must therefore exist and be named by now, and renaming one without the other leaves
    // the button dead with no compile error.
    QMetaObject::connectSlotsByName(this);

    // Creating the tab also starts its player thread. Reports from that thread wait for the event
    // loop, so the connections made further down still see the first ones.
    m_pAllAppTab = new CAllAppTab(this);
    m_pAppWgt->insertTab(0, m_pAllAppTab, tr("All"));
    // Matches the advert area, which starts unfolded; on_oHidePicBtn_clicked() keeps the two
    // together from here on.
    m_pHidePicBtn->setProperty("state", QStringLiteral("up"));
    repolish(m_pHidePicBtn);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kCarouselMs);
    connect(m_pTimer, &QTimer::timeout, this, &CAllAppWgt::slotSwitchTimeout);
    // Two thumbnails take part: top stands for index 0 and down for index 1. The middle one is
    // left unconnected and hidden.
    connect(m_pTopAdverLbl, &CHoverLabel::sigHoverLabel, this, &CAllAppWgt::slotTopAdverPicHover);
    connect(m_pDownAdverLbl, &CHoverLabel::sigHoverLabel, this, &CAllAppWgt::slotDownAdverPicHover);
    connect(m_pTopAdverLbl, &CHoverLabel::sigClickLabel, this, &CAllAppWgt::sigEnterDormakWgt);
    connect(m_pDownAdverLbl, &CHoverLabel::sigClickLabel, this, &CAllAppWgt::sigEnterSkellanWgt);
    // Goes through a slot, not straight to a signal, because the target depends on the picture on
    // show.
    connect(m_pBigAdverLbl, &CHoverLabel::sigClickLabel, this, &CAllAppWgt::slotBigAdverPicClicked);
    m_pMidAdvframe->hide();
    m_pMidAdverLbl->hide();

    connect(m_pAllAppTab, &CAllAppTab::sigIntoDormakDetail, this, &CAllAppWgt::sigEnterDormakWgt);
    connect(m_pAllAppTab, &CAllAppTab::sigIntoTrevaneDetail, this, &CAllAppWgt::sigEnterTrevaneWgt);
    connect(m_pAllAppTab, &CAllAppTab::sigIntoOstrelDetail, this, &CAllAppWgt::sigEnterOstrelWgt);
    connect(m_pAllAppTab, &CAllAppTab::sigIntoSkellanDetail, this, &CAllAppWgt::sigEnterSkellanWgt);
    connect(m_pAllAppTab, &CAllAppTab::sigIntoPloviaDetail, this, &CAllAppWgt::sigEnterPloviaWgt);
    connect(m_pAllAppTab, &CAllAppTab::sigAPPStateChanged, this, &CAllAppWgt::slotAPPStateChanged);
    // A button on a detail page ends in the same handler as the card's button, so both obey the
    // state stored in the tab.
    connect(this, &CAllAppWgt::sigAPPDtlBtnClicked, m_pAllAppTab, &CAllAppTab::slotAPPBtnClicked);
    // Passing `this` as the context ends the connection together with this widget, so the lambda
    // cannot run on a deleted object.
    connect(m_pAllAppTab, &CAllAppTab::sigDownloadProgress, this,
            [this](quint32 app, qlonglong percent) { slotPostProgress(app, qint64(percent)); });
    connect(m_pAllAppTab, &CAllAppTab::sigAPPDownloadFinished, this, &CAllAppWgt::slotAPPDownloadFinished);
    connect(m_pAllAppTab, &CAllAppTab::sigDownloadFailed, this, &CAllAppWgt::sigDownloadFailed);
    connect(m_pAllAppTab, &CAllAppTab::sigOstrelDownload, this, &CAllAppWgt::sigOstrelShowBar);
    connect(m_pAllAppTab, &CAllAppTab::sigDormak64Download, this, &CAllAppWgt::sigDormak64ShowBar);
    connect(m_pAllAppTab, &CAllAppTab::sigTrevaneDownload, this, &CAllAppWgt::sigTrevaneShowBar);
    // The tab only forwards this signal to its player, so a check asked for here runs on the
    // player's thread.
    connect(this, &CAllAppWgt::sigAppCheckUpdate, m_pAllAppTab, &CAllAppTab::sigAppCheckUpdate);
}

// The timer and the tab are deleted afterwards by QWidget as descendants; the tab's destructor
// then waits for its thread, so closing can take as long as the work in progress there.
CAllAppWgt::~CAllAppWgt()
{
    m_pTimer->stop();
}

// Stores the pictures without drawing them; they appear with the next setSmallAdverPics() or
// showAdver(). A file that cannot be loaded still takes its place as a null pixmap, so the later
// indexes do not shift.
void CAllAppWgt::setBigAdverPics(const QStringList &paths)
{
    m_bigPics.clear();
    for (const QString &path : paths)
        m_bigPics.append(QPixmap(path));
}

// Puts the carousel back to index 0 and restarts the full interval.
void CAllAppWgt::setSmallAdverPics(const QStringList &paths)
{
    m_smallPics.clear();
    m_lCurrentIndex = 0;
    for (const QString &path : paths)
        m_smallPics.append(QPixmap(path));
    // value() gives a null pixmap when the list is too short, so fewer than two paths leave a
    // label empty instead of reading past the end.
    m_pTopAdverLbl->setPixmap(m_smallPics.value(0));
    m_pDownAdverLbl->setPixmap(m_smallPics.value(1));
    m_pBigAdverLbl->setPixmap(m_bigPics.value(int(m_lCurrentIndex)));
    m_pTopAdvframe->setStyleSheet(highlight());
    m_pTimer->start(kCarouselMs);
}

// The one place that changes picture and borders together. Index 0 marks the top thumbnail and 1
// the down one; a higher index still shows its big picture but marks none.
void CAllAppWgt::showAdver(qint64 index)
{
    m_lCurrentIndex = index;
    m_pBigAdverLbl->setPixmap(m_bigPics.value(int(index)));
    m_pTopAdvframe->setStyleSheet(index == 0 ? highlight() : kNoBorder);
    m_pMidAdvframe->setStyleSheet(kNoBorder);
    m_pDownAdvframe->setStyleSheet(index == 1 ? highlight() : kNoBorder);
}

// Hovering does not restart the timer, so the next switch may follow soon after and goes on from
// the picture chosen here.
void CAllAppWgt::slotTopAdverPicHover()
{
    showAdver(0);
}

void CAllAppWgt::slotMidAdverPicHover() {}

void CAllAppWgt::slotDownAdverPicHover()
{
    showAdver(1);
}

// The index must mean the same here as in the thumbnails' click connections: 0 leads to Dormak and
// 1 to Skellan. Other pictures lead nowhere.
void CAllAppWgt::slotBigAdverPicClicked()
{
    if (m_lCurrentIndex == 0)
        emit sigEnterDormakWgt();
    else if (m_lCurrentIndex == 1)
        emit sigEnterSkellanWgt();
}

// Wraps at the number of big pictures: with two of them the index runs 0, 1, then 2 becomes 0.
// With an empty list it stays at 0 and showAdver() gets a null pixmap.
void CAllAppWgt::slotSwitchTimeout()
{
    qint64 next = m_lCurrentIndex + 1;
    if (next >= m_bigPics.size())
        next = 0;
    showAdver(next);
}

void CAllAppWgt::on_oHidePicBtn_clicked()
{
    // isHidden() tells whether the area itself was folded. isVisible() would also be false while a
    // parent is not shown, and the button would then take the wrong branch. The timer keeps
    // running while the area is folded.
    if (m_pAdverPicWgt->isHidden()) {
        m_pAdverPicWgt->show();
        m_pHidePicBtn->setProperty("state", QStringLiteral("up"));
    } else {
        m_pAdverPicWgt->hide();
        m_pHidePicBtn->setProperty("state", QStringLiteral("down"));
    }
    repolish(m_pHidePicBtn);
}

// Turns the app number into a signal of its own for each downloadable app, so a detail page can
// connect without filtering. Other numbers are dropped.
void CAllAppWgt::slotPostProgress(quint32 app, qint64 percent)
{
    switch (app) {
    case APP_OSTREL:
        emit sigOstrelProgress(percent);
        break;
    case APP_DORMAK64:
        emit sigDormak64Progress(percent);
        break;
    case APP_TREVANE:
        emit sigTrevaneProgress(percent);
        break;
    default:
        break;
    }
}

// Splits by app as slotPostProgress() does; an app without a case gives no signal.
void CAllAppWgt::slotAPPDownloadFinished(quint32 app)
{
    switch (app) {
    case APP_OSTREL:
        emit sigOstrelDownloadFinished();
        break;
    case APP_DORMAK64:
        emit sigDormak64DownloadFinished();
        break;
    case APP_TREVANE:
        emit sigTrevaneDownloadFinished();
        break;
    default:
        break;
    }
}

// Not split by app: listeners get the number and have to filter.
void CAllAppWgt::slotAPPStateChanged(quint32 app, quint32 state)
{
    emit sigAPPStateChanged(app, state);
}

// The tab holds -1 until the first report. Without the lower bound of 0 the conversion to quint32
// would turn that into 4294967295.
quint32 CAllAppWgt::getNowSize() const
{
    return quint32(qMax<qint64>(0, m_pAllAppTab->nowSize()));
}

QString CAllAppWgt::getNowVersion() const
{
    return m_pAllAppTab->nowVersion();
}

// Belongs to the app that was reported last, so it is meant to be read while handling that report;
// the getters named after an app do not depend on the order of reports.
QString CAllAppWgt::getNewVersion() const
{
    return m_pAllAppTab->newVersion();
}

// Bounded at 0 for the same reason as getNowSize().
quint32 CAllAppWgt::getNewSize() const
{
    return quint32(qMax<qint64>(0, m_pAllAppTab->newSize()));
}

QString CAllAppWgt::getNewTime() const
{
    return m_pAllAppTab->newTime();
}

// Read from the app's own slot, so reports for other apps do not change it. Empty until this app's
// state has changed once.
QString CAllAppWgt::getOstrelNewVersion() const
{
    return m_pAllAppTab->appNewVersion(APP_OSTREL);
}

QString CAllAppWgt::getOstrelNotes() const
{
    return m_pAllAppTab->appNotes(APP_OSTREL);
}

QString CAllAppWgt::getDormak64NewVersion() const
{
    return m_pAllAppTab->appNewVersion(APP_DORMAK64);
}

QString CAllAppWgt::getDormak64Notes() const
{
    return m_pAllAppTab->appNotes(APP_DORMAK64);
}

QString CAllAppWgt::getTrevaneNewVersion() const
{
    return m_pAllAppTab->appNewVersion(APP_TREVANE);
}

QString CAllAppWgt::getTrevaneNotes() const
{
    return m_pAllAppTab->appNotes(APP_TREVANE);
}
