#pragma once

// The rows of the project list: check box, name, device count, creation and modification time,
// remarks and the operation icons, over a list of projects that the project-list dialog owns. Check
// marks are kept as project ids; only the two time columns sort.

#include "db/projectbean.h"
#include "widgets/vxtablemodel.h"

#include <QList>

class CProjectTableModel : public CVXTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_PRO_CHECK = 0,
        COL_PRO_NAME,
        COL_PRO_DEV_COUNT,
        COL_PRO_CREATE_TIME,
        COL_PRO_MODIFY_TIME,
        COL_PRO_REMARKS,
        COL_PRO_OPERATION,
        COL_PRO_COUNT
    };

    // rows must outlive the model; its owner resets the model after changing it.
    CProjectTableModel(QObject *view, QList<CProjectBean> *rows, QObject *parent = nullptr);
    ~CProjectTableModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void selectAllRows() override;
    void retranslateHeader() override;

    // Empties the check marks and the all-checked flag.
    void clearChecks();
    // Resets the model after its owner changed the rows.
    void refresh();

private:
    QList<CProjectBean> *m_pProjects;
};
