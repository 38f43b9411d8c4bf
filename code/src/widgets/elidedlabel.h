#pragma once

// A one-line label for texts that may not fit: it shows as much of its text as its width allows, cut
// with an ellipsis, and lets a layout give it less than the whole text; resting the pointer on a cut
// text shows it whole. text() stays the whole text.

#include <QLabel>

class CElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget *parent = nullptr);

    // Whether the text is cut at the label's present width.
    bool isCut() const;
    // The text as it is drawn.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
