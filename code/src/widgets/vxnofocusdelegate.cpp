/*
 * Paints table cells without the focus frame and adds what each table kind needs: icon buttons,
 * upgrade states, progress bars, tree indents and highlighted text. paint runs the standard
 * painting first, lets the code for the kind and column draw on top, and then adds the bottom line
 * and, unless that code has already drawn it, the cell text. Row details come from the view's
 * model at paint time, and button icons and colours from the view itself. The operate cells also
 * report their button area back to the view as they are painted.
 */
#include "widgets/vxnofocusdelegate.h"

#include "common/common_def.h"
#include "common/vx_customizedProduct.h"
#include "widgets/solutionstatustext.h"
#include "widgets/vxtablemodel.h"
#include "widgets/vxtableview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmapCache>
#include <QProgressBar>
#include <QStyleOptionProgressBar>
#include <QTableView>

namespace {
// The row icons, looked up by their path alone: a QPixmap made from a path asks the file for its time
// on every paint, and a table of changing rows repaints many times a second.
QPixmap iconPixmap(const QString &path)
{
    if (path.isEmpty())
        return QPixmap();
    // QPixmapCache is shared by the whole application, so the prefix keeps these entries apart
    // from those of other users.
    const QString key = QStringLiteral("vx-row-icon:") + path;
    QPixmap image;
    if (!QPixmapCache::find(key, &image)) {
        image = QPixmap(path);
        QPixmapCache::insert(key, image);
    }
    return image;
}

const QColor kCellLine(0xD8, 0xD8, 0xD8);
const QColor kHighlight(0x58, 0x8D, 0xE8);
const QColor kFailRed(0xFF, 0x4D, 0x4F);
const QColor kSuccessGreen(0x52, 0xC4, 0x1A);
const QColor kReasonGrey(0, 0, 0, 0x99);

QFont pixelFont(const QFont &base, int px)
{
    QFont font = base;
    font.setPixelSize(px);
    return font;
}

// Gives an invalid QColor when the model has no foreground for the cell.
QColor foreground(const QModelIndex &index)
{
    return index.data(Qt::ForegroundRole).value<QColor>();
}

bool isOneOf(qint64 value, std::initializer_list<qint64> set)
{
    for (qint64 v : set)
        if (v == value)
            return true;
    return false;
}
} // namespace

// Only the three solution kinds turn on custom drawing here, whereas the constructors for device,
// address, project and channel lists turn it on whatever the kind.
CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, int kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_bCustomDraw(kind == KIND_SOLUTION_CASE || kind == KIND_SOLUTION_CHECK || kind == KIND_SOLUTION_UPGRADE)
    , m_pView(view)
    , m_nKind(kind)
{
    init(view);
}

// The list pointer only picks the overload and is not used, so the kind alone decides about custom
// drawing, as above.
CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, QList<CBatchEditQZCfgBean> *, int kind, QObject *parent)
    : CVXNoFocusDelegate(view, kind, parent)
{}

CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, QList<CUIDeviceBean> *rows, int kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_bCustomDraw(true)
    , m_pView(view)
    , m_nKind(kind)
{
    // The page owns its rows; painting never changes them.
    Q_UNUSED(rows)
    init(view);
}

CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, QList<CBatchEditNetAddrBean> *, int kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_bCustomDraw(true)
    , m_pView(view)
    , m_nKind(kind)
{
    init(view);
}

CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, QList<CProjectBean> *, int kind, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_bCustomDraw(true)
    , m_pView(view)
    , m_nKind(kind)
{
    init(view);
}

CVXNoFocusDelegate::CVXNoFocusDelegate(QTableView *view, QList<CUIChanBean> *, int kind, QObject *parent)
    : CVXNoFocusDelegate(view, kind, parent)
{
    // Overrides what the delegated constructor worked out from the kind.
    m_bCustomDraw = true;
}

CVXNoFocusDelegate::~CVXNoFocusDelegate() = default;

