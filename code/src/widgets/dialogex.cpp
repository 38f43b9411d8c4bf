/*
 * Does the window work of a frameless dialog: maximise and restore, resizing by the edges,
 * painting and placing the title bar. For maximising and closing the bar just sends signals, which
 * OnMaxWindow and OnCloseWindow act on; sigisMax then goes back to the bar so that its button
 * changes look. A mouse move without the left button classifies the cursor into m_nRegion, and a
 * move with it held resizes by the region found last. m_bMax is mirrored in the bar's own m_bMax,
 * which stops dragging and resizing while maximised, so the two must change together.
 */
#include "widgets/dialogex.h"

#include "common/common_def.h"
#include "widgets/dialogtitle.h"
#include "widgets/windowplacement.h"
#include "widgets/windowturns.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
DialogEx::ExecHook &dialogExecHook()
{
    // Built at first use, so a hook can be set from another static initialiser whatever the order
    // of initialisation.
    static DialogEx::ExecHook hook;
    return hook;
}
} // namespace

void DialogEx::setExecHook(ExecHook hook)
{
    dialogExecHook() = std::move(hook);
}

int DialogEx::exec()
{
    // An empty function tests false, so setting an empty hook brings the normal event loop back.
    if (dialogExecHook())
        return dialogExecHook()(this);
    return QDialog::exec();
}

namespace {
constexpr int kTitleHeight = 30;
// Width of the grab bands around the edges: 2 px outside and 4 px inside.
constexpr int kBandOut = 2;
constexpr int kBandIn = 4;
} // namespace

DialogEx::DialogEx(QWidget *parent)
    : QDialog(parent)
    , m_bMax(false)
    , m_bCanMax(true)
    , m_nRegion(RegionNone)
    , m_bLeftPressed(false)
    , m_pTitle(nullptr)
{
    setObjectName(QStringLiteral("DialogBK"));
    // The window-manager bypass flag of other platforms is left out on purpose: on Linux it would
    // take the dialog out of stacking and focus handling.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Keeps the outermost pixel free for the outline that paintEvent draws; the bar starts at (1,
    // 1) for the same reason.
    setContentsMargins(1, 1, 1, 1);
    // Tracking lets a plain hover over an edge show the resize cursor and pick the region that the
    // next left-button drag uses.
    setMouseTracking(true);
    // showEvent and resizeEvent use the bar without a null test, so it must exist before the
    // dialog is shown or resized.
    m_pTitle = new DialogTitle(this);
    m_pTitle->move(1, 1);
    connect(m_pTitle, &DialogTitle::maxWdtSig, this, &DialogEx::OnMaxWindow);
    connect(m_pTitle, &DialogTitle::closeWdtSig, this, &DialogEx::OnCloseWindow);
    connect(this, &DialogEx::sigisMax, m_pTitle, &DialogTitle::isMaxSlot);
    keepPlacementKnown(this);
}

DialogEx::~DialogEx()
{
    // The bar is also a child of the dialog. Deleting it here takes it off the child list, so the
    // base destructor does not delete it a second time.
    delete m_pTitle;
}

void DialogEx::setMaxBtnVisible(bool visible)
{
    m_bCanMax = visible;
    m_pTitle->setMaxBtnVisible(visible);
}

void DialogEx::OnMaxWindow()
{
    // A double click on the bar asks for this even while the button is hidden, so the permission
    // has to be tested here.
    if (!m_bCanMax)
        return;
    if (m_bMax) {
        // The flag changes before the geometry does, because resizeEvent and paintEvent read it to
        // choose between the full area and the 1-px inset.
        m_bMax = false;
        setContentsMargins(1, 1, 1, 1);
        setGeometry(m_normalRect);
        m_pTitle->m_bMax = false;
        m_pTitle->setMaxBtnChecked(false);
        showNormal();
    } else {
        m_bMax = true;
        // Must be taken before showMaximized(), since restoring puts back exactly this rectangle.
        m_normalRect = geometry();
        setContentsMargins(0, 0, 0, 0);
        showMaximized();
        m_pTitle->m_bMax = true;
        // A click has already toggled the checkable button, a double click on the bar has not;
        // setting the state outright makes both end the same.
        m_pTitle->setMaxBtnChecked(true);
    }
    emit sigisMax(m_bMax);
}

