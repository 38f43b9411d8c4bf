#include "widgets/customtext.h"

#include <QEvent>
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
    m_pLabel->setObjectName(QStringLiteral("oComTextLbl"));
    m_pLabel->setFixedHeight(24);
    m_pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The chip's width decides the label's, not the text: a long value ends in an ellipsis instead of
    // being cut mid-letter, and the tool tip gives it whole.
    m_pLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_pLabel->setText(text);
    m_pLabel->installEventFilter(this);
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

bool CCustomText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pLabel && event->type() == QEvent::Resize) {
        // Short values whose ink fits stay whole even where their advance runs a pixel or two over.
        const QFontMetrics metrics = m_pLabel->fontMetrics();
        const int width = m_pLabel->width();
        m_pLabel->setText(metrics.tightBoundingRect(m_strText).right() < width
                              ? m_strText
                              : metrics.elidedText(m_strText, Qt::ElideRight, width));
    }
    return QWidget::eventFilter(watched, event);
}

void CCustomText::OnClose()
{
    emit closebtn(m_nId, m_strText);
}
