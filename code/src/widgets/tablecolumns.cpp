#include "widgets/tablecolumns.h"

#include "device/dev_customMadeBean.h"

#include "widgets/vxtablemodel.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace {
// Widths of the cell texts in one font. A page whose rows change a few at a time measures mostly the
// same texts again, and shaping a text is what sharing the width costs; the memo forgets everything
// when the font changes or it grows past a few pages of texts.
class CTextWidthMemo
{
public:
    // Starts a measuring pass in the font.
    void begin(const QFont &font)
    {
        const QString fontKey = font.key();
        if (fontKey != m_fontKey || m_widths.size() > kMostTexts) {
            m_widths.clear();
            m_fontKey = fontKey;
        }
    }
    int width(const QFontMetrics &metrics, const QString &text)
    {
        auto it = m_widths.constFind(text);
        if (it == m_widths.constEnd())
            it = m_widths.insert(text, metrics.horizontalAdvance(text));
        return it.value();
    }

private:
    static constexpr int kMostTexts = 8192;
    QString m_fontKey;
    QHash<QString, int> m_widths;
};

// What one column needs to show its title and the texts of its first rows whole.
struct ColumnNeed
{
    int title = 0;
    int texts = 0; // the title included
};

// Measures columns in the 12 px fonts their titles and cells are drawn with.
class CColumnMeasure
{
public:
    explicit CColumnMeasure(const QTableView *view)
        : m_pView(view)
        , m_oHeadMetrics(twelvePixels(view->horizontalHeader()->font()))
        , m_oCellMetrics(twelvePixels(view->font()))
    {
        memo().begin(twelvePixels(view->font()));
    }

    // What a cell needs to show the text whole.
    int cell(const QString &text) const
    {
        // A cell's text starts 20 px in and is cut 20 px before the cell's end; six pixels to spare.
        constexpr int kPadding = 26;
        return memo().width(m_oCellMetrics, text) + kPadding;
    }

    ColumnNeed need(int column) const
    {
        // A title has the header's margins beside it, and the sorted column's the sort indicator too.
        const QHeaderView *header = m_pView->horizontalHeader();
        const bool sorted = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        const int headerPadding = sorted ? 34 : 8;
        constexpr int kSampledRows = 100;
        constexpr int kLeastWidth = 48;
        constexpr int kMostNeed = 320;
        const QAbstractItemModel *model = m_pView->model();
        ColumnNeed need;
        need.title =
            m_oHeadMetrics.horizontalAdvance(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString()) +
            headerPadding;
        int texts = need.title;
        const int rows = qMin(model->rowCount(), kSampledRows);
        for (int row = 0; row < rows; ++row) {
            const QString text = model->index(row, column).data(VX_ROLE_TEXT).toString();
            texts = qMax(texts, cell(text));
        }
        need.title = qMax(kLeastWidth, need.title);
        need.texts = qBound(kLeastWidth, texts, qMax(kMostNeed, need.title));
        return need;
    }

private:
    // The delegates draw the cells, and the tables' header sheet the titles, at 12 px.
    static QFont twelvePixels(QFont font)
    {
        font.setPixelSize(12);
        return font;
    }
    // Item views live on the window thread, and so does the memo.
    static CTextWidthMemo &memo()
    {
        static CTextWidthMemo widths;
        return widths;
    }

    const QTableView *m_pView;
    const QFontMetrics m_oHeadMetrics;
    const QFontMetrics m_oCellMetrics;
};
} // namespace

void spreadSpareColumnWidth(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || !view->isVisible())
        return;
    const CColumnMeasure measure(view);
    int room = view->viewport()->width();
    QList<int> columns;
    QList<int> needs;
    QList<int> floors;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        if (fixedColumns.contains(column)) {
            room -= fixedWidth(column);
            continue;
        }
        const ColumnNeed need = measure.need(column);
        columns << column;
        needs << need.texts;
        floors << need.title;
    }
    const int total = std::accumulate(needs.cbegin(), needs.cend(), 0);
    if (columns.isEmpty() || total <= 0 || room <= 0)
        return;
    QVector<int> widths(columns.size());
    if (total <= room) {
        int given = 0;
        for (int i = 0; i < columns.size(); ++i) {
            widths[i] = i + 1 == columns.size() ? room - given : needs.at(i) * room / total;
            given += widths.at(i);
        }
    } else {
        // Short of room: the columns still fit the table, so that the status and the operation icons
        // are seen without scrolling. The longest texts give way first, each column keeping at least its
        // title; a cut text is read whole in its cell's tool tip. Only titles that do not fit scroll.
        const int titles = std::accumulate(floors.cbegin(), floors.cend(), 0);
        if (titles >= room) {
            widths = QVector<int>(floors.cbegin(), floors.cend());
        } else {
            const auto widthsUnder = [&](int cap) {
                QVector<int> capped(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    capped[i] = qMax(floors.at(i), qMin(needs.at(i), cap));
                return capped;
            };
            const auto sum = [](const QVector<int> &v) { return std::accumulate(v.cbegin(), v.cend(), 0); };
            // The largest cap at which the columns fit: every text shorter than it stays whole.
            int low = 0;
            int high = *std::max_element(needs.cbegin(), needs.cend());
            while (low < high) {
                const int cap = (low + high + 1) / 2;
                if (sum(widthsUnder(cap)) <= room)
                    low = cap;
                else
                    high = cap - 1;
            }
            widths = widthsUnder(low);
            // The few pixels left go to the first column that was cut.
            const int left = room - sum(widths);
            for (int i = 0; i < columns.size() && left > 0; ++i) {
                if (widths.at(i) < needs.at(i)) {
                    widths[i] += left;
                    break;
                }
            }
        }
    }
    for (int i = 0; i < columns.size(); ++i)
        view->setColumnWidth(columns.at(i), widths.at(i));
    for (int column : fixedColumns)
        view->setColumnWidth(column, fixedWidth(column));
}

