/*
 * Keeps two records keyed by entry id, the check rows of the drop-down list and the chips in the
 * box, and moves them together. A click on a row reaches OnCheckClicked, which adds or removes the
 * chip; a chip's close button reaches OnTextClosed, which removes the chip and unticks the row;
 * setFilterCondition rebuilds both from a filter. Each path ends by settling the caption and then
 * calling ShowText, which decides by width what fits. Rows have to be added with addItem before a
 * filter is set, or its chips appear without ticks.
 */
#include "widgets/multicombobox.h"

#include "widgets/customcheck.h"
#include "widgets/customtext.h"
#include "widgets/multilistwidget.h"
#include "widgets/vxstylesheet.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kBoxWidth = 220;
constexpr int kBoxHeight = 32;
constexpr int kRowHeight = 31;

// Ties one flag of the filter condition to the entry id, label and chip width that stand for it.
// The id has to equal the one given to addItem, since the tick is looked up by it.
struct ChipSpec
{
    // A pointer to member, so one loop can test every flag of a condition.
    bool stFilterCondition::*flag;
    int id;
    const char *text;
    // True sends the text through tr() when the chip is made; the macro in the table merely marks
    // it for translation.
    bool translated;
    int width;
};

const ChipSpec kChipSpecs[] = {
    {&stFilterCondition::ipc, 0, "IPC", false, 45},
    {&stFilterCondition::nvr, 1, "NVR", false, 45},
    {&stFilterCondition::displayControl, 2, QT_TRANSLATE_NOOP("CMultiComboBox", "Display Control"), true, 70},
    {&stFilterCondition::doorStation, 3, QT_TRANSLATE_NOOP("CMultiComboBox", "Access Control/Door Station"), true, 70},
    {&stFilterCondition::indoorStation, 4, QT_TRANSLATE_NOOP("CMultiComboBox", "Indoor Station"), true, 70},
    {&stFilterCondition::others, 5, QT_TRANSLATE_NOOP("CMultiComboBox", "Others"), true, 70},
};

// The fixed width of an entry's chip, however it was ticked; 70 for an entry of no spec.
int chipWidth(int id)
{
    for (const ChipSpec &spec : kChipSpecs) {
        if (spec.id == id)
            return spec.width;
    }
    return 70;
}
} // namespace

CMultiComboBox::CMultiComboBox(QWidget *parent)
    : QWidget(parent)
    , m_pFrame(nullptr)
    , m_pChipRow(nullptr)
    , m_pCaption(nullptr)
    , m_pArrowBtn(nullptr)
    , m_pPopup(nullptr)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CMultiComboBoxClass"));
    setWindowTitle(QStringLiteral("CMultiComboBox"));
    setFixedSize(kBoxWidth, kBoxHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pFrame = new QFrame(this);
    m_pFrame->setFixedSize(kBoxWidth, kBoxHeight);
    outer->addWidget(m_pFrame);
    auto *frameLayout = new QHBoxLayout(m_pFrame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout();
    row->setSpacing(3);
    row->addSpacing(4);
    m_pChipRow = new QHBoxLayout();
    m_pChipRow->setSpacing(2);
    row->addLayout(m_pChipRow);
    m_pCaption = new QLabel(m_pFrame);
    m_pCaption->setFixedHeight(24);
    row->addWidget(m_pCaption);
    row->addStretch(1);
    m_pArrowBtn = new QPushButton(m_pFrame);
    m_pArrowBtn->setFixedSize(20, 20);
    m_pArrowBtn->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_pArrowBtn);
    row->addSpacing(4);
    frameLayout->addLayout(row);

    m_pCaption->setText(tr("All"));
    m_pCaption->setStyleSheet(QStringLiteral("QLabel{font-size:12px;}"));
    m_pFrame->setObjectName(QStringLiteral("MultiComFrame"));
    m_pArrowBtn->setObjectName(QStringLiteral("btnMultiCom"));

    // The parent gives ownership, while the popup flag set next makes it a window of its own,
    // placed in screen coordinates.
    m_pPopup = new CMultiListWidget(this);
    m_pPopup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_pPopup->listWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pPopup->hide();
    // Our look of the box, used while the application style sheet has no rules for it.
    if (!qApp->styleSheet().contains(QLatin1String("MultiComFrame"))) {
        setStyleSheet(namedStyleSheet(QStringLiteral("multiComboFallback")));
        m_pPopup->setStyleSheet(namedStyleSheet(QStringLiteral("multiComboPopupFallback")));
    }
    connect(m_pArrowBtn, &QPushButton::clicked, this, &CMultiComboBox::OnBtnClicked);
}

