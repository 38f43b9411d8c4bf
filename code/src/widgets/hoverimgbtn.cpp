/*
 * Swaps a push button's icon between two stored image paths as the mouse enters and leaves,
 * loading the image by its path at each swap. setImages stores the paths without touching the
 * icon, so its caller sets the first icon too, as makeToolButton does.
 */
#include "widgets/hoverimgbtn.h"

#include <QIcon>

CHoverImgBtn::CHoverImgBtn(QWidget *parent)
    : QPushButton(parent)
{}

void CHoverImgBtn::setImages(const QString &hoverImage, const QString &normalImage)
{
    m_strHoverImg = hoverImage;
    m_strNormalImg = normalImage;
}

void CHoverImgBtn::enterEvent(QEvent *event)
{
    QWidget::enterEvent(event);
    if (isEnabled())
        setIcon(QIcon(m_strHoverImg));
}

void CHoverImgBtn::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (isEnabled())
        setIcon(QIcon(m_strNormalImg));
}

CHoverImgBtn *CHoverImgBtn::makeToolButton(QWidget *parent, const QString &name, const QString &normal,
                                           const QString &hover, int minWidth)
{
    auto *btn = new CHoverImgBtn(parent);
    btn->setObjectName(name);
    btn->setMinimumSize(minWidth, 30);
    btn->setFixedHeight(30);
    btn->setIconSize(QSize(24, 24));
    btn->setFocusPolicy(Qt::NoFocus);
    btn->setCursor(Qt::PointingHandCursor);
    // With an empty normal path the button gets neither icon nor paths, and a hover path given
    // with it is ignored.
    if (!normal.isEmpty()) {
        btn->setIcon(QIcon(normal));
        btn->setImages(hover, normal);
    }
    return btn;
}
