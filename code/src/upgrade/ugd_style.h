#pragma once

// The look of the upgrade center's pages and dialogs, set on each (the application sheet keeps the
// shared dialog buttons): text buttons in the two button roles, the blue accent buttons, the section
// bullets, labels and the flat tables. The rules live in res/style.qss.

#include "widgets/vxstylesheet.h"

#include <QString>

inline QString upgradePageStyleSheet()
{
    return namedStyleSheet(QStringLiteral("upgradePage"));
}

inline QString upgradeDialogStyleSheet()
{
    return namedStyleSheet(QStringLiteral("upgradeDialog"));
}
