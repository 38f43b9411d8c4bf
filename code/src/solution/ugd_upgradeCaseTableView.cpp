#include "solution/ugd_upgradeCaseTableView.h"

#include <QHeaderView>

CUpgradeCaseTableView::CUpgradeCaseTableView(QWidget *parent)
    : CVXTableView(parent)
{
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
