/*
 * Builds the navigation menu and folds it between a wide column and a narrow strip. Clicks on page
 * entries leave as signals for the window, while the slots here move the highlight. The selector's
 * model, m_listProjects and the project card are addressed by the same row index, so a change to
 * one has to reach the others. setProjectList has to run before a user's choice counts, because
 * slotSelectProject ignores index changes while m_bFilling is set. In the strip, eventFilter opens
 * pop-up cards beside the upgrade and project entries, and their choices end in the same slots as
 * the expanded menu's.
 */
#include "shell/vx_menuFrame.h"

#include "common/common_func.h"
#include "common/vx_customizedProduct.h"
#include "project/pro_projectCardWgt.h"
#include "shell/vx_customUpgradeMenu.h"
#include "shell/vx_upgradeCardWgt.h"
#include "widgets/completerdelegate.h"
#include "widgets/custommenu.h"
#include "widgets/elidedlineedit.h"
#include "widgets/filtercombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/vxstylesheet.h"

#include <QCompleter>
#include <QEasingCurve>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <list>

namespace {
constexpr int kExpandedWidth = 210;
constexpr int kCollapsedWidth = 50;
// The fold animation aims at 210 - 104 = 106 pixels; slotAnimationFinished then sets the final 50
// of the strip.
constexpr int kFrameShrink = 104;
constexpr int kButtonShift = 108;
constexpr int kAnimationMs = 100;
// The drag area covers the 50 pixels of the logo and the 11 pixels of spacing under it, so it
// changes with those two values in setupUi.
constexpr int kGripHeight = 61;
// Less than the 50 pixels of the strip, so a card placed from an entry at the left edge overlaps
// the strip by 5 pixels and the pointer meets no gap on its way to it.
constexpr int kCardOffsetX = 45;
// Matches neither 1 nor 2, the choices slotUpgradeBtnClicked tests for, so the upgrade menu
// restores no mark.
constexpr int kNoUpgradeChoice = 255;

} // namespace

// Holds plain pointers to the widgets. Deleting the form frees none of them: they belong to their
// Qt parents and go with the frame.
struct CMenuFrame::Form
{
    QFrame *oMenuFrame = nullptr;
    QLabel *oLogoLbl = nullptr;
    QFrame *oProBtnFrame = nullptr;
    QPushButton *btnAddPro = nullptr;
    QPushButton *btnShowPro = nullptr;
    CustomMenu *oProAct = nullptr;
    QFrame *oProFrame = nullptr;
    FilterComboBox *comboProject = nullptr;
    CustomMenu *oDevAct = nullptr;
    CustomMenu *oDevCfgAct = nullptr;
    CustomMenu *oNVRAct = nullptr;
    CustomMenu *oCapAct = nullptr;
    CustomUpgradeMenu *oUpgradeAct = nullptr;
    CustomMenu *oAppAct = nullptr;
    QPushButton *btnLaunch = nullptr;
    QFrame *oShrinkFrame = nullptr;
    QPushButton *btnShrink = nullptr;

    // Has to run before anything else in the constructor touches m_pForm, since the pointers are
    // null until then. The object names matter beyond this method: entry() finds menu entries by
    // them.
    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CMenuFrame"));
        w->resize(kExpandedWidth, 765);
        w->setMaximumWidth(kExpandedWidth);
        w->setFocusPolicy(Qt::NoFocus);
        auto *outer = new QVBoxLayout(w);
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        oMenuFrame = new QFrame(w);
        oMenuFrame->setObjectName(QStringLiteral("oMenuFrame"));
        oMenuFrame->setMaximumWidth(kExpandedWidth);
        oMenuFrame->setFrameShape(QFrame::NoFrame);
        outer->addWidget(oMenuFrame);
        auto *verticalLayout_4 = new QVBoxLayout(oMenuFrame);
        verticalLayout_4->setSpacing(0);
        verticalLayout_4->setContentsMargins(0, 0, 0, 14);

        oLogoLbl = new QLabel(oMenuFrame);
        oLogoLbl->setObjectName(QStringLiteral("oLogoLbl"));
        oLogoLbl->setFixedHeight(50);
        oLogoLbl->setMaximumWidth(kExpandedWidth);
        QFont logoFont(QStringLiteral("微软雅黑"));
        logoFont.setPointSize(9);
        oLogoLbl->setFont(logoFont);
        oLogoLbl->setAlignment(Qt::AlignCenter);
        verticalLayout_4->addWidget(oLogoLbl);
        verticalLayout_4->addSpacing(11);

