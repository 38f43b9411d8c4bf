/*
 * Seats the button inside the line edit through a layout and turns left presses and releases into
 * one signal, leaving out the base class handlers.
 */
#include "widgets/pswdbtn.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>

CPswdBtn::CPswdBtn(QLineEdit *edit, QWidget *parent)
    : QPushButton(parent)
    , m_pLayout(nullptr)
{
    setFixedSize(24, 24);
    setStyleSheet(QStringLiteral("border:none"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_pLayout = new QHBoxLayout();
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addStretch();
    m_pLayout->addWidget(this);
    // Installing the layout also makes the edit the button's parent.
    edit->setLayout(m_pLayout);
    // Keeps typed text clear of the 24 pixel button.
    edit->setTextMargins(0, 1, 24, 1);
}

void CPswdBtn::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sigMouseLeftBtnPress(true);
}

void CPswdBtn::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sigMouseLeftBtnPress(false);
}
