/*
 * Drives a menu entry whose look and behaviour hang on the frame's dynamic property "state". Mouse
 * events of the frame arrive in eventFilter, which reads that property, moves it through
 * setMenuState and emits sigMenuBtnClicked. A checked entry ignores enter and leave, so the owner
 * has to call setMenuState(0) on it when another entry is chosen. Locking freezes the state but
 * not the click signal.
 */
#include "widgets/custommenu.h"

#include "widgets/vxstylesheet.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {
constexpr int kUnfoldedWidth = 210;
constexpr int kLockedWidth = 154;

} // namespace

// Holds plain pointers; the widgets belong to their Qt parents, so deleting the Form frees only
// this struct.
struct CustomMenu::Form
{
    QFrame *oMenuFrm = nullptr;
    QLabel *oIconLbl = nullptr;
    QLabel *oTextLbl = nullptr;

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CustomMenu"));
        w->resize(210, 58);
        w->setMinimumHeight(50);
        w->setWindowTitle(QStringLiteral("CustomMenu"));
        auto *horizontalLayout = new QHBoxLayout(w);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(6);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        oMenuFrm = new QFrame(w);
        oMenuFrm->setObjectName(QStringLiteral("oMenuFrm"));
        horizontalLayout->addWidget(oMenuFrm);
        auto *horizontalLayout_2 = new QHBoxLayout(oMenuFrm);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(8);
        horizontalLayout_2->setContentsMargins(13, 13, 0, 13);
        oIconLbl = new QLabel(oMenuFrm);
        oIconLbl->setObjectName(QStringLiteral("oIconLbl"));
        oIconLbl->setFixedSize(32, 32);
        horizontalLayout_2->addWidget(oIconLbl);
        oTextLbl = new QLabel(oMenuFrm);
        oTextLbl->setObjectName(QStringLiteral("oTextLbl"));
        // Left margin 13, icon 32, spacing 8 and text 98 add up to 151 px, which still fits the
        // locked width of 154.
        oTextLbl->setFixedWidth(98);
        oTextLbl->setWordWrap(true);
        horizontalLayout_2->addWidget(oTextLbl);
        horizontalLayout_2->addStretch(1);
        oIconLbl->setText(QString());
        oTextLbl->setText(QString());
    }
};

CustomMenu::CustomMenu(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_bChecked(false)
    , m_nMenuType(-1)
    , m_bLocked(false)
{
    m_pForm->setupUi(this);
    // The labels ignore mouse presses, so Qt passes these on to the frame and a press on icon or
    // text is seen by the filter too.
    m_pForm->oMenuFrm->installEventFilter(this);
    m_pForm->oTextLbl->setWordWrap(true);
    // Our look of the three states, used while the application style sheet has no rules for the menu.
    if (!qApp->styleSheet().contains(QLatin1String("oMenuFrm")))
        setStyleSheet(namedStyleSheet(QStringLiteral("menuItemFallback")));
}

CustomMenu::~CustomMenu()
{
    delete m_pForm;
}

QFrame *CustomMenu::menuFrame() const
{
    return m_pForm->oMenuFrm;
}

QLabel *CustomMenu::iconLabel() const
{
    return m_pForm->oIconLbl;
}

QLabel *CustomMenu::textLabel() const
{
    return m_pForm->oTextLbl;
}

void CustomMenu::setMenuType(int type)
{
    m_nMenuType = type;
}

QString CustomMenu::menuState() const
{
    return m_pForm->oMenuFrm->property("state").toString();
}

// Takes 0 for normal, 1 for hover and 2 for checked; other values change nothing. Hover leaves
// m_bChecked alone, and while the entry is locked every call is ignored.
void CustomMenu::setMenuState(int state)
{
    if (m_bLocked)
        return;
    QFrame *frame = m_pForm->oMenuFrm;
    switch (state) {
    case 0:
        frame->setProperty("state", QStringLiteral("normal"));
        m_bChecked = false;
        break;
    case 1:
        frame->setProperty("state", QStringLiteral("hover"));
        break;
    case 2:
        frame->setProperty("state", QStringLiteral("checked"));
        m_bChecked = true;
        break;
    default:
        return;
    }
    // Property selectors of the style sheet take effect only when the style is applied again.
    frame->style()->unpolish(frame);
    frame->style()->polish(frame);
    // Style rules for the labels can depend on the state of the frame around them, so they are
    // polished again as well.
    for (QLabel *label : {m_pForm->oIconLbl, m_pForm->oTextLbl}) {
        label->style()->unpolish(label);
        label->style()->polish(label);
    }
    frame->update();
}

void CustomMenu::setMenuText(const QString &text)
{
    m_pForm->oTextLbl->setText(text);
}

void CustomMenu::setMenuIcon(const QIcon &icon)
{
    m_pForm->oIconLbl->setPixmap(icon.pixmap(QSize(32, 32)));
}

void CustomMenu::setMenuToolTip(const QString &tip)
{
    m_pForm->oIconLbl->setToolTip(tip);
    m_pForm->oTextLbl->setToolTip(tip);
}

QPoint CustomMenu::getGlobalPos() const
{
    return m_pForm->oIconLbl->mapToGlobal(QPoint(0, 0));
}

// Hides only the text; the owner narrows the entry with setMenuWidth.
void CustomMenu::foldMenu()
{
    m_pForm->oTextLbl->hide();
}

// Also undoes a width set by setMenuWidth. A changed lock reaches the width only here, not in
// setStateLocked.
void CustomMenu::unfoldMenu()
{
    setFixedWidth(m_bLocked ? kLockedWidth : kUnfoldedWidth);
    m_pForm->oTextLbl->show();
}

void CustomMenu::setMenuWidth(int width)
{
    setFixedWidth(width);
}

void CustomMenu::setStateLocked(bool locked)
{
    m_bLocked = locked;
}

bool CustomMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pForm->oMenuFrm) {
        const QString state = menuState();
        const bool leftPress =
            event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        // Entries of type 1 and 2 report a press even when already checked; other types stay
        // silent until they are unchecked.
        if (state == QLatin1String("checked")) {
            if ((m_nMenuType == 1 || m_nMenuType == 2) && leftPress)
                emit sigMenuBtnClicked();
        } else if (event->type() == QEvent::Enter) {
            setMenuState(1);
        } else if (event->type() == QEvent::Leave) {
            setMenuState(0);
        } else if (leftPress) {
            // The state is set before the signal, so a connected slot finds an unlocked entry
            // already checked.
            setMenuState(2);
            emit sigMenuBtnClicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}
