/*
 * Builds the cell widgets of one scene table row and turns what the user does in them into signals
 * that carry the row number. CQTableRowData creates the cells without a parent, limits their input
 * and connects them; a table may then take them over, so the row has to expect that a cell is
 * already gone. A press on the number cell acts on the row's check box, and the state change of
 * that box raises the row selection. The scene cell switches between fixed templates and a typed
 * name, and the time cells open a popup that edits the time live and can take it back.
 */
#include "adv/adv_imageSceneCells.h"

#include "adv/adv_imageScenes.h"
#include "widgets/custombasecombobox.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolTip>

namespace {

// Passing the owner to the constructor installs the layout on it and gives it ownership. A widget
// can have one layout, so call this once per owner.
QHBoxLayout *bareLayout(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

constexpr int kTimeEditWidth = 75;
constexpr int kTimeEditHeight = 28;
constexpr int kButtonSide = 24;

} // namespace

// ---- Check box and number --------------------------------------------------------------------------

CCustomQCheckBox::CCustomQCheckBox()
{
    QHBoxLayout *layout = bareLayout(this);
    m_pCheckBox = new QCheckBox(this);
    layout->addWidget(m_pCheckBox, 0, Qt::AlignCenter);
    // stateChanged also fires when code calls setChecked, while clicked fires for a click and not
    // for setChecked. Forwarding both lets a listener tell the two apart.
    connect(m_pCheckBox, &QCheckBox::stateChanged, this, &CCustomQCheckBox::sigStateChanged);
    connect(m_pCheckBox, &QCheckBox::clicked, this, &CCustomQCheckBox::sigClicked);
}

// A left press on the box itself is consumed by the box, so this reports presses on the cell
// around it. The base call leaves the event unaccepted and Qt passes it on to the parent.
void CCustomQCheckBox::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}

CCustomLabel::CCustomLabel()
{
    QHBoxLayout *layout = bareLayout(this);
    m_pLabel = new QLabel(this);
    m_pLabel->setAlignment(Qt::AlignCenter);
    // The selector tests a dynamic property. Qt does not re-evaluate the sheet when such a
    // property changes, so code that sets "state" on the label has to repolish it for the colour
    // to follow.
    m_pLabel->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLabel[state=\"checked\"]{background-color:@pickedCell@}")));
    layout->addWidget(m_pLabel);
}

void CCustomLabel::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}

// ---- Scene template ------------------------------------------------------------------------------

CCustomSceneContent::CCustomSceneContent()
{
    QHBoxLayout *layout = bareLayout(this);
    m_pCombo = new CustomBaseComboBox(this);
    m_pCombo->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QComboBox{border:none;background-color:@white@;}")));
    // Without this, pressing Enter in the editable combo box would add the typed name to the list
    // as a new item.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setEditable(true);
    m_pEdit = new QLineEdit(m_pCombo);
    m_pEdit->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLineEdit{border:none;background-color:@white@;}")));
    m_pEdit->setPlaceholderText(tr("Custom"));
    m_pCombo->setLineEdit(m_pEdit);
    // The edit starts locked; onContentIDChanged opens it when the item with value 0 is picked.
    m_pEdit->setReadOnly(true);
    layout->addWidget(m_pCombo);
    connect(m_pEdit, &QLineEdit::editingFinished, this, &CCustomSceneContent::onContentEdited);
    connect(m_pCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CCustomSceneContent::onContentIDChanged);
}

// A typed name leaves the combo box without a current item, so index -1 reports 0, the same value
// as the "Custom" item.
int CCustomSceneContent::templateValue() const
{
    return m_pCombo->currentIndex() < 0 ? 0 : m_pCombo->currentData().toInt();
}

bool CCustomSceneContent::isItemText(const QString &text) const
{
    return m_pCombo->findText(text, Qt::MatchExactly) >= 0;
}

void CCustomSceneContent::onContentIDChanged(int)
{
    const int index = m_pCombo->currentIndex();
    // The setCurrentIndex(-1) calls in this class raise the signal again and re-enter this slot;
    // this return ends that nested call.
    if (index < 0)
        return;
    if (m_pCombo->itemData(index).toInt() != 0) {
        m_pEdit->setReadOnly(true);
        // Remembering the template's text makes onContentEdited see no change when the locked edit
        // merely loses focus.
        m_strCustom = m_pCombo->itemText(index);
        return;
    }
    // "Custom": the name is typed into the edit; a name kept from before comes back.
    m_pEdit->setReadOnly(false);
    // Dropping the index also clears the edit, so the kept name has to be set afterwards. If the
    // kept text is a template's name, left by the branch above, it is not restored and the edit
    // stays empty with its placeholder.
    m_pCombo->setCurrentIndex(-1);
    if (!isItemText(m_strCustom))
        m_pEdit->setText(m_strCustom);
}

