#include "widgets/windowturns.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <algorithm>

namespace {

// A timer, not a zero-time shot, puts each step in a turn of its own: a zero-time shot runs among the
// posted events of the turn that asked for it.
constexpr int kTurnMs = 1;

class CSurfacePreparer : public QObject
{
public:
    CSurfacePreparer(QWidget *window, int bands)
        : QObject(window)
        , m_window(window)
        , m_bands(qMax(1, bands))
    {
        setObjectName(QStringLiteral("vxSurfacePreparer"));
        QTimer::singleShot(kTurnMs, this, &CSurfacePreparer::touchBand);
    }

private:
    void touchBand()
    {
        if (m_window->isVisible()) {
            deleteLater();
            return;
        }
        m_window->winId();
        QBackingStore *store = m_window->backingStore();
        const QSize size = m_window->size();
        if (!store || size.isEmpty()) {
            deleteLater();
            return;
        }
        if (store->size() != size)
            store->resize(size);
        const int rows = (size.height() + m_bands - 1) / m_bands;
        const QRect band(0, m_next * rows, size.width(), qMin(rows, size.height() - m_next * rows));
        store->beginPaint(band);
        if (QPaintDevice *device = store->paintDevice()) {
            QPainter painter(device);
            painter.fillRect(band, m_window->palette().window());
        }
        store->endPaint();
        if (++m_next * rows < size.height())
            QTimer::singleShot(kTurnMs, this, &CSurfacePreparer::touchBand);
        else
            deleteLater();
    }

    QWidget *m_window;
    int m_bands;
    int m_next = 0;
};

// Child of the window, so it goes with it whoever deletes the window first.
class CTurnDeleter : public QObject
{
public:
    CTurnDeleter(QWidget *window, const QList<QWidget *> &parts)
        : QObject(window)
        , m_window(window)
    {
        QList<QWidget *> order = parts;
        order.removeAll(nullptr);
        std::stable_partition(order.begin(), order.end(), [](QWidget *part) {
            const auto *stack = qobject_cast<QStackedWidget *>(part->parentWidget());
            return !stack || stack->currentWidget() != part;
        });
        for (QWidget *part : qAsConst(order))
            m_parts.append(part);
        QTimer::singleShot(kTurnMs, this, &CTurnDeleter::step);
    }

private:
    void step()
    {
        while (m_next < m_parts.size()) {
            if (QWidget *part = m_parts.at(m_next++).data()) {
                delete part;
                QTimer::singleShot(kTurnMs, this, &CTurnDeleter::step);
                return;
            }
        }
        // Takes this along; the window may be inside none of its own code at a posted deletion.
        m_window->deleteLater();
    }

    QWidget *m_window;
    QVector<QPointer<QWidget>> m_parts;
    int m_next = 0;
};

} // namespace

void prepareSurfaceInSlices(QWidget *window, int bands)
{
    new CSurfacePreparer(window, bands);
}

void deleteInTurns(QWidget *window, const QList<QWidget *> &parts)
{
    window->hide();
    for (QObject *child : window->findChildren<QObject *>())
        QObject::disconnect(child, nullptr, window, nullptr);
    // Calls queued to it before the connections went would still come.
    QCoreApplication::removePostedEvents(window, QEvent::MetaCall);
    new CTurnDeleter(window, parts);
}