#pragma once

// Status sentences of the solution-upgrade tables, by a bean's upgrade status (m_lUpgradeStatus),
// translated in the context "CSolutionDevTableModel". The table delegate draws them; the solution
// device model gives the same texts.

#include <QString>

class CUIDeviceBean;

// The status sentence: "Upgrading channel%1:" carries the bean's upgrade channel; unknown codes "--".
QString solutionStatusDescText(const CUIDeviceBean &bean);

// The failure reason of a failed status; empty for the others.
QString solutionFailReasonText(const CUIDeviceBean &bean);
