/*
 * Plays a device's live stream in a native window that the display library draws into, and paints
 * draggable text labels and the motion areas or motion grid on top. A start first stops the old
 * stream, then opens the new one on the calling thread or in a job; attaching it starts the
 * display and sets the callback that feeds it decoded pictures. A mouse press picks a label or a
 * motion starting point, moves update it, and the release completes the edit and signals it. Label
 * positions are kept in device units and their boxes in pixels. Full screen turns the widget into
 * a window of its own for a while, which changes the native window handle.
 */
#include "nvr/dev_videoWidget.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_liveStream.h"
#include "nvr/nvr_playManager.h"

#include "ovdisplay.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

// The widget loops over the shared motion records with its own constants. A grid or area count
// that differed would index outside those records, so a mismatch stops the build.
static_assert(CVideoWidget::kGridColumns == CDevMotionGrid::kColumns &&
                  CVideoWidget::kGridRows == CDevMotionGrid::kRows &&
                  CVideoWidget::kMotionAreaCount <= CDevMotionAreas::kEntries,
              "motion grid and areas the widget edits");

namespace {

// The display library's log folder travels in a buffer of this size, always terminated.
constexpr size_t kLogDirRoom = 256;
// Entering full screen waits this long between the change of window flags and the showing.
constexpr int kFullScreenDelayMs = 100;
// Room around an area's label inside its box.
constexpr int kLabelPadding = 4;

// The fourth number is the opacity out of 255: these fills and grid lines let the picture show
// through, while colours without it are opaque.
const QColor kAreaFill(0, 0, 0, 110);
const QColor kAreaDragged(67, 141, 224);
const QColor kMotionArea(67, 141, 224);
const QColor kMotionAreaCurrent(255, 153, 51);
const QColor kGridOn(230, 60, 60, 90);
const QColor kGridLine(255, 255, 255, 60);

QPoint roundedPoint(const QPointF &p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

// A device coordinate (0..10000) in pixels of an extent, rounded half away from zero.
int toPixels(int device, int extent)
{
    // The product is formed in double, so it neither overflows nor loses its fraction before the
    // rounding: 2500 of 10000 across 640 pixels gives 160.
    return int(std::lround(double(device) * extent / CVideoWidget::kDeviceSpan));
}

// A pixel coordinate in device units of an extent, rounded half away from zero.
int toDevice(int pixels, int extent)
{
    // The reverse of toPixels: 160 of 640 pixels gives 2500. An extent of 0 answers 0 instead of
    // dividing by it.
    return extent > 0 ? int(std::lround(double(pixels) * CVideoWidget::kDeviceSpan / extent)) : 0;
}

// A pixel coordinate as the motion-area record keeps it: single precision, truncated, never below 0.
quint32 toMotionUnits(int pixels, int extent)
{
    // Pixel 100 of 352 is 2840.9 and is kept as 2840, where toDevice would give 2841. The clamp
    // comes before the cast because converting a negative float to an unsigned number is
    // undefined. The extent is not checked here; mouseMoveEvent does that before calling.
    return quint32(std::max(0.0f, float(pixels) * float(CVideoWidget::kDeviceSpan) / float(extent)));
}

} // namespace

CVideoWidget::CVideoWidget(QWidget *parent)
    : QWidget(parent, Qt::WindowFlags())
{
    // The native window is the display library's target; it is asked for once here and again only
    // when a change of window flags gives the widget a new one (full screen and back).
    m_hWnd = makeNativeWindow();
    m_normalRect = frameGeometry();
    // The window-manager bypass hint of other platforms is left out on Linux: it would take a full
    // screen window out of focus handling, and Escape could not bring it back.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    // The callback is taken out of the member before it is called, so it runs at most once and may
    // itself ask for another start with a new callback. The queued connection lets the code that
    // emitted the signal finish first.
    connect(
        this, &CVideoWidget::sigRealPlayStarted, this,
        [this](bool played) {
            if (m_onStarted)
                std::exchange(m_onStarted, nullptr)(played);
        },
        Qt::QueuedConnection);
    // Key events reach only the widget with the focus, and a click gives it here; keyReleaseEvent
    // needs that to see Escape.
    setFocusPolicy(Qt::ClickFocus);

    OVDisplay_Init();
    char logDir[kLogDirRoom] = {};
    const std::string folder = getAppDirPathStd() + "log/";
    // At most 255 bytes are copied into the zeroed buffer, so the last byte stays 0. A longer path
    // is cut off.
    std::memcpy(logDir, folder.data(), std::min(folder.size(), kLogDirRoom - 1));
    OVDisplay_SetLogMsg(logDir);
}

CVideoWidget::~CVideoWidget()
{
    // The stream has to stop before the display library is closed, because its decode callback
    // hands pictures to that library.
    stopRealPlay();
    OVDisplay_CleanUp();
}

// ---- stream ------------------------------------------------------------------------------------

int CVideoWidget::startRealPlay(CUIDeviceBean &device)
{
    // Answers 0 when the stream plays and 1 when it does not. The open runs on the calling thread,
    // which is held up until it ends; startRealPlayAsync takes the same steps with the open in a
    // job.
    if (!takeDevice(device))
        return 1;
    const CLivePlay play =
        CLiveStream::open(m_device.m_lpUserID, qint32(m_device.m_lChannelId), m_hWnd, m_device.m_strIP);
    return attachStream(play) ? 0 : 1;
}

void CVideoWidget::startRealPlayAsync(const CUIDeviceBean &device, std::function<void(bool)> done)
{
    // Stored before the start, since even a refused start reports through the signal that calls
    // it. A callback still waiting from an earlier start is replaced and not called.
    m_onStarted = std::move(done);
    startRealPlayAsync(device);
}

void CVideoWidget::startRealPlayAsync(const CUIDeviceBean &device)
{
    if (!takeDevice(device)) {
        // The failure is signalled on a later turn of the event loop, so a caller gets its answer
        // after this call has returned, just as with a real open.
        QMetaObject::invokeMethod(
            this, [this] { emit sigRealPlayStarted(false); }, Qt::QueuedConnection);
        return;
    }
    // The job works on copies of these values, because the widget's members may change or the
    // widget may be gone while it runs.
    void *const login = m_device.m_lpUserID;
    const qint32 channel = qint32(m_device.m_lChannelId);
    const quint64 window = m_hWnd;
    const QString address = m_device.m_strIP;
    m_openJob = CDevJobRunner::run(
        this, [login, channel, window, address] { return CLiveStream::open(login, channel, window, address); },
        [this](const CLivePlay &play) { emit sigRealPlayStarted(attachStream(play)); },
        [address](const CLivePlay &play) {
            // This handles an open whose result the widget no longer takes. Its stream would
            // otherwise run on with nobody holding its handle, so it is stopped in a job of its
            // own, again from copied values.
            if (play.isOpen())
                CDevJobRunner::runDetached([play, address] { CLiveStream::stop(play, address); });
        });
}

bool CVideoWidget::takeDevice(const CUIDeviceBean &device)
{
    // An earlier open still running is not waited for: its stream is stopped when it arrives.
    m_openJob.cancel();
    // The old stream has to be gone before a new handle takes its place: a handle replaced while its
    // stream still runs could never be stopped again.
    if (m_play.isOpen() && !stopStream(m_device.m_strIP))
        return false;
    // Replaced only after the old stream has stopped, as stopping needs the old device's address.
    // A device without a login is still remembered, but the answer is false and nothing is opened.
    m_device = device;
    return m_device.m_lpUserID != nullptr;
}

bool CVideoWidget::attachStream(const CLivePlay &play)
{
    if (!play.isOpen())
        return false;
    // The handle is stored and the display started before the decode callback is set, so that the
    // first picture finds a display that is ready for it.
    m_play = play;
    OVDisplay_StartPlay(m_play.handle(), reinterpret_cast<void *>(m_hWnd));
    CLiveStream::setDecodeCallback(m_play, &CVideoWidget::decodeVideoCallback, this);
    return true;
}

int CVideoWidget::stopRealPlay()
{
    // Without a login there is nothing to stop, and the answer is 1, the same as for a stop that
    // failed.
    if (!m_device.m_lpUserID)
        return 1;
    return stopStream(m_device.m_strIP) ? 0 : 1;
}

bool CVideoWidget::stopStream(const QString &ip)
{
    // After a failed stop the handle is kept, so that a later call can try again.
    if (m_play.isOpen() && !CLiveStream::stop(m_play, ip))
        return false;
    // The play manager's entry is found by the handle, so it has to go before m_play is emptied.
    CPlayManager::instance()->removePlayHandle(m_play.handle());
    m_play = CLivePlay();
    return true;
}

WId CVideoWidget::makeNativeWindow()
{
    // Left to itself, Qt gives a widget's siblings native windows too once it has one, and each of those
    // makes its ancestors and their siblings native in turn: the advanced dialog (three of these widgets)
    // ended with some thirty native windows, drew itself within show(), window by window, and drew each
    // page twice when it first showed. Only this widget needs one.
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    // winId() is what creates the native window, so the attribute has to hold only around that
    // call. It applies to the whole application, which is why its earlier value is saved and put
    // back.
    const bool siblingsStayAlien = QCoreApplication::testAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    const WId window = winId();
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings, siblingsStayAlien);
    return window;
}

