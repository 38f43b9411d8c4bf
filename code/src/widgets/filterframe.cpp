/*
 * Builds the filter bar and keeps one condition record that its controls change piece by piece.
 * The type box, the status box and the keyword field each update their own part and then emit
 * sigFilter with the whole record, so a listener needs no earlier state. Only the type choice is
 * kept in the configuration file. It is written when a type is checked or cancelled, and read back
 * by getFilterCondition(), which the constructor does not call. An owner therefore has to call
 * that method to get the saved or default types.
 */
#include "widgets/filterframe.h"

#include "common/common_func.h"
#include "widgets/customtext.h"
#include "widgets/embedbtn.h"
#include "widgets/multicombobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {
// Ties a configuration key to a flag of the record through a pointer to member, so saving and
// loading run over one table. The default applies while the key has no value.
struct TypeKey
{
    const char *key;
    bool stFilterCondition::*flag;
    bool defaultValue;
};

// Keys of the type choice in res/config.ini, each in a group of its own name, in saving order.
const TypeKey kTypeKeys[] = {
    {"AllSelect", &stFilterCondition::all, false},
    {"IPCSelect", &stFilterCondition::ipc, true},
    {"NVRSelect", &stFilterCondition::nvr, true},
    {"DXSelect", &stFilterCondition::displayControl, true},
    {"OutDoorSelect", &stFilterCondition::doorStation, true},
    {"InDoorSelect", &stFilterCondition::indoorStation, true},
    {"OtherSelect", &stFilterCondition::others, false},
};

// Index of an item of the type box to its flag.
bool stFilterCondition::*const kIndexFlags[] = {
    &stFilterCondition::ipc,         &stFilterCondition::nvr,           &stFilterCondition::displayControl,
    &stFilterCondition::doorStation, &stFilterCondition::indoorStation, &stFilterCondition::others};
} // namespace

// Gathers pointers to the bar's widgets. They belong to their Qt parents, so deleting the Form
// leaves the widgets alone.
struct CFilterFrame::Form
{
    QFrame *oFilterFrame = nullptr;
    QLabel *label = nullptr;
    CMultiComboBox *oMultiCbx = nullptr;
    QLabel *label_2 = nullptr;
    QComboBox *oStatusCbo = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *oSearchEdit = nullptr;

    void setupUi(QWidget *w)
    {
        if (w->objectName().isEmpty())
            w->setObjectName(QStringLiteral("CFilterFrame"));
        w->resize(1079, 53);
        w->setFixedHeight(53);
        auto *horizontalLayout = new QHBoxLayout(w);
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        horizontalLayout->setSpacing(0);
        horizontalLayout->setContentsMargins(0, 0, 0, 0);
        oFilterFrame = new QFrame(w);
        oFilterFrame->setObjectName(QStringLiteral("oFilterFrame"));
        oFilterFrame->setFixedHeight(53);
        oFilterFrame->setFrameShape(QFrame::NoFrame);
        oFilterFrame->setLineWidth(0);
        horizontalLayout->addWidget(oFilterFrame);

        auto *horizontalLayout_4 = new QHBoxLayout(oFilterFrame);
        horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
        horizontalLayout_4->setSpacing(10);
        horizontalLayout_4->setContentsMargins(10, 10, 10, 10);

        auto *horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        horizontalLayout_2->setSpacing(0);
        auto *typePart = new QHBoxLayout();
        typePart->setObjectName(QStringLiteral("horizontalLayout_2_1"));
        typePart->setSpacing(15);
        label = new QLabel(oFilterFrame);
        label->setObjectName(QStringLiteral("label"));
        typePart->addWidget(label);
        oMultiCbx = new CMultiComboBox(oFilterFrame);
        oMultiCbx->setObjectName(QStringLiteral("oMultiCbx"));
        oMultiCbx->setFixedHeight(32);
        typePart->addWidget(oMultiCbx);
        horizontalLayout_2->addLayout(typePart);
        horizontalLayout_2->addStretch(1);

        auto *statusPart = new QHBoxLayout();
        statusPart->setObjectName(QStringLiteral("horizontalLayout__2_2"));
        statusPart->setSpacing(5);
        label_2 = new QLabel(oFilterFrame);
        label_2->setObjectName(QStringLiteral("label_2"));
        statusPart->addWidget(label_2);
        oStatusCbo = new QComboBox(oFilterFrame);
        oStatusCbo->setObjectName(QStringLiteral("oStatusCbo"));
        oStatusCbo->setMinimumSize(220, 30);
        statusPart->addWidget(oStatusCbo);
        horizontalLayout_2->addLayout(statusPart);
        horizontalLayout_4->addLayout(horizontalLayout_2);
        horizontalLayout_4->addStretch(1);

        auto *horizontalLayout_3 = new QHBoxLayout();
        horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
        horizontalLayout_3->setSpacing(15);
        label_3 = new QLabel(oFilterFrame);
        label_3->setObjectName(QStringLiteral("label_3"));
        horizontalLayout_3->addWidget(label_3);
        oSearchEdit = new QLineEdit(oFilterFrame);
        oSearchEdit->setObjectName(QStringLiteral("oSearchEdit"));
        oSearchEdit->setFixedSize(234, 30);
        QFont font = oSearchEdit->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        oSearchEdit->setFont(font);
        horizontalLayout_3->addWidget(oSearchEdit);
        horizontalLayout_4->addLayout(horizontalLayout_3);
        horizontalLayout_4->addStretch(1);
        QWidget::setTabOrder(oStatusCbo, oSearchEdit);

        label->setText(CFilterFrame::tr("Device Type"));
        label_2->setText(CFilterFrame::tr("Device Status:"));
        label_3->setText(CFilterFrame::tr("Keyword"));
        oSearchEdit->setPlaceholderText(CFilterFrame::tr("Please enter keywords"));
    }
};

