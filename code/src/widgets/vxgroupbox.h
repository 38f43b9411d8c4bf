#pragma once

// The program's group box: its frame is always the one the style sheets give it. QGroupBox works out the
// room inside its frame when it is made and when its style or font changes, but not when it is polished,
// and the sheet rules it reads are settled only at the polish. Unless a font change happened to follow the
// polish, a plain group box kept the platform style's frame from before, so one page could come out laid
// out two ways depending on the order the window polished it in.

#include <QGroupBox>

class CVXGroupBox : public QGroupBox
{
public:
    using QGroupBox::QGroupBox;

protected:
    bool event(QEvent *event) override;
};
