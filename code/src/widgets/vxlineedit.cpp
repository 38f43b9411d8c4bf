/*
 * Applies an input rule per field type, clamps numeric fields when editing ends, and drives the
 * eye button of password fields. setRange stores the limits and goes through setInputType, and
 * onEditEnd later clamps against the same limits. In password mode, gaining focus starts a poll
 * that decides whether the next text change counts as the user typing a new password. Only such a
 * change brings up the eye button, through slotPswdEdtChange, which also ends the poll.
 */
#include "widgets/vxlineedit.h"

#include "widgets/pswdbtn.h"

#include <QFocusEvent>
#include <QIcon>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTimer>

namespace {
constexpr int kPollMs = 100;

// Divides by ten until one digit is left: 65535 takes four divisions and gives 5.
int decimalDigits(qint64 value)
{
    // Nine and below, zero and negative values included, count as one digit.
    int digits = 1;
    while (value > 9) {
        value /= 10;
        ++digits;
    }
    return digits;
}
} // namespace

CVXLineEdit::CVXLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_nInputType(InputFreeText)
    , m_llMax(0)
    , m_llMin(0)
    , m_pValidator(nullptr)
    , m_bFocused(false)
    , m_pEyeBtn(nullptr)
    , m_pTimer(nullptr)
    , m_bShowText(false)
    , m_bWatching(false)
    , m_bPasswordMode(false)
{
    setMinimumHeight(25);
    setMaximumHeight(25);
    connect(this, &QLineEdit::editingFinished, this, &CVXLineEdit::onEditEnd);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kPollMs);
    connect(m_pTimer, &QTimer::timeout, this, &CVXLineEdit::slotTimerOut);
}

CVXLineEdit::~CVXLineEdit()
{
    // Detached before the delete so that the base class does not keep a validator that is gone.
    // The validator is also a child of this field, but deleting it here removes it from the
    // children, so it is not freed twice.
    setValidator(nullptr);
    delete m_pValidator;
    m_pValidator = nullptr;
}

bool CVXLineEdit::isPollRunning() const
{
    return m_pTimer->isActive();
}

QString CVXLineEdit::validatorPattern() const
{
    const auto *v = qobject_cast<const QRegExpValidator *>(validator());
    return v ? v->regExp().pattern() : QString();
}

void CVXLineEdit::applyPasswordEcho()
{
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setEchoMode(QLineEdit::Password);
    setInputMethodHints(Qt::ImhHiddenText);
}

void CVXLineEdit::makeValidator(const QString &pattern)
{
    setValidator(nullptr);
    delete m_pValidator;
    // The validator matches the whole text, so the patterns need no anchors. Text shorter than the
    // minimum length can still be typed, as it counts as unfinished rather than invalid.
    m_pValidator = new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp), this);
}

void CVXLineEdit::setInputType(int type, int maxLength, int minLength)
{
    m_nInputType = type;
    const QString minText = QString::number(minLength);
    const QString maxText = QString::number(maxLength);
    // Both numbers are filled in by one arg call, so %1 is the minimum length and %2 the maximum
    // in patterns and tips alike.
    auto lengths = [&](const QString &text) { return QString(text).arg(minText, maxText); };
    // Built from the stored limits, not from the length arguments, so setRange has to store them
    // before it calls setInputType.
    const QString rangeTip = QStringLiteral("%1~%2").arg(m_llMin).arg(m_llMax);
    QString tip;

    switch (type) {
    case InputRangeNumber:
        makeValidator(lengths(QStringLiteral("[0-9]{%1,%2}")));
        tip = rangeTip;
        setPlaceholderText(QString::number(m_llMin));
        break;
    case InputFreeText:
        setMaxLength(maxLength);
        tip = lengths(tr("%1~%2 characters."));
        break;
    case InputUserName:
        makeValidator(lengths(QStringLiteral("[0-9a-zA-Z_\\-+.]{%1,%2}")));
        tip = lengths(tr("%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), hyphen(-), "
                         "plus sign(+) and dot(.)."));
        break;
    case InputPassword:
    case InputSnmpPassword:
        applyPasswordEcho();
        setMaxLength(maxLength);
        tip = lengths(tr("%1~%2 characters."));
        break;
    case InputNewDevicePassword:
        applyPasswordEcho();
        setMaxLength(maxLength);
        tip = lengths(tr("%1~%2 characters; cannot include ` and spaces for NVR."));
        break;
    case InputServerText:
        makeValidator(lengths(QStringLiteral("[0-9a-zA-Z_-]{%1,%2}")));
        tip = lengths(tr("%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscores(_) and "
                         "hyphens(-)."));
        break;
    case InputServerFreeText:
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setMaxLength(maxLength);
        tip = lengths(tr("%1~%2 characters."));
        break;
    case InputCommunity:
        applyPasswordEcho();
        makeValidator(lengths(QStringLiteral("[0-9a-zA-Z_\\-@]{%1,%2}")));
        tip = lengths(tr("%1~%2 characters, including letters(a-b, A-Z), digits(0-9), underscore(_), hyphen(-), "
                         "and sign(@)."));
        break;
    case InputSignedNumber:
        makeValidator(lengths(QStringLiteral("[0-9-]{%1,%2}")));
        tip = rangeTip;
        setPlaceholderText(QString::number(m_llMin));
        break;
    case InputPort:
        makeValidator(lengths(QStringLiteral("[0-9]{%1,%2}")));
        tip = rangeTip;
        break;
    default:
        break;
    }
    setValidator(m_pValidator);
    setToolTip(tip);
}

