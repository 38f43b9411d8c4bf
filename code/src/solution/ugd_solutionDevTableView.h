#pragma once

// The view of the solution device table. The page owns a tree of devices and their channels or child
// devices (keyed by parent key list); the view flattens the expanded part of it into the rows its
// model shows, filters them by the page's keyword and status filter, toggles a row's expansion from
// its expand box and offers each failed row one operation button (ReDownload or ReUpgrade). GUI thread.

#include "solution/ugd_solutionMatcher.h"
#include "widgets/vxtableview.h"

#include <QList>
#include <QString>

class CSolutionDevTableModel;

class CSolutionDevTableView : public CVXTableView
{
    Q_OBJECT
public:
    // Hover states of the operation button.
    enum HoverState
    {
        HOVER_REDOWNLOAD = 12,
        HOVER_REUPGRADE = 13
    };
    // Button kinds the delegate asks icons for.
    enum ButtonKind
    {
        BTN_REDOWNLOAD = 11,
        BTN_REUPGRADE = 12
    };

    explicit CSolutionDevTableView(QWidget *parent = nullptr);
    ~CSolutionDevTableView() override;

    // Keeps the page's tree (which must outlive the view) and the table kind (11 solution page, 10
    // update check page), builds the model from the factory and sets it. The view owns the model.
    void initModel(SolutionDevTree *tree, int kind);
    int tableKind() const { return m_nKind; }
    CSolutionDevTableModel *solutionModel() const { return m_pModel; }

    // Rebuilds the shown rows from the tree with the keyword (after any change of the tree, the search
    // text or the status filter).
    void refreshRows(const QString &keyword);
    QString keyword() const { return m_strKeyword; }
    QList<CUIDeviceBean> getAllDevList() const { return m_lstAllDevs; }
    // The ticked rows that are shown, as fresh copies from the tree, in tree order.
    QList<CUIDeviceBean> getSelectedDevList() const;
    // Copies the shown row into bean; false for a row out of range.
    bool getRowDev(int row, CUIDeviceBean &bean) const;
    const QList<CUIDeviceBean> &shownRows() const { return m_lstShownRows; }

    // True when the keyword (case ignored) is in none of the row's texts the table searches.
    bool isFilteredOut(const CUIDeviceBean &bean, const QString &keyword) const;

    QString getBtnIconPath(int row, int type) override;
    QString getBtnTextColor(int row, int type) override;
    void onCellBtnClicked(int x, int y, const QModelIndex &index) override;
    void onCellBtnHover(int x, int y, const QModelIndex &index) override;

signals:
    void sigExpandRow(int row);
    void sigReDownload(int row);
    void sigReUpgrade(int row);
    // Kind 11 only, with the freshly flattened rows: the page narrows the list in place to the rows its
    // status filter lets through. Must be connected directly; the list is used right after.
    void sigGetFilterDevList(QList<CUIDeviceBean> &rows);

public slots:
    void showToolTip(QModelIndex index);
    void soltExpandRow(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void appendChildRows(const SolutionDevTree &tree, const QStringList &parentKey, QList<CUIDeviceBean> &rows) const;
    // The logical column a view column shows (role 261), -1 when none.
    int logicalColumn(const QModelIndex &index) const;
    qint64 rowStatus(int row) const;

    int m_nKind;
    SolutionDevTree *m_pDevTree = nullptr;
    CSolutionDevTableModel *m_pModel = nullptr;
    QList<CUIDeviceBean> m_lstShownRows;
    QList<CUIDeviceBean> m_lstAllDevs;
    QString m_strKeyword;
};
