/*
 * Builds a small popup with a title and two checkable buttons, and decides when it disappears.
 * Clicks pass through a button group, which turns the button into its id for sigBtnClicked. Hiding
 * depends on one timer and m_bMouseInside together: a leave event or setAutoHide(true) starts the
 * timer, and its timeout hides the card only while the flag says the pointer is elsewhere.
 */
#include "shell/vx_upgradeCardWgt.h"

#include "common/vx_customizedProduct.h"
#include "widgets/windowplacement.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kHideDelayMs = 100;
// The 30 px title row plus one 36 px button; with both buttons it is 30 + 2 * 36 = 102, the height
// setupUi() starts with.
constexpr int kOneChoiceHeight = 66;
} // namespace

struct CUpgradeCardWgt::Form
{
    QFrame *oUpgradeCardFrm = nullptr;
    QFrame *oUpgradeCardTopFrm = nullptr;
    QLabel *oUpgradeCardLbl = nullptr;
    QPushButton *oSoluUgdBtn = nullptr;
    QPushButton *oCustUgdBtn = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CUpgradeCardWgt"));
        w->resize(120, 102);
        auto *outer = new QVBoxLayout(w);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        oUpgradeCardFrm = new QFrame(w);
        oUpgradeCardFrm->setObjectName(QStringLiteral("oUpgradeCardFrm"));
        oUpgradeCardFrm->setFrameShape(QFrame::NoFrame);
        auto *frameLayout = new QVBoxLayout(oUpgradeCardFrm);
        frameLayout->setSpacing(0);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        oUpgradeCardTopFrm = new QFrame(oUpgradeCardFrm);
        oUpgradeCardTopFrm->setObjectName(QStringLiteral("oUpgradeCardTopFrm"));
        oUpgradeCardTopFrm->setFixedHeight(30);
        auto *topLayout = new QHBoxLayout(oUpgradeCardTopFrm);
        topLayout->setContentsMargins(8, 0, 0, 0);
        oUpgradeCardLbl = new QLabel(oUpgradeCardTopFrm);
        oUpgradeCardLbl->setObjectName(QStringLiteral("oUpgradeCardLbl"));
        oUpgradeCardLbl->setFixedSize(100, 30);
        topLayout->addWidget(oUpgradeCardLbl);
        frameLayout->addWidget(oUpgradeCardTopFrm);
        // Iterates over the addresses of the fields so that each new button is stored in the Form;
        // the order here is also their order on the card.
        for (QPushButton **button : {&oSoluUgdBtn, &oCustUgdBtn}) {
            *button = new QPushButton(oUpgradeCardFrm);
            (*button)->setFixedSize(120, 36);
            (*button)->setCheckable(true);
            (*button)->setStyleSheet(QStringLiteral("text-align:left;padding-left:12px;"));
            frameLayout->addWidget(*button);
        }
        oSoluUgdBtn->setObjectName(QStringLiteral("oSoluUgdBtn"));
        oCustUgdBtn->setObjectName(QStringLiteral("oCustUgdBtn"));
        outer->addWidget(oUpgradeCardFrm);
        oUpgradeCardLbl->setText(CUpgradeCardWgt::tr("Upgrade Center"));
        oSoluUgdBtn->setText(CUpgradeCardWgt::tr("Solution Upgrade"));
        oCustUgdBtn->setText(CUpgradeCardWgt::tr("Custom Upgrade"));
    }
};

CUpgradeCardWgt::CUpgradeCardWgt(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_bMouseInside(false)
    , m_pHideTimer(new QTimer(this))
    , m_pGroup(new QButtonGroup(this))
{
    m_pForm->setupUi(this);
    // Qt::Tool makes the card a top-level window even with a parent, which still owns it.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    keepPlacementKnown(this);
    m_pHideTimer->setInterval(kHideDelayMs);
    connect(m_pHideTimer, &QTimer::timeout, this, &CUpgradeCardWgt::slotTimeout);
    // An exclusive group refuses to uncheck its checked button, so clearChecked() could not leave
    // both unchecked.
    m_pGroup->setExclusive(false);
    m_pGroup->addButton(m_pForm->oSoluUgdBtn, 1);
    m_pGroup->addButton(m_pForm->oCustUgdBtn, 2);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &CUpgradeCardWgt::sigBtnClicked);
    // A customized product offers only the custom choice. The other button is hidden, not deleted,
    // so solutionButton() stays valid.
    if (CCustomizedProduct::instance()->product().customized != 0) {
        m_pForm->oSoluUgdBtn->hide();
        setFixedHeight(kOneChoiceHeight);
    }
}

CUpgradeCardWgt::~CUpgradeCardWgt()
{
    // Frees only the struct of pointers; the widgets belong to their Qt parents.
    delete m_pForm;
}

QPushButton *CUpgradeCardWgt::solutionButton() const
{
    return m_pForm->oSoluUgdBtn;
}

QPushButton *CUpgradeCardWgt::customButton() const
{
    return m_pForm->oCustUgdBtn;
}

// setChecked() does not raise a click, so preselecting a choice here emits no sigBtnClicked.
void CUpgradeCardWgt::showWithChecked(int id)
{
    if (id == 1) {
        m_pForm->oSoluUgdBtn->setChecked(true);
        m_pForm->oCustUgdBtn->setChecked(false);
    } else if (id == 2) {
        m_pForm->oSoluUgdBtn->setChecked(false);
        m_pForm->oCustUgdBtn->setChecked(true);
    }
    show();
}

void CUpgradeCardWgt::clearChecked()
{
    m_pForm->oSoluUgdBtn->setChecked(false);
    m_pForm->oCustUgdBtn->setChecked(false);
}

// Starts a single countdown, not a lasting mode, because slotTimeout() stops the timer at its
// first tick. Calling it again with true restarts the wait.
void CUpgradeCardWgt::setAutoHide(bool on)
{
    if (on)
        m_pHideTimer->start();
    else
        m_pHideTimer->stop();
}

void CUpgradeCardWgt::slotTimeout()
{
    if (isVisible() && !m_bMouseInside) {
        hide();
        m_bMouseInside = false;
    }
    // QTimer repeats by default, so it is stopped whether or not the card was hidden; the next
    // leave event starts a new countdown.
    m_pHideTimer->stop();
}

void CUpgradeCardWgt::enterEvent(QEvent *event)
{
    // A running countdown is not stopped here; the flag disarms it. Leaving at 0 ms and returning
    // at 60 ms lets the tick at 100 ms find the flag set and keep the card.
    m_bMouseInside = true;
    QWidget::enterEvent(event);
}

void CUpgradeCardWgt::leaveEvent(QEvent *event)
{
    m_bMouseInside = false;
    m_pHideTimer->start();
    QWidget::leaveEvent(event);
}
