// The stand-in display library. A play is tied to the widget behind the native window handle it was
// given (QWidget::find), so it works on every Qt platform, offscreen included, and keeps working when
// the widget's native window is recreated (full screen and back). Pictures are converted to RGB on
// the thread that hands them in; the newest one per play then travels to the GUI thread, where a small
// event filter on the widget paints it before the widget's own painting, so the widget's overlays
// stay on top. A play whose GUI thread falls behind drops pictures instead of queueing them.

#include "ovdisplay.h"
#include "ovdisplaysim.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

static_assert(sizeof(tagCodeDisplayDataS) == 56, "display record layout");
static_assert(offsetof(tagCodeDisplayDataS, ulWidth) == 48, "display record layout");
static_assert(offsetof(tagCodeDisplayDataS, ulHeight) == 52, "display record layout");

namespace {

constexpr uint32_t kMaxSide = 8192;
constexpr size_t kLogDirRoom = 4096;

// Paints the newest picture of its widget, scaled to the whole widget, before the widget paints
// itself. A child of the widget, so it goes with it.
class FrameSurface : public QObject
{
public:
    explicit FrameSurface(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

    void showFrame(const QImage &image)
    {
        m_image = image;
        m_widget->update();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint && !m_image.isNull()) {
            QPainter painter(m_widget);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(m_widget->rect(), m_image);
        }
        return false;
    }

private:
    QWidget *m_widget;
    QImage m_image;
};

struct PlaySlot
{
    QImage pending;      // newest picture not yet handed to the GUI thread
    bool posted = false; // a delivery is on its way to the GUI thread
    int64_t shown = 0;   // pictures handed to the window
    bool hasInput = false;
    tagCodeDisplayDataS lastInput{};
};

struct Display
{
    std::mutex mutex; // guards everything up to the GUI-thread part
    int users = 0;
    std::string logDir;
    QObject *dispatcher = nullptr; // lives on the GUI thread; deliveries are queued to it
    std::unordered_map<void *, PlaySlot> plays;

    // GUI thread only.
    QHash<QWidget *, QPointer<FrameSurface>> surfaces;
    QHash<void *, QPointer<FrameSurface>> playSurfaces;
};

Display &display()
{
    // Never destroyed: a decode thread may still hand in a picture while the process exits.
    static auto *d = new Display;
    return *d;
}

void writeLog(const QString &line)
{
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(display().mutex);
        dir = display().logDir;
    }
    if (dir.empty())
        return;
    QFile file(QString::fromLocal8Bit(dir.c_str()) + QStringLiteral("ovdisplay.log"));
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        file.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz ")).toUtf8());
        file.write(line.toUtf8());
        file.write("\n");
    }
}

QString handleText(const void *p)
{
    return QStringLiteral("0x") + QString::number(quintptr(p), 16);
}

bool validPicture(const tagCodeDisplayDataS *data)
{
    if (!data || !data->pucData[0] || !data->pucData[1] || !data->pucData[2])
        return false;
    const uint32_t w = data->ulWidth;
    const uint32_t h = data->ulHeight;
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
        return false;
    const int32_t chromaWidth = int32_t((w + 1) / 2);
    return data->alLineSize[0] >= int32_t(w) && data->alLineSize[1] >= chromaWidth &&
           data->alLineSize[2] >= chromaWidth;
}

uint8_t clampByte(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// YUV 4:2:0 in studio range (BT.601) to 32-bit RGB.
QImage toImage(const tagCodeDisplayDataS &data)
{
    const int w = int(data.ulWidth);
    const int h = int(data.ulHeight);
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < h; ++y) {
        const uint8_t *luma = data.pucData[0] + size_t(y) * size_t(data.alLineSize[0]);
        const uint8_t *u = data.pucData[1] + size_t(y / 2) * size_t(data.alLineSize[1]);
        const uint8_t *v = data.pucData[2] + size_t(y / 2) * size_t(data.alLineSize[2]);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int c = 298 * (int(luma[x]) - 16);
            const int d = int(u[x / 2]) - 128;
            const int e = int(v[x / 2]) - 128;
            out[x] = qRgb(clampByte((c + 409 * e + 128) >> 8), clampByte((c - 100 * d - 208 * e + 128) >> 8),
                          clampByte((c + 516 * d + 128) >> 8));
        }
    }
    return image;
}

// On the GUI thread: hands the newest picture of the play to its window.
void deliver(void *play)
{
    Display &d = display();
    QImage image;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        const auto it = d.plays.find(play);
        if (it == d.plays.end())
            return;
        image = std::move(it->second.pending);
        it->second.pending = QImage();
        it->second.posted = false;
    }
    const QPointer<FrameSurface> surface = d.playSurfaces.value(play);
    if (!surface || image.isNull())
        return;
    surface->showFrame(image);
    std::lock_guard<std::mutex> lock(d.mutex);
    const auto it = d.plays.find(play);
    if (it != d.plays.end())
        ++it->second.shown;
}

} // namespace

