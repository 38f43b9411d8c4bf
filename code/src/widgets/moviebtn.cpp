/*
 * Shows a QMovie as the button's icon: every frame the movie reports goes through
 * slotMovieFrameChange into setIcon. Entering and leaving call switchTo with one of the two files
 * stored by setMovieFile.
 */
#include "widgets/moviebtn.h"

#include <QIcon>
#include <QMovie>

CMovieBtn::CMovieBtn(QWidget *parent)
    : QPushButton(parent)
    , m_pMovie(new QMovie(this))
    , m_bRunning(false)
{
    connect(m_pMovie, &QMovie::frameChanged, this, &CMovieBtn::slotMovieFrameChange);
    setIconSize(QSize(24, 24));
}

void CMovieBtn::setMovieFile(const QString &normalFile, const QString &hoverFile)
{
    m_strNormalFile = normalFile;
    m_strHoverFile = hoverFile;
    m_pMovie->setFileName(normalFile);
    // Loading frame 0 makes the movie report a frame, so the icon appears without the animation
    // being started.
    m_pMovie->jumpToFrame(0);
}

void CMovieBtn::startMovie()
{
    m_pMovie->start();
    m_bRunning = true;
}

void CMovieBtn::stopMovie()
{
    m_pMovie->stop();
    m_bRunning = false;
}

void CMovieBtn::slotMovieFrameChange(int frame)
{
    Q_UNUSED(frame)
    setIcon(QIcon(m_pMovie->currentPixmap()));
}

void CMovieBtn::switchTo(const QString &file)
{
    // m_bRunning is changed by startMovie and stopMovie alone, so a swap of files keeps the
    // running state; the new file plays from its start.
    if (m_bRunning) {
        m_pMovie->stop();
        m_pMovie->setFileName(file);
        m_pMovie->start();
    } else {
        m_pMovie->setFileName(file);
        m_pMovie->jumpToFrame(0);
    }
}

void CMovieBtn::enterEvent(QEvent *event)
{
    switchTo(m_strHoverFile);
    QPushButton::enterEvent(event);
}

void CMovieBtn::leaveEvent(QEvent *event)
{
    switchTo(m_strNormalFile);
    QPushButton::leaveEvent(event);
}
