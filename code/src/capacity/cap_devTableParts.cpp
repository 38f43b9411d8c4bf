/*
 * Prepares the keyword field and the device table, and tests a device against the keyword.
 * setUpKeywordField starts in the state showKeywordState gives for no keyword; nothing is
 * connected here, so the caller has to run showKeywordState again when the text changes.
 * setUpTable hands the same row list to the model and the delegate, and makes the view the parent
 * of both.
 */
#include "capacity/cap_devTableParts.h"

#include "capacity/cap_tableModel.h"
#include "capacity/cap_wgtTableModel.h"
#include "capacity/cap_wgtTableView.h"
#include "widgets/embedbtn.h"
#include "widgets/tablemodelfactory.h"
#include "widgets/vxnofocusdelegate.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>

namespace CapDevTable {

CEmbedBtn *setUpKeywordField(QLineEdit *edit)
{
    edit->setPlaceholderText(QCoreApplication::translate("CCapSearchAddDlg", "Please enter keywords"));
    auto *button = new CEmbedBtn(edit);
    button->setObjectName(QStringLiteral("oClearBtn"));
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::ArrowCursor);
    showKeywordState(button, false);
    return button;
}

void showKeywordState(CEmbedBtn *button, bool hasKeyword)
{
    button->setIcon(QIcon(hasKeyword ? QStringLiteral(":/images/search_clear.png")
                                     : QStringLiteral(":/images/vx_search_inactive.png")));
    button->setEnabled(hasKeyword);
}

CCapWgtTableModel *setUpTable(CCapWgtTableView *view, QList<CUIDeviceBean> *rows, const QList<int> &widths)
{
    CCapTableModel::registerModelTypes();
    auto *model = qobject_cast<CCapWgtTableModel *>(
        CTableModelFactory::instance()->createTableModel(CTableModelFactory::TYPE_CAPACITY, view, rows));
    // A view takes no ownership in setModel, so this parent is what deletes the model together
    // with the view.
    model->setParent(view);
    model->setIpColumn(CCapWgtTableModel::COL_DEV_IP);
    auto *delegate = new CVXNoFocusDelegate(view, rows, CVXNoFocusDelegate::KIND_CAPACITY, view);
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setSortingEnabled(true);
    view->setSortIndicator(CCapWgtTableModel::COL_DEV_IP, Qt::AscendingOrder);
    view->verticalHeader()->setDefaultSectionSize(48);
    view->horizontalHeader()->setStretchLastSection(true);
    // Widths come after setModel, because a header without sections ignores them. Columns beyond
    // the end of the list keep their default width.
    for (int column = 0; column < widths.size(); ++column)
        view->setColumnWidth(column, widths.at(column));
    return model;
}

bool matchesKeyword(const CUIDeviceBean &device, const QString &keyword)
{
    // A match anywhere in the text counts: "x2" finds the model "NX200". Spaces in the keyword are
    // not trimmed.
    return keyword.isEmpty() || device.m_strIP.contains(keyword, Qt::CaseInsensitive) ||
           device.m_strModel.contains(keyword, Qt::CaseInsensitive);
}

} // namespace CapDevTable
