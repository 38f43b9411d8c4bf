/*
 * Shows and edits one IP address range as a row with two address fields, a message line and add
 * and delete buttons. setRangeData() puts a range into the fields and keeps it in m_range, and
 * later edits are compared with that copy, so that sigIPRangeChanged goes out only for a real
 * change of value. checkRange() reads the fields back, clamps and judges them and fills the
 * caller's range, but the colours and the message change only when a range is passed to
 * setRangeData(). The signals for changes and deletion carry the index given by setIndex().
 */
#include "search/dev_ipRangeWidget.h"

#include "common/common_func.h"
#include "widgets/ipwidget.h"
#include "widgets/vxstylesheet.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Each dotted part above 255 becomes "255"; the other parts keep their text.
QString clampParts(const QString &ip)
{
    QStringList parts = ip.split(QLatin1Char('.'));
    for (QString &part : parts) {
        // A blank or non-numeric part converts to 0 and so stays as it is: "300.1..2" becomes
        // "255.1..2".
        if (part.toInt() > 255)
            part = QStringLiteral("255");
    }
    return parts.join(QLatin1Char('.'));
}

// The integer value of dotted part i of ip; a missing or non-numeric part counts as 0.
int partValue(const QStringList &parts, int i)
{
    return i < parts.size() ? parts.at(i).toInt() : 0;
}

// Whether two dotted texts differ in the integer value of any of their four parts.
bool partsDiffer(const QString &a, const QString &b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        if (partValue(pa, i) != partValue(pb, i))
            return true;
    }
    return false;
}

QString firstTwoParts(const QString &ip)
{
    return ip.section(QLatin1Char('.'), 0, 1);
}

} // namespace

namespace Ui {
// Builds the row and holds plain pointers to its parts. The widgets are children of w, which
// deletes them, so deleting this object frees none of them.
class IpRangeWidget
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *labText = nullptr;
    QHBoxLayout *addressLayout = nullptr;
    ::IpWidget *IpRangeStart = nullptr;
    QLabel *label = nullptr;
    ::IpWidget *IpRangeEnd = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    QPushButton *btnDelIpRange = nullptr;
    QPushButton *btnAddIpRange = nullptr;
    QLabel *labError = nullptr;

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("IpRangeWidget"));
        w->resize(468, 73);
        w->setWindowTitle(QStringLiteral("IpRangeWidget"));
        w->setToolTip(QString());
        w->setStyleSheet(QString());

        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 5, 5, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(2);
        horizontalLayout->setContentsMargins(0, 0, 8, 0);
        gridLayout = new QGridLayout();
        gridLayout->setSpacing(6);
        // A little less across, so that a row with both buttons keeps its whole title in the 462-px cell.
        gridLayout->setHorizontalSpacing(3);
        gridLayout->setContentsMargins(0, 0, 0, 0);

        labText = new QLabel(w);
        labText->setObjectName(QStringLiteral("labText"));
        labText->setMinimumSize(60, 30);
        labText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        labText->setMaximumHeight(30);
        labText->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@text@;")));
        gridLayout->addWidget(labText, 0, 0);
        gridLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);

        addressLayout = new QHBoxLayout();
        addressLayout->setSpacing(2);
        IpRangeStart = new ::IpWidget(w);
        IpRangeStart->setObjectName(QStringLiteral("IpRangeStart"));
        IpRangeStart->setFixedSize(150, 30);
        label = new QLabel(QStringLiteral("-"), w);
        label->setObjectName(QStringLiteral("label"));
        label->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@textSoft@;")));
        IpRangeEnd = new ::IpWidget(w);
        IpRangeEnd->setObjectName(QStringLiteral("IpRangeEnd"));
        IpRangeEnd->setFixedSize(150, 30);
        addressLayout->addWidget(IpRangeStart);
        addressLayout->addWidget(label);
        addressLayout->addWidget(IpRangeEnd);
        gridLayout->addLayout(addressLayout, 0, 2);

        buttonLayout = new QHBoxLayout();
        buttonLayout->setSpacing(6);
        buttonLayout->setContentsMargins(0, 3, 0, 0);
        btnDelIpRange = new QPushButton(w);
        btnDelIpRange->setObjectName(QStringLiteral("btnDelIpRange"));
        btnAddIpRange = new QPushButton(w);
        btnAddIpRange->setObjectName(QStringLiteral("btnAddIpRange"));
        for (QPushButton *btn : {btnDelIpRange, btnAddIpRange}) {
            btn->setFixedSize(24, 24);
            btn->setIconSize(QSize(24, 24));
            btn->setFocusPolicy(Qt::NoFocus);
            btn->setCursor(Qt::PointingHandCursor);
            btn->setStyleSheet(namedStyleSheet(QStringLiteral("ipRangeRowButtons")));
        }
        btnDelIpRange->setIcon(QIcon(QStringLiteral(":/images/delete_inactive.png")));
        btnAddIpRange->setIcon(QIcon(QStringLiteral(":/images/autosearch_add_normal.png")));
        buttonLayout->addWidget(btnDelIpRange);
        buttonLayout->addWidget(btnAddIpRange);
        buttonLayout->addStretch();
        gridLayout->addLayout(buttonLayout, 0, 3);

        labError = new QLabel(w);
        labError->setObjectName(QStringLiteral("labError"));
        // The fixed width gives setElidedText() a dependable width to measure against, even before
        // the row is first laid out.
        labError->setFixedSize(315, 24);
        // Row 1, column 2 puts the message directly under the address fields.
        gridLayout->addWidget(labError, 1, 2);

        horizontalLayout->addLayout(gridLayout);
        horizontalLayout->addItem(new QSpacerItem(10, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout);
        verticalLayout->addStretch();
    }
};
} // namespace Ui