        // Project header with its two buttons at the right end.
        auto *proRow = new QHBoxLayout();
        proRow->setSpacing(6);
        proRow->setContentsMargins(0, 0, 8, 0);
        oProAct = new CustomMenu(oMenuFrame);
        oProAct->setObjectName(QStringLiteral("oProAct"));
        proRow->addWidget(oProAct);
        oProBtnFrame = new QFrame(oMenuFrame);
        oProBtnFrame->setObjectName(QStringLiteral("oProBtnFrame"));
        auto *proBtnLayout = new QHBoxLayout(oProBtnFrame);
        proBtnLayout->setSpacing(4);
        proBtnLayout->setContentsMargins(0, 0, 0, 0);
        btnAddPro = new QPushButton(oProBtnFrame);
        btnAddPro->setObjectName(QStringLiteral("btnAddPro"));
        btnShowPro = new QPushButton(oProBtnFrame);
        btnShowPro->setObjectName(QStringLiteral("btnShowPro"));
        for (QPushButton *button : {btnAddPro, btnShowPro}) {
            button->setFlat(true);
            button->setFixedSize(24, 24);
            button->setCursor(Qt::PointingHandCursor);
            proBtnLayout->addWidget(button);
        }
        proBtnLayout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        proRow->addWidget(oProBtnFrame);
        verticalLayout_4->addLayout(proRow);

        auto *proColumn = new QVBoxLayout();
        proColumn->setSpacing(4);
        oProFrame = new QFrame(oMenuFrame);
        oProFrame->setObjectName(QStringLiteral("oProFrame"));
        auto *proFrameLayout = new QVBoxLayout(oProFrame);
        proFrameLayout->setContentsMargins(13, 2, 8, 8);
        comboProject = new FilterComboBox(oProFrame);
        comboProject->setObjectName(QStringLiteral("comboProject"));
        // The selector needs a line edit before the constructor calls setCompleter, because
        // QComboBox drops a completer while it is not editable.
        comboProject->setEditable(true);
        // A long project name shows its start, cut at the end, while the box is not being typed in.
        comboProject->setLineEdit(new CElidedLineEdit(comboProject));
        comboProject->setMaxVisibleItems(8);
        proFrameLayout->addWidget(comboProject);
        proColumn->addWidget(oProFrame);
        oDevAct = new CustomMenu(oMenuFrame);
        oDevAct->setObjectName(QStringLiteral("oDevAct"));
        proColumn->addWidget(oDevAct);
        verticalLayout_4->addLayout(proColumn);

        oDevCfgAct = new CustomMenu(oMenuFrame);
        oDevCfgAct->setObjectName(QStringLiteral("oDevCfgAct"));
        oNVRAct = new CustomMenu(oMenuFrame);
        oNVRAct->setObjectName(QStringLiteral("oNVRAct"));
        oCapAct = new CustomMenu(oMenuFrame);
        oCapAct->setObjectName(QStringLiteral("oCapAct"));
        oUpgradeAct = new CustomUpgradeMenu(oMenuFrame);
        oUpgradeAct->setObjectName(QStringLiteral("oUpgradeAct"));
        oAppAct = new CustomMenu(oMenuFrame);
        oAppAct->setObjectName(QStringLiteral("oAppAct"));
        verticalLayout_4->addWidget(oDevCfgAct);
        verticalLayout_4->addWidget(oNVRAct);
        verticalLayout_4->addWidget(oCapAct);
        verticalLayout_4->addWidget(oUpgradeAct);
        verticalLayout_4->addWidget(oAppAct);
        verticalLayout_4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

        auto *bottomRow = new QHBoxLayout();
        bottomRow->setContentsMargins(9, 0, 9, 0);
        oShrinkFrame = new QFrame(oMenuFrame);
        oShrinkFrame->setObjectName(QStringLiteral("oShrinkFrame"));
        auto *shrinkLayout = new QHBoxLayout(oShrinkFrame);
        shrinkLayout->setContentsMargins(0, 0, 0, 0);
        shrinkLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnShrink = new QPushButton(oShrinkFrame);
        btnShrink->setObjectName(QStringLiteral("btnShrink"));
        shrinkLayout->addWidget(btnShrink);
        bottomRow->addWidget(oShrinkFrame);
        // Shares the bottom row with oShrinkFrame. One of the two is shown at a time: the
        // constructor hides this one, and slotAnimationFinished swaps them.
        btnLaunch = new QPushButton(oMenuFrame);
        btnLaunch->setObjectName(QStringLiteral("btnLaunch"));
        bottomRow->addWidget(btnLaunch, 0, Qt::AlignRight);
        for (QPushButton *button : {btnShrink, btnLaunch}) {
            button->setFlat(true);
            button->setFixedSize(32, 32);
            button->setCursor(Qt::PointingHandCursor);
        }
        verticalLayout_4->addLayout(bottomRow);
    }
};

