/*
 * Turns the host's device list into rows, adding check marks, status text and text colour to what
 * the base model supplies. Marks are looked up by device id when a cell is drawn, so they stay
 * with a device when its row moves. Sorting and filtering act differently: a position change swaps
 * devices in the host's list, while a keyword just hides rows in the view.
 */
#include "capacity/cap_wgtTableModel.h"

#include "capacity/cap_chanBean.h"
#include "device/dev_operateStatus.h"

#include <QColor>

namespace {
constexpr int kAlignRole = 27;
constexpr int kCentred = 132;
} // namespace

CCapWgtTableModel::CCapWgtTableModel(QTableView *view, QList<CUIDeviceBean> *rows, QObject *parent)
    : CVXTableModel(view, rows, parent)
{
    m_bAllSelected = false;
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CCapWgtTableModel::OnChangePos);
}

CCapWgtTableModel::~CCapWgtTableModel() = default;

// The order of the tests sets what wins. The codes in the first switch come before the import
// result, and that comes before the plain login state: a timed-out device marked as imported still
// reads as timed out, while OPERATE_NONE with a failed import reads "Import failed", not "Not
// logged in".
QString CCapWgtTableModel::statusText(const CUIDeviceBean &bean)
{
    switch (bean.m_lOperateStatus) {
    case OPERATE_LOGIN_FAILED:
        return tr("Login failed (incorrect username or password)");
    case OPERATE_RESERVED_31:
        return tr("Import failed (already exists)");
    case OPERATE_RESERVED_32:
    case OPERATE_RESERVED_46:
        return tr("Import failed (not logged in)");
    case OPERATE_LOGIN_WEAK_PASSWORD:
        return tr("Login failed (weak password)");
    case OPERATE_LOGIN_TIMEOUT:
        return tr("Login failed (request timed out)");
    default:
        break;
    }
    if (bean.m_lUserData == CAP_IMPORT_FAILED)
        return tr("Import failed");
    if (bean.m_lUserData == CAP_IMPORT_SUCCEEDED)
        return tr("Import succeeded");
    switch (bean.m_lOperateStatus) {
    case OPERATE_LOGGING_IN:
        return tr("Logging in...");
    case OPERATE_NONE:
        return tr("Not logged in");
    // A code not named in either switch counts as logged in.
    default:
        return tr("Logged in");
    }
}

QColor CCapWgtTableModel::rowColor(const CUIDeviceBean &bean)
{
    switch (bean.m_lOperateStatus) {
    case OPERATE_LOGIN_FAILED:
    case OPERATE_LOGIN_WEAK_PASSWORD:
    case OPERATE_LOGIN_TIMEOUT:
        return QColor(102, 102, 102);
    default:
        return QColor(0, 0, 0);
    }
}

QVariant CCapWgtTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    // Without a list, or past its end, no device can be read, so the base model answers.
    if (!m_pRowList || index.row() >= m_pRowList->size())
        return CVXTableModel::data(index, role);
    const CUIDeviceBean &bean = m_pRowList->at(index.row());
    switch (role) {
    case kAlignRole:
        if (index.column() == COL_CHECK)
            return kCentred;
        break;
    case Qt::CheckStateRole:
        if (index.column() == COL_CHECK)
            return m_lstSelectIds.contains(bean.m_lDevId) ? Qt::Checked : Qt::Unchecked;
        break;
    case Qt::ForegroundRole:
        return rowColor(bean);
    default:
        break;
    }
    return CVXTableModel::data(index, role);
}

// A change to a state other than checked or unchecked is accepted without effect or signal.
bool CCapWgtTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != COL_CHECK || !index.isValid() || !m_pRowList ||
        index.row() >= m_pRowList->size())
        return index.isValid();
    const qint64 id = m_pRowList->at(index.row()).m_lDevId;
    const int state = value.toInt();
    if (state == Qt::Unchecked) {
        m_lstSelectIds.removeOne(id);
    } else if (state == Qt::Checked) {
        // An id must be held once at most: removeOne takes out a single entry, so a duplicate
        // would leave the row ticked after unticking.
        if (!m_lstSelectIds.contains(id))
            m_lstSelectIds.append(id);
    } else {
        return true;
    }
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

int CCapWgtTableModel::filterByKeyword(const QString &keyword)
{
    if (!m_pView)
        return 0;
    const int rows = rowCount();
    int visible = 0;
    for (int row = 0; row < rows; ++row) {
        // An empty keyword matches each row, which brings hidden rows back.
        const bool match =
            keyword.isEmpty() ||
            data(index(row, COL_DEV_IP), VX_ROLE_TEXT).toString().contains(keyword, Qt::CaseInsensitive) ||
            data(index(row, COL_DEV_MODEL), VX_ROLE_TEXT).toString().contains(keyword, Qt::CaseInsensitive);
        m_pView->setRowHidden(row, !match);
        visible += match ? 1 : 0;
    }
    return visible;
}

void CCapWgtTableModel::retranslateHeader()
{
    CVXColumnSet<CUIDeviceBean> columns;
    columns.add(tr("IP"), &CUIDeviceBean::m_strIP)
        .add(tr("Model"), &CUIDeviceBean::m_strModel)
        .add(tr("Operation Status"), &statusText);
    setColumns(columns);
}

// The reset makes attached views read the rows anew and drop their selection; the check marks are
// kept apart as ids and survive it.
void CCapWgtTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void CCapWgtTableModel::OnChangePos(int first, int second)
{
    // swapItemsAt needs both positions inside the list, so a pair that does not fit is ignored.
    if (!m_pRowList || first < 0 || second < 0 || first >= m_pRowList->size() || second >= m_pRowList->size())
        return;
    m_pRowList->swapItemsAt(first, second);
}
