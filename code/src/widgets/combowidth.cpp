#include "widgets/combowidth.h"

#include <QComboBox>

void fitComboToItems(QComboBox *combo)
{
    if (!combo)
        return;
    // A fixed width becomes the least one; the combo keeps to its size hint inside a row, as before.
    if (combo->minimumWidth() == combo->maximumWidth()) {
        combo->setMaximumWidth(QWIDGETSIZE_MAX);
        QSizePolicy policy = combo->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
        combo->setSizePolicy(policy);
    }
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void fitCombosToItems(QWidget *root)
{
    if (!root)
        return;
    for (QComboBox *combo : root->findChildren<QComboBox *>())
        fitComboToItems(combo);
}