void DialogEx::OnCloseWindow()
{
    // Rejecting comes first, so receivers of sigCloseWindow run after the rejection has been
    // handled.
    reject();
    emit sigCloseWindow();
}

void DialogEx::showEvent(QShowEvent *event)
{
    m_pTitle->setTitle(windowTitle());
    if (sizePolicy().horizontalPolicy() == QSizePolicy::Fixed || minimumSize() == maximumSize()) {
        // This also turns edge resizing off. It stays so until setMaxBtnVisible(true), and the
        // next show of a fixed-size dialog clears it again.
        m_bCanMax = false;
        m_pTitle->setMaxBtnVisible(false);
    }
    // Each opening is over the parent, wherever the parent (or this dialog, last time) was moved since.
    if (!event->spontaneous() && !m_bMax && isWindow())
        centreOverParent(this, parentWidget());
    // The first drawing comes with the display's answer to the show; its surface is made ready meanwhile.
    if (!event->spontaneous() && isWindow())
        prepareSurfaceAside(this);
    QDialog::showEvent(event);
}

// m_pTitle is null until the constructor has made the bar, so a title change that came earlier
// would be passed over; showEvent sets the title anyway.
void DialogEx::changeEvent(QEvent *event)
{
    // The bar follows the title at once: a dialog kept open for another document is retitled while shown.
    if (event->type() == QEvent::WindowTitleChange && m_pTitle)
        m_pTitle->setTitle(windowTitle());
    QDialog::changeEvent(event);
}

void DialogEx::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    if (m_bMax) {
        path.addRect(QRectF(0, 0, width(), height()));
    } else {
        // The white area leaves out the outline's pixels, because it is filled last: at 400 by 300
        // it covers 1 to 398 across and 1 to 298 down.
        path.addRect(QRectF(1, 1, width() - 2, height() - 2));
        // A hairline in the palette's frame colour outlines the window on the 1-px margin.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(COLOR_BORDER_GRAY);
        // A one-pixel outline reaches one pixel beyond the size given, so width() - 1 ends on the
        // last column.
        painter.drawRect(0, 0, width() - 1, height() - 1);
        painter.setRenderHint(QPainter::Antialiasing, true);
    }
    painter.fillPath(path, Qt::white);
}

void DialogEx::resizeEvent(QResizeEvent *event)
{
    if (m_bMax)
        m_pTitle->setGeometry(QRect(0, 0, width(), kTitleHeight));
    else
        m_pTitle->setGeometry(QRect(1, 1, width() - 2, kTitleHeight));
    QDialog::resizeEvent(event);
}

void DialogEx::updateEdgeRegion(const QPoint &globalPos)
{
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QPoint br = mapToGlobal(QPoint(width() - 1, height() - 1));
    const int x = globalPos.x();
    const int y = globalPos.y();
    // With the left edge at global x 100 the band is 98 to 104; with the right edge at 499 it is
    // 495 to 501.
    const bool left = tl.x() - kBandOut <= x && x <= tl.x() + kBandIn;
    const bool top = tl.y() - kBandOut <= y && y <= tl.y() + kBandIn;
    const bool right = br.x() - kBandIn <= x && x <= br.x() + kBandOut;
    const bool bottom = br.y() - kBandIn <= y && y <= br.y() + kBandOut;

    Qt::CursorShape shape = Qt::ArrowCursor;
    // Corners are tested before sides, since a cursor in a corner lies in two bands and would
    // otherwise be taken for a plain side.
    if (left && top) {
        m_nRegion = RegionTopLeft;
        shape = Qt::SizeFDiagCursor;
    } else if (right && bottom) {
        m_nRegion = RegionBottomRight;
        shape = Qt::SizeFDiagCursor;
    } else if (left && bottom) {
        m_nRegion = RegionBottomLeft;
        shape = Qt::SizeBDiagCursor;
    } else if (right && top) {
        m_nRegion = RegionTopRight;
        shape = Qt::SizeBDiagCursor;
    } else if (left) {
        m_nRegion = RegionLeft;
        shape = Qt::SizeHorCursor;
    } else if (right) {
        m_nRegion = RegionRight;
        shape = Qt::SizeHorCursor;
    } else if (top) {
        m_nRegion = RegionTop;
        shape = Qt::SizeVerCursor;
    } else if (bottom) {
        m_nRegion = RegionBottom;
        shape = Qt::SizeVerCursor;
    } else {
        m_nRegion = RegionNone;
    }
    // Overrides the result above, so a dialog that has a fixed size or may not maximise offers no
    // edge to drag.
    if (minimumSize() == maximumSize() || !m_bCanMax) {
        m_nRegion = RegionNone;
        shape = Qt::ArrowCursor;
    }
    setCursor(shape);
}

