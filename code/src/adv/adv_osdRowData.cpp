/*
 * Builds the four cells of one table row and turns what the user does in them into row-level
 * signals. A press on a cell or a change of the check box becomes a selection of the row, edits of
 * text, type or picture become one content signal, and a new area choice is sent with the row id.
 * The two init methods refill the lists with the change handler taken off first and put back last,
 * so a refill is not taken for an edit.
 */
#include "adv/adv_osdRowData.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdOptions.h"

#include <QCheckBox>
#include <QCursor>
#include <QStyledItemDelegate>
#include <QToolTip>

CTableRowData::CTableRowData(long rowId, QWidget *cellParent)
    : m_pCheckBox(new CCustomCheckBox(cellParent))
    , m_pNoLbl(new CCustomQLabel(cellParent))
    , m_pAreaCmb(new CCustomComboBox(cellParent))
    , m_pContent(new CCustomOSDContent(cellParent))
    , m_lRowId(rowId)
{
    // A child would show with its parent; a cell shows once the table places it.
    for (QWidget *cell : cells())
        cell->hide();
    // The combo is the delegate's parent, so the delegate goes when the combo does.
    m_pAreaCmb->setItemDelegate(new QStyledItemDelegate(m_pAreaCmb));
    m_pAreaCmb->setStyleSheet(QStringLiteral("QComboBox{border:1px;}"));

    connect(m_pAreaCmb, &QComboBox::textHighlighted, this, &CTableRowData::onShowTip);
    connect(m_pContent->contentCombo(), &QComboBox::textHighlighted, this, &CTableRowData::onShowTip);
    // Cell widgets cover their table items and take the mouse presses themselves, so each press is
    // led back to onRowPressed() to select the row.
    connect(m_pNoLbl, &CCustomQLabel::pressed, this, &CTableRowData::onRowPressed);
    connect(m_pAreaCmb, &CCustomComboBox::pressed, this, &CTableRowData::onRowPressed);
    connect(m_pContent, &CCustomOSDContent::sigContentPressed, this, &CTableRowData::onRowPressed);
    connect(m_pContent, &CCustomOSDContent::sigCmbPressed, this, &CTableRowData::onRowPressed);
    connect(m_pCheckBox, &CCustomCheckBox::sigStateChanged, this, &CTableRowData::onStateChanged);
    connect(m_pCheckBox, &CCustomCheckBox::sigClicked, this, &CTableRowData::slotCheckBoxClicked);
    connect(m_pAreaCmb, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTableRowData::onAreaIDChanged);
    connect(m_pContent, &CCustomOSDContent::sigContentEdited, this, &CTableRowData::sigContentChanged);
    connect(m_pContent, &CCustomOSDContent::sigCmbChanged, this, &CTableRowData::sigContentChanged);
    connect(m_pContent, &CCustomOSDContent::sigPicTransEdited, this, &CTableRowData::sigContentChanged);
}

CTableRowData::~CTableRowData()
{
    // The cells may sit in a table (parented to its viewport); the row still decides when they go.
    delete m_pCheckBox.data();
    // The pointers are QPointer: a cell already deleted through its parent reads as null here, and
    // deleting null does nothing.
    delete m_pNoLbl.data();
    delete m_pAreaCmb.data();
    delete m_pContent.data();
}

QList<QWidget *> CTableRowData::cells() const
{
    return {m_pCheckBox.data(), m_pNoLbl.data(), m_pAreaCmb.data(), m_pContent.data()};
}

void CTableRowData::initAreaIDs(int count)
{
    // The first item added to an empty combo becomes current, which would emit sigAreaIDChanged
    // for a choice nobody made. The first area stays selected after the refill.
    disconnect(m_pAreaCmb, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTableRowData::onAreaIDChanged);
    m_pAreaCmb->clear();
    for (int i = 0; i < count; ++i)
        m_pAreaCmb->addItem(tr("Area%1").arg(i + 1), i);
    connect(m_pAreaCmb, qOverload<int>(&QComboBox::currentIndexChanged), this, &CTableRowData::onAreaIDChanged);
}

void CTableRowData::initContentTypes(const int32_t *values, int count)
{
    CCustomComboBox *list = m_pContent->contentCombo();
    disconnect(list, qOverload<int>(&QComboBox::currentIndexChanged), m_pContent,
               &CCustomOSDContent::onContentIDChanged);
    list->clear();
    for (int i = 0; i < count; ++i) {
        const QString text = AdvOsd::contentTypeText(values[i]);
        // A value without a text gets no entry, so an index in the list need not match the
        // position in values; the item data carries the type.
        if (!text.isEmpty())
            list->addItem(text, int(values[i]));
    }
    // Drops the selection that adding the first item made, so contentType() gives 0 until a type
    // is chosen.
    list->setCurrentIndex(-1);
    connect(list, qOverload<int>(&QComboBox::currentIndexChanged), m_pContent, &CCustomOSDContent::onContentIDChanged);
}

void CTableRowData::setEnabled(bool enabled)
{
    m_pAreaCmb->setEnabled(enabled);
    m_pContent->contentCombo()->setEnabled(enabled);
}

void CTableRowData::clear()
{
    // The handlers stay connected here, unlike in the refills, so emptying an area list that had a
    // selection emits sigAreaIDChanged.
    m_pAreaCmb->clear();
    m_pContent->contentCombo()->clear();
    m_pContent->contentCombo()->setCurrentIndex(-1);
}

bool CTableRowData::isChecked() const
{
    return m_pCheckBox->isChecked();
}

void CTableRowData::setChecked(bool checked)
{
    m_pCheckBox->setChecked(checked);
}

QString CTableRowData::contentText() const
{
    return m_pContent->contentCombo()->currentText();
}

int CTableRowData::contentType() const
{
    return m_pContent->contentCombo()->currentData().toInt();
}

void CTableRowData::onRowPressed()
{
    // A box that is already checked would not change its state and so would not select the row;
    // the signal is sent directly then. A press on a row can check the box but does not uncheck
    // it.
    if (m_pCheckBox->isChecked())
        emit sigSelectRow(int(m_lRowId));
    else
        m_pCheckBox->setChecked(true); // the state change selects the row
    emit sigShowPicArea(contentType() == AdvOsd::ContentPicture);
}

void CTableRowData::onStateChanged(int state)
{
    Q_UNUSED(state);
    // Sent for either state, so unchecking a row selects it too.
    emit sigSelectRow(int(m_lRowId));
}

void CTableRowData::onAreaIDChanged()
{
    emit sigAreaIDChanged(int(m_lRowId));
}

void CTableRowData::onShowTip(const QString &text)
{
    QToolTip::showText(QCursor::pos(), text);
}

void CTableRowData::slotCheckBoxClicked(bool checked)
{
    Q_UNUSED(checked);
    // With an empty text field a click is not reported as a content change.
    if (!m_pContent->textEdit()->text().isEmpty())
        emit sigContentChanged();
}
