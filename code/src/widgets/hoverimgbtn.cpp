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
