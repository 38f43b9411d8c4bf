/*
 * Paints the hour scale, serves the day table and turns mouse presses and drags into quarter-hour
 * edits of the week plan. A press fixes the row and the mode (draw on free time, erase on a
 * period), the moves that follow apply that mode to the quarters they cross, and the release
 * renews the cursor and forgets the last quarter. Edits change the plan given to setPlan in place;
 * the delegate is handed the same pointer, so repainting the time-line cell is enough to show
 * them.
 */
#include "adv/adv_planTableView.h"

#include "adv/adv_planDelegate.h"
#include "widgets/msgdlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

// ---- Header ------------------------------------------------------------------------------------------

CPlanViewHeader::CPlanViewHeader(QWidget *view)
    : QHeaderView(Qt::Horizontal, view)
{
    setFixedHeight(30);
}

void CPlanViewHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // Section 0 above the day names stays blank; the scale belongs to the time line.
    if (logicalIndex != 1)
        return;
    const int left = rect.left();
    // QRect::right() is left + width - 1, hence the + 1 for the full width.
    const int w = rect.right() - left + 1;
    const int h = rect.bottom() - rect.top() + 1;
    // Text baseline, with the integer division done first: a height of 30 gives 7 * 3 + 2 = 23
    // pixels below the top.
    const int y = int(7 * (h / 8) + rect.top() + 2);
    painter->save();
    const bool enabled = parentWidget() ? parentWidget()->isEnabled() : isEnabled();
    painter->setPen(QColor(enabled ? plancolors::kText : plancolors::kDisabledHour));
    painter->drawText(left, y, QStringLiteral("0"));
    for (int hour = 2; hour <= 22; hour += 2) {
        const double at = left + double(w) * hour / 24;
        // Moves the number left by about half its width to centre it on its hour: at a width of
        // 480, hour 12 lies at 240 and is drawn from 232.
        const int x = int(hour < 10 ? at - 4 : at - 8);
        painter->drawText(x, y, QString::number(hour));
    }
    // Centred on the right edge, this number would be cut off, so it ends near the edge instead.
    painter->drawText(int(left + w - 16), y, QStringLiteral("24"));
    painter->restore();
}

// ---- Model -------------------------------------------------------------------------------------------

CPlanModel::CPlanModel(QTableView *view, QList<stPlanRow> *rows, QObject *parent)
    : CVXTableModel(nullptr, parent)
    , m_pRows(rows)
{
    Q_UNUSED(view);
    m_lstHeader << QString() << QString();
}

int CPlanModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() || !m_pRows ? 0 : m_pRows->size();
}

int CPlanModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CPlanModel::data(const QModelIndex &index, int role) const
{
    if (role != VX_ROLE_TEXT)
        return CVXTableModel::data(index, role);
    // The list belongs to the tab and can shrink before refresh() is called, so the row is checked
    // against its present size.
    if (!index.isValid() || !m_pRows || index.row() >= m_pRows->size())
        return QVariant();
    const stPlanRow &row = m_pRows->at(index.row());
    if (index.column() == 0)
        return row.label;
    if (index.column() == 1)
        return row.second;
    return QVariant();
}

// Stores nothing: periods are edited by the view's mouse handlers on the plan, not through the
// model.
bool CPlanModel::setData(const QModelIndex &index, const QVariant &, int)
{
    return index.isValid();
}

void CPlanModel::retranslateHeader() {}

void CPlanModel::refresh()
{
    beginResetModel();
    endResetModel();
}

// ---- View --------------------------------------------------------------------------------------------

CPlanTableView::CPlanTableView(QWidget *parent)
    : QTableView(parent)
{
    // Created without a parent, and a Qt view does not take ownership of its delegate, so the
    // destructor deletes it.
    m_pDelegate = new RecPlanDelegate(nullptr);
    setItemDelegate(m_pDelegate);
    m_pHeader = new CPlanViewHeader(this);
    setHorizontalHeader(m_pHeader);
    setShowGrid(false);
    verticalHeader()->hide();
    // The hidden header still governs the row heights; this keeps a row from becoming lower than
    // its hit band.
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_pHeader->setStretchLastSection(true);
    m_pHeader->setHighlightSections(false);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalScrollBar()->setCursor(Qt::ArrowCursor);
    // Without tracking, moves with no button held would not arrive and the cursor could not change
    // on hovering.
    setMouseTracking(true);
}

