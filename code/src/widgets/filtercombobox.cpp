/*
 * Opens the list on the main or the keypad Enter key; that press then never reaches QComboBox.
 */
#include "widgets/filtercombobox.h"

#include <QKeyEvent>

FilterComboBox::FilterComboBox(QWidget *parent)
    : CustomBaseComboBox(parent)
{}

void FilterComboBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        CustomBaseComboBox::showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}
