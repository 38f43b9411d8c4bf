#pragma once

// The pop-up of the multi-select box: one list of check rows ("CheckListWidget").

#include <QWidget>

class QListWidget;

class CMultiListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMultiListWidget(QWidget *parent = nullptr);

    QListWidget *listWidget;
};