// Settles the grid pen once, at construction: the style's grid colour and the view's grid style,
// or a solid border grey without a view. Width 0 makes the pen cosmetic, one pixel wide at any
// scaling.
void CVXNoFocusDelegate::init(QTableView *view)
{
    QColor grid = COLOR_BORDER_GRAY;
    Qt::PenStyle style = Qt::SolidLine;
    if (view) {
        QStyleOptionViewItem option;
        option.initFrom(view);
        grid = QColor(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
        style = view->gridStyle();
    }
    m_gridPen = QPen(grid, 0, style, Qt::SquareCap, Qt::BevelJoin);
}

// Null when the view is not a CVXTableView; the callers then leave out whatever depends on it.
CVXTableView *CVXNoFocusDelegate::vxView() const
{
    return qobject_cast<CVXTableView *>(m_pView.data());
}

// Follows view, model and row list afresh at each call, so a replaced list is picked up. The
// pointer goes straight into that list, so use it within the current paint and do not keep it.
// Null when a link is missing or the row is out of range.
const CUIDeviceBean *CVXNoFocusDelegate::rowBean(int row) const
{
    CVXTableView *view = vxView();
    CVXTableModel *model = view ? view->getModel() : nullptr;
    QList<CUIDeviceBean> *rows = model ? model->rowList() : nullptr;
    if (!rows || row < 0 || row >= rows->size())
        return nullptr;
    return &rows->at(row);
}

// Moves only the left edge, so the area runs from the first button to the right end of the cell.
// The view is told of it during painting, so it holds the area as last painted.
QRect CVXNoFocusDelegate::giveOperateRect(const QModelIndex &index, const QRect &cell) const
{
    QRect rect = cell;
    rect.setLeft(cell.left() + kBtnLeft);
    if (CVXTableView *view = vxView())
        view->setOperateRect(rect, index);
    return rect;
}

// running carries the position from one button to the next: each call moves it right by dx and
// leaves it on the button just drawn. Callers pass 0 for the first button and kBtnPitch after
// that. A button without an icon still takes up its place.
void CVXNoFocusDelegate::drawCellBtn(QPainter *painter, int row, int dx, int type, QRect &running) const
{
    CVXTableView *view = vxView();
    if (!view)
        return;
    running.setLeft(running.left() + dx);
    // setLeft has changed the width as well, so the square is built again at its fixed size.
    running = QRect(running.left(), running.top(), kBtnSize, kBtnSize);
    const QPixmap image = iconPixmap(view->getBtnIconPath(row, type));
    const QString fill = view->getBtnTextColor(row, type);
    if (!fill.isEmpty())
        painter->fillRect(running, QColor(fill));
    if (!image.isNull())
        painter->drawPixmap(running.topLeft(), image);
}

void CVXNoFocusDelegate::drawDevOperateBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    QRect running = giveOperateRect(index, cell);
    running.moveTop(cell.top() + kBtnTop);
    const int row = index.row();
    drawCellBtn(painter, row, 0, 10, running);
    drawCellBtn(painter, row, kBtnPitch, 0, running);
    // The button is left out rather than left blank, so those after it close up: type 4 sits three
    // pitches from the first button with the cloud service and two without it. Changing the order
    // or the conditions moves every later button.
    if (CCustomizedProduct::instance()->product().cloudservice)
        drawCellBtn(painter, row, kBtnPitch, 7, running);
    drawCellBtn(painter, row, kBtnPitch, 4, running);
    bool ok = false;
    const int login = index.data(VX_ROLE_LOGIN_STATE).toInt();
    const qint64 type = index.data(VX_ROLE_DEV_TYPE).toLongLong(&ok);
    if (login == 1 && ok && type >= 1 && type <= 5)
        drawCellBtn(painter, row, kBtnPitch, 15, running);
}

void CVXNoFocusDelegate::drawProjectBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    QRect running = giveOperateRect(index, cell);
    running.moveTop(cell.top() + kBtnTop);
    drawCellBtn(painter, index.row(), 0, 10, running);
    drawCellBtn(painter, index.row(), kBtnPitch, 13, running);
    drawCellBtn(painter, index.row(), kBtnPitch, 14, running);
}

