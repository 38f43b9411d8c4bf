#include "widgets/customtext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CCustomText::CCustomText(int id, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_pLabel(nullptr)
    , m_pCloseBtn(nullptr)
    , m_nId(id)
    , m_strText(text)
{
    setObjectName(QStringLiteral("CCustomText"));
    resize(113, 24);
    setFixedHeight(24);
    auto *outer = new QHBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("ComTextFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(2);
    row->setContentsMargins(2, 0, 2, 0);
    m_pLabel = new QLabel(frame);
    m_pLabel->setFixedHeight(24);
    m_pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabel->setStyleSheet(QStringLiteral("QLabel{color: #666666;font-size:12px;}"));
    m_pLabel->setText(text);
    // Fixed-width chips may cut their text; the tool tip gives it whole.
    setToolTip(text);
    row->addWidget(m_pLabel);
    m_pCloseBtn = new QPushButton(frame);
    m_pCloseBtn->setObjectName(QStringLiteral("btnComTextClose"));
    m_pCloseBtn->setFixedSize(12, 12);
    m_pCloseBtn->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pCloseBtn);
    outer->addWidget(frame);
    hide();
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CCustomText::OnClose);
}

void CCustomText::OnClose()
{
    emit closebtn(m_nId, m_strText);
}