void CVXLineEdit::setRange(qint64 maximum, qint64 minimum, int type, QLabel *hintLabel)
{
    m_llMax = maximum;
    m_llMin = minimum;
    // The length comes from the maximum's digits, so a field for 1 to 65535 takes up to five
    // digits. 99999 can therefore be typed and is brought down to 65535 by onEditEnd.
    setInputType(type, decimalDigits(maximum), 1);
    const QString tip = QStringLiteral("[%1 ~ %2]").arg(minimum).arg(maximum);
    // Replaces the tooltip setInputType has just set, so it has to come after that call.
    setToolTip(tip);
    if (hintLabel)
        hintLabel->setText(tip);
}

void CVXLineEdit::onEditEnd()
{
    if (m_nInputType != InputRangeNumber && m_nInputType != InputSignedNumber && m_nInputType != InputPort)
        return;
    bool ok = false;
    const qint64 value = text().toInt(&ok);
    // Empty text, or text the pattern admits but that is no number, such as a lone minus sign,
    // counts as 0 and is then clamped: with a range of 1 to 65535 it becomes 1.
    qint64 result = ok ? value : 0;
    if (result < m_llMin)
        result = m_llMin;
    else if (result > m_llMax)
        result = m_llMax;
    // Writing the text must not clamp a second time.
    disconnect(this, &QLineEdit::editingFinished, this, &CVXLineEdit::onEditEnd);
    setText(QString::number(result));
    connect(this, &QLineEdit::editingFinished, this, &CVXLineEdit::onEditEnd);
}

void CVXLineEdit::setPasswordMode(bool on)
{
    m_bPasswordMode = on;
    // The button is made and connected once; later calls change only the flag that focusInEvent
    // reads.
    if (m_pEyeBtn)
        return;
    m_pEyeBtn = new CPswdBtn(this, this);
    m_pEyeBtn->setIcon(QIcon());
    m_pEyeBtn->setIconSize(QSize(24, 24));
    m_pEyeBtn->setEnabled(false);
    m_pEyeBtn->hide();
    m_pEyeBtn->setCursor(Qt::ArrowCursor);
    connect(m_pEyeBtn, &CPswdBtn::sigMouseLeftBtnPress, this, &CVXLineEdit::slotShowPassword);
}

void CVXLineEdit::watchTextChanges(bool on)
{
    if (on) {
        // Keeps at most one connection, since a second would run slotPswdEdtChange twice for each
        // change.
        if (!m_watchConnection)
            m_watchConnection = connect(this, &QLineEdit::textChanged, this, &CVXLineEdit::slotPswdEdtChange);
    } else if (m_watchConnection) {
        disconnect(m_watchConnection);
        m_watchConnection = QMetaObject::Connection();
    }
}

void CVXLineEdit::slotTimerOut()
{
    // An empty field needs no more polling, as whatever comes next is new text. m_bWatching stays
    // as it is because it marks only a connection made for a full selection.
    if (text().isEmpty()) {
        m_pTimer->stop();
        if (!m_bWatching)
            watchTextChanges(true);
    } else if (text() == selectedText()) {
        // With the whole text selected, the next key replaces all of it, so the change is worth
        // watching. If the selection is dropped first, the branch below disconnects again at the
        // next tick, and editing part of a stored password does not bring up the eye button.
        if (!m_bWatching) {
            m_bWatching = true;
            watchTextChanges(true);
        }
    } else if (m_bWatching) {
        m_bWatching = false;
        watchTextChanges(false);
    }
}

void CVXLineEdit::slotPswdEdtChange()
{
    m_pTimer->stop();
    if (!m_pEyeBtn)
        return;
    if (!text().isEmpty()) {
        // While the password is shown, the open-eye icon and the button stay as they are.
        if (!m_bShowText) {
            m_pEyeBtn->setIcon(QIcon(QStringLiteral(":/images/basic_mdfPwd_CloseEye")));
            m_pEyeBtn->setEnabled(true);
            m_pEyeBtn->show();
        }
    } else {
        // Emptying the field returns it to hidden echo, so the next password typed does not start
        // out readable.
        m_bShowText = false;
        m_pEyeBtn->setIcon(QIcon());
        m_pEyeBtn->setEnabled(false);
        m_pEyeBtn->hide();
        setEchoMode(QLineEdit::Password);
    }
}

void CVXLineEdit::slotShowPassword(bool show)
{
    if (!m_pEyeBtn)
        return;
    m_bShowText = show;
    m_pEyeBtn->setIcon(QIcon(show ? QStringLiteral(":/images/basic_mdfPwd_OpenEye")
                                  : QStringLiteral(":/images/basic_mdfPwd_CloseEye")));
    setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
}

void CVXLineEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_bFocused) {
        m_bFocused = true;
        emit sigFocusInOut(true);
        // Tested after the signal, so a handler that switches password mode takes effect at this
        // same focus change.
        if (m_bFocused && m_bPasswordMode && !m_pTimer->isActive())
            m_pTimer->start(kPollMs);
        else if (m_pTimer->isActive())
            m_pTimer->stop();
    }
    QLineEdit::focusInEvent(event);
}

void CVXLineEdit::focusOutEvent(QFocusEvent *event)
{
    // The validator does not accept an empty port, and editingFinished is held back for
    // unacceptable text, so the clamp is called directly to put a number back.
    if (m_nInputType == InputPort)
        onEditEnd();
    if (m_bFocused) {
        m_bFocused = false;
        emit sigFocusInOut(false);
        if (m_pTimer->isActive())
            m_pTimer->stop();
    }
    QLineEdit::focusOutEvent(event);
}