void CVXNoFocusDelegate::drawConfigOperateBtns(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    QRect running = giveOperateRect(index, cell);
    running.moveTop(cell.top() + kBtnTop);
    drawCellBtn(painter, index.row(), 0, 0, running);
    if (CCustomizedProduct::instance()->product().cloudservice)
        drawCellBtn(painter, index.row(), kBtnPitch, 7, running);
    drawCellBtn(painter, index.row(), kBtnPitch, 4, running);
}

void CVXNoFocusDelegate::drawRetryBtn(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    // Called before the early returns, so the view learns the area even when no button is drawn.
    giveOperateRect(index, cell);
    const CUIDeviceBean *bean = rowBean(index.row());
    if (!bean)
        return;
    // -1 stands for no button. Status 41 gives type 11, status 8 gives type 12, and a status in
    // neither list, such as 7, leaves the cell without one.
    int type = -1;
    // The icon must promise what a click does: the views re-download 41 and 67 and re-upgrade the rest.
    if (isOneOf(bean->m_lUpgradeStatus, {41, 67}))
        type = 11;
    else if (isOneOf(bean->m_lUpgradeStatus, {8, 16, 19, 66, 68}))
        type = 12;
    if (type < 0)
        return;
    QRect running(cell.left() + kBtnLeft, cell.top() + kBtnTop, kBtnSize, kBtnSize);
    drawCellBtn(painter, index.row(), 0, type, running);
}

// Draws in the painter's current pen, which the caller sets beforehand, and leaves the 12 px font
// on the painter. The text starts 20 px in and is elided to the rest: a 120 px cell gives it 100
// px.
void CVXNoFocusDelegate::drawPlainText(QPainter *painter, const QString &text, const QRect &cell) const
{
    painter->setFont(pixelFont(painter->font(), 12));
    const int width = cell.width();
    const QString elided = QFontMetrics(painter->font()).elidedText(text, Qt::ElideRight, width - 20);
    painter->drawText(QRectF(cell.left() + 20, cell.top(), width - 20, cell.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      elided);
}

// Three layouts by status: a failure has a red line with the reason in grey beneath it, a success
// has one green line, and the rest are plain text. withDownloadState makes 42 count as a failure
// too. Without a row bean the status is unknown and the text is drawn plainly. The pen is left
// changed, so callers have to restore it.
void CVXNoFocusDelegate::drawUpgradeStatus(QPainter *painter, const QModelIndex &index, const QRect &cell,
                                           bool withDownloadState) const
{
    const CUIDeviceBean *bean = rowBean(index.row());
    const QString text = index.data(VX_ROLE_TEXT).toString();
    if (!bean) {
        drawPlainText(painter, text, cell);
        return;
    }
    const int left = cell.left();
    const int top = cell.top();
    const int width = cell.width();
    const qint64 status = bean->m_lUpgradeStatus;
    const bool failed = isOneOf(status, {8, 16, 19, 41, 66, 67, 68}) || (withDownloadState && status == 42);
    painter->setFont(pixelFont(painter->font(), 12));
    const QFontMetrics fm(painter->font());
    if (failed) {
        painter->drawPixmap(left + 10, top + 4, iconPixmap(QStringLiteral(":/images/ugd_status_failed.png")));
        painter->setPen(kFailRed);
        painter->drawText(QRectF(left + 35, top + 4, width - 35, 24), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, width - 45));
        painter->setPen(kReasonGrey);
        // The rectangle reaches 10 px past the cell, and it is the eliding to width - 18 that
        // makes the text end at the cell's edge.
        painter->drawText(QRectF(left + 18, top + 24, width - 8, 24), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(solutionFailReasonText(*bean), Qt::ElideRight, width - 18));
    } else if (isOneOf(status, {7, 40})) {
        painter->drawPixmap(left + 10, top + 11, iconPixmap(QStringLiteral(":/images/ugd_status_success.png")));
        painter->setPen(kSuccessGreen);
        painter->drawText(QRectF(left + 35, top + 7, width - 35, 35), Qt::AlignLeft | Qt::AlignVCenter,
                          fm.elidedText(text, Qt::ElideRight, width - 35));
    } else {
        drawPlainText(painter, text, cell);
    }
}

