/*
 * Turns the common table view into a plain display of storage rows. The constructor sets the
 * behaviour, and bindStorageRows() then gives the view its model and delegate, both made over the
 * same list. The button overrides answer with nothing, so cells have no icon, text colour or
 * action of their own.
 */
#include "basic/basic_storageTableView.h"

#include "basic/basic_storageDelegate.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxtablemodel.h"

#include <QHeaderView>

namespace {
constexpr int kRowHeight = 48;
} // namespace

CBasicStorageTableView::CBasicStorageTableView(QWidget *parent)
    : CVXTableView(parent)
{
    // Qt emits entered() only while mouse tracking is on, so the tool tip connection below depends
    // on this.
    setMouseTracking(true);
    setSortingEnabled(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    // The base view sorts on a header press; this table keeps the order it was given.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CVXTableView::onHeaderClicked);
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &CBasicStorageTableView::onHeaderClicked);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

QString CBasicStorageTableView::getBtnIconPath(int, int)
{
    return QString();
}

QString CBasicStorageTableView::getBtnTextColor(int, int)
{
    return QString();
}

void CBasicStorageTableView::onCellBtnClicked(int, int, const QModelIndex &) {}

void CBasicStorageTableView::onCellBtnHover(int, int, const QModelIndex &) {}

void CBasicStorageTableView::onHeaderClicked(int)
{
    horizontalHeader()->setSortIndicatorShown(false);
}

std::unique_ptr<CVXTableModel> CBasicStorageTableView::bindStorageRows(QList<CUIDeviceBean> *rows)
{
    std::unique_ptr<CVXTableModel> model(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_STORAGE, this, rows));
    // The view does not take ownership of a model, so the returned pointer must be kept while the
    // table uses it.
    setModel(model.get());
    setItemDelegate(new CBasicStroageDelegate(this, rows, 0, this));
    setSortingEnabled(false);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    return model;
}
