#include "adv/adv_osdRowPool.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdRowData.h"

#include <QTableWidget>

CTableRowPool::CTableRowPool(QTableWidget *table, int count)
    : QObject(table)
    , m_table(table)
    , m_rows(size_t(qMax(0, count)))
{
    // A zero-time timer: one row each turn of the window's loop, between the input and paints it holds.
    m_maker.setInterval(0);
    connect(&m_maker, &QTimer::timeout, this, &CTableRowPool::makeNext);
}

CTableRowPool::~CTableRowPool() = default;

std::unique_ptr<CTableRowData> CTableRowPool::take(int index)
{
    if (index < 0 || index >= int(m_rows.size()))
        return nullptr;
    std::unique_ptr<CTableRowData> row = std::move(m_rows[size_t(index)]);
    if (!row)
        row = make(index);
    start();
    return row;
}

void CTableRowPool::start()
{
    m_maker.start();
}

void CTableRowPool::makeNext()
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i]) {
            m_rows[i] = make(int(i));
            return;
        }
    }
    m_maker.stop();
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