void CVXNoFocusDelegate::drawCheckUgdStatus(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    drawUpgradeStatus(painter, index, cell, false);
    painter->save();
    painter->setPen(m_gridPen);
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

void CVXNoFocusDelegate::drawSolutionUgdStatus(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    drawUpgradeStatus(painter, index, cell, true);
}

// Puts status and percentage into one number for the cell's text role, and progressCell takes them
// apart again. Status 15 at 40 percent is 15 * 65536 + 40 = 983080; dividing by 65536 gives back
// 15, with 40 as the remainder. The clamp to 0..100 keeps the percentage from spilling into the
// status.
qint64 CVXNoFocusDelegate::packProgress(qint64 status, int percent)
{
    return status * 65536 + qBound(0, percent, 100);
}

CVXNoFocusDelegate::ProgressCell CVXNoFocusDelegate::progressCell(const QModelIndex &index)
{
    // Text that is not a number reads as 0, which gives status 0, and drawProgress declines that.
    const qint64 packed = index.data(VX_ROLE_TEXT).toLongLong();
    ProgressCell cell;
    cell.status = packed / 65536;
    cell.percent = int(qBound<qint64>(0, packed % 65536, 100));
    cell.channel = index.data(VX_ROLE_CHANNEL).toLongLong();
    return cell;
}

// Answers false, having drawn nothing, when the status is not one of the four in progress; paint
// then draws the status text instead.
bool CVXNoFocusDelegate::drawProgress(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    const ProgressCell progress = progressCell(index);
    const int percent = progress.percent;
    if (!isOneOf(progress.status, {15, 17, 20, 21}))
        return false;
    // A temporary bean with just the status and channel filled in, made only to ask for the
    // sentence.
    CUIDeviceBean bean;
    bean.m_lUpgradeStatus = progress.status;
    bean.m_lUpgradeChannel = progress.channel;
    const QString sentence = solutionStatusDescText(bean);
    painter->setFont(pixelFont(painter->font(), 12));
    const QString elided = QFontMetrics(painter->font()).elidedText(sentence, Qt::ElideRight, 100);
    const int left = cell.left();
    // Starting the rectangle 20 px above the cell lifts the centred sentence by 10 px, which makes
    // room for the bar below it.
    painter->drawText(QRect(QPoint(left + 20, cell.top() - 20), QPoint(left + 119, cell.bottom())),
                      Qt::AlignCenter | Qt::TextSingleLine, elided);

    // QRect's bottom is the last pixel inside, hence the + 1. For a cell from 100 to 149 the
    // middle is 125, and the bar fills rows 131 to 140.
    const int middle = cell.top() + (cell.bottom() - cell.top() + 1) / 2;
    QStyleOptionProgressBar bar;
    bar.rect = QRect(QPoint(left + 20, middle + 6), QPoint(left + 109, middle + 15));
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    bar.text = QStringLiteral("%1%").arg(percent);
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    // The style is handed a real progress bar to consult while drawing. It is made at the first
    // need and reused by later paints.
    if (!m_pStyleBar)
        m_pStyleBar = std::make_unique<QProgressBar>();
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter, m_pStyleBar.get());
    return true;
}