// Fits text into the label's present width, so the label's font and size must be set before the
// call. The full text goes into the tool tip only when it was cut; otherwise the tip is cleared,
// so that none remains from an earlier, longer text.
void setElidedText(QLabel *label, const QString &text)
{
    if (!label)
        return;
    const QFontMetrics metrics(label->font());
    const int width = label->width();
    if (metrics.horizontalAdvance(text) > width) {
        label->setText(metrics.elidedText(text, Qt::ElideRight, width));
        label->setToolTip(text);
    } else {
        label->setText(text);
        label->setToolTip(QString());
    }
}

IpRangeWidget::IpRangeWidget(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui::IpRangeWidget)
    , m_nIndex(-1)
{
    m_pUi->setupUi(this);
    // The row is laid out for the 12-pixel form font. Its parts carry their own sheets, and a widget
    // with its own sheet inside a table cell does not take the font of the dialog, so each gets it here.
    for (QWidget *child : findChildren<QWidget *>()) {
        QFont font = child->font();
        font.setPixelSize(12);
        child->setFont(font);
    }
    // These names replace the ones given in setupUi(), so style sheet selectors and lookups by
    // object name must use them.
    m_pUi->labText->setObjectName(QStringLiteral("labTextTitle"));
    m_pUi->labError->setObjectName(QStringLiteral("labErrorTip"));
    m_pUi->btnDelIpRange->setObjectName(QStringLiteral("oDelIPBtn"));
    m_pUi->btnAddIpRange->setObjectName(QStringLiteral("oAddIPBtn"));
    m_pUi->labError->setVisible(false);
    setFixedHeight(60);
    m_pUi->btnDelIpRange->setVisible(true);
    m_pUi->btnAddIpRange->setVisible(false);

    // The handles are kept so that the destructor can cut these connections itself.
    m_connections[0] = connect(m_pUi->btnAddIpRange, &QPushButton::clicked, this, &IpRangeWidget::sigAddIpRange);
    m_connections[1] =
        connect(m_pUi->btnDelIpRange, &QPushButton::clicked, this, &IpRangeWidget::slotDelIpRangeBtnClecked);
    m_connections[2] = connect(m_pUi->IpRangeStart, &IpWidget::allTextChanged, this, &IpRangeWidget::slotStartChanged);
    m_connections[3] = connect(m_pUi->IpRangeEnd, &IpWidget::textChanged, this, &IpRangeWidget::slotEndChanged);
}

