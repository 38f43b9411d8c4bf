/*
 * Drives a header item and a foldable panel with two sub-items, whose look follows mouse events
 * and calls from outside. Both ways lead through setMenuState, which turns a code into a "state"
 * property on the frames and has the style applied again. The event filter reads that property
 * back to decide whether a sub-item still reacts, so the property is the selection itself and not
 * just decoration. In a customized product the solution item is hidden and its state is never set.
 */
#include "shell/vx_customUpgradeMenu.h"

#include "common/vx_customizedProduct.h"
#include "widgets/custommenu.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// Keeps pointers to widgets that the menu owns through their parents; the destructor frees just
// this holder.
struct CustomUpgradeMenu::Form
{
    CustomMenu *oUpgradeMenu = nullptr;
    QPushButton *oUgdCenterTipBtn = nullptr;
    QFrame *oUpgradeFrm = nullptr;
    QFrame *oSolutionFrm = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label = nullptr;
    QFrame *oCustomFrm = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_2 = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CustomUpgradeMenu"));
        w->resize(155, 150);
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        auto *outer = new QVBoxLayout(w);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        oUpgradeMenu = new CustomMenu(w);
        oUpgradeMenu->setObjectName(QStringLiteral("oUpgradeMenu"));
        oUpgradeMenu->setMinimumHeight(50);
        outer->addWidget(oUpgradeMenu);
        // The arrow is a child of the header and in no layout, so it lies over the item and stays
        // where the constructor moves it.
        oUgdCenterTipBtn = new QPushButton(oUpgradeMenu);
        oUgdCenterTipBtn->setObjectName(QStringLiteral("oUgdCenterTipBtn"));
        oUgdCenterTipBtn->setFlat(true);
        oUgdCenterTipBtn->setFixedSize(32, 32);
        oUgdCenterTipBtn->setIconSize(QSize(32, 32));
        // Clicks go through to the header item under it.
        oUgdCenterTipBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
        oUpgradeFrm = new QFrame(w);
        oUpgradeFrm->setObjectName(QStringLiteral("oUpgradeFrm"));
        oUpgradeFrm->setFrameShape(QFrame::NoFrame);
        auto *panelLayout = new QVBoxLayout(oUpgradeFrm);
        panelLayout->setSpacing(0);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        // Builds one 50-pixel sub-item: a frame with a 40-pixel label as indent and a text label
        // after it. The references let it fill the members of Form.
        auto makeItem = [&](QFrame *&frame, QLabel *&indent, QLabel *&text, const char *frameName,
                            const char *indentName, const char *textName) {
            frame = new QFrame(oUpgradeFrm);
            frame->setObjectName(QLatin1String(frameName));
            frame->setFixedHeight(50);
            auto *row = new QHBoxLayout(frame);
            row->setSpacing(0);
            row->setContentsMargins(0, 0, 0, 0);
            indent = new QLabel(frame);
            indent->setObjectName(QLatin1String(indentName));
            indent->setFixedWidth(40);
            row->addWidget(indent);
            text = new QLabel(frame);
            text->setObjectName(QLatin1String(textName));
            row->addWidget(text);
            panelLayout->addWidget(frame);
        };
        makeItem(oSolutionFrm, label_3, label, "oSolutionFrm", "label_3", "label");
        makeItem(oCustomFrm, label_4, label_2, "oCustomFrm", "label_4", "label_2");
        outer->addWidget(oUpgradeFrm, 0, Qt::AlignBottom);
        // Form has no tr of its own; naming the class keeps these texts in the translation context
        // of CustomUpgradeMenu.
        label->setText(CustomUpgradeMenu::tr("Solution Upgrade"));
        label_2->setText(CustomUpgradeMenu::tr("Custom Upgrade"));
    }
};

