/*
 * Edits one octet of an address. The validator judges each change to the text, while the key
 * handler moves the focus along the previous and next links that the owner sets; a link may be
 * null, as at the two ends of an address.
 */
#include "widgets/ippartlineedit.h"

#include <QIntValidator>
#include <QKeyEvent>

namespace {
// QIntValidator lets "256" through as intermediate input; an octet above 255 must be refused at the
// keystroke, or the field would show and return an address that does not exist.
class OctetValidator : public QIntValidator
{
public:
    explicit OctetValidator(QObject *parent)
        : QIntValidator(0, 255, parent)
    {}
    State validate(QString &input, int &pos) const override
    {
        const State state = QIntValidator::validate(input, pos);
        if (state == Intermediate && !input.isEmpty()) {
            bool ok = false;
            // For "256" this gives 256, above top(), so the keystroke is refused; an empty field
            // skips the test and stays Intermediate, so an octet can be cleared.
            const int value = input.toInt(&ok);
            if (ok && value > top())
                return Invalid;
        }
        return state;
    }
};
} // namespace

IpPartLineEdit::IpPartLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_pNext(nullptr)
    , m_pPrev(nullptr)
    , m_pValidator(nullptr)
{
    setMaxLength(3);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setPlaceholderText(QStringLiteral("0"));
    m_pValidator = new OctetValidator(this);
    setValidator(m_pValidator);
}

IpPartLineEdit::~IpPartLineEdit()
{
    // Detached first, so the edit no longer refers to the validator when it is deleted.
    setValidator(nullptr);
    delete m_pValidator;
}

void IpPartLineEdit::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
}

void IpPartLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace) {
        // The text is read before the base class handles the key, so the Backspace that removes
        // the last digit stays here and the next one moves back.
        if (text().isEmpty() && m_pPrev) {
            m_pPrev->setFocus(Qt::OtherFocusReason);
            m_pPrev->deselect();
            m_pPrev->setCursorPosition(m_pPrev->text().size());
        }
    } else if (event->key() == Qt::Key_Period) {
        if (m_pNext) {
            m_pNext->setFocus(Qt::OtherFocusReason);
            m_pNext->selectAll();
        } else if (QWidget *frame = parentWidget()) {
            if (QWidget *following = frame->nextInFocusChain())
                following->setFocus(Qt::OtherFocusReason);
        }
    }
    QLineEdit::keyPressEvent(event);
}
