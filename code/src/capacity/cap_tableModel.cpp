/*
 * Shows channel groups as table rows and keeps the check marks as a list of group ids. Ticking one
 * box or the select-all toggle changes that list and then signals it, while the two calls meant
 * for the host, marking one id and emptying the list, change it without a signal.
 */
#include "capacity/cap_tableModel.h"

#include "capacity/cap_wgtTableModel.h"
#include "widgets/tablemodelfactory.h"

CCapTableModel::CCapTableModel(QTableView *view, QList<CUIChanBean> *rows, QObject *parent)
    : CVXListTableModel(
          view, rows, [](const CUIChanBean &group) { return group.m_lIndex; }, parent)
{
    retranslateHeader();
}

CCapTableModel::~CCapTableModel() = default;

void CCapTableModel::registerModelTypes()
{
    CTableModelFactory *factory = CTableModelFactory::instance();
    // Both models register under the same type number; the bean type of the row list tells them
    // apart.
    factory->registerModel<CUIChanBean>(
        CTableModelFactory::TYPE_CAPACITY,
        [](QTableView *view, QList<CUIChanBean> *rows) { return new CCapTableModel(view, rows, nullptr); });
    factory->registerModel<CUIDeviceBean>(
        CTableModelFactory::TYPE_CAPACITY,
        [](QTableView *view, QList<CUIDeviceBean> *rows) { return new CCapWgtTableModel(view, rows, nullptr); });
}

// Anything but a check mark change on an existing row leaves the marks alone, yet still answers
// true for a valid index.
bool CCapTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || index.column() != COL_CHECK || !index.isValid() || !m_pRows ||
        index.row() >= m_pRows->size())
        return index.isValid();
    applyCheck(index, value);
    emit checkListChanged();
    return true;
}

void CCapTableModel::selectAllRows()
{
    // Emptied in both cases, so ticking all rows cannot enter an id twice. The flag, not the
    // number of marks, decides which way the toggle goes.
    m_lstSelectIds.clear();
    if (!m_bAllSelected) {
        if (m_pRows) {
            for (const CUIChanBean &group : *m_pRows)
                m_lstSelectIds.append(group.m_lIndex);
        }
        m_bAllSelected = true;
    } else {
        m_bAllSelected = false;
    }
    refresh();
    emit checkListChanged();
}

void CCapTableModel::selectRowsByData(qint64 id)
{
    if (m_pRows) {
        for (const CUIChanBean &group : *m_pRows) {
            // An id that no group has is ignored, and one already marked is not added again.
            if (group.m_lIndex == id && !m_lstSelectIds.contains(id))
                m_lstSelectIds.append(id);
        }
    }
    refresh();
}

void CCapTableModel::clearSelectedIds()
{
    m_lstSelectIds.clear();
}

// The check column is not added here, so the order of these calls must follow the Column enum from
// COL_COMPRESSION on.
void CCapTableModel::retranslateHeader()
{
    CVXColumnSet<CUIChanBean> columns;
    columns
        .add(tr("Compression"),
             [](const CUIChanBean &group) { return CUIChanBean::encodeFormatText(group.m_lEncodeFormat); })
        .add(tr("Channels"), [](const CUIChanBean &group) { return qlonglong(group.m_lChanNum); })
        .add(tr("Resolution"), [](const CUIChanBean &group) { return group.m_strResolution; })
        .add(tr("Frame Rate(fps)"), [](const CUIChanBean &group) { return group.m_strFrameRate; })
        .add(tr("Bit Rate(Kbps)"), [](const CUIChanBean &group) { return QString::number(group.m_lBitRate); })
        .add(tr("Total Bandwidth(Kbps)"),
             [](const CUIChanBean &group) { return QString::number(group.m_lTotalBitRate); });
    setColumns(columns);
}