// Runs on Enter and on loss of focus, often without a change, hence the early return.
void CCustomSceneContent::onContentEdited()
{
    const QString text = m_pCombo->currentText();
    if (text == m_strCustom)
        return;
    m_strCustom = text;
    // A text equal to a list item is left to the combo box when the list starts with the item of
    // value 0. In the other cases the text becomes a free name with no item selected.
    const bool customFirst = m_pCombo->count() > 0 && m_pCombo->itemData(0).toInt() == 0;
    if (!(isItemText(text) && customFirst)) {
        m_pCombo->setCurrentIndex(-1);
        // Clearing the index above emptied the edit, so the name is written back from the member.
        m_pEdit->setText(m_strCustom);
    }
}

void CCustomSceneContent::mousePressEvent(QMouseEvent *event)
{
    emit pressed();
    QWidget::mousePressEvent(event);
}

// ---- Time editor ---------------------------------------------------------------------------------

CCustomTimeEdt::CCustomTimeEdt(const QString &title, QWidget *parent)
    : QTimeEdit(parent)
    , m_strFormat(QStringLiteral("hh:mm:ss"))
    , m_strTitle(title)
{
    setFixedSize(kTimeEditWidth, kTimeEditHeight);
    setDisplayFormat(m_strFormat);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    lineEdit()->setFixedWidth(kTimeEditWidth);

    m_pBtn = new QPushButton(lineEdit());
    m_pBtn->setObjectName(QStringLiteral("oSceneTimeBtn"));
    m_pBtn->setFixedSize(kButtonSide, kButtonSide);
    // The button lies inside the line edit and would otherwise inherit its text cursor.
    m_pBtn->setCursor(Qt::ArrowCursor);
    // A click on the button must not pull the keyboard focus out of the time editor.
    m_pBtn->setFocusPolicy(Qt::NoFocus);
    // Keeps 18 pixels (24 - 6) free on the right so that the digits do not run under the button.
    lineEdit()->setTextMargins(0, 0, kButtonSide - 6, 0);
    QHBoxLayout *layout = bareLayout(lineEdit());
    layout->addStretch();
    layout->addWidget(m_pBtn, 0, Qt::AlignVCenter);

    connect(m_pBtn, &QPushButton::clicked, this, &CCustomTimeEdt::slotTimeSelectShow);
}

// The picker is null if it was never opened, which delete accepts. Once built it is a child of
// this editor, and deleting it here takes it off the child list, so it is not deleted twice.
CCustomTimeEdt::~CCustomTimeEdt()
{
    delete m_pPicker;
}

void CCustomTimeEdt::slotTimeSelectShow()
{
    // The picker is built on its first use: a scene table holds ten of these editors, and building
    // ten pickers with the table held the window for most of the image page's fill.
    if (!m_pPicker) {
        m_pPicker = new CTimeSelect(nullptr);
        m_pPicker->setTitle(m_strTitle);
        // The flags must go in with the parent: setParent without them would turn the picker into
        // an embedded child, where it has to float as a popup and still belong to the editor.
        m_pPicker->setParent(this, Qt::Popup | Qt::FramelessWindowHint);
        connect(m_pPicker, &CTimeSelect::sigTimeChange, this, &CCustomTimeEdt::slotTimeChange);
        connect(m_pPicker, &CTimeSelect::sigCancel, this, &CCustomTimeEdt::slotCancel);
        connect(m_pPicker, &CTimeSelect::sigOk, this, &CCustomTimeEdt::slotOk);
    }
    m_pPicker->setTimeType(m_nPickerType);
    if (m_pPicker->isVisible()) {
        m_pPicker->hide();
        return;
    }
    // pos() is relative to the parent, so the parent does the mapping. Both branches give the
    // editor's top left corner on the screen, and adding the height puts the picker directly
    // below.
    const QPoint corner = parentWidget() ? parentWidget()->mapToGlobal(pos()) : mapToGlobal(QPoint(0, 0));
    m_pPicker->move(corner + QPoint(0, height()));
    // Stores the time that slotCancel goes back to. An empty editor first takes the current time,
    // so there is a value to show and to restore.
    if (!text().isEmpty()) {
        m_savedTime = time();
    } else {
        m_savedTime = QTime::currentTime();
        setTime(m_savedTime);
    }
    m_pPicker->setTime(m_savedTime.toString(m_strFormat));
    m_pPicker->show();
    m_pPicker->raise();
}

