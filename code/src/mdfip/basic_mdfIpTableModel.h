#pragma once

// The model of the batch network-address table: one row per entry of the dialog's list, which it
// shows and edits in place through a pointer (never a copy). Columns: tick, old and new address,
// mask, gateway, user name, password and status. Edits are taken as typed; the dialog checks them.

#include "device/dev_batchEditNetAddrBean.h"
#include "widgets/vxtablemodel.h"

#include <QList>

class CBasicMdfIpTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_TICK = 0,
        COL_OLD_IP,
        COL_NEW_IP,
        COL_MASK,
        COL_GATEWAY,
        COL_USER,
        COL_PASSWORD,
        COL_STATUS,
        COL_MDFIP_COUNT
    };

    CBasicMdfIpTableModel(QTableView *view, QList<CBatchEditNetAddrBean> *rows, QObject *parent = nullptr);

    // Makes this the factory's model of the address-change table (type 0).
    static void registerModelTypes();
    ~CBasicMdfIpTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void selectAllRows() override;
    void retranslateHeader() override;

    // The status text of column 7; empty for codes the table does not name.
    static QString statusText(qint64 status);
    // Every status text column 7 can show.
    static QStringList statusTexts();

    // Resets the model after the dialog changed its rows.
    void refresh();

public slots:
    void OnChangePos(int first, int second);

protected:
    void applyRowOrder(const QVector<int> &order) override;

private:
    QList<CBatchEditNetAddrBean> *m_pMdfRows;
};