// Runs for each decoded picture and passes its planes, line sizes and dimensions to the display
// under the play handle. The widget given as the last argument is not used, so no widget state is
// touched here. A picture that cannot be read is dropped.
void CVideoWidget::decodeVideoCallback(void *play, void *picture, void *)
{
    stLivePicture in;
    if (!CLiveStream::readPicture(picture, in))
        return;
    tagCodeDisplayDataS out;
    std::copy(std::begin(in.planes), std::end(in.planes), std::begin(out.pucData));
    std::copy(std::begin(in.lineSizes), std::end(in.lineSizes), std::begin(out.alLineSize));
    out.ulWidth = in.width;
    out.ulHeight = in.height;
    OVDisplay_InputMedia(play, &out);
}

// ---- areas -------------------------------------------------------------------------------------

void CVideoWidget::setAreaInfo(ulong index, QPoint pos, QString text, int enabled)
{
    // The index is unsigned, so a negative number converted by the caller arrives as a huge one
    // and this single test turns it away too.
    if (index >= ulong(kAreaCount))
        return;
    Area &area = m_areas[index];
    area.pos = pos;
    area.text = text;
    area.enabled = enabled;
    // A box as large as its label: without an extent no press could ever land in it.
    area.rect.setSize(labelExtent(text));
    placeArea(area);
    update();
}