IpRangeWidget::~IpRangeWidget()
{
    // The child widgets live on until the QWidget destructor deletes them, after m_pUi is gone.
    // Disconnecting first keeps a late signal of theirs from reaching a slot that uses m_pUi.
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
    delete m_pUi;
}

void IpRangeWidget::setIndex(int index)
{
    // The index goes out with the row's signals and steers setLastRow(), so set it before calling
    // that method.
    m_nIndex = index;
    m_pUi->labText->setText(tr("IP Address"));
}

void IpRangeWidget::setStartFocus()
{
    m_pUi->IpRangeStart->setFocus(Qt::OtherFocusReason);
}

// Returns the first objection to a range, or an empty string if there is none. The order matters:
// the addresses are converted to numbers only once both are valid, and the size is taken only once
// the end is known not to lie before the start. tooMany may be null and is set only for the size
// limit.
QString IpRangeWidget::rangeMessage(const QString &start, const QString &end, bool *tooMany)
{
    if (tooMany)
        *tooMany = false;
    if (!isValidIP(start) || !isValidIP(end))
        return tr("Please enter valid IP addresses.");
    const quint32 first = ipStrToULong(start);
    const quint32 last = ipStrToULong(end);
    // Equal addresses pass, as a range of one.
    if (last < first)
        return tr("The end IP address must be greater than the start IP address.");
    if (firstTwoParts(start) != firstTwoParts(end))
        return tr("The first two segments of the IP address should be the same.");
    // The difference is one less than the number of addresses, hence >=: exactly kMaxAddresses
    // addresses still pass. The unsigned subtraction cannot wrap, because a smaller end has
    // already returned.
    if (last - first >= quint32(kMaxAddresses)) {
        if (tooMany)
            *tooMany = true;
        return tr("The number of devices to be searched cannot exceed %1.").arg(kMaxAddresses);
    }
    return QString();
}

qint64 IpRangeWidget::addressCount(const QString &start, const QString &end)
{
    if (start.isEmpty() || start == QLatin1String("0.0.0.0"))
        return 0;
    const qint64 count = qint64(ipStrToULong(end)) - qint64(ipStrToULong(start)) + 1;
    return count > 0 ? count : 0;
}

void IpRangeWidget::setRangeData(const stIpRange &range)
{
    // Stored before the fields are filled, so that a change signal raised by filling them is
    // compared with the new range and not the old one.
    m_range = range;
    if (m_range.strStartIp == QLatin1String("0.0.0.0"))
        m_range.strStartIp.clear();
    if (m_range.strEndIp == QLatin1String("0.0.0.0"))
        m_range.strEndIp.clear();

    // A field that already holds the value keeps its text, so a row being typed in is not rewritten
    // under the cursor (blank parts would turn into zeros).
    const auto showAddress = [](IpWidget *field, const QString &text) {
        const QString value = text.isEmpty() ? QStringLiteral("0.0.0.0") : text;
        if (field->getText(false) != value)
            field->setText(text);
    };
    // The start must come first: if filling it triggers slotStartChanged(), that copies three
    // parts into the end field, and the next call then puts the proper end address back.
    showAddress(m_pUi->IpRangeStart, m_range.strStartIp);
    showAddress(m_pUi->IpRangeEnd, m_range.strEndIp);

    // Either flag turns the fields red, but for the message bError takes precedence over
    // bOverLimit.
    const bool red = range.bError || range.bOverLimit;
    m_pUi->IpRangeStart->setErrorStyle(red);
    m_pUi->IpRangeEnd->setErrorStyle(red);
    m_pUi->labError->setVisible(range.bShowTip);

    QString tip;
    if (range.bError) {
        tip = range.strTip;
        m_pUi->labError->setStyleSheet(namedStyleSheet(QStringLiteral("ipRangeRefusedTip")));
    } else if (range.bOverLimit) {
        tip = tr("The number of devices discovered has exceeded the limit %1.").arg(kMaxAddresses);
        m_pUi->labError->setStyleSheet(namedStyleSheet(QStringLiteral("ipRangeRefusedTip")));
    } else {
        tip = tr("Discovered device(s): %1").arg(addressCount(range.strStartIp, range.strEndIp));
        m_pUi->labError->setStyleSheet(namedStyleSheet(QStringLiteral("ipRangeCountTip")));
    }
    // Runs after the style sheet is chosen, since a sheet can change the font with which the text
    // is measured.
    setElidedText(m_pUi->labError, tip);
}

