/*
 * Takes over the drawing of a line edit only while its text is cut, and leaves every other case to
 * QLineEdit.
 */
#include "widgets/elidedlineedit.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// QLineEdit's own room between its contents rectangle and the text, on either side.
constexpr int kTextInset = 2;
} // namespace

CElidedLineEdit::CElidedLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

QRect CElidedLineEdit::textRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).adjusted(kTextInset, 0, -kTextInset, 0);
}

QString CElidedLineEdit::shownText() const
{
    // Returning the whole text sends paintEvent to the base class, so the cursor, the selection
    // and the masking of a password stay QLineEdit's own.
    if (hasFocus() || echoMode() != QLineEdit::Normal)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRect().width());
}

void CElidedLineEdit::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The panel has to be drawn here, because the base paintEvent that would draw it also draws
    // the uncut text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRect(), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine,
                     shown);
}
