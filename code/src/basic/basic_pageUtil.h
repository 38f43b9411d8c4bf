#pragma once

// What the pages of the basic configuration dialog share: their modal message boxes, labels that carry
// their own text as tool tip, the tool tip shown for a highlighted list entry, and the colours of the
// labels of enabled and disabled inputs.

#include <QSize>
#include <QString>

#include <initializer_list>

class QLabel;
class QWidget;

namespace basicpage {

// Fixed size of every page but the network-passport page.
constexpr int kPageWidth = 674;
constexpr int kPageHeight = 356;

// Runs a CMsgDlg of the kind (CMsgDlg::MsgKind) over the parent and answers what exec() answered (1
// for the first button). Given texts relabel the two buttons.
int showMsg(QWidget *parent, const QString &title, const QString &text, int kind, const QString &first = QString(),
            const QString &second = QString());

// A label with the text as its tool tip; a valid size fixes it.
QLabel *makeLabel(const QString &text, const char *objectName, QWidget *parent, const QSize &fixed = QSize());

// Shows the text as a tool tip at the mouse cursor (the highlighted entry of an open list).
void showTipAtCursor(const QString &text);

// Grey labels beside inputs that can be used, pale ones beside inputs that cannot.
void setLabelsEnabledLook(std::initializer_list<QLabel *> labels, bool enabled);

} // namespace basicpage