// Replaces one part of the shown time while the picker is still open, so the editor follows each
// change. With "08:30:00" on show, value 5 for the minute gives "08:05:00".
void CCustomTimeEdt::slotTimeChange(int value, TIME_TYPE_E type)
{
    QStringList parts = text().split(QLatin1Char(':'));
    // Fills missing parts with "00" so that the index written below exists.
    while (parts.size() < 3)
        parts.append(QStringLiteral("00"));
    // The hh:mm:ss format expects two digits, so 5 has to become "05" before the text is parsed.
    const QString part = value <= 9 ? QStringLiteral("0") + QString::number(value) : QString::number(value);
    switch (type) {
    case TIME_TYPE_HOUR:
        parts[0] = part;
        break;
    case TIME_TYPE_MINUTE:
        parts[1] = part;
        break;
    case TIME_TYPE_SECOND:
        parts[2] = part;
        break;
    }
    setTime(QTime::fromString(parts.mid(0, 3).join(QLatin1Char(':')), m_strFormat));
}

// Takes back the live changes made by slotTimeChange since the picker was opened or last
// confirmed.
void CCustomTimeEdt::slotCancel()
{
    setTime(m_savedTime);
}

// Moves the restore point to the accepted time, so that a later cancel does not undo it.
void CCustomTimeEdt::slotOk()
{
    m_savedTime = time();
}

CTimeEditPack::CTimeEditPack()
{
    // A rule without a selector also applies to the child widgets, so the two editors and the
    // tilde get the same background.
    setStyleSheet(styleSheetWithNamedColours(QStringLiteral("background-color:@white@;")));
    QHBoxLayout *layout = bareLayout(this);
    m_pStart = new CCustomTimeEdt(tr("Start Time"), this);
    m_pEnd = new CCustomTimeEdt(tr("End Time"), this);
    auto *tilde = new QLabel(QStringLiteral("~"), this);
    layout->addStretch();
    layout->addWidget(m_pStart);
    layout->addWidget(tilde);
    layout->addWidget(m_pEnd);
    layout->addStretch();
}

// ---- Ranges --------------------------------------------------------------------------------------

CCustomLineEdt::CCustomLineEdt()
{
    // Three characters are enough for 100, the largest value that the row's validators allow.
    setMaxLength(3);
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setPlaceholderText(QStringLiteral("0"));
    connect(this, &QLineEdit::editingFinished, this, &CCustomLineEdt::onEditEnd);
}

// With a validator set, as CQTableRowData does, Qt raises editingFinished only for acceptable
// text. An emptied edit therefore does not get here and keeps showing its placeholder 0.
void CCustomLineEdt::onEditEnd()
{
    // A typed 007 reads back as 7; writing it must not finish the editing a second time.
    disconnect(this, &QLineEdit::editingFinished, this, &CCustomLineEdt::onEditEnd);
    setText(QString::number(text().toInt()));
    connect(this, &QLineEdit::editingFinished, this, &CCustomLineEdt::onEditEnd);
}

bool CCustomLineEdt::event(QEvent *event)
{
    // Tab is caught in event() because QWidget uses it for focus changes before keyPressEvent
    // would see it. Shift+Tab arrives as Key_Backtab and takes the normal path.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab) {
        // With a next edit set, Tab goes there and selects its content; without one, the focus
        // chain is asked from the parent onwards.
        if (m_pNext) {
            m_pNext->setFocus(Qt::OtherFocusReason);
            m_pNext->selectAll();
        } else if (parentWidget() && parentWidget()->nextInFocusChain()) {
            parentWidget()->nextInFocusChain()->setFocus(Qt::OtherFocusReason);
        }
        // Reports the key as handled even when no target was found, so the default Tab handling
        // does not run as well.
        return true;
    }
    return QLineEdit::event(event);
}

// Selects the old value so that, after arriving by keyboard, the first digit typed replaces it.
void CCustomLineEdt::focusInEvent(QFocusEvent *event)
{
    selectAll();
    QLineEdit::focusInEvent(event);
}

CCustomRangeEdit::CCustomRangeEdit()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    // Both edits are created without a parent; adding them to the installed layout makes this
    // widget their parent, which the Tab handling in CCustomLineEdt relies on.
    m_pFirst = new CCustomLineEdt();
    m_pSecond = new CCustomLineEdt();
    // Puts back the frame that the CCustomLineEdt constructor switched off.
    m_pFirst->setFrame(true);
    m_pSecond->setFrame(true);
    m_pFirst->setNextEdit(m_pSecond);
    m_pSecond->setPrevEdit(m_pFirst);
    layout->addWidget(m_pFirst);
    layout->addWidget(new QLabel(QStringLiteral("~"), this));
    layout->addWidget(m_pSecond);
}

// ---- Default-scene button ------------------------------------------------------------------------

