#pragma once

// The project list: every project but the default one, with device counts, times and remarks, a
// keyword filter, and the add, delete, edit and switch actions. The dialog changes no store itself;
// it hands every change to the main window through its signals. In select mode it also picks the
// project into which the device list's selected devices are saved.

#include "db/projectbean.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QMap>
#include <QModelIndex>

#include <functional>

class CEmbedBtn;
class CProjectTableModel;
class CProjectTableView;
class CColumnFitter;
class CVXNoFocusDelegate;

namespace Ui {
class CProjectDialog;
}

class CProjectDialog : public DialogEx
{
    Q_OBJECT
public:
    explicit CProjectDialog(QWidget *parent = nullptr);
    ~CProjectDialog() override;

    void setProjectList(QList<CProjectBean> list);
    void setSelectMode();
    bool isSelectMode() const { return m_bSelectMode; }

    const QList<CProjectBean> &shownList() const { return m_lstShown; }
    CProjectTableModel *model() const { return m_pModel; }
    CProjectTableView *tableView() const;
    int sortColumn() const { return m_nSortColumn; }
    int sortOrder() const { return m_nSortOrder; }

signals:
    void sigAddProject(bool selectMode);
    void sigDeleteProject(QList<CProjectBean> oProList);
    void sigSaveToProList(qlonglong oProId);
    void sigUpdateProject(CProjectBean oBean);
    void sigSelectProject(qlonglong id);

public slots:
    void slotBtnAddClicked();
    void slotBtnDeleteClicked();
    void EditChanged();
    void ClearEdit();
    void slotSortColumnChanged(int column, Qt::SortOrder order);
    void slotBtnOKClicked();
    void slotBtnCancelClicked();
    void onMouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotSaveToProject(qlonglong id);
    void slotBtnEditClicked(const QModelIndex &index);
    void slotBtnChangeClicked(int row);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter();
    // Widens the dialog to what its table needs, within the screen.
    void growToTable();

    Ui::CProjectDialog *m_pUi;
    CProjectTableModel *m_pModel;
    CVXNoFocusDelegate *m_pDelegate;
    CColumnFitter *m_pColumnFitter = nullptr;
    std::function<int(int)> m_columnWidth;
    QList<CProjectBean> m_lstShown;
    QList<CProjectBean> m_lstFiltered;
    QMap<qlonglong, CProjectBean> m_mapProjects;
    CEmbedBtn *m_pClearBtn;
    QString m_strKeyword;
    int m_nSortColumn;
    int m_nSortOrder;
    bool m_bSelectMode;
};
