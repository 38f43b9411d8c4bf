/*
 * Edits an IPv4 address in four octet fields, which Form::setupUi builds and the constructor links
 * to one another. No address is stored apart from the four texts: reading methods work from them
 * on every call, and getText, with the methods built on it, counts an empty part as 0. Writing
 * goes through the parts as well, so every part whose text changes makes onTextChanged emit both
 * signals.
 */
#include "widgets/ipwidget.h"

#include "common/common_func.h"
#include "widgets/ippartlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegExp>
#include <QRegExpValidator>
#include <QVBoxLayout>

// Holds pointers to the child widgets. The widgets belong to their Qt parents, so deleting the
// Form does not delete them.
struct IpWidget::Form
{
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *oIPWgt = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    IpPartLineEdit *parts[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel *dots[3] = {nullptr, nullptr, nullptr};

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("IpWidget"));
        w->resize(282, 25);
        w->setWindowTitle(QString());
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        oIPWgt = new QFrame(w);
        oIPWgt->setObjectName(QStringLiteral("oIPWgt"));
        // White until its value is first checked; the check frames it grey or red.
        oIPWgt->setProperty("check", QStringLiteral("none"));
        oIPWgt->setFrameShape(QFrame::NoFrame);
        oIPWgt->setFrameShadow(QFrame::Sunken);
        horizontalLayout = new QHBoxLayout(oIPWgt);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(2);
        horizontalLayout->setContentsMargins(1, 1, 1, 1);
        static const char *const partNames[4] = {"oPartA", "oPartB", "oPartC", "oPartD"};
        static const char *const dotNames[3] = {"label", "label_2", "label_3"};
        for (int i = 0; i < 4; ++i) {
            parts[i] = new IpPartLineEdit(oIPWgt);
            parts[i]->setObjectName(QString::fromLatin1(partNames[i]));
            parts[i]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            horizontalLayout->addWidget(parts[i]);
            if (i < 3) {
                dots[i] = new QLabel(QStringLiteral("."), oIPWgt);
                dots[i]->setObjectName(QString::fromLatin1(dotNames[i]));
                horizontalLayout->addWidget(dots[i]);
            }
        }
        QFont font = parts[3]->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        parts[3]->setFont(font);
        verticalLayout->addWidget(oIPWgt);
    }
};

IpWidget::IpWidget(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    // The first octet gets no previous link and the last no next link; IpPartLineEdit tests for
    // null before it follows either.
    IpPartLineEdit *const *p = m_pForm->parts;
    setTabOrder(p[0], p[1]);
    setTabOrder(p[1], p[2]);
    setTabOrder(p[2], p[3]);
    p[0]->setNextTab(p[1]);
    p[1]->setPrevTab(p[0]);
    p[1]->setNextTab(p[2]);
    p[2]->setPrevTab(p[1]);
    p[2]->setNextTab(p[3]);
    p[3]->setPrevTab(p[2]);
    for (int i = 0; i < 4; ++i)
        connect(p[i], &QLineEdit::textChanged, this, &IpWidget::onTextChanged);
}

IpWidget::~IpWidget()
{
    delete m_pForm;
}

// Gives null for an index outside 0 to 3. setPartText and getPartText rely on this to ignore a bad
// index or answer it with an empty text.
IpPartLineEdit *IpWidget::part(int index) const
{
    return (index >= 0 && index < 4) ? m_pForm->parts[index] : nullptr;
}

QFrame *IpWidget::frame() const
{
    return m_pForm->oIPWgt;
}

void IpWidget::setText(const QString &ip)
{
    // Leading zeros pass the pattern, so "010" is shown as given; getText drops the zero.
    static const QRegExp pattern(
        QStringLiteral("((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"), Qt::CaseSensitive,
        QRegExp::RegExp);
    // The validator matches the pattern against the whole input, so text before or after an
    // address makes it unacceptable.
    QRegExpValidator validator(pattern);
    QString input = ip;
    int pos = 0;
    QStringList pieces = {QString(), QString(), QString(), QString()};
    if (validator.validate(input, pos) == QValidator::Acceptable) {
        const QStringList split = ip.split(QLatin1Char('.'));
        for (int i = 0; i < 4 && i < split.size(); ++i)
            pieces[i] = split.at(i);
    }
    for (int i = 0; i < 4; ++i)
        m_pForm->parts[i]->setText(pieces.at(i));
}