CCustomButton::CCustomButton(int row)
    : m_nRow(row)
{
    QHBoxLayout *layout = bareLayout(this);
    m_pButton = new QPushButton(this);
    m_pButton->setObjectName(QStringLiteral("SceneBtn"));
    // A click toggles the checked state before clicked is raised. The signal sent on carries the
    // row number and not the new state.
    m_pButton->setCheckable(true);
    m_pButton->setFixedSize(kButtonSide, kButtonSide);
    layout->addWidget(m_pButton, 0, Qt::AlignCenter);
    connect(m_pButton, &QPushButton::clicked, this, &CCustomButton::onBtnClicked);
}

void CCustomButton::onBtnClicked()
{
    emit sigBtnClicked(m_nRow);
}

void CCustomButton::paintEvent(QPaintEvent *event)
{
    // Lets a style sheet paint the cell's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

// ---- Row -----------------------------------------------------------------------------------------

CQTableRowData::CQTableRowData(int row)
    : m_pCheck(new CCustomQCheckBox())
    , m_pNumber(new CCustomLabel())
    , m_pScene(new CCustomSceneContent())
    , m_pSchedule(new CTimeEditPack())
    , m_pIllumination(new CCustomRangeEdit())
    , m_pElevation(new CCustomRangeEdit())
    , m_pOperation(new CCustomButton(row))
    , m_nRow(row)
{
    // Each validator is a child of its edit and is deleted with it. The limits here and the tool
    // tip texts below are separate literals, so change them together.
    for (CCustomLineEdt *edit : {m_pIllumination->firstEdit(), m_pIllumination->secondEdit()})
        edit->setValidator(new QIntValidator(0, 100, edit));
    m_pIllumination->setToolTip(tr("Integer[0~100]"));
    for (CCustomLineEdt *edit : {m_pElevation->firstEdit(), m_pElevation->secondEdit()})
        edit->setValidator(new QIntValidator(0, 90, edit));
    m_pElevation->setToolTip(tr("Integer[0~90]"));

    connect(m_pScene->comboBox(), &QComboBox::textHighlighted, this, &CQTableRowData::onShowTip);
    // Of the cells' pressed signals, the number cell's is the one connected here.
    connect(m_pNumber, &CCustomLabel::pressed, this, &CQTableRowData::onRowPressed);
    connect(m_pCheck, &CCustomQCheckBox::sigStateChanged, this, &CQTableRowData::onStateChanged);
    connect(m_pCheck, &CCustomQCheckBox::sigClicked, this, &CQTableRowData::slotCheckBoxClicked);
    connect(m_pOperation, &CCustomButton::sigBtnClicked, this, &CQTableRowData::sigBtnClicked);
}

CQTableRowData::~CQTableRowData()
{
    // A cell already gone with its table is null here; one whose row the table has dropped but not yet
    // deleted goes now.
    for (QWidget *cell : cells())
        delete cell;
}

// Lists the cells in a fixed order. An entry is null once its widget has been deleted, so a caller
// has to check before using it.
QList<QWidget *> CQTableRowData::cells() const
{
    return {m_pCheck, m_pNumber, m_pScene, m_pSchedule, m_pIllumination, m_pElevation, m_pOperation};
}

void CQTableRowData::initSceneList(const QVector<int> &templates)
{
    if (!m_pScene)
        return;
    CustomBaseComboBox *combo = m_pScene->comboBox();
    // The slot is cut off during the refill because clear() and the first addItem change the
    // current index. If the first item has value 0, the slot would take that for a choice of
    // "Custom" and drop the index. As it does not run, the edit keeps its read-only state and
    // remembered name from before.
    disconnect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_pScene.data(),
               &CCustomSceneContent::onContentIDChanged);
    combo->clear();
    // Values outside 0 to kTemplateCount - 1 are skipped; the rest keep their order and store the
    // template value as item data.
    for (int value : templates) {
        if (value >= 0 && value < advscene::kTemplateCount)
            combo->addItem(advscene::templateText(value, "CQTableRowData"), value);
    }
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), m_pScene.data(),
            &CCustomSceneContent::onContentIDChanged);
}

void CQTableRowData::onRowPressed()
{
    if (!m_pCheck)
        return;
    // Checking a box that is already checked raises no state change, so the selection is signalled
    // directly. Otherwise setChecked raises it through onStateChanged, and either way the press
    // selects the row once.
    if (m_pCheck->checkBox()->isChecked())
        emit sigSelectRow(m_nRow);
    else
        m_pCheck->checkBox()->setChecked(true);
}

// Also runs when the box is unchecked, so the signal by itself does not say whether the row is now
// checked.
void CQTableRowData::onStateChanged(int)
{
    emit sigSelectRow(m_nRow);
}

void CQTableRowData::onShowTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

void CQTableRowData::slotCheckBoxClicked(bool) {}