void CVideoWidget::setAreaPos(ulong index, QPoint pos)
{
    if (index >= ulong(kAreaCount))
        return;
    m_areas[index].pos = pos;
    placeArea(m_areas[index]);
    update();
}

void CVideoWidget::setAreaText(ulong index, QString text)
{
    if (index >= ulong(kAreaCount))
        return;
    Area &area = m_areas[index];
    area.text = text;
    // setSize keeps the top left corner, so a longer text grows the box to the right and downwards
    // and the stored position stays valid.
    area.rect.setSize(labelExtent(text));
    update();
}

void CVideoWidget::getAreaPos(ulong index, QPoint *pos)
{
    // For an index out of range *pos is left as it was, so the caller has to give it a value
    // beforehand.
    if (index < ulong(kAreaCount) && pos)
        *pos = m_areas[index].pos;
}

QRect CVideoWidget::areaRect(int index) const
{
    return index >= 0 && index < kAreaCount ? m_areas[index].rect : QRect();
}

QString CVideoWidget::areaText(int index) const
{
    return index >= 0 && index < kAreaCount ? m_areas[index].text : QString();
}

int CVideoWidget::areaEnabled(int index) const
{
    return index >= 0 && index < kAreaCount ? m_areas[index].enabled : 0;
}

void CVideoWidget::setPreviewOnly()
{
    m_bPreviewOnly = true;
}

// The box is always worked out anew from the device position, so repeated resizing adds up no
// rounding errors. Position (5000, 2500) lies at (320, 120) in a widget of 640 by 480 and at (640,
// 240) in one of 1280 by 960.
void CVideoWidget::placeArea(Area &area)
{
    area.rect.moveTopLeft(QPoint(toPixels(area.pos.x(), width()), toPixels(area.pos.y(), height())));
}

QSize CVideoWidget::labelExtent(const QString &text) const
{
    // An empty box is neither painted nor hit by a press. Otherwise the padding counts on both
    // sides: a text 50 wide and 16 high gets a box of 58 by 24.
    if (text.isEmpty())
        return QSize(0, 0);
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text) + 2 * kLabelPadding, metrics.height() + 2 * kLabelPadding);
}