// Builds the widgets first, then takes the geometry for folding, fills the entries, connects the
// signals and creates the two pop-up cards last. m_bFilling starts true, so index changes of the
// selector are ignored until setProjectList has run.
CMenuFrame::CMenuFrame(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_bDragging(0)
    , m_bMaximized(0)
    , m_pWindow(nullptr)
    , m_bExpanded(true)
    , m_bUpgradeUnfolded(false)
    , m_pUpgradeCard(nullptr)
    , m_nUpgradeChoice(kNoUpgradeChoice)
    , m_pProjectCard(nullptr)
    , m_bFilling(true)
    , m_bSwitchCancelled(false)
    , m_bRemoving(false)
    , m_nCurProjectIndex(-1)
    , m_pComboModel(new QStandardItemModel(this))
    , m_pCompleter(nullptr)
{
    m_pForm->setupUi(this);
    // Styled as a whole by the application sheet (background and right border).
    setAttribute(Qt::WA_StyledBackground, true);
    m_pForm->btnLaunch->hide();
    m_pForm->oShrinkFrame->show();
    // Both buttons drive the same slot, which takes the direction from m_bExpanded and not from
    // the button pressed.
    connect(m_pForm->btnShrink, &QPushButton::clicked, this, &CMenuFrame::slotSliderBtnClicked);
    connect(m_pForm->btnLaunch, &QPushButton::clicked, this, &CMenuFrame::slotSliderBtnClicked);

    m_pFrameAnim = new QPropertyAnimation(this, "geometry", this);
    m_pBtnAnim = new QPropertyAnimation(m_pForm->btnShrink, "geometry", this);
    for (QPropertyAnimation *animation : {m_pFrameAnim, m_pBtnAnim}) {
        animation->setDuration(kAnimationMs);
        animation->setEasingCurve(QEasingCurve::InOutSine);
    }
    // Running both animations in one group gives a single finished signal, so the contents are
    // swapped once, after the frame and the button have both arrived.
    m_pAnimGroup = new QParallelAnimationGroup(this);
    m_pAnimGroup->addAnimation(m_pFrameAnim);
    m_pAnimGroup->addAnimation(m_pBtnAnim);
    connect(m_pAnimGroup, &QParallelAnimationGroup::finished, this, &CMenuFrame::slotAnimationFinished);
    m_bExpanded = true;
    // Taken right after setupUi has resized the frame, so the width is 210. Later folds compute
    // from this rectangle and not from the current geometry; isMaxWindow renews its height.
    m_rcExpanded = geometry();
    m_rcShrinkBtn = m_pForm->btnShrink->geometry();

    const stProductInfo product = CCustomizedProduct::instance()->product();
    struct EntryText
    {
        CustomMenu *menu;
        QString text;
        const char *icon;
    };
    const QList<EntryText> entries = {
        {m_pForm->oDevAct, tr("Device Management"), ":/images/device_active.png"},
        {m_pForm->oDevCfgAct, tr("Device Configuration"), ":/images/menu_devconfig.png"},
        {m_pForm->oNVRAct, tr("NVR Channel Manager"), ":/images/menu_nvr.png"},
        {m_pForm->oCapAct, tr("Space Calculation"), ":/images/menu_capacity.png"},
        {m_pForm->oUpgradeAct->getHeaderMenu(), tr("Upgrade Center"), ":/images/menu_upgrade.png"},
        {m_pForm->oAppAct, tr("APP Center"), ":/images/menu_app_active.png"},
    };
    for (const EntryText &entry : entries) {
        // A product value of 0 hides the entry and leaves it without text and icon. The hidden
        // entry stays in pageEntries and foldingItems, so it still gets their state and folding
        // calls.
        const bool hidden = (entry.menu == m_pForm->oNVRAct && product.nvrmodule == 0) ||
                            (entry.menu == m_pForm->oCapAct && product.calculationmodule == 0);
        if (hidden) {
            entry.menu->hide();
            continue;
        }
        entry.menu->setMenuText(entry.text);
        entry.menu->setMenuIcon(QIcon(QString::fromLatin1(entry.icon)));
        // The upgrade header is left out because the tip is set on the whole oUpgradeAct further
        // down.
        if (entry.menu != m_pForm->oUpgradeAct->getHeaderMenu())
            entry.menu->setMenuToolTip(entry.text);
    }
    // No menu entry leads to the companion-apps page.
    m_pForm->oAppAct->hide();
    // Lets eventFilter see the pointer enter and leave the header, which opens the upgrade card
    // while the menu is collapsed.
    m_pForm->oUpgradeAct->getHeaderMenu()->installEventFilter(this);
    m_pForm->oProAct->setMenuText(tr("Project Management"));
    m_pForm->oProAct->setMenuIcon(QIcon(QStringLiteral(":/images/menu_project.png")));
    m_pForm->oProAct->setMenuToolTip(tr("Project Management"));
    m_pForm->oProAct->installEventFilter(this);
    m_pForm->oProAct->setStateLocked(true);
    m_pForm->oProAct->unfoldMenu();

    auto *comboView = new QListView(m_pForm->comboProject);
    m_pForm->comboProject->setView(comboView);
    m_pForm->comboProject->setModel(m_pComboModel);
    // Works on the selector's own model, so projects added or removed later are found without a
    // second list to maintain.
    m_pCompleter = new QCompleter(m_pComboModel, this);
    m_pCompleter->setCompletionColumn(m_pForm->comboProject->modelColumn());
    // Together with the case rule below, typing "ab" also finds "Lab 3", not just names that begin
    // with those letters.
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setCompletionMode(QCompleter::PopupCompletion);
    m_pCompleter->setMaxVisibleItems(8);
    // Needs no parent here, since setPopup hands the view over to the completer, which deletes it.
    auto *popup = new QListView();
    popup->setItemDelegate(new CompleterDelegate(popup));
    popup->setStyleSheet(namedStyleSheet(QStringLiteral("menuFrameCompleterSheet")));
    m_pCompleter->setPopup(popup);
    m_pForm->comboProject->setCompleter(m_pCompleter);

    m_pForm->oUpgradeAct->setToolTip(tr("Upgrade Center"));
    m_pForm->btnAddPro->setToolTip(tr("Add Project"));
    m_pForm->btnShowPro->setToolTip(tr("Project List"));
    // The page switches before the other entries are reset.
    connect(m_pForm->oDevAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::sigShowBasicMainWgt);
    connect(m_pForm->oDevAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::slotDevBtnClicked);
    connect(m_pForm->oDevCfgAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::sigShowDevCfgMainWgt);
    connect(m_pForm->oDevCfgAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::slotDevCfgBtnClicked);
    connect(m_pForm->oNVRAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::sigShowNvrMainWgt);
    connect(m_pForm->oNVRAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::slotNVRBtnClicked);
    connect(m_pForm->oCapAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::sigShowCapMainWgt);
    connect(m_pForm->oCapAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::slotCapBtnClicked);
    connect(m_pForm->oAppAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::sigShowAppMainWgt);
    connect(m_pForm->oAppAct, &CustomMenu::sigMenuBtnClicked, this, &CMenuFrame::slotShowAppCenterWgt);
    // The header has no page signal of its own: a click folds or unfolds the sub-menu, and the
    // page follows from the choice made in it.
    connect(m_pForm->oUpgradeAct->getHeaderMenu(), &CustomMenu::sigMenuBtnClicked, this,
            &CMenuFrame::slotUpgradeBtnClicked);
    connect(m_pForm->btnAddPro, &QPushButton::clicked, this, &CMenuFrame::slotAddProBtnClicked);
    connect(m_pForm->btnShowPro, &QPushButton::clicked, this, &CMenuFrame::slotShowProBtnClicked);
    // currentIndexChanged is overloaded in Qt 5, so the int form has to be named.
    // selectProjectById names the same form to break this connection.
    connect(m_pForm->comboProject, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CMenuFrame::slotSelectProject);

    // Highlights the device list at start without a click. The slots here use 2 for a chosen page
    // entry and 0 for one that loses the choice.
    m_pForm->oDevAct->setMenuState(2);

    m_strBigLogo = getResourcesDirPath() + QStringLiteral("res/custom/logo_big.png");
    m_strSmallLogo = getResourcesDirPath() + QStringLiteral("res/custom/logo_small.png");
    showLogo(m_strBigLogo);

    m_bDragging = 0;
    m_bUpgradeUnfolded = false;
    m_nUpgradeChoice = kNoUpgradeChoice;

    m_pUpgradeCard = new CUpgradeCardWgt(this);
    m_pUpgradeCard->hide();
    // The pop-up card and the unfolded sub-menu report to one slot, so a choice has the same
    // effect whichever of them it came from.
    connect(m_pUpgradeCard, &CUpgradeCardWgt::sigBtnClicked, this, &CMenuFrame::slotUpgradeCardClicked);
    connect(m_pForm->oUpgradeAct, &CustomUpgradeMenu::sigBtnClicked, this, &CMenuFrame::slotUpgradeCardClicked);

    m_pProjectCard = new CProjectCardWgt(this);
    m_pProjectCard->hide();
    connect(m_pProjectCard, &CProjectCardWgt::sigAddProject, this, &CMenuFrame::sigAddProjectDlg);
    connect(m_pProjectCard, &CProjectCardWgt::sigShowProject, this, &CMenuFrame::sigShowProjectDlg);
    // Unlike the two signals above, a selection is not passed straight on: it goes through the
    // selector, so the question about running tasks is asked for the card too.
    connect(m_pProjectCard, &CProjectCardWgt::sigSelectProject, this, &CMenuFrame::slotCardSelectProject);
}

// The project card is also a Qt child of the frame; deleting it here takes it off the parent's
// list, so it is not deleted twice. The beans in m_listProjects are raw pointers owned by this
// class and have no other owner to free them.
CMenuFrame::~CMenuFrame()
{
    delete m_pProjectCard;
    qDeleteAll(m_listProjects);
    m_listProjects.clear();
    delete m_pForm;
}

FilterComboBox *CMenuFrame::projectCombo() const
{
    return m_pForm->comboProject;
}

// Searches nested children as well and finds hidden entries too. Returns null when no CustomMenu
// has that name, so callers have to check.
CustomMenu *CMenuFrame::entry(const QString &objectName) const
{
    return findChild<CustomMenu *>(objectName);
}

CustomUpgradeMenu *CMenuFrame::upgradeMenu() const
{
    return m_pForm->oUpgradeAct;
}

QPushButton *CMenuFrame::shrinkButton() const
{
    return m_pForm->btnShrink;
}

QPushButton *CMenuFrame::launchButton() const
{
    return m_pForm->btnLaunch;
}

// The upgrade and project entries are left out because they take states of their own or are
// handled separately beside these loops.
QList<CustomMenu *> CMenuFrame::pageEntries() const
{
    return {m_pForm->oDevAct, m_pForm->oDevCfgAct, m_pForm->oNVRAct, m_pForm->oCapAct, m_pForm->oAppAct};
}

QList<CustomMenu *> CMenuFrame::foldingItems() const
{
    return pageEntries() << m_pForm->oUpgradeAct->getHeaderMenu() << m_pForm->oProAct;
}

// A missing or unreadable file gives a null pixmap: the label stays blank and no error is raised.
void CMenuFrame::showLogo(const QString &path)
{
    m_oLogo = QPixmap(path);
    m_pForm->oLogoLbl->setPixmap(m_oLogo);
}

// Clears the highlight of the page entries other than keep and forgets the upgrade choice. With
// choice 2 active, a click on the NVR entry turns m_nUpgradeChoice from 2 to 255 and unchecks the
// card, so the card does not mark a page that is no longer on show.
void CMenuFrame::resetOtherEntries(CustomMenu *keep)
{
    for (CustomMenu *menu : pageEntries()) {
        if (menu != keep)
            menu->setMenuState(0);
    }
    // The upgrade menu is reset with 10, not with the 0 that the plain entries take.
    m_pForm->oUpgradeAct->setMenuState(10);
    m_pForm->oProAct->setMenuState(0);
    m_nUpgradeChoice = kNoUpgradeChoice;
    m_pUpgradeCard->clearChecked();
}

void CMenuFrame::slotDevBtnClicked()
{
    resetOtherEntries(m_pForm->oDevAct);
}

void CMenuFrame::slotDevCfgBtnClicked()
{
    resetOtherEntries(m_pForm->oDevCfgAct);
}

void CMenuFrame::slotNVRBtnClicked()
{
    resetOtherEntries(m_pForm->oNVRAct);
}

void CMenuFrame::slotCapBtnClicked()
{
    resetOtherEntries(m_pForm->oCapAct);
}

void CMenuFrame::slotShowAppCenterWgt()
{
    resetOtherEntries(m_pForm->oAppAct);
}

// For a change of page that did not start with a click on the entry. It sets the highlight itself
// and emits nothing, so switching the page is left to the caller.
void CMenuFrame::selectDevListEntry()
{
    m_pForm->oDevAct->setMenuState(2);
    resetOtherEntries(m_pForm->oDevAct);
}

// Toggles the sub-menu in the expanded menu. No page signal is sent here; the page changes when a
// choice arrives in slotUpgradeCardClicked.
void CMenuFrame::slotUpgradeBtnClicked()
{
    // The strip has no room for the sub-menu, so the click ends here and the pop-up card from
    // eventFilter offers the choices.
    if (!m_bExpanded) {
        m_pForm->oUpgradeAct->setMenuState(1);
        return;
    }
    if (!m_bUpgradeUnfolded) {
        // Puts the mark of the earlier choice back before unfolding: choice 1 gives state 6 and
        // choice 2 gives state 9, while 255 leaves the state as it is.
        if (m_nUpgradeChoice == 1)
            m_pForm->oUpgradeAct->setMenuState(6);
        else if (m_nUpgradeChoice == 2)
            m_pForm->oUpgradeAct->setMenuState(9);
        m_bUpgradeUnfolded = true;
        m_pForm->oUpgradeAct->setUnfold(true);
    } else {
        m_bUpgradeUnfolded = false;
        m_pForm->oUpgradeAct->setUnfold(false);
    }
    for (CustomMenu *menu : pageEntries())
        menu->setMenuState(0);
    m_pForm->oProAct->setMenuState(0);
}

// Common end of both ways to choose an upgrade page. The id is kept so that the card can show it
// checked the next time it opens and the sub-menu can restore its mark.
void CMenuFrame::slotUpgradeCardClicked(int id)
{
    m_pUpgradeCard->hide();
    m_nUpgradeChoice = id;
    for (CustomMenu *menu : pageEntries())
        menu->setMenuState(0);
    m_pForm->oProAct->setMenuState(0);
    // In the strip the sub-items cannot be seen, so the header itself takes the chosen state 2; in
    // the expanded menu it goes back to 0.
    m_pForm->oUpgradeAct->setMenuState(m_bExpanded ? 0 : 2);
    emit sigShowUgdWgt(id);
}

// Starts the fold or unfold; slotAnimationFinished completes it. Start and end come from the saved
// rectangles, so repeated folding adds up no error: a 210-pixel frame runs to 106 and back to 210.
void CMenuFrame::slotSliderBtnClicked()
{
    const QRect narrowed(m_rcExpanded.left(), m_rcExpanded.top(), m_rcExpanded.width() - kFrameShrink,
                         m_rcExpanded.height());
    const QRect movedBtn = m_rcShrinkBtn.translated(-kButtonShift, 0);
    if (m_bExpanded) {
        m_pFrameAnim->setStartValue(m_rcExpanded);
        m_pFrameAnim->setEndValue(narrowed);
        m_pBtnAnim->setStartValue(m_rcShrinkBtn);
        m_pBtnAnim->setEndValue(movedBtn);
        // Set before the animation starts, so that slotAnimationFinished reads the target state,
        // not the one being left.
        m_bExpanded = false;
    } else {
        // The pop-up cards stand in for the strip only: a card still open would cover the expanded menu.
        m_pProjectCard->hide();
        m_pUpgradeCard->hide();
        m_pFrameAnim->setStartValue(narrowed);
        m_pFrameAnim->setEndValue(m_rcExpanded);
        m_pBtnAnim->setStartValue(movedBtn);
        m_pBtnAnim->setEndValue(m_rcShrinkBtn);
        m_bExpanded = true;
    }
    m_pAnimGroup->start();
}

// Swaps the contents once the movement is over. m_bExpanded already tells the new state here.
void CMenuFrame::slotAnimationFinished()
{
    if (m_bExpanded) {
        for (CustomMenu *menu : foldingItems())
            menu->unfoldMenu();
        m_pForm->oProBtnFrame->show();
        m_pForm->comboProject->show();
        m_pForm->oShrinkFrame->show();
        m_pForm->btnLaunch->hide();
        // Replaces the minimum and maximum of 50 left by an earlier collapse; without it the frame
        // would stay narrow.
        setFixedWidth(kExpandedWidth);
        showLogo(m_strBigLogo);
        return;
    }
    for (CustomMenu *menu : foldingItems())
        menu->foldMenu();
    // The sub-menu cannot stay open in the strip. Its flag is cleared with it, so the first click
    // after expanding unfolds it again, and the header takes over the mark if there is a choice.
    if (m_bUpgradeUnfolded) {
        m_bUpgradeUnfolded = false;
        m_pForm->oUpgradeAct->setUnfold(false);
        if (m_nUpgradeChoice != kNoUpgradeChoice)
            m_pForm->oUpgradeAct->setMenuState(2);
    }
    for (CustomMenu *menu : foldingItems())
        menu->setMenuWidth(kCollapsedWidth);
    m_pForm->oShrinkFrame->hide();
    m_pForm->comboProject->hide();
    m_pForm->oProBtnFrame->hide();
    m_pForm->btnLaunch->show();
    setFixedWidth(kCollapsedWidth);
    showLogo(m_strSmallLogo);
}

// Besides blocking the drag, renews the rectangle used for folding, so that the next fold does not
// bring back the old height.
void CMenuFrame::isMaxWindow(bool bMax)
{
    m_bMaximized = bMax;
    // The width is kept from the old rectangle because the current one may be that of the strip: a
    // 50 x 1040 strip gives 210 x 1040.
    m_rcExpanded = QRect(0, 0, m_rcExpanded.width(), height());
}

// Opens the pop-up cards, and just in the strip; the expanded menu shows the same choices itself.
bool CMenuFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_bExpanded && watched == m_pForm->oUpgradeAct->getHeaderMenu()) {
        if (event->type() == QEvent::Leave) {
            // The card is not hidden at once but told to hide by itself, since the pointer may be
            // on its way to it. Enter withdraws this before showing the card again.
            m_pUpgradeCard->setAutoHide(true);
        } else if (event->type() == QEvent::Enter) {
            m_pUpgradeCard->setAutoHide(false);
            m_pUpgradeCard->move(m_pForm->oUpgradeAct->getHeaderGlobalPos() + QPoint(kCardOffsetX, 0));
            m_pUpgradeCard->showWithChecked(m_nUpgradeChoice);
        }
    } else if (!m_bExpanded && watched == m_pForm->oProAct) {
        if (event->type() == QEvent::Leave) {
            m_pProjectCard->setAutoHide(true);
        } else if (event->type() == QEvent::Enter) {
            m_pProjectCard->setAutoHide(false);
            m_pProjectCard->move(m_pForm->oProAct->getGlobalPos() + QPoint(kCardOffsetX, 0));
            m_pProjectCard->show();
        }
    }
    // The events are passed on and not consumed, so the entries still react to the pointer
    // themselves.
    return QWidget::eventFilter(watched, event);
}