void IpRangeWidget::getRangeData(stIpRange &range)
{
    // The fields' text also becomes the new basis for detecting changes, so the same values do not
    // raise sigIPRangeChanged again. The flags handed out are those of the last setRangeData().
    m_range.strStartIp = m_pUi->IpRangeStart->getText(false);
    m_range.strEndIp = m_pUi->IpRangeEnd->getText(false);
    m_range.strTip = m_pUi->labError->text();
    range = m_range;
}

// Leaves m_range alone and writes its verdict only into the argument, whose bOverLimit stays as
// passed in.
bool IpRangeWidget::checkRange(stIpRange &range)
{
    const auto readField = [](IpWidget *field) {
        const QString text = field->getText(false);
        const QString clamped = clampParts(text);
        if (clamped != text)
            field->setText(clamped);
        return clamped;
    };
    range.strStartIp = readField(m_pUi->IpRangeStart);
    range.strEndIp = readField(m_pUi->IpRangeEnd);
    range.bTooMany = false;
    range.bError = false;
    range.bShowTip = true;

    QString message;
    // A row with both addresses zero counts as not filled in and passes without a message. If only
    // one is zero, the range is judged like any other.
    const bool blank = range.strStartIp == QLatin1String("0.0.0.0") && range.strEndIp == QLatin1String("0.0.0.0");
    if (!blank) {
        bool tooMany = false;
        // The fields are read anew, after readField() has put the clamped text into them.
        message = rangeMessage(m_pUi->IpRangeStart->getText(true), m_pUi->IpRangeEnd->getText(true), &tooMany);
        range.bTooMany = tooMany;
    }
    range.strTip = message;
    range.bError = !message.isEmpty();
    return message.isEmpty();
}

// With full set, the row offers only deletion. Otherwise it offers adding, and deletion too unless
// its index is 0 or kLastRowIndex.
void IpRangeWidget::setLastRow(bool full)
{
    if (full) {
        m_pUi->btnDelIpRange->setVisible(true);
        m_pUi->btnAddIpRange->setVisible(false);
        return;
    }
    m_pUi->btnAddIpRange->setVisible(true);
    m_pUi->btnDelIpRange->setVisible(m_nIndex != 0 && m_nIndex != kLastRowIndex);
}

void IpRangeWidget::setRowEditable(bool editable)
{
    // Both buttons are switched whatever the row's index, overriding setLastRow(). Call that
    // method afterwards if its choice is to hold.
    m_pUi->btnDelIpRange->setVisible(editable);
    m_pUi->btnAddIpRange->setVisible(editable);
    m_pUi->IpRangeStart->setEnabled(editable);
    m_pUi->IpRangeEnd->setEnabled(editable);
    m_pUi->IpRangeStart->setEnabledStyle(editable);
    m_pUi->IpRangeEnd->setEnabledStyle(editable);
}

void IpRangeWidget::slotDelIpRangeBtnClecked()
{
    // The index is read at the time of the click, so a row whose position has changed needs a new
    // setIndex() before that.
    emit sigDelIpRange(m_nIndex);
}

void IpRangeWidget::slotStartChanged(const QString &a, const QString &b, const QString &c, const QString &d)
{
    m_pUi->IpRangeEnd->setPartText(a, 0);
    m_pUi->IpRangeEnd->setPartText(b, 1);
    m_pUi->IpRangeEnd->setPartText(c, 2);
    if (partsDiffer(QStringLiteral("%1.%2.%3.%4").arg(a, b, c, d), m_range.strStartIp))
        emit sigIPRangeChanged(m_nIndex);
}

void IpRangeWidget::slotEndChanged(const QString &text)
{
    // Only the end address is compared here; unlike the start, it never alters the other field.
    if (partsDiffer(text, m_range.strEndIp))
        emit sigIPRangeChanged(m_nIndex);
}