// ---- motion records ----------------------------------------------------------------------------

int CVideoWidget::lastCellHolding(float at, float cell, int count)
{
    // Both borders belong to a cell, so a point on a shared border lies in two of them. Searching
    // from the end takes the later one: with cells 10 wide, 20 gives cell 2, while
    // firstCellHolding gives cell 1.
    for (int k = count - 1; k >= 0; --k) {
        if (float(k) * cell <= at && at <= float(k + 1) * cell)
            return k;
    }
    return -1;
}

int CVideoWidget::firstCellHolding(float at, float cell, int from, int count)
{
    for (int k = from; k < count; ++k) {
        if (float(k) * cell <= at && at <= float(k + 1) * cell)
            return k;
    }
    return -1;
}

// Turns a pixel span into a span of cells. With cells 10 wide, 20 to 45 gives first 1, as 20 is
// also the end of cell 1, and last 4. The second search starts at the first cell found, so it
// cannot answer an earlier one.
void CVideoWidget::selectCells(int low, int high, float cell, int count, int &first, int &last)
{
    // A bound found in no cell keeps its previous value; without a first cell the last is not searched.
    const int from = firstCellHolding(float(low), cell, 0, count);
    if (from < 0)
        return;
    first = from;
    const int to = firstCellHolding(float(high), cell, from, count);
    if (to >= 0)
        last = to;
}

// The grid pointer is not checked here or in setGridCell; their callers test m_motionGrid first.
quint16 CVideoWidget::gridCell(int row, int column) const
{
    return m_motionGrid->cell(row, column);
}

void CVideoWidget::setGridCell(int row, int column, quint16 value)
{
    m_motionGrid->setCell(row, column, value);
}

QRect CVideoWidget::motionAreaRect(int index) const
{
    const CDevMotionAreas::Entry &e = m_motionAreas->entries[size_t(index)];
    const quint32 edges[4] = {quint32(e.left), quint32(e.top), quint32(e.right), quint32(e.bottom)};
    // Four zeros mark an area that is not in use. The null rectangle answered for it makes
    // paintMotion skip it.
    if (!edges[0] && !edges[1] && !edges[2] && !edges[3])
        return QRect();
    const QPoint a(toPixels(int(edges[0]), width()), toPixels(int(edges[1]), height()));
    const QPoint b(toPixels(int(edges[2]), width()), toPixels(int(edges[3]), height()));
    // During a drag the stored corners may be in any order, so the rectangle is put right for
    // painting.
    return QRect(a, b).normalized();
}

void CVideoWidget::setMotionAreaRect(int index, quint32 left, quint32 top, quint32 right, quint32 bottom)
{
    CDevMotionAreas::Entry &e = m_motionAreas->entries[size_t(index)];
    e.left = qint32(left);
    e.top = qint32(top);
    e.right = qint32(right);
    e.bottom = qint32(bottom);
}

void CVideoWidget::applyGridSelection()
{
    const float cw = cellWidth();
    const float ch = cellHeight();
    const int x0 = std::min(m_startPoint.x(), m_curPoint.x());
    const int x1 = std::max(m_startPoint.x(), m_curPoint.x());
    const int y0 = std::min(m_startPoint.y(), m_curPoint.y());
    const int y1 = std::max(m_startPoint.y(), m_curPoint.y());
    selectCells(x0, x1, cw, kGridColumns, m_nFirstColumn, m_nLastColumn);
    selectCells(y0, y1, ch, kGridRows, m_nFirstRow, m_nLastRow);
    // Equal points end the selection: paintMotion draws the dashed frame only while the two
    // differ.
    m_startPoint = QPoint();
    m_curPoint = QPoint();
    if (!m_motionGrid)
        return;
    // The pressed cell decides for the whole selection: if it was off, every selected cell goes
    // on, otherwise all go off. It is read before the loop, which may overwrite it.
    const quint16 value = gridCell(m_nPressRow, m_nPressColumn) == 0 ? 1 : 0;
    for (int row = m_nFirstRow; row <= m_nLastRow; ++row) {
        for (int column = m_nFirstColumn; column <= m_nLastColumn; ++column)
            setGridCell(row, column, value);
    }
    if (m_bDirty && m_drawEnabled)
        emit sigMotionInfoChanged();
}

