#pragma once

// The item delegate of the storage status table: each cell's text (role 257) 20 pixels in from the left,
// elided at the right edge, over a light line along the cell's bottom. Editors are QStyledItemDelegate's,
// one pixel wider than the cell.

#include "widgets/vxnofocusdelegate.h"

class CBasicStroageDelegate : public CVXNoFocusDelegate
{
    Q_OBJECT
public:
    CBasicStroageDelegate(QTableView *view, QList<CUIDeviceBean> *rows, int kind, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
