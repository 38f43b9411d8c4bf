/*
 * Turns wheel movement into value steps by way of painting: wheelEvent stores a pixel offset and
 * asks for a repaint, and paintEvent converts the offset into a step, draws the numbers and emits
 * the value. The value therefore changes by wheel only while the strip is being painted.
 */
#include "widgets/scrollbar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>

namespace {
const int kWheelNotch = 120;
}

ScrollBar::ScrollBar(QWidget *parent, int orientation)
    : QWidget(parent)
    , m_nOrientation(orientation)
{
    if (parent) {
        setFixedSize(parent->size());
    }
    // Replaces the width just taken from the parent, so only its height remains.
    setFixedWidth(140);
}

int ScrollBar::length() const
{
    return m_nOrientation == Qt::Horizontal ? width() : height();
}

void ScrollBar::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Whole notches count: 120 gives one slot towards smaller values, -240 two slots towards
    // larger ones, and 60 gives 0. The offset is replaced, not added to.
    m_nOffset = (delta / kWheelNotch) * slotLength();
    update();
}

// With value 5, range 0 to 23 and slots of 40 pixels it returns 5 at 0, 4 at -40, 6 at 40, 3 at
// -80 and 7 at 80. Neighbours outside the range are left out.
QList<QPair<int, int>> ScrollBar::shownNumbers() const
{
    QList<QPair<int, int>> numbers;
    const int slot = slotLength();
    numbers.append(qMakePair(m_nValue, m_nOffset));
    for (int i = 1; i <= m_nVisibleCount / 2; ++i) {
        if (m_nValue - i * m_nStep >= m_nMinimum) {
            numbers.append(qMakePair(m_nValue - i * m_nStep, m_nOffset - i * slot));
        }
        if (m_nValue + i * m_nStep <= m_nMaximum) {
            numbers.append(qMakePair(m_nValue + i * m_nStep, m_nOffset + i * slot));
        }
    }
    return numbers;
}

void ScrollBar::paintEvent(QPaintEvent *)
{
    // An empty range draws nothing and emits nothing.
    if (m_nMaximum == m_nMinimum) {
        return;
    }
    const int len = length();
    const int slot = slotLength();
    // At most one step per paint; a larger offset carries over to the next paint.
    if (m_nOffset >= slot && m_nValue > m_nMinimum) {
        m_nValue -= m_nStep;
        m_nOffset -= slot;
    } else if (m_nOffset <= -slot && m_nValue < m_nMaximum) {
        m_nValue += m_nStep;
        m_nOffset += slot;
    }
    // At either end the leftover offset is dropped, so the strip rests centred.
    if (m_nValue == m_nMinimum || m_nValue == m_nMaximum) {
        m_nOffset = 0;
    }

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QPen line(Qt::black, 0.5);
    line.setCapStyle(Qt::RoundCap);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    const int across = m_nOrientation == Qt::Horizontal ? height() : width();
    // The lines frame the middle slot: a length of 200 puts them at 80 and 120.
    for (int edge : {2 * (len / 5), 3 * (len / 5)}) {
        if (m_nOrientation == Qt::Horizontal) {
            painter.drawLine(QPointF(edge, 0), QPointF(edge, across));
        } else {
            painter.drawLine(QPointF(0, edge), QPointF(across, edge));
        }
    }

    QFont font(QStringLiteral("YaHei"));
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const int lineHeight = QFontMetrics(font).height();
    for (const auto &number : shownNumbers()) {
        // Centres the text on its slot: length 200, shift 40 and line height 16 start at 132.
        const int start = len / 2 + number.second - lineHeight / 2;
        const QRect box = m_nOrientation == Qt::Horizontal ? QRect(start, 0, lineHeight, across)
                                                           : QRect(0, start, across, lineHeight);
        painter.drawText(box, Qt::AlignCenter, QString::number(number.first));
    }
    emit sigcurrentValueChange(m_nValue);
}