// Starts a window drag from the top 61 pixels. A maximized window is not dragged, so the press is
// ignored then.
void CMenuFrame::mousePressEvent(QMouseEvent *event)
{
    if (m_bMaximized)
        return;
    const QPoint pos = event->localPos().toPoint();
    if (pos.y() <= kGripHeight) {
        m_ptPress = pos;
        m_bDragging = 1;
    }
}

void CMenuFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_bDragging)
        return;
    // Looked up at the first drag, not in the constructor, because the frame may be placed in its
    // window later. The result is kept from then on.
    if (!m_pWindow)
        m_pWindow = parentWidget() ? parentWidget()->window() : window();
    // The position is relative to the frame, which moves along with the window, so m_ptPress needs
    // no update. Pressed at (30, 20) and moved to (34, 25), the window shifts by (4, 5) and the
    // pointer is at (30, 20) of the frame again.
    m_pWindow->move(m_pWindow->pos() + (event->localPos().toPoint() - m_ptPress));
}

void CMenuFrame::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = 0;
}

// m_bMaximized is not tested here, unlike in mousePressEvent, so the signal leaves in either
// window state and the receiver decides what follows.
void CMenuFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->localPos().toPoint().y() <= kGripHeight)
        emit sigShowMax();
}

void CMenuFrame::slotAddProBtnClicked()
{
    emit sigAddProjectDlg(false);
}

