#pragma once

// A combo box that reports a left-button press before its list opens, so that its owner can remember
// the entry shown before the user picks another one (the encoding page's capture mode asks before a
// change and puts the old entry back on "No"). Otherwise it is the program's CustomBaseComboBox.

#include "widgets/custombasecombobox.h"

class CClickComboBox : public CustomBaseComboBox
{
    Q_OBJECT
public:
    explicit CClickComboBox(QWidget *parent = nullptr);

signals:
    // A left-button press on the box, emitted before the list opens.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