CPlanTableView::~CPlanTableView()
{
    setItemDelegate(nullptr);
    delete m_pDelegate;
}

// The plan is not copied or owned: it must outlive its use here, and view and delegate must be
// switched together.
void CPlanTableView::setPlan(stWeekPlan *plan)
{
    m_pPlan = plan;
    m_pDelegate->setPlan(plan);
}

QString CPlanTableView::dayName(int day)
{
    // Overwritten by each call; callers get their own QString, and tr() runs anew so that a
    // language change takes effect.
    static QString name;
    switch (day) {
    case 0:
        name = tr("Mon");
        break;
    case 1:
        name = tr("Tue");
        break;
    case 2:
        name = tr("Wed");
        break;
    case 3:
        name = tr("Thu");
        break;
    case 4:
        name = tr("Fri");
        break;
    case 5:
        name = tr("Sat");
        break;
    case 6:
        name = tr("Sun");
        break;
    case 7:
        name = tr("Holiday");
        break;
    default:
        name.clear();
        break;
    }
    return name;
}

int32_t CPlanTableView::timeToSec(const QString &text)
{
    return planTimeSeconds(text);
}

QString CPlanTableView::secToTime(int32_t seconds)
{
    return planSecToTime(seconds);
}

// With column widths 100 and 960, x = 580 gives 480 / 960 * 96 = 48, the quarter starting at
// 12:00. The result is not clamped: a point left of the line is negative and one to the right is
// 96 or more.
int CPlanTableView::quarterAt(int x) const
{
    const int w0 = columnWidth(0);
    const int w1 = columnWidth(1);
    if (w1 <= 0)
        return -1;
    // Floor, so that a point just left of the time line is no quarter of it.
    return int(std::floor(double(x - w0) / w1 * kQuartersPerDay));
}

int32_t CPlanTableView::secondAt(int x) const
{
    const int w0 = columnWidth(0);
    const int w1 = columnWidth(1);
    if (w1 <= 0)
        return -1;
    return int32_t(std::floor(double(x - w0) / w1 * kSecondsPerDay));
}

bool CPlanTableView::isFreeAt(int x, int row) const
{
    // The row number serves as the day index, so the rows must stand in the plan's day order.
    // Without a plan all time counts as free.
    return !m_pPlan || planedit::isFreeAt(*m_pPlan, row, secondAt(x));
}

bool CPlanTableView::inRowBand(int row, int y) const
{
    const int top = rowViewportPosition(row);
    // Both ends count, so the last pixel may also be the top of the next row; callers take the row
    // from indexAt() first, which settles it.
    return y >= top && y <= top + kRowHeight;
}

QPixmap CPlanTableView::drawCursorImage()
{
    static const QPixmap pencil = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A pencil lying from the upper right down to its tip at the hot spot (9, 22).
        p.translate(9, 22);
        // Turns the x axis to the upper right, so the parts can be laid along it from the tip:
        // wood up to 6, body 6 to 20, end 20 to 24.
        p.rotate(-45);
        QPainterPath tip;
        tip.moveTo(0, 0);
        tip.lineTo(6, -3);
        tip.lineTo(6, 3);
        tip.closeSubpath();
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
        p.setBrush(QColor(0xF2, 0xD0, 0x9B));
        p.drawPath(tip);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(2, -1), QPointF(2, 1)}));
        p.setBrush(QColor(0xFF, 0xB8, 0x2E));
        p.drawRect(QRectF(6, -3, 14, 6));
        p.setBrush(QColor(0xE0, 0x6A, 0x6A));
        p.drawRect(QRectF(20, -3, 4, 6));
        return pixmap;
    }();
    return pencil;
}

QPixmap CPlanTableView::eraseCursorImage()
{
    static const QPixmap eraser = [] {
        QPixmap pixmap(24, 24);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // A tilted eraser block whose working edge meets the hot spot (12, 22).
        p.translate(12, 22);
        p.rotate(-40);
        p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1));
        p.setBrush(QColor(0xFF, 0xFF, 0xFF));
        p.drawRoundedRect(QRectF(-5, -8, 10, 8), 1.5, 1.5);
        p.setBrush(QColor(0x43, 0x8D, 0xE0));
        p.drawRoundedRect(QRectF(-5, -20, 10, 12), 1.5, 1.5);
        return pixmap;
    }();
    return eraser;
}

