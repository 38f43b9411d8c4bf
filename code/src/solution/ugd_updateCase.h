#pragma once

// "Solution Upgrade": the dialog the solution page opens after Get Latest Version took a newer version
// of the project's solution. It shows that version, a link to its notes and its matching table; the
// user ticks models and presses Check for Updates, and the page then checks the devices of those
// models. Made once, hidden, by the page; each showing is a modal exec(). GUI thread.

#include "solution/ugd_solutionTypes.h"
#include "widgets/dialogex.h"

#include <QList>

class CUpgradeCaseTableModel;
class CUpgradeCaseTableView;
class CVXNoFocusDelegate;
class QLabel;
class QPushButton;

class CUgdUpdateCase : public DialogEx
{
    Q_OBJECT
public:
    explicit CUgdUpdateCase(QWidget *parent = nullptr);
    ~CUgdUpdateCase() override;

    void setCaseDetail(const CUgdCaseDetailInfo &info);
    void setCaseTable(const QList<CUIDeviceBean> &rows);
    QList<CUIDeviceBean> getCheckedCaseList() const;
    void setFullMode(bool full);
    void finishCheck();

    CUpgradeCaseTableView *tableView() const { return m_pTableView; }
    CUpgradeCaseTableModel *tableModel() const { return m_pModel; }
    QLabel *titleLabel() const { return m_pCaseDetailsLbl; }
    QLabel *versionLabel() const { return m_pCaseDetailVerLbl; }
    QPushButton *detailsButton() const { return m_pCaseDetailTipBtn; }
    QPushButton *checkButton() const { return m_pCheckUpdateBtn; }
    QPushButton *cancelButton() const { return m_pCancelBtn; }

signals:
    void sigCheckforUpdates();

public slots:
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotCaseDesBtnClicked();
    void slotCheckUpdateBtnClicked();
    void slotCancelBtnClicked();

private:
    CUpgradeCaseTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QList<CUIDeviceBean> m_lstRows;
    QLabel *m_pCaseDetailsLbl = nullptr;
    QLabel *m_pCaseDetailVerLbl = nullptr;
    QPushButton *m_pCaseDetailTipBtn = nullptr;
    CUpgradeCaseTableView *m_pTableView = nullptr;
    QPushButton *m_pCancelBtn = nullptr;
    QPushButton *m_pCheckUpdateBtn = nullptr;
};
