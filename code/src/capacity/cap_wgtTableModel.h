#pragma once

// The device table of the capacity import ("Search to Add" and the two device panels): one row per
// device of the host's list with its address, model and how its login and import went. Check marks
// are device ids. The host owns the list; the model reads and reorders it in place.

#include "widgets/vxtablemodel.h"

class CCapWgtTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_DEV_IP,
        COL_DEV_MODEL,
        COL_DEV_STATUS,
        COL_DEV_COUNT
    };

    CCapWgtTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CCapWgtTableModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Hides the rows whose address and model both lack the keyword (any letter case); answers the rows
    // left visible, 0 without a view.
    int filterByKeyword(const QString &keyword) override;
    void retranslateHeader() override;

    // How the device's login and import went, from its login result code and import result.
    static QString statusText(const CUIDeviceBean &bean);
    // Grey for the login failures (wrong password, weak password, time-out), black otherwise.
    static QColor rowColor(const CUIDeviceBean &bean);

    // Resets the model after the host changed its list.
    void refresh();

public slots:
    void OnChangePos(int first, int second);
};
