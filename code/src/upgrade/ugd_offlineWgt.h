#pragma once

// A tab of the local and online upgrade widget: the device table with its model and delegate, the
// optional columns the user chose, and the sort the widget keeps across tabs.

#include "device/dev_customMadeBean.h"
#include "device/dev_deviceBean.h"

#include <QList>
#include <QMutex>
#include <QWidget>

class CUgdWgtTableModel;
class CUgdWgtTableView;
class CVXNoFocusDelegate;

class CUgdOfflineWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CUgdOfflineWgt(QWidget *parent = nullptr);
    ~CUgdOfflineWgt() override;

    // The ticked devices of the tab, in list order (caller's list emptied first).
    void getSelectedDevList(QList<CUIDeviceBean> &devices);
    void setDevList(const QList<CUIDeviceBean> &devices);
    void setColumnFlags(const CUICustomMadeBean &flags);
    void setSortOrder(int column, Qt::SortOrder order);

    CUgdWgtTableModel *tableModel() const { return m_pModel; }
    CUgdWgtTableView *tableView() const { return m_pTableView; }
    int selectedCount() const;

signals:
    void sigSortChanged(int column, Qt::SortOrder order);
    void sigChangeSelect();

public slots:
    void onEncTableViewHeaderClicked(int column);
    void onMouseEnterEncView(const QModelIndex &index);
    void slotSortColumnChanged(int column, Qt::SortOrder order);

protected:
    CUgdOfflineWgt(const QString &tableName, QWidget *parent);

private:
    CUgdWgtTableView *m_pTableView = nullptr;
    CUgdWgtTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QMutex m_oMutex;
    QList<CUIDeviceBean> m_lstDevices;
    int m_nSortColumn = 2;
    Qt::SortOrder m_eSortOrder = Qt::AscendingOrder;
    bool m_bShowSortIndicator = false;
};

// The online tab: the same table under another name.
class CUgdOnlineWgt : public CUgdOfflineWgt
{
    Q_OBJECT
public:
    explicit CUgdOnlineWgt(QWidget *parent = nullptr);
};
