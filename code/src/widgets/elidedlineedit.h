#pragma once

// A line edit for names that may be longer than its width, such as the editable project selector's: while
// the user is not editing it (no focus), a text that does not fit shows its start, cut with an ellipsis at
// the end, rather than the end that a line edit scrolls to; with the focus it edits as any line edit.
// text() stays the whole text; the owner gives the whole name as tool tip.

#include <QLineEdit>

class CElidedLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CElidedLineEdit(QWidget *parent = nullptr);

    // The text as it is drawn.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect() const;
};
