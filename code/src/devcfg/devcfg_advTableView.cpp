/*
 * Turns mouse positions inside the Operation cell into button actions and feeds the hover look
 * back to painting. Clicks and hovers go through the same zoneAt(), measured from the left edge of
 * the row's operation rectangle, so both agree on where each button lies. A hover stores its code
 * for the row, and getBtnIconPath() and getBtnTextColor() compare against that code when asked for
 * a button's look.
 */
#include "devcfg/devcfg_advTableView.h"

#include "devcfg/devcfg_advTableModel.h"

#include <QCursor>
#include <QToolTip>

CAdvTableView::CAdvTableView(QWidget *parent)
    : CVXTableView(parent)
{
    // Without mouse tracking, Qt reports moves only while a button is pressed, and entered would
    // not fire on plain hovering.
    setMouseTracking(true);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

CAdvTableView::~CAdvTableView() = default;

// Use this rather than setModel() alone: canAdd() reads the rows through the typed pointer and
// answers false while it is null.
void CAdvTableView::setTableModel(CAdvTableModel *model)
{
    m_pTableModel = model;
    setModel(model);
}

bool CAdvTableView::canAdd(int row) const
{
    const QList<CUIDeviceBean> *rows = m_pTableModel ? m_pTableModel->rowList() : nullptr;
    return rows && row >= 0 && row < rows->size() && rows->at(row).m_nAddState == 2;
}

// With left = 100, x from 101 to 123 is Add, 133 to 155 Reset Password and 157 to 187 Remote Web;
// 156 hits nothing. Without canAdd the first range is dead and the others stay where they are.
int CAdvTableView::zoneAt(int x, int left, bool canAdd)
{
    // Open intervals: a click on a boundary is in no zone.
    if (canAdd && left < x && x < left + 24)
        return HoverAdd;
    if (left + 32 < x && x < left + 56)
        return HoverResetPassword;
    if (left + 56 < x && x < left + 88)
        return HoverRemote;
    return 0;
}

QString CAdvTableView::getBtnIconPath(int row, int type)
{
    const int hover = hoverState(row);
    switch (type) {
    case BtnAdd:
        return hover == HoverAdd ? QStringLiteral(":/images/autosearch_add_active.png")
                                 : QStringLiteral(":/images/autosearch_add_normal.png");
    case BtnResetPassword:
        return hover == HoverResetPassword ? QStringLiteral(":/images/resetpw_active.png")
                                           : QStringLiteral(":/images/resetpw_normal.png");
    case BtnRemote:
        return hover == HoverRemote ? QStringLiteral(":/images/web_new_hover.png")
                                    : QStringLiteral(":/images/web_new_normal.png");
    default:
        return QString();
    }
}

QString CAdvTableView::getBtnTextColor(int row, int type)
{
    // Each hover code below is its button type plus one, such as 8 and 9 for Add.
    int hoverOf = -1;
    switch (type) {
    case 0:
        hoverOf = 1;
        break;
    case 3:
        hoverOf = 4;
        break;
    case BtnRemote:
        hoverOf = HoverRemote;
        break;
    case BtnAdd:
        hoverOf = HoverAdd;
        break;
    case BtnResetPassword:
        hoverOf = HoverResetPassword;
        break;
    default:
        return QString();
    }
    return hoverState(row) == hoverOf ? QStringLiteral("#58A1F4") : QString();
}

void CAdvTableView::onCellBtnClicked(int x, int, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != CAdvTableModel::ColOperation)
        return;
    const int row = index.row();
    switch (zoneAt(x, operateRect(row).left(), canAdd(row))) {
    case HoverAdd:
        emit sigAdds(row);
        break;
    case HoverResetPassword:
        emit sigResetPassword(row);
        break;
    case HoverRemote:
        emit sigRemote();
        break;
    default:
        break;
    }
}

void CAdvTableView::onCellBtnHover(int x, int y, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.column() != CAdvTableModel::ColOperation) {
        resetHoverState();
        return;
    }
    const int row = index.row();
    const QRect operate = operateRect(row);
    if (!operate.contains(x, y))
        return;
    const int zone = zoneAt(x, operate.left(), canAdd(row));
    if (zone == 0)
        return;
    // Stored before the repaint is requested, because the icon for the new state is chosen from
    // it.
    setHoverState(row, zone);
    const QString tip = zone == HoverAdd             ? tr("Add")
                        : zone == HoverResetPassword ? tr("Reset Password")
                                                     : tr("Remote Web");
    QToolTip::showText(QCursor::pos(), tip, this);
    setCursor(Qt::PointingHandCursor);
    m_bCursorReset = false;
    viewport()->update(visualRect(index));
}
