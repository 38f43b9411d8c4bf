#include "widgets/vxgroupbox.h"

#include <QEvent>

bool CVXGroupBox::event(QEvent *event)
{
    const bool handled = QGroupBox::event(event);
    if (event->type() == QEvent::Polish) {
        // Taken as a style change, the polish has the frame worked out again from the rules just settled.
        QEvent styleChange(QEvent::StyleChange);
        changeEvent(&styleChange);
    }
    return handled;
}
