#pragma once

// The device table view. It draws nothing itself: it tells the toolkit's delegate which operation icons
// a row shows, and turns mouse positions in the Operation column into hover highlights, tool tips and
// the command signals the page connects. View type 0 is the device list page, 14 the device
// configuration page; any other type leaves the Operation column inert.

#include "widgets/vxtableview.h"

class CBasicTableView : public CVXTableView
{
    Q_OBJECT
public:
    // Button type codes; the hover code of a button is its type + 1.
    enum BtnType
    {
        BTN_DETAILS = 0,
        BTN_REMOTE = 4,
        BTN_CLOUD = 7,
        BTN_EDIT = 10,
        BTN_PREVIEW = 15
    };

    explicit CBasicTableView(QWidget *parent = nullptr);

    void setViewType(int type) { m_nViewType = type; }
    int viewType() const { return m_nViewType; }
    // Whether the cloud-service button is shown; follows the product data unless set.
    void setCloudService(bool on) { m_bCloudService = on; }
    bool cloudService() const { return m_bCloudService; }

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;
    int cellBtnAt(int x, int y, const QModelIndex &index) const override;

    // The button whose zone holds x for a cell whose buttons start at left; -1 between zones.
    int buttonAt(int x, int left) const;

signals:
    void sigEdit();
    void sigDetails();
    void sigRemote();
    void sigCloudServe();
    void sigPreview();

private:
    static bool canPreview(const QModelIndex &index);
    QString btnToolTip(int type) const;

    int m_nViewType;
    bool m_bCloudService;
};