void DialogEx::resizeByRegion(const QPoint &globalPos)
{
    if (m_nRegion == RegionNone)
        return;
    const QPoint tl = mapToGlobal(QPoint(0, 0));
    const QPoint br = mapToGlobal(QPoint(width() - 1, height() - 1));
    int left = tl.x();
    int top = tl.y();
    int right = br.x();
    int bottom = br.y();
    switch (m_nRegion) {
    case RegionTop:
        // A dragged edge is set one pixel outside the cursor, here and in the other cases; the
        // edges not named keep their present place.
        top = globalPos.y() - 1;
        break;
    case RegionBottom:
        bottom = globalPos.y() + 1;
        break;
    case RegionLeft:
        left = globalPos.x() - 1;
        break;
    case RegionRight:
        right = globalPos.x() + 1;
        break;
    case RegionTopLeft:
        top = globalPos.y() - 1;
        left = globalPos.x() - 1;
        break;
    case RegionTopRight:
        top = globalPos.y() - 1;
        right = globalPos.x() + 1;
        break;
    case RegionBottomLeft:
        bottom = globalPos.y() + 1;
        left = globalPos.x() - 1;
        break;
    case RegionBottomRight:
        bottom = globalPos.y() + 1;
        right = globalPos.x() + 1;
        break;
    default:
        return;
    }
    // A dragged edge that would reach a size bound stays where it was, so the window never slides.
    const int newWidth = right - left + 1;
    // With edges at 100 and 499 and a minimum width of 300, dragging the left edge to 249 would
    // give 251, so it goes back to 100 and the width stays 400.
    if (!(newWidth > minimumWidth() && newWidth < maximumWidth()))
        left = tl.x();
    const int newHeight = bottom - top + 1;
    if (!(newHeight > minimumHeight() && newHeight < maximumHeight()))
        top = tl.y();
    // The right and bottom edges are not put back above; resize() itself keeps the size within the
    // minimum and maximum, and the top left corner stays put.
    resize(right + 1 - left, bottom + 1 - top);
    // move() expects parent coordinates unless the dialog is a window of its own.
    const QPoint topLeftInParent = isWindow() ? QPoint(left, top) : parentWidget()->mapFromGlobal(QPoint(left, top));
    move(topLeftInParent);
}

void DialogEx::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bLeftPressed = true;
    QDialog::mousePressEvent(event);
}

void DialogEx::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_bLeftPressed = false;
    QDialog::mouseReleaseEvent(event);
}

void DialogEx::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pTitle->m_bMax) {
        QDialog::mouseMoveEvent(event);
        return;
    }
    // The region is not classified again during a drag, so the edge stays chosen even when the
    // cursor gets ahead of it.
    if (!m_bLeftPressed)
        updateEdgeRegion(event->globalPos());
    else
        resizeByRegion(event->globalPos());
    QDialog::mouseMoveEvent(event);
}

void DialogEx::leaveEvent(QEvent *event)
{
    // Only the cursor shape is reset; m_nRegion keeps its value until the next hover classifies
    // it.
    setCursor(Qt::ArrowCursor);
    QDialog::leaveEvent(event);
}
