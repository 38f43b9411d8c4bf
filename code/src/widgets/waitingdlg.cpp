#include "widgets/waitingdlg.h"

#include "widgets/vxstylesheet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

namespace {

// Every overlay shows the same animation: one movie, decoded once for the program, runs while at least one
// overlay shows. Decoding it for each new overlay took a few milliseconds of the turn that made the
// overlay's window.
int g_overlaysShown = 0;

QMovie *sharedMovie()
{
    static QPointer<QMovie> movie;
    if (!movie) {
        movie = new QMovie(QStringLiteral(":/gif/loading.gif"), QByteArray(), QCoreApplication::instance());
        movie->jumpToFrame(0);
    }
    return movie;
}
} // namespace

WaitWidget::WaitWidget(bool showStopBtn, bool showProgress, bool clearBackground, bool compactPlacement)
    : QWidget(nullptr)
    , m_bShowStopBtn(showStopBtn)
    , m_bCompact(compactPlacement)
    , m_bShowProgress(showProgress)
    , m_bClearBackground(clearBackground)
{
    m_pMovieLabel = new QLabel(this);
    m_pProgressLabel = new QLabel(this);
    m_pProgressLabel->setVisible(m_bShowProgress);
    m_pProgressLabel->setFixedSize(50, 24);
    m_pProgressLabel->setObjectName(QStringLiteral("btnProgressLab"));
    m_pProgressLabel->setAlignment(Qt::AlignCenter);
    m_pCaptionLabel = new QLabel(this);
    m_pCaptionLabel->setObjectName(QStringLiteral("oWaitCaptionLbl"));
    m_pCaptionLabel->setAlignment(Qt::AlignCenter);
    m_pCaptionLabel->hide();

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setContentsMargins(0, 0, 0, 0);
    // It takes the focus only while its Stop button shows (takeFocusForStop).
    setFocusPolicy(Qt::ClickFocus);
    m_pMovieLabel->setContentsMargins(0, 0, 0, 0);

    m_pStopBtn = new QPushButton(tr("Stop Refreshing"), this);
    connect(m_pStopBtn, &QPushButton::clicked, this, &WaitWidget::sigStop);
    m_pStopBtn->setFixedSize(100, 30);
    m_pStopBtn->setVisible(m_bShowStopBtn);
    m_pStopBtn->setObjectName(QStringLiteral("btnStopWaitWidget"));
    m_pStopBtn->setCursor(Qt::PointingHandCursor);
    setStyleSheet(namedStyleSheet(QStringLiteral("busyOverlay")));

    // The animation runs only while an overlay shows: a page keeps its overlay hidden most of the time,
    // and every hidden one running decoded a frame every 70 ms on the window thread.
    m_pMovieLabel->setMovie(sharedMovie());
    m_pMovieLabel->adjustSize();

    // The first percentage is shown without slotProgress: a constructor must not run the event loop, or
    // timers and queued calls of the half-built owner would fire inside its construction.
    m_pProgressLabel->setText(QStringLiteral("1%"));
    hide();
}

WaitWidget::~WaitWidget()
{
    // Deleted while shown, it gets no hide event of its own.
    holdMovie(false);
}

void WaitWidget::holdMovie(bool hold)
{
    if (hold == m_bHoldsMovie)
        return;
    m_bHoldsMovie = hold;
    QMovie *movie = sharedMovie();
    if (hold && g_overlaysShown++ == 0)
        movie->start();
    else if (!hold && --g_overlaysShown == 0)
        movie->stop();
}

void WaitWidget::setParentWgt(QWidget *owner)
{
    if (m_pOwner) {
        m_pOwner->removeEventFilter(this);
    }
    setParent(owner);
    m_pOwner = owner;
    if (owner) {
        owner->installEventFilter(this);
    }
}

void WaitWidget::setStopText(const QString &text)
{
    m_pStopBtn->setText(text.isEmpty() ? tr("Stop Refreshing") : text);
}

QString WaitWidget::stopText() const
{
    return m_pStopBtn->text();
}

void WaitWidget::setStopBtnVisible(bool visible)
{
    m_pStopBtn->setVisible(visible);
    if (visible && isVisible())
        takeFocusForStop();
}

void WaitWidget::setProgressVisible(bool visible)
{
    m_pProgressLabel->setVisible(visible);
}

QString WaitWidget::progressText() const
{
    return m_pProgressLabel->text();
}

void WaitWidget::setCaption(const QString &text)
{
    m_pCaptionLabel->setText(text);
    m_pCaptionLabel->setVisible(!text.isEmpty());
    placeChildren();
}

QString WaitWidget::caption() const
{
    return m_pCaptionLabel->text();
}

void WaitWidget::showStoppable(const QString &caption, bool progress)
{
    setStopText(tr("Stop"));
    setCaption(caption);
    setProgressVisible(progress);
    setStopBtnVisible(true);
    show();
    raise();
}

QString WaitWidget::loginCaption(const QStringList &addresses)
{
    if (addresses.size() == 1)
        return tr("Logging in to %1").arg(addresses.first());
    return tr("Logging in to %1 devices").arg(addresses.size());
}

void WaitWidget::takeFocusForStop()
{
    if (!m_pStopBtn->isHidden() && !hasFocus() && !m_pStopBtn->hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void WaitWidget::slotProgress(int value)
{
    if (value < 1 || value > 100) {
        return;
    }
    m_pProgressLabel->setText(QString::number(value) + QLatin1Char('%'));
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitWidget::placeChildren()
{
    const int halfWidth = width() / 2;
    const int halfHeight = height() / 2;
    m_pMovieLabel->adjustSize();
    if (m_bCompact) {
        m_pMovieLabel->move(halfWidth - 30, halfHeight - 30);
    } else {
        m_pMovieLabel->move(halfWidth - 65, halfHeight - 70);
    }
    m_pStopBtn->move(halfWidth - 60, halfHeight + 40);
    m_pProgressLabel->move(halfWidth - 32, halfHeight - 30);
    m_pCaptionLabel->adjustSize();
    m_pCaptionLabel->move(halfWidth - m_pCaptionLabel->width() / 2, halfHeight + (m_bShowStopBtn ? 80 : 40));
}

bool WaitWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_pOwner || watched != m_pOwner) {
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() == QEvent::Close && isVisible()) {
        event->ignore();
        return true;
    }
    // Shown over an owner that is not on screen yet, it still follows the owner's first layout.
    if (event->type() == QEvent::Resize && !isHidden()) {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        setGeometry(0, 0, size.width(), size.height());
        placeChildren();
    }
    return QWidget::eventFilter(watched, event);
}

void WaitWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_pStopBtn->isHidden()) {
        event->accept();
        emit sigStop();
        return;
    }
    event->ignore();
}

void WaitWidget::mousePressEvent(QMouseEvent *event)
{
    // A click beside the button gives the focus back to the overlay, so that Escape still stops.
    takeFocusForStop();
    QWidget::mousePressEvent(event);
}

void WaitWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_bClearBackground ? QColor(0, 0, 0, 0) : QColor(0, 0, 0, 120));
}

void WaitWidget::showEvent(QShowEvent *event)
{
    placeChildren();
    holdMovie(true);
    QWidget::showEvent(event);
    takeFocusForStop();
}

void WaitWidget::hideEvent(QHideEvent *event)
{
    holdMovie(false);
    QWidget::hideEvent(event);
}
