#pragma once

// A device table whose rows show a device's identity and whether it has been added, with an Operation
// column offering Add, Reset Password and Remote Web. It is the table-model factory's model of type 5;
// the model reads and reorders the caller's list in place and keeps the check marks as device ids.

#include "widgets/vxtablemodel.h"

class CAdvTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        ColCheck = 0,
        ColName,
        ColModel,
        ColIP,
        ColPort,
        ColVersion,
        ColSerial,
        ColMac,
        ColStatus,
        ColOperation,
        ColCount
    };
    // The centred alignment (horizontal and vertical) of the check column under role 27.
    static constexpr int kCheckAlignRole = 27;

    CAdvTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~CAdvTableModel() override;

    // Makes this the factory's model of type 5.
    static void registerModelTypes();

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void selectAllRows() override;
    void retranslateHeader() override;

public slots:
    void OnChangePos(int first, int second);
};
