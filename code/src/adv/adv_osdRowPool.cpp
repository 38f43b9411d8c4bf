/*
 * Hands out finished table rows and fills the gaps again in idle steps. take() moves a row out of
 * its slot, or builds one on the spot when the slot is empty, and restarts the maker, which calls
 * makeNext() for the slots that are null.
 */
#include "adv/adv_osdRowPool.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdRowData.h"
#include "widgets/idlesteps.h"

#include <QTableWidget>

#include <algorithm>

// The slots start as null pointers, so no row is built here; a negative count gives an empty pool.
CTableRowPool::CTableRowPool(QTableWidget *table, int count)
    : QObject(table)
    , m_table(table)
    , m_rows(size_t(qMax(0, count)))
    , m_maker(new CIdleSteps([this] { return makeNext(); }, this))
{}

CTableRowPool::~CTableRowPool() = default;

std::unique_ptr<CTableRowData> CTableRowPool::take(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    // The move leaves the slot null, which is how makeNext() finds it.
    std::unique_ptr<CTableRowData> row = std::move(m_rows[size_t(index)]);
    if (!row)
        row = make(index);
    start();
    return row;
}

void CTableRowPool::start()
{
    m_maker->start();
}

bool CTableRowPool::makeNext()
{
    const auto missing = [](const std::unique_ptr<CTableRowData> &row) { return !row; };
    const auto next = std::find_if(m_rows.begin(), m_rows.end(), missing);
    if (next == m_rows.end())
        return false;
    *next = make(int(next - m_rows.begin()));
    // Slots before next were found filled, so the search goes on from there.
    return std::find_if(next, m_rows.end(), missing) != m_rows.end();
}

std::unique_ptr<CTableRowData> CTableRowPool::make(int index) const
{
    // The table's font as its style sheet leaves it.
    m_table->ensurePolished();
    const QFont font = m_table->font();
    auto row = std::make_unique<CTableRowData>(index, m_table->viewport());
    for (QWidget *cell : row->cells()) {
        // A cell with a style sheet of its own would not take the table's font from its parent.
        cell->setFont(font);
        for (QWidget *child : cell->findChildren<QWidget *>())
            child->setFont(font);
        cell->ensurePolished();
    }
    row->numberCell()->setText(QString::number(index + 1));
    return row;
}
