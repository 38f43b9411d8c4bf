#pragma once

// Combo boxes as wide as their longest item. The forms give their combos a width that suits the usual
// values; a device's list may hold longer ones ("1/100000", a time zone's cities), which a fixed width
// would cut. These helpers keep the form's width as the least and let the field grow inside its
// layout as items come.

class QComboBox;
class QWidget;

// Lets the combo grow to its longest item; the width it has (fixed or least) stays its least.
void fitComboToItems(QComboBox *combo);
// The same for every combo box under root at the time of the call.
void fitCombosToItems(QWidget *root);
