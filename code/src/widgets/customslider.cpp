/*
 * Lets QSlider handle the press first, then overwrites the resulting value with the one under the
 * pointer.
 */
#include "widgets/customslider.h"

#include <QMouseEvent>

#include <cmath>

CCustomSlider::CCustomSlider(QWidget *parent)
    : QSlider(parent)
{}

CCustomSlider::CCustomSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{}

int CCustomSlider::valueAtPosition(double x, int width, int minimum, int maximum)
{
    if (width <= 0) {
        return minimum;
    }
    // With width 200 and range 0 to 100, x = 50.6 becomes pixel 51, then 25.5, and ceil gives 26.
    const double pixel = std::floor(x + 0.5);
    const double value = std::ceil(minimum + pixel / width * (double(maximum) - double(minimum)));
    return int(value);
}

void CCustomSlider::mousePressEvent(QMouseEvent *event)
{
    QSlider::mousePressEvent(event);
    // The horizontal position is used whatever the orientation.
    setValue(valueAtPosition(event->localPos().x(), width(), minimum(), maximum()));
}
