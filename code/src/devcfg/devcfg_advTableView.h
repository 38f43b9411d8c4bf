#pragma once

// The view of the advanced device table (CAdvTableModel): the Operation cell offers Add (only for a
// device not yet added), Reset Password and Remote Web, each in its own zone of the cell's operation
// rectangle, which the delegate records while painting.

#include "widgets/vxtableview.h"

class CAdvTableModel;

class CAdvTableView : public CVXTableView
{
    Q_OBJECT
public:
    // Button types the delegate asks icons for, and the hover codes their zones set.
    enum ButtonType
    {
        BtnRemote = 4,
        BtnAdd = 8,
        BtnResetPassword = 9
    };
    enum HoverCode
    {
        HoverRemote = 5,
        HoverAdd = 9,
        HoverResetPassword = 10
    };

    explicit CAdvTableView(QWidget *parent = nullptr);
    ~CAdvTableView() override;

    void setTableModel(CAdvTableModel *model);
    CAdvTableModel *getTableModel() const { return m_pTableModel; }

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

    // The zone under x in a row whose operation rectangle starts at left: a hover code, or 0.
    static int zoneAt(int x, int left, bool canAdd);

signals:
    void sigAdds(int row);
    void sigResetPassword(int row);
    void sigRemote();

private:
    bool canAdd(int row) const;

    CAdvTableModel *m_pTableModel = nullptr;
};
