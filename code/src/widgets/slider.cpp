/*
 * Couples a slider and a line edit through signal connections. Outside a drag, a slider change
 * runs through slotSldValueChange, which writes the edit and emits the widget's own signal.
 * Pressing the handle cuts that connection and releasing it connects it again, so
 * m_valueConnection is kept apart from the connections that last as long as the widget.
 */
#include "widgets/slider.h"

#include "widgets/customslider.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QHBoxLayout>

CSlider::CSlider(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CSlider"));
    }
    resize(160, 24);
    setMinimumSize(160, 16);
    setMaximumSize(200, 24);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    outer->addLayout(row);

    m_pSlider = new CCustomSlider(this);
    m_pSlider->setObjectName(QStringLiteral("oSlider"));
    m_pSlider->setMinimumSize(0, 16);
    m_pSlider->setMaximumSize(160, 16);
    // With steps of zero, QSlider's own arrow-key and page stepping leaves the value where it is.
    m_pSlider->setSingleStep(0);
    m_pSlider->setPageStep(0);
    // Tracking changes the slider's value during a drag, not just at its end, which is why
    // slotSldPressed has to cut the value connection.
    m_pSlider->setTracking(true);
    m_pSlider->setOrientation(Qt::Horizontal);
    row->addWidget(m_pSlider);

    m_pEdit = new CVXLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("oSliderEdt"));
    m_pEdit->setFixedSize(32, 16);
    m_pEdit->setAlignment(Qt::AlignCenter);
    row->addWidget(m_pEdit);

    // Replaces the name given above, so a lookup or style rule has to use this one.
    m_pSlider->setObjectName(QStringLiteral("oAdvSlider"));
    setStyleSheet(namedStyleSheet(QStringLiteral("valueSlider")));

    m_connections << connect(m_pEdit, &QLineEdit::editingFinished, this, &CSlider::slotEdtFinished);
    m_valueConnection = connect(m_pSlider, &QSlider::valueChanged, this, &CSlider::slotSldValueChange);
    m_connections << connect(m_pSlider, &QSlider::sliderMoved, this, &CSlider::slotEdtMoved);
    m_connections << connect(m_pSlider, &QSlider::sliderPressed, this, &CSlider::slotSldPressed);
    m_connections << connect(m_pSlider, &QSlider::sliderReleased, this, &CSlider::slotSldReleased);
}

CSlider::~CSlider()
{
    // The children go after this body; no slot of a half-destroyed CSlider may run meanwhile.
    for (const QMetaObject::Connection &connection : qAsConst(m_connections)) {
        disconnect(connection);
    }
    disconnect(m_valueConnection);
}

int CSlider::value() const
{
    return m_pSlider->value();
}

// The edit is written here too because QSlider emits nothing when the value is unchanged. A value
// that does change also reaches listeners through slotSldValueChange, just as a user's change
// does.
void CSlider::setValue(int value)
{
    m_pSlider->setValue(value);
    m_pEdit->setText(QString::number(value));
}

void CSlider::setRange(int minimum, int maximum)
{
    m_pSlider->setRange(minimum, maximum);
    // The edit's call is given the maximum first, the reverse of QSlider's order.
    m_pEdit->setRange(maximum, minimum, CVXLineEdit::InputRangeNumber, nullptr);
}

void CSlider::setInputType(int type, int maxLength, int minLength)
{
    m_pEdit->setInputType(type, maxLength, minLength);
}

void CSlider::slotEdtFinished()
{
    // Text that is no number counts as 0, and the slider clamps to its range: with 0 to 100 and
    // the slider at 40, typing 250 sets 100, which slotSldValueChange writes back into the edit.
    m_pSlider->setValue(m_pEdit->text().toInt());
}

void CSlider::slotSldValueChange(int value)
{
    // setText does not raise editingFinished, so this write cannot loop back into slotEdtFinished.
    m_pEdit->setText(QString::number(value));
    emit valueChanged(m_pSlider->value());
}

void CSlider::slotEdtMoved(int value)
{
    m_pEdit->setText(QString::number(value));
}

void CSlider::slotSldPressed()
{
    // While the handle is dragged only the edit follows; the value is reported once at release.
    disconnect(m_valueConnection);
}

void CSlider::slotSldReleased()
{
    // Disconnecting first keeps a release without a preceding press from leaving two connections,
    // which would report each change twice.
    disconnect(m_valueConnection);
    m_valueConnection = connect(m_pSlider, &QSlider::valueChanged, this, &CSlider::slotSldValueChange);
    // The changes made during the drag went unreported, so the final value is sent by hand: a drag
    // from 10 to 57 reports 57 once.
    emit valueChanged(m_pSlider->value());
}
