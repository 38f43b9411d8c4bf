#pragma once

// A label that acts as a link: the pointing-hand cursor while hovered, and signals for hovering and
// for left clicks.

#include <QLabel>

class CHoverLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CHoverLabel(QWidget *parent = nullptr);

signals:
    void sigHoverLabel();
    void sigClickLabel();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // Restores the override cursor only if this label set one, so other override cursors survive.
    void restoreCursor();
    bool m_bCursorSet = false;
};
