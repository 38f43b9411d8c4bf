#pragma once

// A push button that swaps its icon between a normal and a hover image as the mouse enters and
// leaves. The owner sets the first icon and the icon size; a disabled button keeps its icon.

#include <QPushButton>

class CHoverImgBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit CHoverImgBtn(QWidget *parent = nullptr);

    // A page's tool button: 30 px high, at least minWidth wide, 24 x 24 icon, pointing-hand cursor, no
    // focus; with the normal image as icon and the hover image on hover (no icon when normal is empty).
    static CHoverImgBtn *makeToolButton(QWidget *parent, const QString &name, const QString &normal,
                                        const QString &hover, int minWidth);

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
