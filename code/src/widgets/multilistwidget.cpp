/*
 * Wraps one list in a container without margins; the starting size of 220 by 73 gives way to the
 * size the multi-select box sets at each opening.
 */
#include "widgets/multilistwidget.h"

#include <QListWidget>
#include <QVBoxLayout>

CMultiListWidget::CMultiListWidget(QWidget *parent)
    : QWidget(parent)
    , listWidget(nullptr)
{
    setObjectName(QStringLiteral("CMultiListWidget"));
    resize(220, 73);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("CheckListWidget"));
    layout->addWidget(listWidget);
}