QString IpWidget::getText(bool emptyWhenFirstIsZero) const
{
    QString normalised[4];
    for (int i = 0; i < 4; ++i) {
        const QString raw = m_pForm->parts[i]->text();
        normalised[i] = raw.isEmpty() ? QStringLiteral("0") : QString::number(raw.toInt());
    }
    if (emptyWhenFirstIsZero && normalised[0] == QLatin1String("0"))
        return QString();
    return QStringLiteral("%1.%2.%3.%4").arg(normalised[0], normalised[1], normalised[2], normalised[3]);
}

QString IpWidget::text() const
{
    return getText(false);
}

quint32 IpWidget::getIpValue() const
{
    return ipStrToULong(getText(false));
}

void IpWidget::setPartText(const QString &text, int index)
{
    if (IpPartLineEdit *p = part(index))
        p->setText(text);
}

QString IpWidget::getPartText(int index) const
{
    const IpPartLineEdit *p = part(index);
    return p ? p->text() : QString();
}

void IpWidget::setAllPartText(const QString &text)
{
    for (IpPartLineEdit *p : m_pForm->parts)
        p->setText(text);
}

void IpWidget::clear()
{
    for (IpPartLineEdit *p : m_pForm->parts)
        p->clear();
}

void IpWidget::setReadOnly(bool readOnly)
{
    for (IpPartLineEdit *p : m_pForm->parts)
        p->setReadOnly(readOnly);
}

void IpWidget::setNoFocus()
{
    for (IpPartLineEdit *p : m_pForm->parts)
        p->setFocusPolicy(Qt::NoFocus);
}

// An empty first part is judged as 0, which is what toInt returns for an empty text.
bool IpWidget::isFirstPartValid() const
{
    return !isRefusedFirstOctet(m_pForm->parts[0]->text().toInt());
}

bool IpWidget::isValidMask() const
{
    return isContiguousMask(text());
}

// Passing false sets "accepted", not the "none" the frame starts with, so this method does not
// bring back the unchecked look.
void IpWidget::setErrorStyle(bool error)
{
    setStyleState(m_pForm->oIPWgt, "check", error ? QStringLiteral("refused") : QStringLiteral("accepted"));
}

// Changes the look alone: the parts' enabled and read-only states stay as they are.
void IpWidget::setEnabledStyle(bool enabled)
{
    setStyleState(m_pForm->oIPWgt, "greyed", !enabled);
    // The parts keep sheets of their own: the forms' look for disabled fields would win over the
    // application sheet's.
    const QString parts =
        styleSheetWithNamedColours(enabled ? QStringLiteral("IpPartLineEdit{background-color:@white@;}")
                                           : QStringLiteral("IpPartLineEdit{background-color:@greyed@;}"));
    for (IpPartLineEdit *p : m_pForm->parts)
        p->setStyleSheet(parts);
}

// Sends the parts as typed, unlike getText: with 10 in the first part and the others empty,
// textChanged carries "10...".
void IpWidget::onTextChanged(const QString &)
{
    const QString a = m_pForm->parts[0]->text();
    const QString b = m_pForm->parts[1]->text();
    const QString c = m_pForm->parts[2]->text();
    const QString d = m_pForm->parts[3]->text();
    emit textChanged(QStringLiteral("%1.%2.%3.%4").arg(a, b, c, d));
    emit allTextChanged(a, b, c, d);
}

// Focus given to the field as a whole goes on to the first octet, whose own focusInEvent selects
// its text.
void IpWidget::focusInEvent(QFocusEvent *)
{
    m_pForm->parts[0]->setFocus(Qt::OtherFocusReason);
}
