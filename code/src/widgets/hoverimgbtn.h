#pragma once

// A push button that swaps its icon between a normal and a hover image as the mouse enters and
// leaves. The owner sets the first icon and the icon size; a disabled button keeps its icon.

#include <QPushButton>

class CHoverImgBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CHoverImgBtn(QWidget *parent = nullptr);

    // The hover image comes first.
    void setImages(const QString &hoverImage, const QString &normalImage);
    QString hoverImage() const { return m_strHoverImg; }
    QString normalImage() const { return m_strNormalImg; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_strHoverImg;
    QString m_strNormalImg;
};
