/*
 * Draws the table's cells and supplies the password column's editor. Painting goes in layers: the
 * standard item first, then the dots or the text, then a line along the bottom. For a password
 * edit, createEditor() makes the masked field, setEditorData() fills it from the model and
 * setModelData() writes it back; other columns use Qt's standard editors.
 */
#include "mdfip/mdfIpDelegate.h"

#include "device/dev_batchEditNetAddrBean.h"
#include "mdfip/basic_mdfIpTableModel.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxtablemodel.h"

#include <QPainter>

namespace {
constexpr int kTextLeft = 20;
constexpr int kPasswordMax = 32;
} // namespace

CMdfIpDelegate::CMdfIpDelegate(QTableView *view, QList<CBatchEditNetAddrBean> *rows, QObject *parent)
    : CVXNoFocusDelegate(view, rows, KIND_DEVICE_LIST, parent)
{}

CMdfIpDelegate::~CMdfIpDelegate() = default;

void CMdfIpDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt(option);
    // Removed from a copy of the option, so that the style draws no focus frame around the cell.
    opt.state &= ~QStyle::State_HasFocus;
    // Calls QStyledItemDelegate directly, passing over the paint of CVXNoFocusDelegate. It must
    // come first, or its background would cover what is drawn below.
    QStyledItemDelegate::paint(painter, opt, index);

    // The painter is shared between cells; without save and restore the pen, brush and font would
    // carry over to the next one.
    painter->save();
    const QRect cell = option.rect;
    if (index.column() == CBasicMdfIpTableModel::COL_PASSWORD) {
        painter->setPen(Qt::black);
        painter->setBrush(QBrush(Qt::black, Qt::SolidPattern));
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The positions are fixed, so an empty password and a long one look alike. Dots are 6 wide
        // at steps of 9, which leaves gaps of 3 and ends the last dot at 55.
        for (int left : {4, 13, 22, 31, 40, 49})
            painter->drawEllipse(QRect(cell.left() + left, cell.top() + 20, 6, 6));
    } else {
        const QVariant colour = index.data(Qt::ForegroundRole);
        painter->setPen(colour.isValid() ? colour.value<QColor>() : QColor(Qt::black));
        QFont font = painter->font();
        font.setPixelSize(12);
        painter->setFont(font);
        const QString text = index.data(VX_ROLE_TEXT).toString();
        // Elided to the same width the text is drawn in: a cell 120 wide leaves 100 after the left
        // inset.
        const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, cell.width() - kTextLeft);
        const QRect area(cell.left() + kTextLeft, cell.top(), cell.width() - kTextLeft, cell.height());
        painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter->setPen(QColor(QStringLiteral("#D8D8D8")));
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    painter->restore();
}

QWidget *CMdfIpDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (index.column() == CBasicMdfIpTableModel::COL_PASSWORD) {
        auto *edit = new CVXLineEdit(parent);
        edit->setFixedHeight(32);
        edit->setInputType(CVXLineEdit::InputPassword, kPasswordMax, 0);
        edit->setEchoMode(QLineEdit::Password);
        // Keeps input method composition out of the masked field.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Reads "0~32 characters."; zero is allowed because the model accepts an empty password.
        edit->setToolTip(tr("%1~%2 characters.").arg(0).arg(kPasswordMax));
        return edit;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void CMdfIpDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (index.column() == CBasicMdfIpTableModel::COL_PASSWORD) {
        // Reads the model's own text role, where Qt's default would ask for Qt::EditRole.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(index.data(VX_ROLE_TEXT).toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void CMdfIpDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (index.column() == CBasicMdfIpTableModel::COL_PASSWORD) {
        // Passes the text on even when it is empty, and the model then clears the password.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void CMdfIpDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                          const QModelIndex &) const
{
    // Starts 7 pixels lower and reaches 1 further right: a cell of 100 by 46 gives 101 by 39. The
    // password field stays 32 high because of its fixed height.
    editor->setGeometry(option.rect.adjusted(0, 7, 1, 0));
}
