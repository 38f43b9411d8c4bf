#pragma once

// What the upgrade tables share over the base model: the cell texts in the text role, ticking rows by
// a row key (the device id, or another key a table chooses) kept as the selection, the select-all
// toggle over the rows the view shows, and the text colour. A model never owns its rows: it shows a
// list its page owns, and the page resets the model (or calls a selection operation) after changing
// the list. Each table says which selection signals it sends.

#include "widgets/vxtablemodel.h"

class CUgdTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    CUgdTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    // The check mark stands in the middle of its narrow column; the titles keep the view's alignment.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void selectAllRows() override;

    // The key by which the row is ticked.
    virtual qint64 rowKey(const CUIDeviceBean &bean) const;

public slots:
    // Swaps two rows of the page's list.
    void OnChangePos(int first, int second);

protected:
    // The text colour of a row; invalid for none.
    virtual QVariant textColor(const CUIDeviceBean &bean) const;
    // The other roles a table answers; invalid for none (the base then answers).
    virtual QVariant extraRole(const CUIDeviceBean &bean, int column, int role) const;

    // Which signals ticking sends: sigChangeSelect() after every call with a valid index, the
    // row's key after a change, and sigChangeSelect() after the select-all toggle.
    bool m_bSignalEveryTick = false;
    bool m_bSignalTickedKey = false;
    bool m_bSignalSelectAll = false;

    // Grey for a device that could not be logged in (login state 2, or the weak-password and time-out
    // login results), black otherwise: the colour of the two upgrade dialogs' rows.
    static QVariant loginColor(const CUIDeviceBean &bean);
};