CFilterFrame::CFilterFrame(QWidget *parent)
    : QWidget(parent)
    , m_pForm(new Form)
    , m_pClearBtn(nullptr)
    , m_pDelegate(nullptr)
{
    // Comes before the first sigFilter, which is emitted while the status box is being filled, so
    // that the record is already a known meta type.
    registerFilterConditionType();
    m_pForm->setupUi(this);

    // The status box's first item runs the index slot before anyone listens, as the form's
    // by-name connection would.
    connect(m_pForm->oStatusCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CFilterFrame::on_oStatusCbo_currentIndexChanged);
    // Replaces the name given in setupUi(), so a search by object name finds the box as "Base"
    // from here on.
    m_pForm->oStatusCbo->setObjectName(QStringLiteral("Base"));
    // An item's position is the status value that the index slot stores: 0 for all, 1 for logged
    // in, 2 for not logged in. Reordering the items would change what the filter means. The
    // leading blank is part of the item's text.
    m_pForm->oStatusCbo->addItem(QStringLiteral(" ") + tr("All Status"));
    m_pForm->oStatusCbo->addItem(QStringLiteral(" ") + tr("Logged in"));
    m_pForm->oStatusCbo->addItem(QStringLiteral(" ") + tr("Not logged in"));
    // Owned by the box, which outlives its use of it; QComboBox refuses a null delegate at teardown.
    m_pDelegate = new QStyledItemDelegate(m_pForm->oStatusCbo);
    m_pForm->oStatusCbo->setItemDelegate(m_pDelegate);
    // view()->window() is the popup that holds the list, not this bar. The new flag is added to
    // the present ones because setWindowFlags() replaces them all.
    m_pForm->oStatusCbo->view()->window()->setWindowFlags(m_pForm->oStatusCbo->view()->window()->windowFlags() |
                                                          Qt::NoDropShadowWindowHint);

    // The host is a QLineEdit, so the constructor that also sets the text margins is chosen and
    // the keyword stays clear of the button.
    m_pClearBtn = new CEmbedBtn(m_pForm->oSearchEdit);
    m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
    m_pClearBtn->setIconSize(QSize(24, 24));
    // The field starts empty, with nothing to clear, so the button serves only as a search icon
    // until EditChanged() enables it.
    m_pClearBtn->setEnabled(false);
    // Overrides the pointing hand that embedInto() gave the button.
    m_pClearBtn->setCursor(Qt::ArrowCursor);

    m_pForm->oSearchEdit->setPlaceholderText(tr("Please enter keywords"));

    connect(m_pForm->oSearchEdit, &QLineEdit::textChanged, this, &CFilterFrame::EditChanged);
    connect(m_pClearBtn, &QPushButton::clicked, this, &CFilterFrame::ClearEdit);
    connect(m_pForm->oStatusCbo, &QComboBox::textHighlighted, this, &CFilterFrame::onShowTip);

    m_condition.reservedValue = 0;
    m_condition.status = 0;
    m_condition.keyword = QString();
    // The status choice is hidden but still connected. It stays at 0, all devices, unless someone
    // changes the index through statusBox().
    m_pForm->oStatusCbo->hide();
    m_pForm->label_2->hide();

    CMultiComboBox *types = m_pForm->oMultiCbx;
    types->OnClearText();
    // These numbers are positions in kIndexFlags, where slotSetSelectStatue() looks up the keys of
    // the chips. A further type needs a flag there at the same position, and a row in kTypeKeys to
    // be saved.
    types->addItem(0, QStringLiteral("IPC"));
    types->addItem(1, QStringLiteral("NVR"));
    types->addItem(2, tr("Display Control"));
    types->addItem(3, tr("Access Control/Door Station"));
    types->addItem(4, tr("Indoor Station"));
    types->addItem(5, tr("Others"));
    // Connected after the items are in, so that filling the box cannot run the slot, which
    // overwrites the saved choice. Checking and cancelling share one slot because it reads the
    // full set of chips each time.
    connect(types, &CMultiComboBox::sigCheckClicked, this, &CFilterFrame::slotSetSelectStatue);
    connect(types, &CMultiComboBox::sigCancelClicked, this, &CFilterFrame::slotSetSelectStatue);
}

