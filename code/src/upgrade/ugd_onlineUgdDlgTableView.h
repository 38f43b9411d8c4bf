#pragma once

// The list of the online upgrade dialog: no sorting, and a press on the expand box of a recorder's
// address cell (5 to 15 px into the column) asks the dialog to expand or collapse the row instead of
// selecting it.

#include "upgrade/ugd_ugdTableView.h"

class COnlineUgdDlgTableView : public CUgdTableView
{
    Q_OBJECT
public:
    explicit COnlineUgdDlgTableView(QWidget *parent = nullptr);

    // The box's horizontal span inside the address column.
    static constexpr int kBoxLeft = 5;
    static constexpr int kBoxRight = 15;

signals:
    void expand_row(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // True when the event was on the expand box and is consumed.
    bool handleExpandBox(QMouseEvent *event, bool press);
};
