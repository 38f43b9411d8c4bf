/*
 * Measures what each visible data column needs, then sets widths in one of two ways: in proportion
 * to need when all needs fit, or smallest need first when they do not.
 */
#include "widgets/spreadcolumns.h"

#include "widgets/vxtablemodel.h"

#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

void spreadSpareColumnWidth(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    // A view that is not shown may not have its final viewport width yet.
    if (!model || !view->isVisible())
        return;
    const QFontMetrics cellMetrics = view->fontMetrics();
    const QFontMetrics headMetrics = view->horizontalHeader()->fontMetrics();
    constexpr int kPadding = 32;
    constexpr int kHeaderPadding = 34; // room for the sort indicator
    constexpr int kSampledRows = 100;
    constexpr int kLeastWidth = 48;
    constexpr int kMostNeed = 320;
    int room = view->viewport()->width();
    QList<int> columns;
    QList<int> needs;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        // Hidden columns were skipped above, so only visible fixed columns take room.
        if (fixedColumns.contains(column)) {
            room -= fixedWidth(column);
            continue;
        }
        int need =
            headMetrics.horizontalAdvance(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
            kHeaderPadding;
        // Reading at most 100 rows bounds the cost; longer texts further down do not count.
        const int rows = qMin(model->rowCount(), kSampledRows);
        for (int row = 0; row < rows; ++row) {
            const QString text = model->index(row, column).data(VX_ROLE_TEXT).toString();
            need = qMax(need, cellMetrics.horizontalAdvance(text) + kPadding);
        }
        columns << column;
        // The upper bound keeps one very long text from claiming most of the table.
        needs << qBound(kLeastWidth, need, kMostNeed);
    }
    const int total = std::accumulate(needs.cbegin(), needs.cend(), 0);
    // Leaves before any width is set, the fixed columns' included.
    if (columns.isEmpty() || total <= 0 || room <= 0)
        return;
    QVector<int> widths(columns.size());
    if (total <= room) {
        int given = 0;
        for (int i = 0; i < columns.size(); ++i) {
            // The last column takes the remainder that integer division drops: three needs of 100
            // in 400 px give 133, 133 and 134.
            widths[i] = i + 1 == columns.size() ? room - given : needs.at(i) * room / total;
            given += widths.at(i);
        }
    } else {
        // An address or a MAC is never cut for the sake of a long status text.
        QVector<int> order(columns.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&needs](int a, int b) { return needs.at(a) < needs.at(b); });
        int left = room;
        for (int k = 0; k < order.size(); ++k) {
            // Going from the smallest need up, what a column leaves of its even share passes to
            // the wider ones. Needs of 60, 100 and 320 in 300 px have shares of 100, 120 and 140,
            // and get 60, 100 and 140.
            const int share = left / (order.size() - k);
            widths[order.at(k)] = qMax(kLeastWidth, qMin(needs.at(order.at(k)), share));
            left -= widths.at(order.at(k));
        }
    }
    for (int i = 0; i < columns.size(); ++i)
        view->setColumnWidth(columns.at(i), widths.at(i));
    // This includes hidden fixed columns, whose header keeps the width for when they are shown.
    for (int column : fixedColumns)
        view->setColumnWidth(column, fixedWidth(column));
}
