/*
 * Couples a check box and its caption to an id, so that one slot can serve many rows: a click on
 * the box comes out of the row's own signal together with id and text. Entering and leaving the
 * row switches its hover style state.
 */
#include "widgets/customcheck.h"

#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CustomCheck::CustomCheck(int id, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_pCheck(nullptr)
    , m_pLabel(nullptr)
    , m_nId(id)
    , m_strText(text)
{
    setObjectName(QStringLiteral("CustomCheck"));
    resize(40, 31);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(3);
    row->setContentsMargins(8, 0, 0, 0);
    m_pCheck = new QCheckBox(this);
    m_pCheck->setObjectName(QStringLiteral("checkBox"));
    m_pCheck->setFixedSize(16, 16);
    row->addWidget(m_pCheck);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_pLabel->setText(text);
    row->addWidget(m_pLabel);
    // QCheckBox emits clicked for user clicks but not for setChecked; toggled would report both.
    connect(m_pCheck, &QCheckBox::clicked, this, &CustomCheck::OnCheckBoxClicked);
}

void CustomCheck::setChecked(bool checked)
{
    m_pCheck->setChecked(checked);
}

bool CustomCheck::isChecked() const
{
    return m_pCheck->isChecked();
}

void CustomCheck::OnCheckBoxClicked(bool checked)
{
    // The text is the one given at construction, so changing the label through label() does not
    // alter what is reported.
    emit clicked(checked, m_nId, m_strText);
}

void CustomCheck::enterEvent(QEvent *event)
{
    setStyleState(this, "hover", true);
    QWidget::enterEvent(event);
}

void CustomCheck::leaveEvent(QEvent *event)
{
    setStyleState(this, "hover", false);
    QWidget::leaveEvent(event);
}