void CMenuFrame::slotShowProBtnClicked()
{
    emit sigShowProjectDlg();
}

// An index without a row, such as the -1 of an empty selector, gives 0, because an invalid variant
// converts to 0.
qlonglong CMenuFrame::itemId(int index) const
{
    // Ids are read back as int and widened, as the selector has always done.
    return static_cast<qlonglong>(m_pForm->comboProject->itemData(index, Qt::UserRole).toInt());
}

// Call it after a change of the current row or its name. The tip carries the full name, which the
// edit may show cut; without a current row the tip becomes empty.
void CMenuFrame::syncComboToolTip()
{
    m_pForm->comboProject->setToolTip(
        m_pForm->comboProject->itemData(m_pForm->comboProject->currentIndex(), Qt::ToolTipRole).toString());
    // A chosen name is read from its start, even while the box has the focus.
    if (QLineEdit *edit = m_pForm->comboProject->lineEdit())
        edit->setCursorPosition(0);
}

// Adds the row and its bean together. updateProjectList and selectProjectById use one index for
// both, so neither may be appended alone. The list keeps its own copy of the project.
void CMenuFrame::appendProject(const CProjectBean &project)
{
    auto *item = new QStandardItem(project.strProName);
    item->setData(QVariant::fromValue<qlonglong>(project.llProId), Qt::UserRole);
    item->setData(project.strProName, Qt::ToolTipRole);
    m_pComboModel->appendRow(item);
    m_listProjects.append(new CProjectBean(project));
}

