#pragma once

// The devices and channels a solution can upgrade, with a keyword filter, ticks and the two actions
// Download Upgrade and Download and Upgrade. It is step 2 of the solution wizard (embedded, title bar
// and buttons hidden, the wizard's buttons act on its ticks) and the solution page's own modal check
// dialog (setShowMode 3), whose buttons emit the ticked rows and close it. It shows a tree the page
// builds; GUI thread.

#include "solution/ugd_solutionMatcher.h"
#include "widgets/dialogex.h"

#include <QList>
#include <QString>

class CSolutionDevTableModel;
class CSolutionDevTableView;
class CVXNoFocusDelegate;
class QLabel;
class QPushButton;
class QVBoxLayout;
class SearchEditBox;
class WaitWidget;

class CUpgradeCheck : public DialogEx
{
    Q_OBJECT
public:
    explicit CUpgradeCheck(QWidget *parent = nullptr);
    ~CUpgradeCheck() override;

    void setDevList(const QList<CUIDeviceBean> &devices);
    void setDevChnMap(const SolutionDevTree &map);
    QList<CUIDeviceBean> getCheckedDevList() const;
    QList<CUIDeviceBean> getParentDevList(const QList<CUIDeviceBean> &rows) const;
    void setShowMode(int mode);
    void showWait();
    void hideWait();

    const SolutionDevTree &devChnMap() const { return m_mapDevChn; }
    CSolutionDevTableView *tableView() const { return m_pTableView; }
    CSolutionDevTableModel *tableModel() const { return m_pModel; }
    QLabel *countLabel() const { return m_pTipLbl; }
    SearchEditBox *searchBox() const { return m_pSearchEdt; }
    QPushButton *downloadButton() const { return m_pDownloadBtn; }
    QPushButton *upgradeButton() const { return m_pUpgradeBtn; }
    WaitWidget *waitWidget() const { return m_pWaitWidget; }

signals:
    void sigDownloadDev(QList<CUIDeviceBean> devices);
    void sigUpgradeDev(QList<CUIDeviceBean> devices);

public slots:
    void mouseEnterEncView(const QModelIndex &index);
    void onEncTableViewHeaderClicked(int column);
    void slotEditChange(const QString &text);
    void slotDownloadBtnClicked();
    void slotUpgradeBtnClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Clears the ticks and the search text and shows the map's rows again.
    void refilterFromScratch();
    // Asks before a download or an upgrade of the ticked rows; the rows when the user takes it.
    bool confirmTicked(const QString &question, QList<CUIDeviceBean> *rows);

    CSolutionDevTableModel *m_pModel = nullptr;
    CVXNoFocusDelegate *m_pDelegate = nullptr;
    QString m_strKeyword;
    SolutionDevTree m_mapDevChn;
    WaitWidget *m_pWaitWidget = nullptr;
    QVBoxLayout *m_pLayout = nullptr;
    QLabel *m_pTipLbl = nullptr;
    SearchEditBox *m_pSearchEdt = nullptr;
    CSolutionDevTableView *m_pTableView = nullptr;
    QPushButton *m_pDownloadBtn = nullptr;
    QPushButton *m_pUpgradeBtn = nullptr;
};
