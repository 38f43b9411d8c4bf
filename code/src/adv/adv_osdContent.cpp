#include "adv/adv_osdContent.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdOptions.h"
#include "common/common_fieldCheck.h"
#include "widgets/msgdlg.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QMouseEvent>

namespace {
// The transparency of a picture overlay, in percent.
constexpr int kMaxTransparency = 100;
} // namespace

CCustomOSDContent::CCustomOSDContent(QWidget *parent)
    : QWidget(parent)
    , m_pContentCmb(new CCustomComboBox(this))
    , m_pTextEdit(new CCustomLineEdit(m_pContentCmb))
    , m_pTransEdit(new CCustomLineEdit(this))
    , m_pTransLbl(new QLabel(tr("Transparency:"), this))
    , m_pLayout(new QHBoxLayout(this))
{
    m_pContentCmb->setEditable(true);
    m_pContentCmb->setInsertPolicy(QComboBox::NoInsert);
    m_pContentCmb->setStyleSheet(QStringLiteral("QComboBox{border:1px;}"));
    m_pContentCmb->setMinimumSize(100, 38);
    m_pTextEdit->setMinimumSize(30, 30);
    m_pContentCmb->setLineEdit(m_pTextEdit);
    // The line edit a combo is given keeps no completer of its own (it would complete to the types).
    m_pContentCmb->setCompleter(nullptr);

    m_pTransEdit->setMaxLength(3);
    m_pTransEdit->setRange(kMaxTransparency, 0);
    m_pTransEdit->setValidator(new QIntValidator(0, kMaxTransparency, m_pTransEdit));
    m_pTransEdit->setFixedWidth(40);
    m_pTransEdit->hide();
    m_pTransLbl->setMinimumHeight(38);
    m_pTransLbl->hide();

    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(5);
    m_pLayout->addWidget(m_pContentCmb);
    m_pLayout->addWidget(m_pTransLbl);
    m_pLayout->addWidget(m_pTransEdit);

    connect(m_pTextEdit, &CCustomLineEdit::pressed, this, &CCustomOSDContent::sigContentPressed);
    connect(m_pTransEdit, &CCustomLineEdit::pressed, this, &CCustomOSDContent::sigContentPressed);
    connect(m_pContentCmb, &CCustomComboBox::pressed, this, &CCustomOSDContent::sigCmbPressed);
    connect(m_pTextEdit, &QLineEdit::editingFinished, this, &CCustomOSDContent::onContentEdited);
    connect(m_pContentCmb, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CCustomOSDContent::onContentIDChanged);
    connect(m_pTransEdit, &QLineEdit::editingFinished, this, &CCustomOSDContent::onPicTransEdted);
}

void CCustomOSDContent::onContentIDChanged(int index)
{
    if (index == -1)
        return;
    const int type = m_pContentCmb->currentData().toInt();
    const bool picture = type == AdvOsd::ContentPicture;
    m_pTransLbl->setVisible(picture);
    m_pTransEdit->setVisible(picture);
    if (picture)
        m_pTransEdit->setPlaceholderText(QStringLiteral("0"));
    emit sigShowPicArea(picture);
    if (type == AdvOsd::ContentCustom) {
        // The user types the free text now; a text of their own typed earlier comes back.
        m_pContentCmb->setCurrentIndex(-1);
        if (m_pContentCmb->findText(m_strContent, Qt::MatchExactly | Qt::MatchCaseSensitive) == -1)
            m_pContentCmb->setEditText(m_strContent);
        return;
    }
    m_strContent = m_pContentCmb->currentText();
    // A narrow cell shows the start of the type's text.
    m_pTextEdit->setCursorPosition(0);
    emit sigCmbChanged(index);
}

void CCustomOSDContent::onContentEdited()
{
    const QString text = m_pContentCmb->currentText();
    if (text == m_strContent)
        return;
    // A control or invisible format character in an overlay would show on every recording; the text
    // goes back to what it was before the message, so the message's focus change finds nothing new.
    const QString fault = CFieldCheck::textFault(text);
    if (!fault.isEmpty()) {
        {
            const QSignalBlocker block(m_pContentCmb);
            m_pContentCmb->setEditText(m_strContent);
        }
        CMsgDlg box(tr("Message"), fault, CMsgDlg::MsgWarning, this);
        box.exec();
        return;
    }
    m_strContent = text;
    const int found = m_pContentCmb->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    const bool customFirst = m_pContentCmb->count() > 0 && m_pContentCmb->itemData(0).toInt() == AdvOsd::ContentCustom;
    if (found == -1 || !customFirst) {
        const QSignalBlocker block(m_pContentCmb);
        m_pContentCmb->setCurrentIndex(-1);
        m_pContentCmb->setEditText(m_strContent);
    }
    emit sigContentEdited();
}

void CCustomOSDContent::onPicTransEdted()
{
    const QString text = m_pTransEdit->text();
    if (text == m_strTrans)
        return;
    m_strTrans = text;
    emit sigPicTransEdited();
}

void CCustomOSDContent::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}
