/*
 * Presents a row list that lives elsewhere as a table: reads turn fields and status codes into
 * texts, and edits go straight into the list's rows. Ticks are kept apart from the rows, as
 * m_lIndex values in m_lstSelectIds, so a tick stays with its device when rows are swapped or
 * sorted. The list must outlive the model, which holds only its address. Code that changes the
 * list from outside has to call refresh() afterwards, so that views drop what they remember of the
 * old rows.
 */
#include "mdfip/basic_mdfIpTableModel.h"

#include "device/dev_operateStatus.h"
#include "widgets/tablemodelfactory.h"

namespace {
// Alignment answered for the tick column: centred both ways.
constexpr int kAlignRole = 27;
// The sum of Qt::AlignHCenter (4) and Qt::AlignVCenter (128).
constexpr int kCentred = 132;
} // namespace

CBasicMdfIpTableModel::CBasicMdfIpTableModel(QTableView *view, QList<CBatchEditNetAddrBean> *rows, QObject *parent)
    : CVXTableModel(view, parent)
    , m_pMdfRows(rows)
{
    m_bAllSelected = false;
    retranslateHeader();
    connect(this, &CVXTableModel::changePos, this, &CBasicMdfIpTableModel::OnChangePos);
}

CBasicMdfIpTableModel::~CBasicMdfIpTableModel() = default;

void CBasicMdfIpTableModel::registerModelTypes()
{
    // The lambda runs only when the factory calls it, so registering builds no model; it has to
    // happen before a model for this row type is requested.
    CTableModelFactory::instance()->registerModel<CBatchEditNetAddrBean>(
        CTableModelFactory::TYPE_BASIC, [](QTableView *view, QList<CBatchEditNetAddrBean> *rows) {
            return new CBasicMdfIpTableModel(view, rows, nullptr);
        });
}

int CBasicMdfIpTableModel::rowCount(const QModelIndex &) const
{
    // Without a list the table is simply empty; the other methods that touch the rows make the
    // same null check.
    return m_pMdfRows ? m_pMdfRows->size() : 0;
}

int CBasicMdfIpTableModel::columnCount(const QModelIndex &) const
{
    return COL_MDFIP_COUNT;
}

QString CBasicMdfIpTableModel::statusText(qint64 status)
{
    switch (status) {
    case OPERATE_LOGIN_SUCCEED:
        return tr("Logged in");
    case 1:
        return tr("Not logged in");
    case OPERATE_MODIFYING:
        return tr("Modifying...");
    case OPERATE_MODIFY_SUCCEED:
        return tr("Modification succeeded");
    case OPERATE_MODIFY_FAILED:
        return tr("Modification failed");
    case OPERATE_MODIFY_IP_CONFLICT:
        return tr("Modification failed(conflicting IP)");
    case OPERATE_MODIFY_IP_INVALID:
        return tr("Modification failed(invalid IP)");
    default:
        return QString();
    }
}

QVariant CBasicMdfIpTableModel::data(const QModelIndex &index, int role) const
{
    // Together these tests are the negation of QModelIndex::isValid().
    if (index.row() < 0 || index.column() < 0 || !index.model())
        return QVariant();
    // The list can shrink before the reset reaches the views, so a stale index may point past its
    // end and must not get to at().
    if (!m_pMdfRows || index.row() >= m_pMdfRows->size())
        return CVXTableModel::data(index, role);
    const CBatchEditNetAddrBean &row = m_pMdfRows->at(index.row());
    // The delegate paints from this role and also fills its password editor from it, so the
    // password is handed out here as stored.
    if (role == VX_ROLE_TEXT) {
        switch (index.column()) {
        case COL_TICK:
            return QString();
        case COL_OLD_IP:
            return row.m_strText2;
        case COL_NEW_IP:
            return row.m_strText3;
        case COL_MASK:
            return row.m_strText4;
        case COL_GATEWAY:
            return row.m_strText5;
        case COL_USER:
            return row.m_strText6;
        case COL_PASSWORD:
            return row.m_strText8;
        case COL_STATUS: {
            const QString text = statusText(row.m_lStatus);
            // A code without a text gives an invalid variant instead of an empty string.
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        default:
            return QVariant();
        }
    }
    if (role == kAlignRole && index.column() == COL_TICK)
        return kCentred;
    // Looked up by the row's m_lIndex, not its position, which changes with every reordering.
    if (role == Qt::CheckStateRole && index.column() == COL_TICK)
        return m_lstSelectIds.contains(row.m_lIndex) ? Qt::Checked : Qt::Unchecked;
    return CVXTableModel::data(index, role);
}

bool CBasicMdfIpTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    if (m_pMdfRows && index.row() < m_pMdfRows->size()) {
        CBatchEditNetAddrBean &row = (*m_pMdfRows)[index.row()];
        if (role == Qt::EditRole) {
            const QString text = value.toString();
            // Stays null for columns outside the switch. The password is left out on purpose,
            // because it follows a different rule for empty text.
            QString *field = nullptr;
            switch (index.column()) {
            case COL_NEW_IP:
                field = &row.m_strText3;
                break;
            case COL_MASK:
                field = &row.m_strText4;
                break;
            case COL_GATEWAY:
                field = &row.m_strText5;
                break;
            case COL_USER:
                field = &row.m_strText6;
                break;
            default:
                break;
            }
            // An empty entry keeps the value: a cleared cell is taken as "no change".
            if (field && !text.isEmpty()) {
                *field = text;
                emit dataChanged(index, index);
            } else if (index.column() == COL_PASSWORD) {
                // Unlike the other fields, an empty password is stored: clearing a mask cell keeps
                // the old mask, clearing a password cell really empties it.
                row.m_strText8 = text;
                emit dataChanged(index, index);
            }
        } else if (role == Qt::CheckStateRole && index.column() == COL_TICK) {
            // The contains test keeps an id from being listed twice, and a partially checked value
            // leaves the list as it is.
            if (value.toInt() == Qt::Unchecked)
                m_lstSelectIds.removeAll(row.m_lIndex);
            else if (value.toInt() == Qt::Checked && !m_lstSelectIds.contains(row.m_lIndex))
                m_lstSelectIds.append(row.m_lIndex);
            emit dataChanged(index, index);
        }
    }
    // Sent for every valid index, so listeners also hear of text edits, not just of ticks.
    emit sigChangeSelect();
    return true;
}