CustomUpgradeMenu::CustomUpgradeMenu(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_bCustomized(CCustomizedProduct::instance()->product().customized != 0)
{
    m_pForm->setupUi(this);
    // With its width of 32 the arrow ends at x = 214, so the header must be at least that wide to
    // show it whole.
    m_pForm->oUgdCenterTipBtn->move(182, 10);
    setUnfold(false);
    m_pForm->oUpgradeMenu->setMenuType(1);
    m_pForm->label->setToolTip(m_pForm->label->text());
    m_pForm->label_3->setToolTip(m_pForm->label->text());
    m_pForm->label_2->setToolTip(m_pForm->label_2->text());
    m_pForm->label_4->setToolTip(m_pForm->label_2->text());
    m_pForm->oCustomFrm->installEventFilter(this);
    // The product kind is read once, at construction. A hidden solution item needs no event
    // filter, so sigBtnClicked then reports only 2.
    if (m_bCustomized)
        m_pForm->oSolutionFrm->hide();
    else
        m_pForm->oSolutionFrm->installEventFilter(this);
}

CustomUpgradeMenu::~CustomUpgradeMenu()
{
    delete m_pForm;
}

CustomMenu *CustomUpgradeMenu::getHeaderMenu() const
{
    return m_pForm->oUpgradeMenu;
}

QFrame *CustomUpgradeMenu::solutionFrame() const
{
    return m_pForm->oSolutionFrm;
}

QFrame *CustomUpgradeMenu::customFrame() const
{
    return m_pForm->oCustomFrm;
}

QFrame *CustomUpgradeMenu::panel() const
{
    return m_pForm->oUpgradeFrm;
}

QPushButton *CustomUpgradeMenu::arrowButton() const
{
    return m_pForm->oUgdCenterTipBtn;
}

// Shows or hides the panel and swaps the arrow's icon to match. The states of the sub-items are
// not touched, so a checked item is still checked when the panel unfolds again.
void CustomUpgradeMenu::setUnfold(bool unfold)
{
    m_pForm->oUpgradeFrm->setVisible(unfold);
    m_pForm->oUgdCenterTipBtn->setIcon(QIcon(unfold ? QStringLiteral(":/images/menu_fold_indictor.png")
                                                    : QStringLiteral(":/images/menu_unfold_indictor.png")));
}

QPoint CustomUpgradeMenu::getHeaderGlobalPos() const
{
    return m_pForm->oUpgradeMenu->getGlobalPos();
}

// Ignores the solution item in a customized product, so setMenuState can run the same cases for
// both kinds without asking.
void CustomUpgradeMenu::setFrameState(QFrame *frame, const QString &state)
{
    if (frame == m_pForm->oSolutionFrm && m_bCustomized)
        return;
    frame->setProperty("state", state);
    // Property selectors of the style sheet take effect only when the style is applied again.
    frame->setStyle(frame->style());
    // The labels inside are styled again as well, because a rule for them may depend on the state
    // of the frame around them.
    for (QObject *child : frame->children()) {
        if (auto *label = qobject_cast<QLabel *>(child))
            label->setStyle(label->style());
    }
}

// Codes 0 to 2 go to the header unchanged. 4, 5 and 6 make the solution item normal, hovered and
// checked; 7, 8 and 9 do the same for the custom item. 3 resets both sub-items, and 10 resets the
// header as well.
void CustomUpgradeMenu::setMenuState(int code)
{
    const QString normal = QStringLiteral("normal");
    QFrame *solution = m_pForm->oSolutionFrm;
    QFrame *custom = m_pForm->oCustomFrm;
    switch (code) {
    case 0:
    case 1:
    case 2:
        m_pForm->oUpgradeMenu->setMenuState(code);
        break;
    case 3:
        setFrameState(solution, normal);
        setFrameState(custom, normal);
        break;
    case 4:
        setFrameState(solution, normal);
        break;
    case 5:
        setFrameState(solution, QStringLiteral("hover"));
        break;
    // Checking one item sets the other to normal, here and in case 9, so these codes never leave
    // both checked.
    case 6:
        setFrameState(solution, QStringLiteral("checked"));
        setFrameState(custom, normal);
        break;
    case 7:
        setFrameState(custom, normal);
        break;
    case 8:
        setFrameState(custom, QStringLiteral("hover"));
        break;
    case 9:
        setFrameState(solution, normal);
        setFrameState(custom, QStringLiteral("checked"));
        break;
    case 10:
        m_pForm->oUpgradeMenu->setMenuState(0);
        setFrameState(solution, normal);
        setFrameState(custom, normal);
        break;
    default:
        return;
    }
    update();
}

// Turns mouse events on the two frames into codes. On the solution item, entering gives 5 (hover),
// a left press gives 6 (checked) and emits 1, and leaving then changes nothing, because the item
// is checked by that time.
bool CustomUpgradeMenu::eventFilter(QObject *watched, QEvent *event)
{
    const bool isSolution = watched == m_pForm->oSolutionFrm;
    const bool isCustom = watched == m_pForm->oCustomFrm;
    // A checked item ignores the mouse: it keeps its look when the pointer leaves, and a second
    // press emits no signal. It reacts again once another code has reset it.
    if ((isSolution || isCustom) && watched->property("state").toString() != QLatin1String("checked")) {
        switch (event->type()) {
        case QEvent::Leave:
            setMenuState(isSolution ? 4 : 7);
            break;
        case QEvent::Enter:
            setMenuState(isSolution ? 5 : 8);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                // The state is set before the signal, so a receiver already sees the new selection
                // and may still change it with setMenuState.
                setMenuState(isSolution ? 6 : 9);
                emit sigBtnClicked(isSolution ? 1 : 2);
            }
            break;
        default:
            break;
        }
    }
    // The event is handed on in every case, so the frame also gets the ones handled here.
    return QWidget::eventFilter(watched, event);
}
