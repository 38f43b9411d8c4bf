#pragma once

// The rows of the display-and-control configuration dialog: check box, name, address, model,
// management state, mode, network port speed and the status of the last operation, over the dialog's
// row list. Check marks are kept as device identities; sorting reorders the list itself.

#include "device/dev_batchEditQZCfgBean.h"
#include "widgets/vxtablemodel.h"

#include <QList>

class CKVMCfgTabelModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_KVM_CHECK = 0,
        COL_KVM_NAME,
        COL_KVM_IP,
        COL_KVM_MODEL,
        COL_KVM_MANAGE,
        COL_KVM_MODE,
        COL_KVM_SPEED,
        COL_KVM_STATUS,
        COL_KVM_COUNT
    };

    // rows must outlive the model; the dialog resets the model after changing them.
    CKVMCfgTabelModel(QTableView *view, QList<CBatchEditQZCfgBean> *rows, QObject *parent = nullptr);
    ~CKVMCfgTabelModel() override;

    // Teaches the table-model factory this model (type 16 over display-control rows); call before the
    // first table is built. Calling it again changes nothing.
    static void registerModelTypes();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void retranslateHeader() override;

    // Resets the model after its owner changed the rows.
    void refresh();

    // The texts of the status and speed columns for a code; "-" for a code without one.
    static QString speedText(qint64 code);
    static QString statusText(qint64 code);
    QString cellText(const CBatchEditQZCfgBean &row, int column) const;

public slots:
    // Exchanges two rows of the list.
    void OnChangePos(int first, int second);

protected:
    void applyRowOrder(const QVector<int> &order) override;
    qint64 rowDevId(int row) const override;

private:
    QList<CBatchEditQZCfgBean> *m_pRows;
};
