#pragma once

// A slider that jumps straight to the clicked position instead of stepping towards it. Used alone by
// the image and encoding pages and inside CSlider.

#include <QSlider>

class CCustomSlider : public QSlider
{
    Q_OBJECT
public:
    explicit CCustomSlider(QWidget *parent = nullptr);
    CCustomSlider(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The value a press at x selects: ceil(minimum + x / width * (maximum - minimum)), x rounded to
    // the nearest pixel first.
    static int valueAtPosition(double x, int width, int minimum, int maximum);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
