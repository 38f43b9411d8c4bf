/*
 * Gives the pages one way to open message boxes, build labels, show tips and colour labels, with
 * the colours taken from named style sheets.
 */
#include "basic/basic_pageUtil.h"

#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QCursor>
#include <QLabel>
#include <QToolTip>

namespace basicpage {

int showMsg(QWidget *parent, const QString &title, const QString &text, int kind, const QString &first,
            const QString &second)
{
    CMsgDlg box(title, text, kind, parent);
    // One given text is enough to relabel both buttons, the other then being passed on empty.
    if (!first.isEmpty() || !second.isEmpty())
        box.setBtnText(first, second);
    return box.exec();
}

QLabel *makeLabel(const QString &text, const char *objectName, QWidget *parent, const QSize &fixed)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->setToolTip(text);
    // A default QSize() is -1 by -1 and thus invalid, which leaves the size to the layout.
    if (fixed.isValid())
        label->setFixedSize(fixed);
    return label;
}

void showTipAtCursor(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

void setLabelsEnabledLook(std::initializer_list<QLabel *> labels, bool enabled)
{
    const QString sheet = enabled ? namedStyleSheet(QStringLiteral("basicPageLabelOn"))
                                  : namedStyleSheet(QStringLiteral("basicPageLabelOff"));
    for (QLabel *label : labels)
        label->setStyleSheet(sheet);
}

} // namespace basicpage