// Replaces the whole content and selects the first row. On the first call m_bFilling is still set
// from the constructor, so filling the rows triggers no selection.
void CMenuFrame::setProjectList(const QList<CProjectBean> &projects)
{
    qDeleteAll(m_listProjects);
    m_listProjects.clear();
    m_pForm->comboProject->clear();
    for (const CProjectBean &project : projects) {
        CProjectBean copy = project;
        // Id 1 is shown under its translated name whatever was stored. Id 2 is translated just
        // while it still has its stock name, so a name given by the user survives.
        if (copy.llProId == 1)
            copy.strProName = tr("Default Project");
        if (copy.llProId == 2 && copy.strProName == QLatin1String("Historical Project"))
            copy.strProName = tr("Historical Project");
        appendProject(copy);
    }
    m_pForm->comboProject->setCurrentIndex(0);
    // Sent by hand, because slotSelectProject returns early while m_bFilling is set and would not
    // announce the first project.
    emit sigSelectProject(1);
    std::list<CProjectBean> received(projects.begin(), projects.end());
    m_pProjectCard->initProjectList(received);
    m_bFilling = false;
    // Read back instead of taken as 0, since an empty list leaves the selector at -1.
    m_nCurProjectIndex = m_pForm->comboProject->currentIndex();
    syncComboToolTip();
}

