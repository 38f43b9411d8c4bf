#pragma once

// One number strip of the time picker: the current value in the middle slot with up to two
// neighbours above and below. A wheel notch sets an offset of one slot, and the next paint turns it
// into one step; every paint reports the value it shows.

#include <QList>
#include <QPair>
#include <QWidget>

class ScrollBar : public QWidget
{
    Q_OBJECT
public:
    ScrollBar(QWidget *parent, int orientation);

    int value() const { return m_nValue; }
    void setValue(int value) { m_nValue = value; }
    int offset() const { return m_nOffset; }
    int maximum() const { return m_nMaximum; }
    void setMaximum(int maximum) { m_nMaximum = maximum; }
    int minimum() const { return m_nMinimum; }
    void setMinimum(int minimum) { m_nMinimum = minimum; }

    // The numbers a paint draws now, each with its shift from the middle slot (0 for the value).
    QList<QPair<int, int>> shownNumbers() const;

signals:
    void sigcurrentValueChange(int nValue);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int length() const;
    int slotLength() const { return length() / m_nVisibleCount; }

    int m_nValue = 0;
    int m_nOffset = 0;
    int m_nMaximum = 0;
    int m_nMinimum = 0;
    int m_nVisibleCount = 5;
    int m_nStep = 1;
    int m_nOrientation = Qt::Vertical;
};
