#pragma once

// The delegate of the batch network-address table: paints every cell itself (a password as six
// dots, never its text) and edits the password with a masked entry.

#include "widgets/vxnofocusdelegate.h"

class CMdfIpDelegate : public CVXNoFocusDelegate
{
    Q_OBJECT
public:
    CMdfIpDelegate(QTableView *view, QList<CBatchEditNetAddrBean> *rows, QObject *parent = nullptr);
    ~CMdfIpDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};
