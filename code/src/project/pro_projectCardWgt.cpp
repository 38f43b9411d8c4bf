/*
 * Builds a frameless tool window that turns a choice in a combo box into a signal. The owner fills
 * it with initProjectList, then keeps it current with updateProjectList and setCurrentProject. A
 * user's choice runs from the combo through slotChangeProject to sigSelectProject, while the
 * selections those two later calls make are kept silent by cutting that connection. Hiding rests
 * on one timer and m_bKeepOpen: leaving the card starts the timer unless a click or typing has set
 * the flag, which spares the card one leave.
 */
#include "project/pro_projectCardWgt.h"

#include "widgets/completerdelegate.h"
#include "widgets/filtercombobox.h"
#include "widgets/vxstylesheet.h"
#include "widgets/windowplacement.h"

#include <QCompleter>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Records with these ids can be listed under a translated name instead of the stored one;
// initProjectList decides.
constexpr qlonglong kDefaultProjectId = 1;
constexpr qlonglong kHistoricalProjectId = 2;

} // namespace

namespace Ui {
class CProjectCardWgt
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QFrame *oProjectFrame = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *lblProIcon = nullptr;
    QLabel *lblProject = nullptr;
    QPushButton *btnShowPro = nullptr;
    QPushButton *btnAddPro = nullptr;
    QFrame *oProjectSelectFrame = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    ::FilterComboBox *comboProject = nullptr;

    void setupUi(QWidget *w)
    {
        w->setObjectName(QStringLiteral("CProjectCardWgt"));
        w->resize(226, 100);
        w->setWindowTitle(QString());
        verticalLayout = new QVBoxLayout(w);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        verticalLayout->setSpacing(0);
        verticalLayout->setContentsMargins(0, 0, 0, 0);

        oProjectFrame = new QFrame(w);
        oProjectFrame->setObjectName(QStringLiteral("oProjectFrame"));
        horizontalLayout_2 = new QHBoxLayout(oProjectFrame);
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(8);
        horizontalLayout_2->setContentsMargins(8, 6, 8, 6);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(4);
        lblProIcon = new QLabel(oProjectFrame);
        lblProIcon->setObjectName(QStringLiteral("lblProIcon"));
        lblProIcon->setMinimumSize(24, 24);
        lblProject = new QLabel(oProjectFrame);
        lblProject->setObjectName(QStringLiteral("lblProject"));
        lblProject->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color:@white@")));
        horizontalLayout->addWidget(lblProIcon);
        horizontalLayout->addWidget(lblProject);
        horizontalLayout_2->addLayout(horizontalLayout);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        btnShowPro = new QPushButton(oProjectFrame);
        btnShowPro->setObjectName(QStringLiteral("btnShowPro"));
        btnShowPro->setFixedSize(24, 24);
        btnShowPro->setFlat(true);
        btnAddPro = new QPushButton(oProjectFrame);
        btnAddPro->setObjectName(QStringLiteral("btnAddPro"));
        btnAddPro->setFixedSize(24, 24);
        btnAddPro->setFlat(true);
        horizontalLayout_2->addWidget(btnShowPro);
        horizontalLayout_2->addWidget(btnAddPro);
        verticalLayout->addWidget(oProjectFrame);

        oProjectSelectFrame = new QFrame(w);
        oProjectSelectFrame->setObjectName(QStringLiteral("oProjectSelectFrame"));
        verticalLayout_2 = new QVBoxLayout(oProjectSelectFrame);
        verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
        verticalLayout_2->setSpacing(0);
        verticalLayout_2->setContentsMargins(8, 8, 8, 8);
        comboProject = new ::FilterComboBox(oProjectSelectFrame);
        comboProject->setObjectName(QStringLiteral("comboProject"));
        comboProject->setLayoutDirection(Qt::LeftToRight);
        // Has to be on before the constructor calls setCompleter, since a combo box without a line
        // edit takes no completer.
        comboProject->setEditable(true);
        comboProject->setMaxVisibleItems(8);
        verticalLayout_2->addWidget(comboProject);
        verticalLayout->addWidget(oProjectSelectFrame);

        lblProject->setText(::CProjectCardWgt::tr("Project Management"));
    }
};
} // namespace Ui