int neededTableWidth(const QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth)
{
    const QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return 0;
    const CColumnMeasure measure(view);
    int needed = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        needed += fixedColumns.contains(column) ? fixedWidth(column) : measure.need(column).texts;
    }
    return needed;
}

void applyDeviceColumns(QTableView *view, const CUICustomMadeBean &choice, const QSet<int> &fixedColumns,
                        const std::function<int(int)> &width)
{
    // The style's minimum section size would widen the narrow check column.
    QHeaderView *header = view->horizontalHeader();
    header->setMinimumSectionSize(qMin(header->minimumSectionSize(), width(CVXTableModel::COL_CHECK)));
    for (int column = 0; column < CVXTableModel::COL_COUNT; ++column)
        view->setColumnWidth(column, width(column));
    view->setColumnHidden(CVXTableModel::COL_VERSION, !choice.m_bShowVersion);
    view->setColumnHidden(CVXTableModel::COL_MAC, !choice.m_bShowMac);
    view->setColumnHidden(CVXTableModel::COL_SERIAL, !choice.m_bShowSerialNo);
    view->setColumnHidden(CVXTableModel::COL_MASK, !choice.m_bShowSubnetMask);
    view->setColumnHidden(CVXTableModel::COL_GATEWAY, !choice.m_bShowGateway);
    view->setColumnHidden(CVXTableModel::COL_PORT, !choice.m_bShowPort);
    spreadSpareColumnWidth(view, fixedColumns, width);
}

void widenColumnsToTexts(QTableView *view, const QList<int> &columns)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return;
    const CColumnMeasure measure(view);
    QHash<int, int> needs;
    int widened = 0;
    for (int column : columns) {
        needs.insert(column, measure.need(column).texts);
        if (view->columnWidth(column) < needs.value(column)) {
            widened += needs.value(column) - view->columnWidth(column);
            view->setColumnWidth(column, needs.value(column));
        }
    }
    // Columns whose shares are wider than their texts give back what the widened ones took, as far as
    // the table would otherwise scroll. A stretching last column short of room takes the header's
    // default section size, or what it needs where that is more.
    QHeaderView *header = view->horizontalHeader();
    const int last = header->logicalIndex(header->count() - 1);
    int overflow = -view->viewport()->width();
    for (int column = 0; column < model->columnCount(); ++column) {
        if (view->isColumnHidden(column))
            continue;
        const bool stretched = column == last && header->stretchLastSection();
        overflow +=
            stretched ? qMax(header->defaultSectionSize(), measure.need(column).texts) : view->columnWidth(column);
    }
    overflow = qMin(overflow, widened);
    for (int column : columns) {
        if (overflow <= 0)
            break;
        const int spare = view->columnWidth(column) - needs.value(column);
        if (spare <= 0 || view->isColumnHidden(column))
            continue;
        const int given = qMin(spare, overflow);
        view->setColumnWidth(column, view->columnWidth(column) - given);
        overflow -= given;
    }
}

int cellWidthForText(const QTableView *view, const QString &text)
{
    return CColumnMeasure(view).cell(text);
}

CColumnFitter::CColumnFitter(QTableView *view, const QSet<int> &fixedColumns, const std::function<int(int)> &fixedWidth)
    : QObject(view)
    , m_pView(view)
    , m_fixedColumns(fixedColumns)
    , m_fixedWidth(fixedWidth)
{
    // The viewport, not the view: a scroll bar that comes or goes changes only the viewport's width.
    view->viewport()->installEventFilter(this);
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::modelReset, this, &CColumnFitter::fit);
        connect(model, &QAbstractItemModel::layoutChanged, this, &CColumnFitter::fit);
        connect(model, &QAbstractItemModel::rowsInserted, this, &CColumnFitter::fit);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CColumnFitter::fit);
    }
}

void CColumnFitter::fit()
{
    if (m_pView)
        spreadSpareColumnWidth(m_pView, m_fixedColumns, m_fixedWidth);
}

bool CColumnFitter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_pView && watched == m_pView->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fit();
    return QObject::eventFilter(watched, event);
}
