#pragma once

// The "Selected: N device(s)" line of the device tables: two grey captions around the count, which is
// bold and blue (grey when disabled). The page sets the captions' texts when it translates its form.

class QBoxLayout;
class QLabel;
class QWidget;

struct stSelectCounter
{
    QLabel *selected = nullptr; // "Selected:"
    QLabel *count = nullptr;    // the number, object name "oSelectCntLbl"
    QLabel *devices = nullptr;  // "device(s)"
};

// Makes the three labels as children of parent and adds them to the layout.
stSelectCounter addSelectCounter(QWidget *parent, QBoxLayout *layout);
