/*
 * Rates a password by the kinds of characters in it and shows the result on three bars. The bars
 * are checkable buttons used as lamps: checked means lit. slotChangeStrength() takes the number
 * from classCount() and sets all three on each call, so no earlier state matters. The event filter
 * and the missing focus keep the user from switching them by hand.
 */
#include "widgets/checkpswdstrengthwdt.h"

#include "widgets/vxstylesheet.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Passwords shorter than this count as one class whatever they contain.
const int kMinClassifiedLength = 9;
// One bit per character class, so that classCount() can collect them with OR and a repeated class
// counts once.
const int kDigit = 0x1;
const int kLetter = 0x2;
const int kOther = 0x4;

// Without focus a bar cannot be toggled with the space key; mouse presses are stopped in
// eventFilter().
QPushButton *makeBar(QWidget *parent, const char *name)
{
    auto *bar = new QPushButton(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setFixedHeight(6);
    bar->setMinimumWidth(20);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->setCheckable(true);
    bar->setChecked(false);
    return bar;
}

// The text is put into rich text markup unescaped, so it must not contain characters that mean
// something in HTML.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<p align=\"center\">%1</p>").arg(text));
    return label;
}
} // namespace

CCheckPswdStrengthWdt::CCheckPswdStrengthWdt(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CCheckPswdStrengthWdt"));
    }
    resize(489, 27);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *grid = new QGridLayout(frame);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(5);

    m_pWeakBtn = makeBar(frame, "btnWeak");
    m_pMiddleBtn = makeBar(frame, "btnMiddle");
    m_pStrongBtn = makeBar(frame, "btnStrong");
    m_pWeakLabel = makeLabel(frame, "labelWeak", tr("Weak"));
    m_pMiddleLabel = makeLabel(frame, "labelMiddle", tr("Medium"));
    m_pStrongLabel = makeLabel(frame, "labelStrong", tr("Strong"));
    grid->addWidget(m_pWeakBtn, 0, 0);
    grid->addWidget(m_pMiddleBtn, 0, 1);
    grid->addWidget(m_pStrongBtn, 0, 2);
    grid->addWidget(m_pWeakLabel, 1, 0);
    grid->addWidget(m_pMiddleLabel, 1, 1);
    grid->addWidget(m_pStrongLabel, 1, 2);
    setStyleSheet(namedStyleSheet(QStringLiteral("passwordStrength")));

    for (QPushButton *bar : {m_pWeakBtn, m_pMiddleBtn, m_pStrongBtn}) {
        bar->installEventFilter(this);
    }
}

// Sets the captions again in the current language. The format changes to plain text because they
// now come without the paragraph markup; the label's own alignment keeps them centred.
void CCheckPswdStrengthWdt::setLevelText()
{
    m_pWeakLabel->setTextFormat(Qt::PlainText);
    m_pMiddleLabel->setTextFormat(Qt::PlainText);
    m_pStrongLabel->setTextFormat(Qt::PlainText);
    m_pWeakLabel->setText(tr("Weak"));
    m_pMiddleLabel->setText(tr("Medium"));
    m_pStrongLabel->setText(tr("Strong"));
}

// Any text of 1 to 8 characters counts as one class: "Abc12345" gives 1, "Abc123456" with nine
// characters gives 2 and "Abc-12345" gives 3. Only ASCII letters and digits have classes of their
// own; a letter such as "é" counts as other.
int CCheckPswdStrengthWdt::classCount(const QString &text)
{
    int classes = 0;
    if (text.size() < kMinClassifiedLength) {
        classes = text.isEmpty() ? 0 : kOther;
    } else {
        for (const QChar ch : text) {
            const ushort unit = ch.unicode();
            if (unit >= '0' && unit <= '9') {
                classes |= kDigit;
            } else if ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z')) {
                classes |= kLetter;
            } else {
                classes |= kOther;
            }
            // With all three classes found, the rest of the text cannot change the result.
            if (classes == (kDigit | kLetter | kOther)) {
                break;
            }
        }
    }
    return ((classes & kDigit) ? 1 : 0) + ((classes & kLetter) ? 1 : 0) + ((classes & kOther) ? 1 : 0);
}

// The bars fill from the left: a count of 2 lights weak and medium, and 0, for an empty text,
// clears all three.
void CCheckPswdStrengthWdt::slotChangeStrength(const QString &text)
{
    const int count = classCount(text);
    m_pWeakBtn->setChecked(count >= 1);
    m_pMiddleBtn->setChecked(count >= 2);
    m_pStrongBtn->setChecked(count >= 3);
}

// Swallows presses and double clicks on the bars. A button that never saw the press does not
// toggle on release, so the bars change only through slotChangeStrength().
bool CCheckPswdStrengthWdt::eventFilter(QObject *watched, QEvent *event)
{
    const bool isBar = watched == m_pWeakBtn || watched == m_pMiddleBtn || watched == m_pStrongBtn;
    if (isBar && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