CMultiComboBox::~CMultiComboBox()
{
    deleteAllChips();
    delete m_pPopup;
}

// Toggles the list, placing it directly under the box and fitting its size anew at each opening,
// so rows added since the last time are counted.
void CMultiComboBox::OnBtnClicked()
{
    if (!m_pPopup->isHidden()) {
        m_pPopup->hide();
        return;
    }
    // pos() is relative to the parent, so the parent has to map it; a box without a parent maps
    // its own corner.
    QPoint pos = parentWidget() ? parentWidget()->mapToGlobal(this->pos()) : mapToGlobal(QPoint(0, 0));
    pos.setY(pos.y() + height());
    m_pPopup->setMinimumWidth(minimumWidth());
    m_pPopup->setMaximumWidth(maximumWidth());
    // Tall enough for every row.
    const int rows = m_pPopup->listWidget->count();
    // Six rows give 6 * 31 = 186 pixels plus the frame at both edges; an empty list still gets the
    // height of one row.
    m_pPopup->setFixedHeight(qMax(1, rows) * kRowHeight + 2 * m_pPopup->listWidget->frameWidth());
    m_pPopup->move(pos);
    m_pPopup->show();
    m_pPopup->raise();
}

// Takes presses on the caption and the free area; a left press on the arrow is handled by the
// button itself, so the list does not toggle twice.
void CMultiComboBox::mousePressEvent(QMouseEvent *)
{
    OnBtnClicked();
}

// Ids should be unique, because the hash keeps just the latest row of an id and ticks set by code
// reach that one alone.
void CMultiComboBox::addItem(int id, const QString &text)
{
    auto *check = new CustomCheck(id, text, this);
    m_hashChecks.insert(id, check);
    connect(check, &CustomCheck::clicked, this, &CMultiComboBox::OnCheckClicked);
    auto *item = new QListWidgetItem(m_pPopup->listWidget);
    item->setData(Qt::UserRole, id);
    // The same row height is used to compute the height of the drop-down.
    item->setSizeHint(QSize(0, kRowHeight));
    m_pPopup->listWidget->setItemWidget(item, check);
}

// The id must not have a chip yet: the map would drop its pointer to the old one while the row
// still showed it. OnCheckClicked tests for this and setFilterCondition clears the chips first.
CCustomText *CMultiComboBox::insertChip(int id, const QString &text)
{
    auto *chip = new CCustomText(id, text, nullptr);
    // A chip ticked in the list is as wide as one the filter set: unsized, it was squeezed to its close
    // button, and chips ticked again overlapped the ones beside them.
    chip->setFixedWidth(chipWidth(id));
    connect(chip, &CCustomText::closebtn, this, &CMultiComboBox::OnTextClosed);
    // In the order of the entries: the row then shows and hides chips in the order ShowText walks them.
    int pos = 0;
    // Counts the chips with smaller ids. With chips 0 and 3 present, id 2 gets position 1, between
    // them.
    for (auto it = m_mapChips.cbegin(); it != m_mapChips.cend() && it.key() < id; ++it)
        ++pos;
    m_mapChips.insert(id, chip);
    // The chip was made without a parent; joining the layout makes it a child of the frame.
    m_pChipRow->insertWidget(pos, chip, 1);
    return chip;
}