void CVideoWidget::slotClearRect()
{
    if (!m_motionGrid)
        return;
    // Only the cells and the picture change; sigMotionInfoChanged is not emitted for a clearing.
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 0; column < kGridColumns; ++column)
            setGridCell(row, column, 0);
    }
    update();
}

void CVideoWidget::slotEventTypeChange(ulong type)
{
    // The type decides whether the mouse edits the motion record and whether paintMotion runs, so
    // the overlay has to be repainted at once.
    m_nEventType = type;
    update();
}

// ---- mouse and keys ----------------------------------------------------------------------------

void CVideoWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    const QPoint point = roundedPoint(event->localPos());
    m_lastMousePos = point;
    m_nDragIndex = -1;
    for (int i = 0; i < kAreaCount; ++i) {
        const Area &area = m_areas[i];
        // Where boxes overlap, the label with the lowest index is taken. This search comes before
        // the event type is tested, so labels can be dragged whatever the type is.
        if (area.enabled && !area.text.isEmpty() && area.rect.contains(point)) {
            m_nDragIndex = i;
            break;
        }
    }
    if (m_nEventType != kMotionEventType)
        return;
    // The next move sets it again. The release uses it to tell a drag from a click before it
    // signals a change.
    m_bDirty = false;
    if (m_motionMode == MotionAreas) {
        m_pressPoint = point;
    } else if (m_motionMode == MotionGrid && m_drawEnabled) {
        m_pressPoint = point;
        m_startPoint = point;
        m_curPoint = point;
        // On a border between two cells the right one counts as pressed, and for rows the lower
        // one. A press outside the grid leaves the earlier column or row in place.
        const int column = lastCellHolding(float(point.x()), cellWidth(), kGridColumns);
        if (column >= 0)
            m_nPressColumn = column;
        const int row = lastCellHolding(float(point.y()), cellHeight(), kGridRows);
        if (row >= 0)
            m_nPressRow = row;
    }
}

void CVideoWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = roundedPoint(event->localPos());
    if (m_nEventType == kMotionEventType) {
        m_bDirty = true;
        if (m_motionMode == MotionAreas) {
            m_startPoint = m_pressPoint;
            QPoint current = point;
            // Moves keep arriving while the button is held outside the widget, so the point is
            // brought back inside: in a widget 640 wide, -30 becomes 2 and 700 becomes 639.
            if (current.x() < 2)
                current.setX(2);
            else if (current.x() > width())
                current.setX(width() - 1);
            if (current.y() < 2)
                current.setY(2);
            else if (current.y() > height())
                current.setY(height() - 1);
            m_curPoint = current;
            if (m_motionAreas && m_curAreaIndex >= 0 && m_curAreaIndex < kMotionAreaCount && width() > 0 &&
                height() > 0) {
                // The record is written on every move so that the repaint shows the area growing.
                // Its corners may be reversed until the release: dragging from (320, 240) to (160,
                // 120) in 640 by 480 stores 5000, 5000, 2500, 2500.
                setMotionAreaRect(m_curAreaIndex, toMotionUnits(m_startPoint.x(), width()),
                                  toMotionUnits(m_startPoint.y(), height()), toMotionUnits(m_curPoint.x(), width()),
                                  toMotionUnits(m_curPoint.y(), height()));
            }
            update();
        } else if (m_motionMode == MotionGrid && m_drawEnabled) {
            m_startPoint = m_pressPoint;
            // Only the dashed frame follows the mouse here; the cells change on release. The upper
            // bound includes the full width and height, so a drag past the edge still reaches the
            // last column and row.
            m_curPoint = QPoint(qBound(1, point.x(), width()), qBound(1, point.y(), height()));
            update();
        }
    }

    // The comparison is exact: a label moves only while the left button alone is held.
    if (event->buttons() != Qt::LeftButton || m_nDragIndex < 0)
        return;
    setCursor(Qt::ClosedHandCursor);
    Area &area = m_areas[m_nDragIndex];
    const int w = m_normalRect.width();
    const int h = m_normalRect.height();
    // The box moves by the distance since the last event, so the label keeps its place under the
    // mouse instead of jumping to it.
    QPoint topLeft = area.rect.topLeft() + (point - m_lastMousePos);
    // Bounding the top left corner keeps the stored position within 0 to 10000. The rest of the
    // box may reach past the right or bottom edge.
    topLeft.setX(qBound(0, topLeft.x(), w));
    topLeft.setY(qBound(0, topLeft.y(), h));
    area.rect.moveTopLeft(topLeft);
    area.pos = QPoint(toDevice(topLeft.x(), w), toDevice(topLeft.y(), h));
    m_lastMousePos = point;
    update();
}

void CVideoWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_bPreviewOnly || event->button() == Qt::RightButton)
        return;
    if (m_nEventType == kMotionEventType) {
        if (m_motionMode == MotionAreas) {
            if (m_motionAreas && m_curAreaIndex >= 0 && m_curAreaIndex < kMotionAreaCount) {
                const CDevMotionAreas::Entry &e = m_motionAreas->entries[size_t(m_curAreaIndex)];
                const quint32 edges[4] = {quint32(e.left), quint32(e.top), quint32(e.right), quint32(e.bottom)};
                // Left and top get the smaller values whichever way the drag went: 5000, 5000,
                // 2500, 2500 becomes 2500, 2500, 5000, 5000.
                setMotionAreaRect(m_curAreaIndex, std::min(edges[0], edges[2]), std::min(edges[1], edges[3]),
                                  std::max(edges[0], edges[2]), std::max(edges[1], edges[3]));
            }
            if (m_bDirty && m_curAreaIndex != -1)
                emit sigMotionInfoChanged();
        } else if (m_motionMode == MotionGrid && m_drawEnabled) {
            applyGridSelection();
        }
    }
    setCursor(Qt::ArrowCursor);
    if (m_nDragIndex >= 0) {
        // The drag is ended before the signal goes out, so a slot that calls back into the widget
        // finds no label being dragged. The signal also follows a press that did not move the
        // label.
        const int index = m_nDragIndex;
        m_nDragIndex = -1;
        emit sigAreaPosChanged(quint32(index), m_areas[index].pos);
    }
    update();
}

void CVideoWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_bPreviewOnly)
        return;
    if (event->button() == Qt::LeftButton)
        toggleFullScreen();
    if (m_nEventType == kMotionEventType && m_motionMode == MotionGrid && m_drawEnabled && m_motionGrid) {
        setGridCell(m_nPressRow, m_nPressColumn, gridCell(m_nPressRow, m_nPressColumn) == 0 ? 1 : 0);
        update();
    }
}

void CVideoWidget::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !m_bNormal) {
        m_RestoreScreen_slot();
        return;
    }
    // Other keys, and Escape outside full screen, go to the base class, which lets them pass on to
    // the parent.
    QWidget::keyReleaseEvent(event);
}

void CVideoWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_bPreviewOnly)
        return;
    QMenu menu(this);
    auto *fullScreen = new QAction(tr("Full Screen"), &menu);
    auto *exitFullScreen = new QAction(tr("Exit Full Screen"), &menu);
    connect(fullScreen, &QAction::triggered, this, &CVideoWidget::m_FullScreen_slot);
    connect(exitFullScreen, &QAction::triggered, this, &CVideoWidget::m_RestoreScreen_slot);
    // Only the action that fits the present state is shown. Both belong to the menu and are
    // deleted with it when this method ends.
    menu.addAction(m_bNormal ? fullScreen : exitFullScreen);
    menu.exec(mapToGlobal(event->pos()));
}

// ---- full screen and geometry ------------------------------------------------------------------

void CVideoWidget::toggleFullScreen()
{
    if (m_bNormal)
        m_FullScreen_slot();
    else
        m_RestoreScreen_slot();
}

void CVideoWidget::m_FullScreen_slot()
{
    // A second ask on the way would take the lifted limits for the page's.
    if (m_bFullScreenPending)
        return;
    m_bFullScreenPending = true;
    // A page's limits (a fixed size, a greatest height) would keep the full screen to a strip.
    m_normalMinimum = minimumSize();
    m_normalMaximum = maximumSize();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Changing the flags makes the widget a top-level window and hides it; slotFullScreenTimeout
    // shows it again.
    setWindowFlags(Qt::Window);
    QTimer::singleShot(kFullScreenDelayMs, this, &CVideoWidget::slotFullScreenTimeout);
}

