/*
 * Thin wrappers that let a table learn of mouse presses in its cell widgets. Each press handler
 * emits pressed() first and then calls the base class, so a listener connected directly has acted
 * before the widget reacts. The check box and label cells wrap an inner widget in a layout without
 * margins and pass calls on to it.
 */
#include "adv/adv_osdCells.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

CCustomComboBox::CCustomComboBox(QWidget *parent)
    : CustomBaseComboBox(parent)
{}

void CCustomComboBox::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    CustomBaseComboBox::mousePressEvent(event);
}

void CCustomComboBox::wheelEvent(QWheelEvent *event)
{
    Q_UNUSED(event);
}

CCustomLineEdit::CCustomLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

// The maximum comes first: setRange(100, 0) gives "[0 ~ 100]". The bounds are only kept and shown;
// limiting what can be typed takes a validator set by the caller.
void CCustomLineEdit::setRange(long maximum, long minimum, QLabel *hintLabel)
{
    m_lMax = maximum;
    m_lMin = minimum;
    const QString hint = QStringLiteral("[%1 ~ %2]").arg(minimum).arg(maximum);
    if (hintLabel)
        hintLabel->setText(hint);
    setToolTip(hint);
}

void CCustomLineEdit::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QLineEdit::mousePressEvent(event);
}

CCustomCheckBox::CCustomCheckBox(QWidget *parent)
    : QWidget(parent)
    , m_pCheckBox(new QCheckBox(this))
    , m_pLayout(new QHBoxLayout(this))
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pCheckBox, 0, Qt::AlignCenter);
    // stateChanged also fires when setChecked() changes the state from code, while clicked does
    // not, so sigClicked is the one to use for the user's own changes.
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &CCustomCheckBox::sigStateChanged);
    connect(m_pCheckBox, &QCheckBox::clicked, this, &CCustomCheckBox::sigClicked);
}

bool CCustomCheckBox::isChecked() const
{
    return m_pCheckBox->isChecked();
}

void CCustomCheckBox::setChecked(bool checked)
{
    m_pCheckBox->setChecked(checked);
}

void CCustomCheckBox::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}

CCustomQLabel::CCustomQLabel(QWidget *parent)
    : QWidget(parent)
    , m_pLabel(new QLabel(this))
    , m_pLayout(new QHBoxLayout(this))
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->addWidget(m_pLabel, 0, Qt::AlignCenter);
}

void CCustomQLabel::setText(const QString &text)
{
    m_pLabel->setText(text);
}

QString CCustomQLabel::text() const
{
    return m_pLabel->text();
}

// A label without links or selectable text leaves a press unhandled, so a press on the text
// arrives here as well.
void CCustomQLabel::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}