// Decides by the counts alone: a longer list appends the unknown ids, a shorter one removes the
// missing ids, and an equal one rewrites names by position. For the last case the projects have to
// come in the order of the selector.
void CMenuFrame::updateProjectList(const QList<CProjectBean> &projects, bool keepSelection)
{
    FilterComboBox *combo = m_pForm->comboProject;
    const int n = combo->count();
    const int m = projects.size();
    if (m > n) {
        for (const CProjectBean &project : projects) {
            bool known = false;
            // n was taken before the loop, so rows appended meanwhile are not compared. With ids 1
            // and 2 present and 1, 2, 5 received, 5 becomes row 2.
            for (int i = 0; i < n && !known; ++i)
                known = itemId(i) == project.llProId;
            if (!known)
                appendProject(project);
        }
        // Selecting the new project goes through slotSelectProject and may be refused there. That
        // sets m_bSwitchCancelled, which the card is given below, so the card has to be updated
        // after this.
        if (!keepSelection)
            combo->setCurrentIndex(combo->count() - 1);
    } else if (m < n) {
        // Runs from the end so that a removal does not move the rows still to be checked: taking
        // out row 1 shifts row 2, which has already been visited.
        for (int i = n - 1; i >= 0; --i) {
            const qlonglong id = itemId(i);
            bool kept = false;
            for (const CProjectBean &project : projects)
                kept = kept || project.llProId == id;
            if (kept)
                continue;
            // Makes slotSelectProject accept an index change caused by the removal without asking.
            // It is set for each removed row because that slot clears it, and the reset at the end
            // covers removals that left the index unchanged.
            m_bRemoving = true;
            combo->removeItem(i);
            if (i < m_listProjects.size())
                delete m_listProjects.takeAt(i);
        }
    } else {
        for (int i = 0; i < m; ++i) {
            combo->setItemText(i, projects.at(i).strProName);
            combo->setItemData(i, projects.at(i).strProName, Qt::ToolTipRole);
            *m_listProjects[i] = projects.at(i);
        }
    }
    std::list<CProjectBean> received(projects.begin(), projects.end());
    m_pProjectCard->updateProjectList(received, keepSelection, m_bSwitchCancelled);
    syncComboToolTip();
    m_bRemoving = false;
}