void CVideoWidget::slotFullScreenTimeout()
{
    LOG_ERROR(QStringLiteral("VideoWidget::slotFullScreenTimeout"));
    showFullScreen();
    // The parent's screen is used, so the full screen opens on the monitor where the page is.
    const QWidget *owner = parentWidget() ? parentWidget() : this;
    if (const QScreen *screen = owner->screen())
        setGeometry(screen->geometry());
    // m_bNormal changes before the pending mark is lifted. At no point do the two together look
    // like the normal state, in which resizeEvent would store the full-screen size as
    // m_normalRect.
    m_bNormal = false;
    m_bFullScreenPending = false;
    m_hWnd = makeNativeWindow();
    emit sigLiveFullScreen();
}

void CVideoWidget::m_RestoreScreen_slot()
{
    emit sigLiveRestoreScreen();
    setWindowFlags(Qt::SubWindow);
    showNormal();
    setMinimumSize(m_normalMinimum);
    setMaximumSize(m_normalMaximum);
    setGeometry(m_normalRect);
    // Set only after the geometry is back. The resize events caused by showNormal() and the limits
    // would otherwise overwrite m_normalRect before it is used.
    m_bNormal = true;
    m_hWnd = makeNativeWindow();
}

void CVideoWidget::resizeEvent(QResizeEvent *event)
{
    for (Area &area : m_areas)
        placeArea(area);
    // Only the size in the page counts as the normal geometry, never a full-screen one on its way.
    if (m_bNormal && !m_bFullScreenPending)
        m_normalRect = frameGeometry();
    QWidget::resizeEvent(event);
}

// ---- painting ----------------------------------------------------------------------------------

void CVideoWidget::paintEvent(QPaintEvent *)
{
    // The picture is already painted by the display library; the overlays go on top of it.
    QPainter painter(this);
    // The motion overlay is painted first, so the labels stay readable above it.
    if (m_nEventType == kMotionEventType)
        paintMotion(painter);
    paintAreas(painter);
}

void CVideoWidget::paintAreas(QPainter &painter)
{
    for (int i = 0; i < kAreaCount; ++i) {
        const Area &area = m_areas[i];
        if (!area.enabled || area.text.isEmpty() || area.rect.isEmpty())
            continue;
        painter.fillRect(area.rect, kAreaFill);
        painter.setPen(i == m_nDragIndex ? kAreaDragged : QColor(Qt::white));
        // A one-pixel outline is drawn one pixel beyond the rectangle's right and bottom edges, so
        // it is shrunk by one to stay on the filled box.
        painter.drawRect(area.rect.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::white);
        painter.drawText(area.rect, Qt::AlignCenter, area.text);
    }
}

void CVideoWidget::paintMotion(QPainter &painter)
{
    if (m_motionMode == MotionAreas && m_motionAreas) {
        for (int i = 0; i < kMotionAreaCount; ++i) {
            const QRect rect = motionAreaRect(i);
            if (rect.isNull())
                continue;
            const QColor color = i == m_curAreaIndex ? kMotionAreaCurrent : kMotionArea;
            QColor fill = color;
            fill.setAlpha(50);
            painter.fillRect(rect, fill);
            painter.setPen(QPen(color, 2));
            painter.drawRect(rect);
            // Areas are numbered from 1 for the user, while the record counts from 0.
            painter.drawText(rect.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(i + 1));
        }
    } else if (m_motionMode == MotionGrid && m_motionGrid) {
        const float cw = cellWidth();
        const float ch = cellHeight();
        for (int row = 0; row < kGridRows; ++row) {
            for (int column = 0; column < kGridColumns; ++column) {
                if (gridCell(row, column))
                    painter.fillRect(QRectF(column * cw, row * ch, cw, ch), kGridOn);
            }
        }
        if (m_drawEnabled) {
            painter.setPen(kGridLine);
            // Starting at 1 draws only the lines between cells, not the outer edge.
            for (int column = 1; column < kGridColumns; ++column)
                painter.drawLine(QPointF(column * cw, 0), QPointF(column * cw, height()));
            for (int row = 1; row < kGridRows; ++row)
                painter.drawLine(QPointF(0, row * ch), QPointF(width(), row * ch));
            if (m_startPoint != m_curPoint) {
                painter.setPen(QPen(kMotionAreaCurrent, 1, Qt::DashLine));
                painter.drawRect(QRect(m_startPoint, m_curPoint).normalized());
            }
        }
    }
}