Qt::ItemFlags CBasicMdfIpTableModel::flags(const QModelIndex &index) const
{
    // Relies on the enum order: columns 2 to 6 are editable, and a column inserted between them
    // becomes editable too.
    if (index.column() >= COL_NEW_IP && index.column() <= COL_PASSWORD)
        return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    return CVXTableModel::flags(index);
}

QStringList CBasicMdfIpTableModel::statusTexts()
{
    QStringList texts;
    // Has to be kept in step with the cases of statusText(); a status added only there would be
    // absent from this list.
    for (qint64 status :
         {qint64(OPERATE_LOGIN_SUCCEED), qint64(1), qint64(OPERATE_MODIFYING), qint64(OPERATE_MODIFY_SUCCEED),
          qint64(OPERATE_MODIFY_FAILED), qint64(OPERATE_MODIFY_IP_CONFLICT), qint64(OPERATE_MODIFY_IP_INVALID)})
        texts << statusText(status);
    return texts;
}

void CBasicMdfIpTableModel::selectAllRows()
{
    // Acts as a toggle steered by m_bAllSelected, not by the present ticks: with three rows the
    // first call lists three ids and the next one none. Clearing first avoids duplicates of ids
    // ticked by hand.
    m_lstSelectIds.clear();
    if (!m_bAllSelected && m_pMdfRows) {
        for (const CBatchEditNetAddrBean &row : *m_pMdfRows)
            m_lstSelectIds.append(row.m_lIndex);
    }
    m_bAllSelected = !m_bAllSelected;
    beginResetModel();
    endResetModel();
}

void CBasicMdfIpTableModel::retranslateHeader()
{
    // The order must match the Column enum, one text for each of its eight columns.
    m_lstHeader = QStringList{QStringLiteral("√"), tr("IP(old)"),  tr("IP(new)"),  tr("Subnet Mask"),
                              tr("Gateway"),       tr("Username"), tr("Password"), tr("Device Status")};
}

void CBasicMdfIpTableModel::refresh()
{
    beginResetModel();
    endResetModel();
}

void CBasicMdfIpTableModel::OnChangePos(int first, int second)
{
    // Both positions must lie in the list for swapItemsAt, so a pair with one outside it is
    // ignored.
    if (!m_pMdfRows || first < 0 || second < 0 || first >= m_pMdfRows->size() || second >= m_pMdfRows->size())
        return;
    m_pMdfRows->swapItemsAt(first, second);
}

void CBasicMdfIpTableModel::applyRowOrder(const QVector<int> &order)
{
    // Each entry of order is the old row number that moves to that place: rows A, B, C with order
    // 2, 0, 1 become C, A, B. Only the length is checked here, so the caller must pass every row
    // number exactly once.
    if (!m_pMdfRows || order.size() != m_pMdfRows->size())
        return;
    QList<CBatchEditNetAddrBean> sorted;
    sorted.reserve(order.size());
    for (int from : order)
        sorted.append(m_pMdfRows->at(from));
    // The contents are replaced inside the same list object, so other holders of its address see
    // the new order as well.
    beginResetModel();
    *m_pMdfRows = sorted;
    endResetModel();
}