// m_bInitializing starts true so that slotChangeProject stays silent until the first list is in.
CProjectCardWgt::CProjectCardWgt(QWidget *parent)
    : QWidget(parent)
    , m_pUi(new Ui::CProjectCardWgt)
    , m_bKeepOpen(false)
    , m_pHideTimer(nullptr)
    , m_bInitializing(true)
    , m_nCurrentIndex(-1)
    , m_pItemModel(nullptr)
    , m_pCompleter(nullptr)
{
    m_pUi->setupUi(this);
    FilterComboBox *combo = m_pUi->comboProject;
    combo->setObjectName(QStringLiteral("ProjectCardCombo"));

    m_pItemModel = new QStandardItemModel(this);
    // Combo and completer work on this one model, so rows added or removed through the combo reach
    // the suggestions without a second list.
    combo->setModel(m_pItemModel);

    m_pCompleter = new QCompleter(m_pItemModel, combo);
    // Matches anywhere in the name and, with the next line, in either case: typing "lab" offers
    // "Main Lab" as well as "Laboratory".
    m_pCompleter->setFilterMode(Qt::MatchContains);
    m_pCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    m_pCompleter->setCompletionColumn(combo->modelColumn());
    m_pCompleter->setCompletionMode(QCompleter::PopupCompletion);
    m_pCompleter->setMaxVisibleItems(8);
    auto *popup = new QListView();
    popup->setItemDelegate(new CompleterDelegate(popup));
    popup->setStyleSheet(namedStyleSheet(QStringLiteral("projectCardPopup")));
    // The completer takes ownership of the popup, which was created without a parent.
    m_pCompleter->setPopup(popup);
    combo->setCompleter(m_pCompleter);

    // Makes the card a window of its own even when it has a parent. Changing the flags hides a
    // widget, so this is done before the card is first shown.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Its project list opens below the box, by where the window system says the card is.
    keepPlacementKnown(this);
    // A plain QWidget subclass paints no style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(namedStyleSheet(QStringLiteral("projectCard")));
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    // Widgets with their own sheet do not inherit the card's font; they get it here.
    for (QWidget *child : findChildren<QWidget *>())
        child->setFont(font);

    m_icon = QPixmap(QStringLiteral(":/images/menu_project.png"));
    m_pUi->lblProIcon->setPixmap(m_icon);
    m_pUi->btnShowPro->setIcon(QIcon(QStringLiteral(":/images/pro_card_list.png")));
    m_pUi->btnShowPro->setIconSize(QSize(20, 20));
    m_pUi->btnShowPro->setToolTip(tr("Project List"));
    m_pUi->btnAddPro->setIcon(QIcon(QStringLiteral(":/images/pro_card_add.png")));
    m_pUi->btnAddPro->setIconSize(QSize(20, 20));
    m_pUi->btnAddPro->setToolTip(tr("Add Project"));

    m_bKeepOpen = false;
    m_pHideTimer = new QTimer(this);
    // The timer repeats until stopped; slotTimeout stops it after hiding the card.
    m_pHideTimer->setInterval(kHideDelayMs);
    connect(m_pHideTimer, &QTimer::timeout, this, &CProjectCardWgt::slotTimeout);

    connect(m_pUi->btnAddPro, &QPushButton::clicked, this, &CProjectCardWgt::slotAddBtnClicked);
    connect(m_pUi->btnShowPro, &QPushButton::clicked, this, &CProjectCardWgt::slotShowBtnClicked);
    connectCombo(true);
    connect(combo, &CustomBaseComboBox::sigComboBoxClicked, this, &CProjectCardWgt::slotComboBoxClicked);
    // Typing counts as use of the card, like a click. The signal also comes when the current item
    // changes the text, and connectCombo does not cut this connection.
    connect(combo, &QComboBox::editTextChanged, this, &CProjectCardWgt::slotComboBoxClicked);
}

CProjectCardWgt::~CProjectCardWgt()
{
    delete m_pUi;
}

FilterComboBox *CProjectCardWgt::comboBox() const
{
    return m_pUi->comboProject;
}

// Calls have to alternate: connecting twice would run slotChangeProject twice for one change. The
// constructor connects first, and the methods that disconnect connect again before they return.
void CProjectCardWgt::connectCombo(bool on)
{
    if (on)
        connect(m_pUi->comboProject, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CProjectCardWgt::slotChangeProject);
    else
        disconnect(m_pUi->comboProject, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &CProjectCardWgt::slotChangeProject);
}

void CProjectCardWgt::setAutoHide(bool on)
{
    if (on)
        m_pHideTimer->start();
    else
        m_pHideTimer->stop();
}

// Coming back within kHideDelayMs cancels the pending hide.
void CProjectCardWgt::enterEvent(QEvent *event)
{
    m_pHideTimer->stop();
    QWidget::enterEvent(event);
}

void CProjectCardWgt::leaveEvent(QEvent *event)
{
    // The flag is used up by one leave. After a click on the combo the first leave, for instance
    // into its open list, only clears it; the next leave starts the timer and the card hides 100
    // ms later.
    if (m_bKeepOpen) {
        m_bKeepOpen = false;
        return;
    }
    m_pHideTimer->start();
    QWidget::leaveEvent(event);
}

void CProjectCardWgt::slotTimeout()
{
    if (!isVisible())
        return;
    m_bKeepOpen = false;
    hide();
    m_pHideTimer->stop();
}

