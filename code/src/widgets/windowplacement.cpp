#include "widgets/windowplacement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

const char kKeeperName[] = "vxPlacementKeeper";

// From a show to the first expose, the position the window was put at (by its own moves, not by the window
// system's reports, which arrive as spontaneous events); at the expose, the window is put there again when
// the window system thinks otherwise.
class CPlacementKeeper : public QObject
{
public:
    explicit CPlacementKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(kKeeperName));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && !event->spontaneous()) {
                m_armed = true;
                m_placedAt = m_window->geometry().topLeft();
                watchHandle();
            } else if (event->type() == QEvent::Move && !event->spontaneous() && m_armed) {
                m_placedAt = m_window->geometry().topLeft();
            } else if (event->type() == QEvent::Hide) {
                m_armed = false;
            }
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_armed) {
            m_armed = false;
            const bool misplaced = m_handle->position() != m_placedAt || m_window->geometry().topLeft() != m_placedAt;
            if (misplaced && m_handle->isVisible() &&
                !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
                // Asked again, the manager answers with where the window stands; the widget takes it now.
                m_handle->setPosition(m_placedAt);
                m_window->move(m_placedAt);
            }
        }
        return false;
    }

private:
    // The native window may have been made anew since the last show (new window flags).
    void watchHandle()
    {
        QWindow *handle = m_window->windowHandle();
        if (handle == m_handle)
            return;
        if (m_handle)
            m_handle->removeEventFilter(this);
        m_handle = handle;
        if (m_handle)
            m_handle->installEventFilter(this);
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QPoint m_placedAt;
    bool m_armed = false;
};

} // namespace

bool centreOverParent(QWidget *window, QWidget *parent)
{
    // A hidden parent window (a dialog that opens only once its device answered) hands over to its own.
    QWidget *anchor = parent ? parent->window() : nullptr;
    while (anchor && (anchor == window || !anchor->isVisible()))
        anchor = anchor->parentWidget() ? anchor->parentWidget()->window() : nullptr;
    if (!anchor) {
        anchor = QApplication::activeWindow();
        if (!anchor || anchor == window || !anchor->isVisible())
            return false;
    }
    const QRect over = anchor->frameGeometry();
    QRect frame = window->frameGeometry();
    frame.moveCenter(over.center());
    QScreen *screen = QGuiApplication::screenAt(over.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        // Kept on the screen (or over its parent, where the parent reaches beyond it) where it fits: its
        // title bar first.
        const QRect room = screen->availableGeometry().united(over);
        if (frame.width() <= room.width())
            frame.moveLeft(qBound(room.left(), frame.left(), room.right() - frame.width() + 1));
        frame.moveTop(qMax(room.top(), qMin(frame.top(), room.bottom() - frame.height() + 1)));
    }
    window->move(frame.topLeft());
    return true;
}

void keepPlacementKnown(QWidget *window)
{
    if (window && !window->findChild<QObject *>(QLatin1String(kKeeperName), Qt::FindDirectChildrenOnly))
        new CPlacementKeeper(window);
}
