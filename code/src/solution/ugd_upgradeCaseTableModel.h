#pragma once

// The matching table of the solution pages: one row per device model with the number of devices of
// that model the chosen solution upgrades and the solution's lowest and highest versions for it. It
// shows the page's list of per-model beans in place; the check column ticks rows by device id.
// Factory type 9.

#include "widgets/vxtablemodel.h"

class CUpgradeCaseTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_MODEL,
        COL_COUNT_UPGRADABLE,
        COL_LOWEST,
        COL_HIGHEST,
        COLUMN_COUNT
    };

    CUpgradeCaseTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CUpgradeCaseTableModel() override;

    // Makes this the factory's model of type 9.
    static void registerModelTypes();

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void retranslateHeader() override;

public slots:
    void OnChangePos(int first, int second);
};
