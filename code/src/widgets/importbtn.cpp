/*
 * Puts the button inside the line edit it is given, through a layout installed on that edit.
 */
#include "widgets/importbtn.h"

#include <QHBoxLayout>
#include <QLineEdit>

CImportBtn::CImportBtn(QLineEdit *host)
    : QPushButton(host)
    , m_pLayout(nullptr)
{
    setText(tr("Browse"));
    setFixedSize(80, 30);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    m_pLayout = new QHBoxLayout();
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addStretch();
    m_pLayout->addWidget(this);
    host->setLayout(m_pLayout);
    // The right margin matches the button's 80-pixel width, so typed text does not run under it.
    host->setTextMargins(0, 1, 80, 1);
}
