#pragma once

// The value a page writes back for a combo box that stands for a device setting.

#include <QComboBox>

// The current item's data as an integer, or, when no item is current, the setting as it was read: the
// device holds a value the list does not offer, or the list is empty because the channel has no such
// option (often a hidden row). A save the user did not touch so never changes such a setting.
inline int comboValueOr(const QComboBox *combo, int read)
{
    return combo->currentIndex() < 0 ? read : combo->currentData().toInt();
}
