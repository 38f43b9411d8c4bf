/*
 * Emits clicked() before the base class handles the press, while the old entry is still current.
 */
#include "widgets/clickcombobox.h"

#include <QMouseEvent>

CClickComboBox::CClickComboBox(QWidget *parent)
    : CustomBaseComboBox(parent)
{}

void CClickComboBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit clicked();
    CustomBaseComboBox::mousePressEvent(event);
}
