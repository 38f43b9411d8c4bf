/*
 * Puts a button at the right end of a host through a layout it installs there, so the host must
 * not have a layout already.
 */
#include "widgets/embedbtn.h"

#include "widgets/vxstylesheet.h"

#include <QHBoxLayout>
#include <QLineEdit>

CEmbedBtn::CEmbedBtn(QLineEdit *host)
    : QPushButton(host)
    , m_pLayout(nullptr)
{
    embedInto(host);
    // The right margin equals the button's width of 24, so the text ends where the button begins.
    host->setTextMargins(0, 1, 24, 1);
}

CEmbedBtn::CEmbedBtn(QWidget *host)
    : QPushButton(host)
    , m_pLayout(nullptr)
{
    embedInto(host);
}

void CEmbedBtn::embedInto(QWidget *host)
{
    setFixedSize(24, 24);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_pLayout = new QHBoxLayout();
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addStretch();
    m_pLayout->addWidget(this);
    host->setLayout(m_pLayout);
}

void CEmbedBtn::setColorBtnStyle()
{
    setFixedSize(30, 18);
    setStyleState(this, "swatch", true);
}