// Reads the layout, not the map, so it reports the real positions, chips hidden for lack of room
// included.
QList<int> CMultiComboBox::chipOrder() const
{
    QList<int> ids;
    for (int i = 0; i < m_pChipRow->count(); ++i) {
        if (auto *chip = qobject_cast<CCustomText *>(m_pChipRow->itemAt(i)->widget()))
            ids << chip->getId();
    }
    return ids;
}

// Unticking emits two signals: sigCancelClicked from removeChip, then sigCheckClicked once the
// caption and chips are settled.
void CMultiComboBox::OnCheckClicked(bool checked, int id, const QString &text)
{
    if (checked) {
        if (!m_mapChips.contains(id))
            insertChip(id, text);
    } else {
        removeChip(id);
    }
    m_pCaption->setVisible(m_mapChips.isEmpty());
    ShowText();
    emit sigCheckClicked();
}

// Emits sigCancelClicked even when the id has no chip. The map is up to date by then, but after a
// chip's close button the row is still ticked, so a listener should read the chips and not the
// ticks.
void CMultiComboBox::removeChip(int id)
{
    for (auto it = m_mapChips.begin(); it != m_mapChips.end(); ++it) {
        if (it.key() == id) {
            CCustomText *chip = it.value();
            // Erasing invalidates the iterator, hence the chip is fetched before and the loop is
            // left after.
            m_mapChips.erase(it);
            m_pChipRow->removeWidget(chip);
            // The close button's click is still being delivered when a chip closes itself.
            chip->hide();
            chip->deleteLater();
            break;
        }
    }
    emit sigCancelClicked();
}

void CMultiComboBox::OnTextClosed(int id, const QString &)
{
    removeChip(id);
    if (CustomCheck *check = m_hashChecks.value(id, nullptr))
        check->setChecked(false);
    SetTextState();
    ShowText();
}

// Deletes at once, where removeChip defers, so it must not run inside a signal of a chip still in
// the map. Emits nothing.
void CMultiComboBox::deleteAllChips()
{
    for (CCustomText *chip : qAsConst(m_mapChips)) {
        m_pChipRow->removeWidget(chip);
        delete chip;
    }
    m_mapChips.clear();
}

void CMultiComboBox::setFilterCondition(const stFilterCondition &condition)
{
    // Starting from no chips and no ticks keeps ids from being inserted twice and drops choices
    // the new condition lacks.
    deleteAllChips();
    SetAllCheckState(false);
    for (const ChipSpec &spec : kChipSpecs) {
        if (!(condition.*(spec.flag)))
            continue;
        insertChip(spec.id, spec.translated ? tr(spec.text) : QString::fromLatin1(spec.text));
        SetSelCheckState(spec.id, true);
    }
    SetTextState();
    ShowText();
}

// Removes the entries as well as the chips, so the box needs addItem again afterwards.
void CMultiComboBox::OnClearText()
{
    deleteAllChips();
    // Emptied along with the list, whose clear() disposes of the row widgets these pointers refer
    // to.
    m_hashChecks.clear();
    m_pPopup->listWidget->clear();
    m_pCaption->show();
}

void CMultiComboBox::SetAllCheckState(bool checked)
{
    for (CustomCheck *check : qAsConst(m_hashChecks))
        check->setChecked(checked);
}

void CMultiComboBox::SetSelCheckState(int id, bool checked)
{
    if (CustomCheck *check = m_hashChecks.value(id, nullptr))
        check->setChecked(checked);
}

void CMultiComboBox::SetTextState()
{
    m_pCaption->setVisible(m_mapChips.isEmpty());
}

// Adds up chip widths in id order and stops at the first chip that brings the sum to the box's
// width. Chips of 45, 45 and 70 make 160 of 220 and show; a fourth of 70 makes 230 and stays
// hidden.
void CMultiComboBox::ShowText()
{
    int sum = 0;
    for (CCustomText *chip : qAsConst(m_mapChips)) {
        chip->hide();
        sum += chip->width();
        if (sum >= width())
            break;
        chip->show();
    }
}
