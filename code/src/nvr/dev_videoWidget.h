#pragma once

// Live video of one device channel: asks the device SDK for the channel's stream, opens it and hands
// every decoded picture to the display library, which paints it into this widget's native window. On
// top of the picture it offers full screen (double click, context menu, Escape), up to eight labelled
// areas kept in the device's 0..10000 coordinates that can be dragged (the OSD page's text areas), and,
// driven by the motion-detection page through the public motion members, the drawing of motion
// rectangles and of the 22 x 18 motion grid. The image, OSD and motion pages and the live preview
// dialog build it; all of it runs on the GUI thread except the decode callback.

#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_liveStream.h"
#include "device/dev_motionAreas.h"
#include "device/dev_motionGrid.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>

class CVideoWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAreaCount = 8;
    static constexpr int kGridColumns = 22;
    static constexpr int kGridRows = 18;
    static constexpr int kGridCells = kGridColumns * kGridRows;
    // The motion areas the widget draws and edits: entries 0 to 3, their edges 0..10000.
    static constexpr int kMotionAreaCount = 4;
    // Device coordinates run from 0 to this in both directions.
    static constexpr int kDeviceSpan = 10000;
    // Event type the motion-detection page sends; only it changes how the mouse behaves.
    static constexpr ulong kMotionEventType = 4;

    enum MotionMode
    {
        MotionAreas = 0,
        MotionGrid = 1
    };

    explicit CVideoWidget(QWidget *parent = nullptr);
    ~CVideoWidget() override;

    // Plays the device's channel (its login handle and channel number). The record is kept even when
    // the call fails. A stream already playing is stopped first; when it cannot be stopped the call
    // fails and keeps that stream and its record, so a later stop tries again. Returns 0 when the
    // stream plays, 1 otherwise.
    int startRealPlay(CUIDeviceBean &device);
    // The same, with the stream opened off the window thread: returns at once and emits
    // sigRealPlayStarted once the stream plays (true) or could not be opened (false). A widget destroyed
    // meanwhile never emits, and the stream opened for it is stopped.
    void startRealPlayAsync(const CUIDeviceBean &device);
    // The same, with done(played) run on the window thread once the answer is known, queued after it so
    // that done may open a message box; a later start replaces a done still waiting.
    void startRealPlayAsync(const CUIDeviceBean &device, std::function<void(bool)> done);
    bool isOpening() const { return m_openJob.isRunning(); }
    // Stops the stream. Returns 0 when nothing plays any more, 1 without a login handle or when the SDK
    // refused (the play handle is kept then).
    int stopRealPlay();

    // Area index (0..7) gets the position in device coordinates, the label and the enabled flag; its box
    // takes the label's size and moves to the position scaled to the widget.
    void setAreaInfo(ulong index, QPoint pos, QString text, int enabled);
    void setAreaPos(ulong index, QPoint pos);
    void setAreaText(ulong index, QString text);
    void getAreaPos(ulong index, QPoint *pos);
    // No full screen, no context menu and no release handling from now on (there is no way back).
    void setPreviewOnly();

    // Registered for every stream: passes each picture the device decoded on to the display library.
    // Touches no widget state, so it runs on whichever thread the device side calls it.
    static void decodeVideoCallback(void *play, void *picture, void *user);

    // The handle of the stream playing, null when none plays.
    void *playHandle() const { return m_play.handle(); }
    WId nativeHandle() const { return m_hWnd; }
    const CUIDeviceBean &device() const { return m_device; }
    bool isNormal() const { return m_bNormal; }
    bool isPreviewOnly() const { return m_bPreviewOnly; }
    ulong eventType() const { return m_nEventType; }
    QRect areaRect(int index) const;
    QString areaText(int index) const;
    int areaEnabled(int index) const;
    QRect normalGeometry() const { return m_normalRect; }

    // Motion state, set by the motion-detection page.
    ulong m_motionMode = MotionAreas;
    int m_curAreaIndex = -1; // the motion area being drawn, 0..3, or -1
    bool m_drawEnabled = false;
    CDevMotionGrid *m_motionGrid = nullptr;
    CDevMotionAreas *m_motionAreas = nullptr;

signals:
    void sigAreaPosChanged(quint32 index, QPoint pos);
    void sigLiveFullScreen();
    void sigLiveRestoreScreen();
    void sigMotionInfoChanged();
    void sigRealPlayStarted(bool played);

public slots:
    void m_FullScreen_slot();
    void m_RestoreScreen_slot();
    void slotEventTypeChange(ulong type);
    void slotClearRect();
    void slotFullScreenTimeout();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Area
    {
        QRect rect{QPoint(0, 0), QPoint(-1, -1)};
        QString text;
        int enabled = 0;
        QPoint pos;
    };

    // Stops the stream of the device kept so far and keeps the new one; false when the old stream would
    // not stop, or the new device has no login handle.
    bool takeDevice(const CUIDeviceBean &device);
    // Hands an opened stream to the display library and the decode callback; false for no stream.
    bool attachStream(const CLivePlay &play);
    // Stops the current stream (if any) through the SDK; logs a refusal with the address given.
    bool stopStream(const QString &ip);
    // The widget's native window, made without native windows for any other widget.
    WId makeNativeWindow();
    // Moves the area's box to its device position scaled to the widget, keeping its size.
    void placeArea(Area &area);
    QSize labelExtent(const QString &text) const;

    float cellWidth() const { return float(width()) / kGridColumns; }
    float cellHeight() const { return float(height()) / kGridRows; }
    // The largest cell whose span holds the coordinate, or -1.
    static int lastCellHolding(float at, float cell, int count);
    // The first cell from `from` on whose span holds the coordinate, or -1.
    static int firstCellHolding(float at, float cell, int from, int count);
    // The cells from the one holding low to the one holding high, along one direction of the grid.
    static void selectCells(int low, int high, float cell, int count, int &first, int &last);
    quint16 gridCell(int row, int column) const;
    void setGridCell(int row, int column, quint16 value);
    QRect motionAreaRect(int index) const;
    void setMotionAreaRect(int index, quint32 left, quint32 top, quint32 right, quint32 bottom);
    void applyGridSelection();
    void toggleFullScreen();

    void paintAreas(QPainter &painter);
    void paintMotion(QPainter &painter);

    CUIDeviceBean m_device;
    WId m_hWnd = 0;
    CLivePlay m_play;
    CDevJob m_openJob;
    std::function<void(bool)> m_onStarted;
    bool m_bNormal = true;
    // Between the change of window flags and the showing of full screen.
    bool m_bFullScreenPending = false;
    QRect m_normalRect;
    // The size limits the page gave, lifted while full screen.
    QSize m_normalMinimum;
    QSize m_normalMaximum;
    bool m_bPreviewOnly = false;
    Area m_areas[kAreaCount];
    int m_nDragIndex = -1;
    QPoint m_lastMousePos;
    ulong m_nEventType = 0;

    // Motion drawing: something was drawn since the last press; the press, drag start and current
    // points; the pressed grid cell and the selected range of cells.
    bool m_bDirty = false;
    QPoint m_pressPoint;
    QPoint m_startPoint;
    QPoint m_curPoint;
    int m_nPressColumn = 0;
    int m_nPressRow = 0;
    int m_nFirstColumn = 0;
    int m_nLastColumn = 0;
    int m_nFirstRow = 0;
    int m_nLastRow = 0;
};
