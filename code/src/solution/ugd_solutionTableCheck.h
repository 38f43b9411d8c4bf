#pragma once

// Row operations the two solution table models share.

// The tick of a row in the two solution tables: value 2 (Qt::Checked) appends the row's key to the
// model's selected keys, 0 removes one occurrence of it; no selection signal goes out.

#include "device/dev_deviceBean.h"

#include <QList>
#include <QVariant>

inline void applySolutionRowCheck(QList<qint64> &selectedIds, qint64 id, const QVariant &value)
{
    const int state = value.toInt();
    if (state == Qt::Checked)
        selectedIds.append(id);
    else if (state == Qt::Unchecked)
        selectedIds.removeOne(id);
}

// OnChangePos of both models: swaps two rows of the shown list; positions out of range do nothing.
inline void swapSolutionRows(QList<CUIDeviceBean> *rows, int first, int second)
{
    if (!rows || first < 0 || second < 0 || first >= rows->size() || second >= rows->size())
        return;
    rows->swapItemsAt(first, second);
}