void CProjectCardWgt::slotAddBtnClicked()
{
    // Set before the signal, because directly connected slots run inside the emit and may open a
    // window that makes the mouse leave the card.
    m_bKeepOpen = true;
    emit sigAddProject(false);
}

void CProjectCardWgt::slotShowBtnClicked()
{
    m_bKeepOpen = true;
    emit sigShowProject();
}

void CProjectCardWgt::slotComboBoxClicked()
{
    m_bKeepOpen = true;
}

void CProjectCardWgt::slotChangeProject(int index)
{
    // Ignores changes during the first fill and repeats of the row already recorded.
    if (m_bInitializing || index == m_nCurrentIndex)
        return;
    // Recorded before the signal, so a listener that asks currentIndex gets the new row.
    m_nCurrentIndex = m_pUi->comboProject->currentIndex();
    emit sigSelectProject(index);
    // Comes after the signal and reads the combo again: if a listener moved the selection back
    // with setCurrentProject, the tip still fits the row that is shown.
    updateComboToolTip();
}

void CProjectCardWgt::updateComboToolTip()
{
    FilterComboBox *combo = m_pUi->comboProject;
    // Without a current row the item data is invalid and converts to an empty string, which clears
    // the tip.
    combo->setToolTip(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString());
}

// The id goes into Qt::UserRole, where updateProjectList looks for it. Adding the first row to an
// empty combo makes that row current and so fires currentIndexChanged.
void CProjectCardWgt::appendItem(const QString &name, qlonglong id)
{
    FilterComboBox *combo = m_pUi->comboProject;
    combo->addItem(QIcon(), name, id);
    combo->setItemData(combo->count() - 1, name, Qt::ToolTipRole);
}

void CProjectCardWgt::initProjectList(std::list<CProjectBean> &list)
{
    m_pUi->comboProject->clear();
    for (const CProjectBean &project : list) {
        QString name = project.strProName;
        // Only the displayed label is translated; the records stay as they are. The second id must
        // also still carry its stored English name, so a project with id 2 that was renamed to
        // "Lab" is listed as "Lab".
        if (project.llProId == kDefaultProjectId)
            name = tr("Default Project");
        else if (project.llProId == kHistoricalProjectId && project.strProName == QLatin1String("Historical Project"))
            name = tr("Historical Project");
        appendItem(name, project.llProId);
    }
    // Cleared only after the rows are in. The first row became current on the way, so its index is
    // recorded here without a signal.
    m_bInitializing = false;
    m_nCurrentIndex = m_pUi->comboProject->currentIndex();
    updateComboToolTip();
}

// Tells what happened from the row count alone: more records than rows means an addition, fewer a
// removal, and equal numbers mean that texts may have changed.
void CProjectCardWgt::updateProjectList(std::list<CProjectBean> &list, bool addedForSave, bool switchRefused)
{
    FilterComboBox *combo = m_pUi->comboProject;
    const int count = int(list.size());
    const int items = combo->count();
    if (count > items) {
        // Rows are matched by id. With rows for 1, 2 and 5 and a list of 1, 2, 5 and 7, only 7 is
        // appended, as row 3.
        for (const CProjectBean &project : list) {
            bool present = false;
            for (int i = 0; i < items && !present; ++i)
                present = combo->itemData(i, Qt::UserRole).toInt() == project.llProId;
            if (!present)
                appendItem(project.strProName, project.llProId);
        }
        // A newly added project becomes the current row unless it was added for saving or the user
        // refused the switch; then the selection stays. The slot is cut so that this emits no
        // sigSelectProject.
        if (!addedForSave && !switchRefused) {
            connectCombo(false);
            combo->setCurrentIndex(combo->count() - 1);
            connectCombo(true);
        }
    } else if (count < items) {
        connectCombo(false);
        // Goes from the last row down, because removing a row shifts only those after it. The slot
        // is cut since removing the current row selects another.
        for (int i = items - 1; i >= 0; --i) {
            const qlonglong id = combo->itemData(i, Qt::UserRole).toLongLong();
            bool kept = false;
            for (const CProjectBean &project : list)
                kept = kept || project.llProId == id;
            if (!kept)
                combo->removeItem(i);
        }
        connectCombo(true);
    } else {
        // Pairs records and rows by position and leaves the stored ids alone, so the list must
        // come in the order of the rows.
        int i = 0;
        for (const CProjectBean &project : list) {
            combo->setItemText(i, project.strProName);
            combo->setItemData(i, project.strProName, Qt::ToolTipRole);
            ++i;
        }
    }
    updateComboToolTip();
}

// Takes a row of the combo, not a project id. The row is read back because an index outside the
// list leaves the combo with -1.
void CProjectCardWgt::setCurrentProject(int index)
{
    connectCombo(false);
    m_pUi->comboProject->setCurrentIndex(index);
    m_nCurrentIndex = m_pUi->comboProject->currentIndex();
    connectCombo(true);
    updateComboToolTip();
}