void CVXNoFocusDelegate::drawIndentText(QPainter *painter, const QModelIndex &index, const QRect &cell) const
{
    bool ok = false;
    int level = index.data(VX_ROLE_INDENT).toInt(&ok);
    if (!ok)
        level = 0;
    // Each level shifts the cell by 15 px: at level 2 the box starts 35 px and the text 50 px from
    // the cell's left edge. A level that cannot be read counts as 0.
    const int x = cell.left() + 15 * level;
    // Centres the 10 px box: in a cell from 100 to 129 it covers rows 110 to 119.
    const int boxTop = cell.top() + (cell.bottom() - cell.top() - 9) / 2;
    const QRect box(QPoint(x + 5, boxTop), QPoint(x + 14, boxTop + 9));
    const int expand = index.data(VX_ROLE_EXPAND).toInt();
    // 1 draws a plus and 2 a minus. Other values draw no box, but the text keeps its place, so the
    // rows of a level stay aligned.
    if (expand == 1 || expand == 2) {
        painter->save();
        painter->setPen(QPen(QColor(0x99, 0x99, 0x99), 1));
        painter->drawRect(box);
        const int midY = box.top() + box.height() / 2;
        painter->drawLine(box.left() + 2, midY, box.right() - 1, midY);
        if (expand == 1) {
            const int midX = box.left() + box.width() / 2;
            painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 1);
        }
        painter->restore();
    }
    // The same 12 px font and eliding as every other cell of the table.
    painter->setFont(pixelFont(painter->font(), 12));
    const int textWidth = cell.right() - (x + 20) + 1;
    const QString text =
        QFontMetrics(painter->font()).elidedText(index.data(VX_ROLE_TEXT).toString(), Qt::ElideRight, textWidth);
    painter->drawText(QRectF(x + 20, cell.top(), textWidth, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void CVXNoFocusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // Without this flag the base class draws no focus frame around the current cell.
    opt.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, opt, index);

    const QRect cell = option.rect;
    const int column = index.column();
    // Cleared by a branch that has drawn the cell's text itself, as drawing it again below would
    // put one text over the other.
    bool drawText = true;
    bool solutionStatusInstead = false;

    painter->save();
    if (m_bCustomDraw) {
        switch (m_nKind) {
        case KIND_DEVICE_LIST:
            if (column == 11)
                drawDevOperateBtns(painter, index, cell);
            break;
        case KIND_PROJECT_LIST:
            if (column == 6)
                drawProjectBtns(painter, index, cell);
            break;
        case KIND_DEVICE_CONFIG:
            if (column == 11)
                drawConfigOperateBtns(painter, index, cell);
            break;
        case KIND_SOLUTION_CHECK:
        case KIND_SOLUTION_UPGRADE: {
            painter->setPen(foreground(index));
            bool ok = false;
            const int cellType = index.data(VX_ROLE_CELL_TYPE).toInt(&ok);
            // A cell without a readable type leaves the switch and is painted as ordinary text.
            if (!ok)
                break;
            if (cellType == 9 && m_nKind == KIND_SOLUTION_CHECK) {
                drawCheckUgdStatus(painter, index, cell);
                drawText = false;
            } else if (cellType == 9) {
                // When no bar is drawn, drawText stays set and the status text takes the bar's
                // place.
                if (drawProgress(painter, index, cell))
                    drawText = false;
            } else if (cellType == 8) {
                // drawText is left set here, so the cell's own text is drawn as well as the
                // button.
                drawRetryBtn(painter, index, cell);
            } else if (cellType == 1) {
                drawIndentText(painter, index, cell);
                drawText = false;
            }
            break;
        }
        default:
            break;
        }
    }
    // Takes effect only while drawText is set, so a progress bar drawn in this column is not
    // overdrawn by the status.
    if (m_nKind == KIND_SOLUTION_UPGRADE && column == 9)
        solutionStatusInstead = true;

    painter->save();
    painter->setPen(kCellLine);
    painter->drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    painter->restore();
    // The custom drawing may have left another pen or none of its own, so the cell's colour is set
    // again before the text.
    painter->setPen(foreground(index));

    if (drawText) {
        if (solutionStatusInstead) {
            drawSolutionUgdStatus(painter, index, cell);
        } else {
            if (m_nKind == KIND_SOLUTION_CASE && (column == 3 || column == 4)) {
                if (const CUIDeviceBean *bean = rowBean(index.row())) {
                    const quint16 flags = quint16(bean->m_oSolutionCase.m_sFlag);
                    // The low byte of the flags belongs to column 3 and the high byte to column 4:
                    // 0x0100 highlights column 4 and leaves column 3 in its normal colour.
                    const bool marked = column == 3 ? (flags & 0x00FF) != 0 : (flags & 0xFF00) != 0;
                    if (marked) {
                        painter->setPen(kHighlight);
                        painter->setBrush(kHighlight);
                    }
                }
            }
            drawPlainText(painter, index.data(VX_ROLE_TEXT).toString(), cell);
        }
    }
    painter->restore();
}
