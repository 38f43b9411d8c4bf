/*
 * Maps a horizontal mouse position in the Operation column to a button and answers with a
 * highlight, a tool tip or a signal. Hovering, clicking and hit queries all go through buttonAt(),
 * which reads the zones of the current view type and cloud setting, so the three agree on where a
 * button is. Hovering stores the button's type + 1 as the row's hover state, and the icon and
 * colour getters compare against that value when asked. View types other than 0 and 14 have no
 * zones.
 */
#include "widgets/basic_tableView.h"

#include "common/vx_customizedProduct.h"
#include "widgets/vxtablemodel.h"

#include <QCursor>
#include <QToolTip>

namespace {

// A button's horizontal range in pixels, counted from the left edge of the row's buttons. Both
// ends are exclusive: see buttonAt().
struct Zone
{
    int from;
    int to;
    int type;
};

// The zones of each layout, tested in this order; the first that holds x wins.
QVector<Zone> zonesFor(int viewType, bool cloud)
{
    using V = CBasicTableView;
    // Neighbouring zones overlap here, so their order matters: offset 84 lies in both the cloud
    // and the remote zone and gives BTN_CLOUD, while 110 lies in remote and preview and gives
    // BTN_REMOTE.
    if (viewType == 0 && cloud)
        return {{0, 24, V::BTN_EDIT},
                {32, 56, V::BTN_DETAILS},
                {56, 88, V::BTN_CLOUD},
                {80, 120, V::BTN_REMOTE},
                {104, 152, V::BTN_PREVIEW}};
    if (viewType == 0)
        return {{0, 24, V::BTN_EDIT}, {32, 56, V::BTN_DETAILS}, {56, 88, V::BTN_REMOTE}, {80, 120, V::BTN_PREVIEW}};
    if (viewType == 14 && cloud)
        return {{0, 24, V::BTN_DETAILS}, {32, 56, V::BTN_CLOUD}, {56, 88, V::BTN_REMOTE}};
    if (viewType == 14)
        return {{0, 24, V::BTN_DETAILS}, {32, 56, V::BTN_REMOTE}};
    return {};
}

// Both image arrays are indexed by imageSlot() and must keep its order: details, remote, cloud,
// edit, preview.
const char *const kHoverImages[] = {":/images/detail_new_hover.png", ":/images/web_new_hover.png",
                                    ":/images/cloud_new_hover.png", ":/images/edit_new_active.png",
                                    ":/images/preview_new_active.png"};
const char *const kNormalImages[] = {":/images/detail_new_normal.png", ":/images/web_new_normal.png",
                                     ":/images/cloud_new_normal.png", ":/images/edit_new_inactive.png",
                                     ":/images/preview_new_inactive.png"};

int imageSlot(int type)
{
    switch (type) {
    case CBasicTableView::BTN_DETAILS:
        return 0;
    case CBasicTableView::BTN_REMOTE:
        return 1;
    case CBasicTableView::BTN_CLOUD:
        return 2;
    case CBasicTableView::BTN_EDIT:
        return 3;
    case CBasicTableView::BTN_PREVIEW:
        return 4;
    default:
        return -1;
    }
}

} // namespace

CBasicTableView::CBasicTableView(QWidget *parent)
    : CVXTableView(parent)
    , m_nViewType(0)
    , m_bCloudService(CCustomizedProduct::instance()->product().cloudservice != 0)
{
    // Without mouse tracking Qt sends move events only while a button is held, and entered() would
    // not fire on plain hovering.
    setMouseTracking(true);
    setSortingEnabled(true);
    connect(this, &QAbstractItemView::entered, this, &CVXTableView::showToolTip);
}

// The hover state holds type + 1 because BTN_DETAILS is 0 and 0 has to mean "no button". For
// example, BTN_EDIT (10) shows its hover image while the row's state is 11. An unknown type gives
// an empty path.
QString CBasicTableView::getBtnIconPath(int row, int type)
{
    const int slot = imageSlot(type);
    if (slot < 0)
        return QString();
    return QLatin1String(hoverState(row) == type + 1 ? kHoverImages[slot] : kNormalImages[slot]);
}

