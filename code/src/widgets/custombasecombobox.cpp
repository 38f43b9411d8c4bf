#include "widgets/custombasecombobox.h"

#include "widgets/vxstylesheet.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QStyledItemDelegate>

CustomBaseComboBox::CustomBaseComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Our flat look, used while the application style sheet has no rules for combo boxes.
    if (!qApp->styleSheet().contains(QLatin1String("QComboBox")))
        setStyleSheet(namedStyleSheet(QStringLiteral("comboBoxFallback")));
}

void CustomBaseComboBox::preparePopup()
{
    if (m_bPopupPrepared)
        return;
    m_bPopupPrepared = true;
    QWidget *popup = view()->window();
    popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    // Qt's own delegates are replaced; one the caller set is kept. The combo takes the delegate over
    // (QComboBox deletes the old one when replaced, not this one); parented to the combo so it dies
    // with it.
    const QByteArray current = itemDelegate()->metaObject()->className();
    if (current == "QComboMenuDelegate" || current == "QComboBoxDelegate")
        setItemDelegate(new QStyledItemDelegate(this));
}

void CustomBaseComboBox::showPopup()
{
    preparePopup();
    QComboBox::showPopup();
    if (QFrame *container = findChild<QFrame *>()) {
        container->move(container->x(), container->y() + 1);
    }
    emit sigComboBoxClicked();
}