int32_t OVDisplay_Init(void)
{
    Display &d = display();
    int users = 0;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        users = ++d.users;
        if (!d.dispatcher) {
            d.dispatcher = new QObject;
            if (QCoreApplication::instance())
                d.dispatcher->moveToThread(QCoreApplication::instance()->thread());
        }
    }
    writeLog(QStringLiteral("init, %1 user(s)").arg(users));
    return 1;
}

int32_t OVDisplay_SetLogMsg(const char *logDir)
{
    if (!logDir)
        return 0;
    std::lock_guard<std::mutex> lock(display().mutex);
    display().logDir.assign(logDir, strnlen(logDir, kLogDirRoom));
    return 1;
}

int32_t OVDisplay_StartPlay(void *play, void *window)
{
    if (!play)
        return 0;
    Display &d = display();
    QWidget *widget = QWidget::find(WId(quintptr(window)));
    if (!widget) {
        writeLog(QStringLiteral("play %1: window %2 is not a window of this process")
                     .arg(handleText(play), handleText(window)));
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (!d.dispatcher)
            return 0;
        d.plays[play] = PlaySlot();
    }
    QPointer<FrameSurface> &surface = d.surfaces[widget];
    if (!surface)
        surface = new FrameSurface(widget);
    d.playSurfaces.insert(play, surface);
    // Plays of widgets that are gone are forgotten here, so the lists do not grow with every stream.
    for (auto it = d.playSurfaces.begin(); it != d.playSurfaces.end();) {
        if (it.value()) {
            ++it;
            continue;
        }
        std::lock_guard<std::mutex> lock(d.mutex);
        d.plays.erase(it.key());
        it = d.playSurfaces.erase(it);
    }
    for (auto it = d.surfaces.begin(); it != d.surfaces.end();)
        it = it.value() ? std::next(it) : d.surfaces.erase(it);
    writeLog(QStringLiteral("play %1 shown in window %2").arg(handleText(play), handleText(window)));
    return 1;
}

int32_t OVDisplay_InputMedia(void *play, const tagCodeDisplayDataS *data)
{
    if (!play || !validPicture(data))
        return 0;
    Display &d = display();
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        const auto it = d.plays.find(play);
        if (it == d.plays.end() || !d.dispatcher)
            return 0;
        it->second.lastInput = *data;
        it->second.hasInput = true;
    }
    QImage image = toImage(*data);
    if (image.isNull())
        return 0;
    std::lock_guard<std::mutex> lock(d.mutex);
    const auto it = d.plays.find(play);
    if (it == d.plays.end() || !d.dispatcher)
        return 0;
    it->second.pending = std::move(image);
    if (!it->second.posted) {
        it->second.posted = true;
        QMetaObject::invokeMethod(
            d.dispatcher, [play] { deliver(play); }, Qt::QueuedConnection);
    }
    return 1;
}

int32_t OVDisplay_CleanUp(void)
{
    Display &d = display();
    int users = 0;
    {
        std::lock_guard<std::mutex> lock(d.mutex);
        if (d.users == 0)
            return 0;
        users = --d.users;
        if (users == 0) {
            // Deliveries still queued go with the dispatcher.
            delete d.dispatcher;
            d.dispatcher = nullptr;
            d.plays.clear();
        }
    }
    if (users == 0) {
        for (const QPointer<FrameSurface> &surface : qAsConst(d.surfaces))
            delete surface.data();
        d.surfaces.clear();
        d.playSurfaces.clear();
    }
    writeLog(QStringLiteral("clean-up, %1 user(s) left").arg(users));
    return 1;
}

int32_t OVDisplay_Sim_UserCount(void)
{
    std::lock_guard<std::mutex> lock(display().mutex);
    return display().users;
}

int64_t OVDisplay_Sim_ShownFrames(void *play)
{
    std::lock_guard<std::mutex> lock(display().mutex);
    const auto it = display().plays.find(play);
    return it == display().plays.end() ? 0 : it->second.shown;
}

int32_t OVDisplay_Sim_LastInput(void *play, tagCodeDisplayDataS *out)
{
    if (!out)
        return 0;
    std::lock_guard<std::mutex> lock(display().mutex);
    const auto it = display().plays.find(play);
    if (it == display().plays.end() || !it->second.hasInput)
        return 0;
    *out = it->second.lastInput;
    return 1;
}
