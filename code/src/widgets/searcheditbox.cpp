/*
 * Lets the text drive the embedded button: each change passes through slotEditChanged, which sets
 * icon and enabled state and reports the text onward.
 */
#include "widgets/searcheditbox.h"

#include "widgets/embedbtn.h"

#include <QIcon>

SearchEditBox::SearchEditBox(QWidget *parent)
    : QLineEdit(parent)
    , m_pClearBtn(nullptr)
{
    m_pClearBtn = new CEmbedBtn(static_cast<QLineEdit *>(this));
    m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
    m_pClearBtn->setIconSize(QSize(24, 24));
    // The field starts empty, and textChanged has not fired yet to set this state.
    m_pClearBtn->setEnabled(false);
    m_pClearBtn->setCursor(Qt::ArrowCursor);
    setPlaceholderText(tr("Please enter keywords"));
    connect(this, &QLineEdit::textChanged, this, &SearchEditBox::slotEditChanged);
    connect(m_pClearBtn, &QPushButton::clicked, this, &SearchEditBox::slotClearEdit);
}

void SearchEditBox::slotEditChanged()
{
    if (!text().isEmpty()) {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/search_clear.png")));
        m_pClearBtn->setEnabled(true);
        emit sigTextChanged(text());
    } else {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
        m_pClearBtn->setEnabled(false);
        emit sigTextChanged(QString());
    }
}

// clear() fires textChanged, so slotEditChanged restores the search icon and reports the empty
// text; nothing more is needed here.
void SearchEditBox::slotClearEdit()
{
    clear();
}
