/*
 * Turns a label into a link by setting an application-wide override cursor on enter and restoring
 * it on leave or on a press of any mouse button.
 */
#include "widgets/hoverlabel.h"

#include <QApplication>
#include <QMouseEvent>

CHoverLabel::CHoverLabel(QWidget *parent)
    : QLabel(parent)
{
    setStyleSheet(QStringLiteral("QLabel{border:none;}"));
}

void CHoverLabel::restoreCursor()
{
    if (m_bCursorSet) {
        QApplication::restoreOverrideCursor();
        m_bCursorSet = false;
    }
}

void CHoverLabel::enterEvent(QEvent *event)
{
    // Qt stacks override cursors, so a second enter without a leave must not push another.
    if (!m_bCursorSet) {
        QApplication::setOverrideCursor(Qt::PointingHandCursor);
        m_bCursorSet = true;
    }
    emit sigHoverLabel();
    QWidget::enterEvent(event);
}

void CHoverLabel::leaveEvent(QEvent *event)
{
    restoreCursor();
    QWidget::leaveEvent(event);
}

void CHoverLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sigClickLabel();
    restoreCursor();
    QLabel::mousePressEvent(event);
}
