#pragma once

// The recorder and channel list of the online upgrade dialog: recorders with their channels as
// expandable children (expand state in VX_ROLE_EXPAND of the address column, the nesting depth in
// VX_ROLE_INDENT), with the current and the new version the update service offers. Ticking a row
// reports its key, so the dialog can tick a recorder's channels with it.

#include "upgrade/ugd_ugdTableModel.h"

class COnlineUgdDlgTableModel : public CUgdTableModel
{
    Q_OBJECT
public:
    enum Column
    {
        COL_CHECK = 0,
        COL_IP,
        COL_NAME,
        COL_MODEL,
        COL_VERSION,
        COL_NEW_VERSION,
        COL_RELEASE_DATE,
        COL_COUNT
    };

    COnlineUgdDlgTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent = nullptr);
    ~COnlineUgdDlgTableModel() override;

    // Makes the table-model factory build this model for type 7.
    static void registerModelTypes();

    void retranslateHeader() override;
    // The dialog replaces the selection when it ticks a recorder's channels along.
    void setSelectedIds(const QList<qint64> &ids);
    // The "New Version" cell: the new version, or the words of the check's outcome for a row without one.
    static QString newVersionText(const CUIDeviceBean &bean);

protected:
    QVariant textColor(const CUIDeviceBean &bean) const override;
    QVariant extraRole(const CUIDeviceBean &bean, int column, int role) const override;
};
