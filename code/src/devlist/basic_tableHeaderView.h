#pragma once

// The horizontal header of the device table. Its last section carries the column chooser's button;
// a press on it emits sigFilterBtnClicked, on which the page opens its column chooser.

#include <QHeaderView>

class CBasicTableHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit CBasicTableHeaderView(Qt::Orientation orientation, QWidget *parent = nullptr);

signals:
    void sigFilterBtnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