// The hot spots must equal the points the images are translated to, or the edit would land beside
// the visible tip.
void CPlanTableView::setDrawCursor(int mode)
{
    if (mode == ModeDraw)
        setCursor(QCursor(drawCursorImage(), 9, 22));
    else if (mode == ModeErase)
        setCursor(QCursor(eraseCursorImage(), 12, 22));
    else
        setCursor(Qt::ArrowCursor);
}

void CPlanTableView::showPeriodLimit()
{
    const int periods = m_pPlan ? m_pPlan->periodsPerDay : 0;
    auto *box = new CMsgDlg(tr("Message"), tr("Up to %1 periods allowed.").arg(periods), CMsgDlg::MsgWarning, this);
    box->exec();
    delete box;
}

void CPlanTableView::applyQuarter(int quarter, const QModelIndex &cell)
{
    // A drag may leave the time line; quarters outside the day are dropped here. Quarter 34 covers
    // seconds 30600 to 31500, 08:30 to 08:45.
    if (quarter < 0 || quarter >= kQuartersPerDay || !m_pPlan)
        return;
    const int32_t start = quarter * kSecondsPerQuarter;
    const int32_t end = start + kSecondsPerQuarter;
    bool done = true;
    if (m_nMode == ModeDraw)
        done = planedit::addQuarter(*m_pPlan, m_nPressedRow, start, end);
    else if (m_nMode == ModeErase)
        done = planedit::eraseQuarter(*m_pPlan, m_nPressedRow, start, end);
    if (!done)
        showPeriodLimit();
    // Repaints after a refusal too, because a refused erase may still have cut other periods.
    if (cell.isValid())
        update(cell);
}

void CPlanTableView::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        m_nPressedRow = -1;
        return;
    }
    m_nPressedRow = index.row();
    if (!inRowBand(m_nPressedRow, event->pos().y())) {
        m_nMode = ModeNone;
        return;
    }
    m_nLastQuarter = quarterAt(event->pos().x());
    // Decided before the first edit and kept for the whole drag, so a drag begun in a gap goes on
    // drawing across existing bars.
    m_nMode = isFreeAt(event->pos().x(), m_nPressedRow) ? ModeDraw : ModeErase;
    applyQuarter(m_nLastQuarter, model() ? model()->index(m_nPressedRow, 1) : QModelIndex());
}

// The base class is not called, so a drag does not extend the row selection.
void CPlanTableView::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::LeftButton) {
        if (m_nPressedRow < 0)
            return;
        const int quarter = quarterAt(event->pos().x());
        const QModelIndex cell = model() ? model()->index(m_nPressedRow, 1) : QModelIndex();
        // Fast moves skip pixels, so all quarters in between are applied: from 32 to 35 means 32,
        // 33, 34 and 35.
        if (m_nLastQuarter < quarter) {
            for (int q = m_nLastQuarter; q <= quarter; ++q)
                applyQuarter(q, cell);
        } else if (quarter < m_nLastQuarter) {
            for (int q = m_nLastQuarter; q >= quarter; --q)
                applyQuarter(q, cell);
        }
        m_nLastQuarter = quarter;
        return;
    }
    if (event->buttons() == Qt::NoButton) {
        const QModelIndex index = indexAt(event->pos());
        if (index.isValid() && inRowBand(index.row(), event->pos().y()))
            setDrawCursor(isFreeAt(event->pos().x(), index.row()) ? ModeDraw : ModeErase);
        else
            setDrawCursor(ModeNone);
    }
}

void CPlanTableView::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        setDrawCursor(ModeNone);
    else if (!inRowBand(index.row(), event->pos().y()))
        setDrawCursor(ModeNone);
    else
        setDrawCursor(isFreeAt(event->pos().x(), index.row()) ? ModeDraw : ModeErase);
    // The pressed row and the mode keep their values until the next press.
    m_nLastQuarter = -1;
}
