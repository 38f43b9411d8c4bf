#pragma once

// The view of the capacity device tables (import dialog and device panels): the channel table's view
// with sorting on.

#include "capacity/cap_tableView.h"

class CCapWgtTableView : public CCapTableView
{
    Q_OBJECT
public:
    explicit CCapWgtTableView(QWidget *parent = nullptr);
    ~CCapWgtTableView() override;
};
