#pragma once

// The editable project selector: a CustomBaseComboBox whose list opens on Return or Enter.

#include "widgets/custombasecombobox.h"

class FilterComboBox : public CustomBaseComboBox
{
    Q_OBJECT
public:
    explicit FilterComboBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