CFilterFrame::~CFilterFrame()
{
    delete m_pForm;
}

CMultiComboBox *CFilterFrame::typeBox() const
{
    return m_pForm->oMultiCbx;
}

QComboBox *CFilterFrame::statusBox() const
{
    return m_pForm->oStatusCbo;
}

QLineEdit *CFilterFrame::searchEdit() const
{
    return m_pForm->oSearchEdit;
}

void CFilterFrame::saveTypeFlags()
{
    // The generic accessor keeps res/config.ini owner-only; it holds credentials of other pages.
    for (const TypeKey &k : kTypeKeys)
        setCfgValue(QString::fromLatin1(k.key), m_condition.*(k.flag));
}

// Rebuilds the type flags from the chips rather than toggling one, then saves and announces them.
// Chips 0 and 4, for example, leave only ipc and indoorStation set.
void CFilterFrame::slotSetSelectStatue()
{
    const QMap<int, CCustomText *> chips = m_pForm->oMultiCbx->getChips();
    for (bool stFilterCondition::*flag : kIndexFlags)
        m_condition.*flag = false;
    for (auto it = chips.cbegin(); it != chips.cend(); ++it) {
        const int index = it.key();
        // A key that has no flag in the table is passed over, which keeps the lookup within its
        // six entries.
        if (index >= 0 && index < int(sizeof(kIndexFlags) / sizeof(kIndexFlags[0])))
            m_condition.*(kIndexFlags[index]) = true;
    }
    // With no chip left, the six flags are false and all is true, so filterMatchesDevType()
    // accepts every device instead of none.
    m_condition.all = chips.isEmpty();
    saveTypeFlags();
    emit sigFilter(m_condition);
}

// Loads the type flags into the record, passes them to the type box and returns a copy. Status and
// keyword keep their present values, and this method itself emits no sigFilter, so the caller has
// to apply the result.
stFilterCondition CFilterFrame::getFilterCondition()
{
    for (const TypeKey &k : kTypeKeys) {
        const QVariant value = getCfgValue(QString::fromLatin1(k.key));
        // An empty value means the choice was never saved. With no keys saved, the five named
        // types are on while all and others are off. A saved false reads as the text "false",
        // which is not empty, so it is kept rather than replaced by the default.
        m_condition.*(k.flag) = value.toString().isEmpty() ? k.defaultValue : value.toBool();
    }
    // The box needs the loaded flags too, since slotSetSelectStatue() later rebuilds the record
    // from its chips alone.
    m_pForm->oMultiCbx->setFilterCondition(m_condition);
    return m_condition;
}

void CFilterFrame::on_oStatusCbo_currentIndexChanged(int index)
{
    m_condition.status = index;
    emit sigFilter(m_condition);
}

void CFilterFrame::applyKeyword(const QString &keyword)
{
    // Going from empty to empty changes nothing, so the lists are not filtered again. Clearing
    // "cam" does pass, because the stored keyword is not empty then, and it removes the narrowing.
    if (keyword.isEmpty() && m_condition.keyword.isEmpty())
        return;
    m_condition.keyword = keyword;
    emit sigFilter(m_condition);
}

// Runs on each change of the text, typed or set by code, so the filter follows every character.
// The button is switched before the keyword goes out, so listeners find the bar already up to
// date.
void CFilterFrame::EditChanged()
{
    const QString text = m_pForm->oSearchEdit->text();
    if (!text.isEmpty()) {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/search_clear.png")));
        m_pClearBtn->setEnabled(true);
    } else {
        m_pClearBtn->setIcon(QIcon(QStringLiteral(":/images/vx_search_inactive.png")));
        m_pClearBtn->setEnabled(false);
    }
    applyKeyword(text);
}

void CFilterFrame::ClearEdit()
{
    // clear() emits textChanged when there was text, and EditChanged() then disables the button
    // and sends out the empty keyword. Nothing more has to be reset here.
    m_pForm->oSearchEdit->clear();
}

void CFilterFrame::onShowTip(const QString &text)
{
    // Shows the highlighted status entry in full at the pointer, even when the list is too narrow
    // for it.
    QToolTip::showText(QCursor::pos(), text);
}
