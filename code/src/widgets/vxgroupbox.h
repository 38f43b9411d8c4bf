#pragma once

// The program's group box: its frame is always the one the style sheets give it. QGroupBox works out the
// room inside its frame when it is made and when its style or font changes, but not when it is polished,
// and the sheet rules it reads are settled only at the polish. Unless a font change follows the polish, a
// plain group box keeps the platform style's frame, and one page comes out laid out two ways depending on
// the order the window polishes it in.

#include <QGroupBox>

class CVXGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    bool event(QEvent *event) override;
};
