/*
 * Adapts the general table view to rows without cell buttons or sorting: the button hooks return
 * empty strings or do nothing, and a header press just hides the sort arrow. Cells entered by the
 * mouse lead to showToolTip(), which leaves all columns but the password to the base class.
 */
#include "mdfip/basic_mdfIpTableView.h"

#include "mdfip/basic_mdfIpTableModel.h"

#include <QHeaderView>
#include <QToolTip>

CBasicMdfIpTableView::CBasicMdfIpTableView(QWidget *parent)
    : CVXTableView(parent)
{
    // Without mouse tracking, entered is emitted only while a mouse button is held down, so tips
    // would not follow the pointer.
    setMouseTracking(true);
    setSortingEnabled(false);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CBasicMdfIpTableView::onHeaderClicked);
    connect(this, &QAbstractItemView::entered, this, &CBasicMdfIpTableView::showToolTip);
}

CBasicMdfIpTableView::~CBasicMdfIpTableView() = default;

QString CBasicMdfIpTableView::getBtnIconPath(int, int)
{
    return QString();
}

QString CBasicMdfIpTableView::getBtnTextColor(int, int)
{
    return QString();
}

void CBasicMdfIpTableView::onCellBtnClicked(int, int, const QModelIndex &) {}

void CBasicMdfIpTableView::onCellBtnHover(int, int, const QModelIndex &) {}

void CBasicMdfIpTableView::onHeaderClicked(int)
{
    horizontalHeader()->setSortIndicatorShown(false);
}

void CBasicMdfIpTableView::showToolTip(const QModelIndex &index)
{
    if (index.isValid() && index.column() == CBasicMdfIpTableModel::COL_PASSWORD) {
        // An empty tip removes any visible one: a password is never shown.
        QToolTip::showText(QPoint(), QString(), nullptr);
        return;
    }
    CVXTableView::showToolTip(index);
}
