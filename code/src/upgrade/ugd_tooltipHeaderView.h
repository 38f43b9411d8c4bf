#pragma once

// A header that shows the full title of the column under the mouse as a tool tip: the model's role 260
// of row 0, or its header data of that role while the table has no rows. The solution page's device
// table uses it, whose narrow columns elide their titles.

#include <QHeaderView>

class CTooltipHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit CTooltipHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

    // The role in which a model gives a column's full title.
    static constexpr int kTitleRole = 260;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
