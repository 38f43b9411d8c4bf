#include "widgets/custombasecombobox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QStyledItemDelegate>

CustomBaseComboBox::CustomBaseComboBox(QWidget *parent)
    : QComboBox(parent)
{
    QWidget *popup = view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    // The combo takes the delegate over (QComboBox deletes the old one when replaced, not this one);
    // parented to the combo so it dies with it.
    setItemDelegate(new QStyledItemDelegate(this));
    // Our flat look, used while the application style sheet has no rules for combo boxes.
    if (!qApp->styleSheet().contains(QLatin1String("QComboBox")))
        setStyleSheet(QStringLiteral(
            "QComboBox{background-color:#FFFFFF;border:1px solid #DBDFE3;border-radius:2px;padding-left:8px;"
            "color:#333333;font-size:12px;min-height:28px;}"
            "QComboBox:hover{border-color:#438DE0;}"
            "QComboBox::drop-down{border:none;width:24px;}"
            "QComboBox::down-arrow{image:url(:/images/multicombo_arrow.png);}"
            "QComboBox::down-arrow:hover{image:url(:/images/multicombo_arrow_hover.png);}"
            "QComboBox QAbstractItemView{background-color:#FFFFFF;border:1px solid #DBDFE3;outline:none;"
            "selection-background-color:#DFEEFF;selection-color:#333333;}"
            "QComboBox QAbstractItemView::item{min-height:28px;padding-left:8px;}"));
}

void CustomBaseComboBox::showPopup()
{
    QComboBox::showPopup();
    if (QFrame *container = findChild<QFrame *>()) {
        container->move(container->x(), container->y() + 1);
    }
    emit sigComboBoxClicked();
}