QString CBasicTableView::getBtnTextColor(int row, int type)
{
    if (imageSlot(type) < 0)
        return QString();
    return hoverState(row) == type + 1 ? QStringLiteral("#58A1F4") : QString();
}

QString CBasicTableView::btnToolTip(int type) const
{
    switch (type) {
    case BTN_EDIT:
        return tr("Edit");
    case BTN_DETAILS:
        return tr("Details");
    case BTN_CLOUD:
        return tr("Cloud Service");
    case BTN_REMOTE:
        return tr("Remote Web");
    case BTN_PREVIEW:
        return tr("Preview Live Video");
    default:
        return QString();
    }
}

// With left = 100 and x = 190 the offset is 90: in view type 0 this is BTN_REMOTE with the cloud
// button and BTN_PREVIEW without it.
int CBasicTableView::buttonAt(int x, int left) const
{
    for (const Zone &zone : zonesFor(m_nViewType, m_bCloudService)) {
        if (left + zone.from < x && x < left + zone.to)
            return zone.type;
    }
    return -1;
}

// Preview needs login state 1 and a device type from 1 to 5. The ok flag rejects a cell whose type
// is missing or not a number.
bool CBasicTableView::canPreview(const QModelIndex &index)
{
    bool ok = false;
    const qint64 type = index.data(VX_ROLE_DEV_TYPE).toLongLong(&ok);
    return index.data(VX_ROLE_LOGIN_STATE).toInt() == 1 && ok && type >= 1 && type <= 5;
}

void CBasicTableView::onCellBtnHover(int x, int y, const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Leaving the Operation column clears the highlight of the row that had it, which need not be
    // the row now under the mouse.
    if (index.column() != CVXTableModel::COL_OPERATION) {
        setHoverState(hoverRow(), 0);
        setCursor(Qt::ArrowCursor);
        return;
    }
    if (m_nViewType != 0 && m_nViewType != 14)
        return;
    const QRect cell = visualRect(index);
    const int left = operateRect(index.row()).left();
    if (left < x && x < left + operateWidth() && cell.top() < y && y < cell.bottom()) {
        const int type = buttonAt(x, left);
        if (type >= 0) {
            setHoverState(index.row(), type + 1);
            // A preview button that cannot be used is still highlighted but gets no tool tip.
            if (type != BTN_PREVIEW || canPreview(index))
                QToolTip::showText(QCursor::pos(), btnToolTip(type), this);
        }
        // Set for the whole button strip, gaps between zones included.
        setCursor(Qt::PointingHandCursor);
        m_bCursorReset = false;
    }
    viewport()->update(cell);
}

// Returns the bare type code, not type + 1, and does not ask canPreview(): a preview button is
// reported even where a click on it does nothing.
int CBasicTableView::cellBtnAt(int x, int, const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != CVXTableModel::COL_OPERATION)
        return -1;
    if (m_nViewType != 0 && m_nViewType != 14)
        return -1;
    return buttonAt(x, operateRect(index.row()).left());
}

// The signals carry no row, so the receiver has to find the affected device itself, for instance
// from the selection.
void CBasicTableView::onCellBtnClicked(int x, int, const QModelIndex &index)
{
    if (!index.isValid() || index.column() != CVXTableModel::COL_OPERATION)
        return;
    if (m_nViewType != 0 && m_nViewType != 14)
        return;
    switch (buttonAt(x, operateRect(index.row()).left())) {
    case BTN_EDIT:
        emit sigEdit();
        break;
    case BTN_DETAILS:
        emit sigDetails();
        break;
    case BTN_CLOUD:
        emit sigCloudServe();
        break;
    case BTN_REMOTE:
        emit sigRemote();
        break;
    case BTN_PREVIEW:
        // The same condition as for the tool tip, so a click on preview is ignored for a device
        // that is not logged in or has another type.
        if (canPreview(index))
            emit sigPreview();
        break;
    default:
        break;
    }
}
