#pragma once

// The rows of the display-and-control configuration dialog: check box, name, address, model,
// management state, mode, network port speed and the status of the last operation, over the dialog's
// row list. Check marks are kept as device identities; sorting reorders the list itself.

#include "device/dev_batchEditQZCfgBean.h"
#include "widgets/vxlisttablemodel.h"

#include <QList>

class CKVMCfgTabelModel : public CVXListTableModel<CBatchEditQZCfgBean>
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

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void retranslateHeader() override;

    // The texts of the status and speed columns for a code; "-" for a code without one.
    static QString speedText(qint64 code);
    static QString statusText(qint64 code);
};