// Handles index changes of the selector from the user and from code. m_nCurProjectIndex keeps the
// last accepted row until the change is confirmed, which is what makes going back possible.
void CMenuFrame::slotSelectProject(int index)
{
    if (m_bFilling)
        return;
    FilterComboBox *combo = m_pForm->comboProject;
    bool accept = m_bRemoving;
    m_bRemoving = false;
    // A removal passes even with an unchanged number, since the row may now hold another project.
    if (!accept && index == m_nCurProjectIndex)
        return;
    if (!accept) {
        // The flag is read from the settings file at each switch. A missing entry counts as false,
        // and the switch then goes ahead without a question.
        QSettings settings(cfgFilePath(), QSettings::IniFormat);
        const bool hintShown = settings.value(QStringLiteral("TitleStatus/IsShow"), false).toBool();
        if (hintShown) {
            auto *dlg = new CMsgDlg(
                tr("Message"),
                tr("Switching the project will interrupt the ongoing upgrade or download task(s). Continue?"),
                CMsgDlg::MsgQuery, this);
            dlg->setBtnText(tr("OK"), tr("Cancel"));
            const int answer = dlg->exec();
            delete dlg;
            // Any answer other than 1 keeps the old project. From row 0 to a refused row 2, the
            // card and the selector return to 0; the selector's change enters this slot again with
            // index 0, equals m_nCurProjectIndex and stops there.
            if (answer != 1) {
                m_bSwitchCancelled = true;
                m_pProjectCard->setCurrentProject(m_nCurProjectIndex);
                combo->setCurrentIndex(m_nCurProjectIndex);
                return;
            }
        }
    }
    m_bSwitchCancelled = false;
    m_nCurProjectIndex = combo->currentIndex();
    emit sigSelectProject(itemId(m_nCurProjectIndex));
    // Should the card report this change back, slotCardSelectProject finds the index equal to the
    // current one and returns, so the two do not call each other endlessly.
    m_pProjectCard->setCurrentProject(index);
    syncComboToolTip();
}

void CMenuFrame::slotCardSelectProject(int index)
{
    FilterComboBox *combo = m_pForm->comboProject;
    if (index == combo->currentIndex())
        return;
    // Runs slotSelectProject before it returns, including its question, so the current row
    // afterwards may be the old one.
    combo->setCurrentIndex(index);
    syncComboToolTip();
    // Reads the row again instead of using index: if row 2 was refused while row 0 was current,
    // the id of row 0 is sent.
    emit sigSelectProject(itemId(combo->currentIndex()));
}

// Selects a project without a question and without sigSelectProject, for a change the caller
// already knows of. An id that is not in the list leaves the selection as it was.
void CMenuFrame::selectProjectById(qlonglong id)
{
    FilterComboBox *combo = m_pForm->comboProject;
    if (combo->currentIndex() >= 0 && itemId(combo->currentIndex()) == id)
        return;
    for (int i = 0; i < m_listProjects.size(); ++i) {
        if (m_listProjects.at(i)->llProId != id)
            continue;
        // Keeps slotSelectProject out of this change. Since it does not run, the accepted row and
        // the card are set by hand here; otherwise the next choice would be compared with an
        // outdated row.
        disconnect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CMenuFrame::slotSelectProject);
        combo->setCurrentIndex(i);
        m_nCurProjectIndex = combo->currentIndex();
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CMenuFrame::slotSelectProject);
        m_pProjectCard->setCurrentProject(i);
        break;
    }
    syncComboToolTip();
}

// The selector is editable, so this is the text in its edit, which can differ from the chosen
// project's name while the user is typing.
QString CMenuFrame::currentProjectName() const
{
    return m_pForm->comboProject->currentText();
}
