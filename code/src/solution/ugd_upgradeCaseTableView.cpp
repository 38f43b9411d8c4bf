#include "solution/ugd_upgradeCaseTableView.h"

#include "solution/ugd_upgradeCaseTableModel.h"

#include <QHeaderView>

CUpgradeCaseTableView::CUpgradeCaseTableView(QWidget *parent)
    : CVXTableView(parent)
{
    // The pages build this table's model from the factory right after the view.
    CUpgradeCaseTableModel::registerModelTypes();
    setSortingEnabled(true);
    // No column is sorted until the user presses a header.
    horizontalHeader()->setSortIndicatorShown(false);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

CUpgradeCaseTableView::~CUpgradeCaseTableView() = default;

QString CUpgradeCaseTableView::getBtnIconPath(int, int)
{
    return QString();
}

QString CUpgradeCaseTableView::getBtnTextColor(int, int)
{
    return QString();
}

void CUpgradeCaseTableView::onCellBtnClicked(int, int, const QModelIndex &) {}

void CUpgradeCaseTableView::onCellBtnHover(int, int, const QModelIndex &) {}
