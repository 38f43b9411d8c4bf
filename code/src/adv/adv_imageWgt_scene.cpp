// The scene section of the image page: the scene mode, the template of the current scene, the five-row
// scene schedule and its switch, and the block that a scene change sends.

#include "adv/adv_imageOptions.h"
#include "adv/adv_imageSceneCells.h"
#include "adv/adv_imageScenes.h"
#include "adv/adv_imageWgt.h"
#include "adv/adv_imageWgt_ui.h"
#include "widgets/custombasecombobox.h"
#include "widgets/idlesteps.h"
#include "widgets/msgdlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <iterator>

namespace {

constexpr int kRowHeight = 38;

// One column of the scene table: the header title as translation source text, which
// setSceneColumns passes through tr() (all but the first), and the width in pixels.
struct SceneColumn
{
    const char *title;
    int width;
};

// The order here must match the order of CQTableRowData::cells(), since placeSceneRow puts cell c
// in column c under title c.
const SceneColumn kColumnsWithElevation[] = {
    {"\u221A", 25},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "No."), 30},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Scene"), 96},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Schedule"), 159},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Illumination"), 80},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Elevation"), 80},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Operation"), 65},
};
// The same order without the elevation column, with part of its width shared among the others. The
// two lists must differ in length, because setSceneColumns tells them apart by their number of
// columns.
const SceneColumn kColumns[] = {
    {"\u221A", 25},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "No."), 39},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Scene"), 116},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Schedule"), 170},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Illumination"), 100},
    {QT_TRANSLATE_NOOP("CAdvImageWgt", "Operation"), 65},
};

// Deletes the rows, and with them their cells.
void deleteRows(CQTableRowData *(&rows)[advscene::kSceneCount])
{
    // The loop variable refers to the array's own slot, so the null lands in the array. Slots
    // already null pass through unharmed, which lets a partly filled array be dropped, or the same
    // one twice.
    for (CQTableRowData *&row : rows) {
        delete row;
        row = nullptr;
    }
}

} // namespace

CQTableRowData *CAdvImageWgt::sceneRow(int row) const
{
    // Answers null both for an index out of range and for a row not made yet. Callers rely on this
    // to pass -1, the value of m_nDefaultRow when no row is the default.
    return row >= 0 && row < advscene::kSceneCount ? m_rows[row] : nullptr;
}

void CAdvImageWgt::sceneTypeName(QString &out, uint value)
{
    if (value < uint(advscene::kTemplateCount))
        out = advscene::templateName(int(value));
}

void CAdvImageWgt::setDevList(const QList<CUIDeviceBean> &devices)
{
    // The number of devices matters to getSceneCfg: from two on it adds the steps a batch needs.
    m_devList = devices;
}

void CAdvImageWgt::dropShownSceneRows()
{
    // The table lets the cells go before their rows delete them.
    m_pUi->oTableWidget->clearContents();
    // The row count must go back to zero, because placeSceneRow inserts rows 0 to 4 again for the
    // next fill.
    m_pUi->oTableWidget->setRowCount(0);
    deleteRows(m_rows);
}

void CAdvImageWgt::deleteSceneRows()
{
    dropShownSceneRows();
    // Rows made ahead are not in the table yet, so dropping the shown ones does not reach them.
    deleteRows(m_rowsAhead);
}

// Both ways to a row, ahead of time or at once during a fill, come through here, so rows from
// either are alike. The values of a scene are not set here; initSceneTable writes them once the
// row is placed.
CQTableRowData *CAdvImageWgt::makeSceneRow(int n)
{
    QWidget *viewport = m_pUi->oTableWidget->viewport();
    auto *row = new CQTableRowData(n);
    // Made hidden in the table's viewport and polished there, the cells cost the fill no style work when
    // it places them: made outside, each took its styles anew on being placed.
    for (QWidget *cell : row->cells()) {
        cell->setParent(viewport);
        // Hidden explicitly, because a child that is not would appear together with the viewport
        // before it has a place in the table.
        cell->hide();
        cell->ensurePolished();
    }
    // The first widgets to take the table's font load it, which holds the window for some milliseconds:
    // loaded here, it is ready when the fill gives the cells the font. The cells take it here as well,
    // so that the fill, which gives it again in case the table's font changed since, finds it in place.
    QFontMetrics(m_pUi->oTableWidget->font()).height();
    giveSceneRowTableFont(row);
    // Rows count from 0 in the code and from 1 on screen: row 0 shows "1".
    row->numberCell()->label()->setText(QString::number(n + 1));
    connect(row, &CQTableRowData::sigSelectRow, this, &CAdvImageWgt::onSelectRow);
    connect(row, &CQTableRowData::sigBtnClicked, this, &CAdvImageWgt::onOperatBtnClicked);
    return row;
}

bool CAdvImageWgt::makeSceneRowAhead()
{
    // The rows are made in order, so the first null slot is also the number of the row to make.
    CQTableRowData **next = std::find(std::begin(m_rowsAhead), std::end(m_rowsAhead), nullptr);
    if (next == std::end(m_rowsAhead))
        return false;
    *next = makeSceneRow(int(next - std::begin(m_rowsAhead)));
    // The search can start at the slot just filled, as those before it are known to be taken.
    // After row 4 it finds nothing and answers false, so the fifth call already reports that no
    // work is left.
    return std::find(next, std::end(m_rowsAhead), nullptr) != std::end(m_rowsAhead);
}

// Moves the rows made ahead into m_rows, which must have been emptied first, as its old pointers
// are overwritten. If rows 0 to 2 were ready, they are taken over and rows 3 and 4 are made here,
// on the spot.
void CAdvImageWgt::takeSceneRowsAhead()
{
    // Making ahead pauses while the slots change hands; initSceneTable starts it again once the
    // table is filled.
    m_pRowsAhead->stop();
    for (int n = 0; n < advscene::kSceneCount; ++n) {
        m_rows[n] = m_rowsAhead[n] ? m_rowsAhead[n] : makeSceneRow(n);
        // The slot is cleared so that the row has one owner and makeSceneRowAhead sees a gap to
        // fill for the next time.
        m_rowsAhead[n] = nullptr;
    }
}

void CAdvImageWgt::setSceneColumns(bool elevation)
{
    QTableWidget *table = m_pUi->oTableWidget;
    const SceneColumn *columns = elevation ? kColumnsWithElevation : kColumns;
    const int columnCount = elevation ? int(std::size(kColumnsWithElevation)) : int(std::size(kColumns));
    // The titles and widths go with the number of columns; they stay from a fill of the same kind.
    if (table->columnCount() == columnCount)
        return;
    table->setColumnCount(columnCount);
    for (int c = 0; c < columnCount; ++c) {
        // The first title is a plain check mark, so it is not translated and gets no tooltip. The
        // other titles get one, which keeps a title readable when its column is too narrow for it.
        auto *item = new QTableWidgetItem(c == 0 ? QString::fromUtf8(columns[c].title) : tr(columns[c].title));
        if (c > 0)
            item->setToolTip(item->text());
        table->setHorizontalHeaderItem(c, item);
    }
    // Fixed stops the user from dragging the columns; the widths set in code below still apply.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (int c = 0; c < columnCount; ++c)
        table->setColumnWidth(c, columns[c].width);
}

// Expects the rows in rising order on a table emptied before, so that row n is inserted at the
// end, and expects the columns to be set already, since a cell needs its column to exist.
void CAdvImageWgt::placeSceneRow(int n)
{
    QTableWidget *table = m_pUi->oTableWidget;
    CQTableRowData *row = m_rows[n];
    table->insertRow(n);
    table->setRowHeight(n, kRowHeight);
    QList<QWidget *> cells = row->cells();
    // Only the copy of the list loses the elevation cell. The cell still belongs to the row, stays
    // hidden in the viewport, and is deleted with the row.
    if (!m_bElevSupported)
        cells.removeOne(row->elevationCell());
    for (int c = 0; c < cells.size(); ++c)
        table->setCellWidget(n, c, cells.at(c));
    // The button's id in the group is the row number.
    m_pSceneBtnGroup->addButton(row->operationCell()->button(), n);
    giveSceneRowTableFont(row);
}

void CAdvImageWgt::giveSceneRowTableFont(CQTableRowData *row)
{
    // Cells with a style sheet of their own would not take the table's font by themselves. It is set at
    // the fill as well, so that the cells take the table's font as it is when they are shown; a cell that
    // has it already is left alone (giving it again restyles the cell and rebuilds a list box's drop-down).
    const QFont font = m_pUi->oTableWidget->font();
    for (QWidget *cell : row->cells()) {
        // The cell comes before what it holds: inner widgets that inherit its font then compare
        // equal below and are not styled a second time.
        if (cell->font() != font)
            cell->setFont(font);
        for (QWidget *inner : cell->findChildren<QWidget *>()) {
            if (inner->font() != font)
                inner->setFont(font);
        }
    }
}

void CAdvImageWgt::setSceneSupported(bool supported)
{
    // Must be set before initSceneCfg, which reads it to decide whether to fill the scene lists.
    // Support being there changes nothing on screen at this point; its absence shuts the section
    // at once.
    m_bSceneSupported = supported;
    if (supported)
        return;
    m_pUi->oSceModeCbo->setEnabled(false);
    m_pUi->oChooseSceCbo->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(m_pUi->oSwitchWgt), static_cast<QWidget *>(m_pUi->oTableWidget),
                       m_pUi->oIlluminationWgt, m_pUi->oElevationWgt})
        w->hide();
}

// Locks or frees the picture settings as a whole. They are locked while the scene schedule is on
// and freed by resetSceneSwitch; the scene controls are not among them and are switched by the
// callers.
void CAdvImageWgt::setImageGroupsEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(m_pUi->oEnhanceLbl), static_cast<QWidget *>(m_pUi->oEnhanceGbx),
                       static_cast<QWidget *>(m_pUi->oExposureGbx), static_cast<QWidget *>(m_pUi->oSmartlightGbx),
                       static_cast<QWidget *>(m_pUi->oWhitebalanceGbx)})
        w->setEnabled(enabled);
}

// Fills the scene section from m_sceneBlock and m_nSceneMode, so both must hold their values
// before the call. The table is filled only when the scenes are supported.
void CAdvImageWgt::initSceneCfg(const CDevImageCaps &caps)
{
    auto *modeCbo = m_pUi->oSceModeCbo;
    auto *chooseCbo = m_pUi->oChooseSceCbo;
    // Adding the first item makes index 0 current. With the slot still connected, that would write
    // 0 to m_nSceneMode, and a page in multiple scene mode (1) would fall back to single scene on
    // each fill.
    disconnect(modeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CAdvImageWgt::sceneModeSlot);
    modeCbo->clear();
    chooseCbo->clear();
    modeCbo->addItem(tr("Single Scene"), 0);
    modeCbo->addItem(tr("Multiple Scenes"), 1);
    connect(modeCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CAdvImageWgt::sceneModeSlot,
            Qt::UniqueConnection);
    // Done after connecting again, so that restoring mode 1 runs sceneModeSlot, which shows the
    // table and hides the template list.
    modeCbo->setCurrentIndex(m_nSceneMode);

    // Both the channel's capabilities and the flag from setSceneSupported must allow scenes.
    // Otherwise the lists are disabled and the table is left as it is.
    if (!caps.scenes || !m_bSceneSupported) {
        chooseCbo->setCurrentIndex(-1);
        chooseCbo->setEnabled(false);
        modeCbo->setEnabled(false);
        return;
    }
    modeCbo->setEnabled(true);
    chooseCbo->setEnabled(true);
    // Values without a name in the template table are skipped. The value goes in as item data
    // because it need not equal the index: from the templates 0 and 3, template 3 sits at index 1.
    for (int value : caps.sceneTemplates) {
        if (value >= 0 && value < advscene::kTemplateCount)
            chooseCbo->addItem(advscene::templateText(value, "CAdvImageWgt"), value);
    }
    // A current scene outside the list preselects no template.
    const int current = CDevSceneBlock::sceneIndex(m_sceneBlock.current);
    // findData also answers -1 when the channel does not offer the scene's template, so the list
    // then shows no choice.
    const int index = current < 0 ? -1 : chooseCbo->findData(m_sceneBlock.scenes.at(current).templ);
    chooseCbo->setCurrentIndex(index);
    // This is the index onSceneChanged returns to when the user declines a change.
    m_nAcceptedTemplate = index;
    initSceneTable();
}

void CAdvImageWgt::initSceneTable()
{
    QTableWidget *table = m_pUi->oTableWidget;
    // These two flags come first: the columns, the placing of cells and later getSceneCfg all go
    // by them.
    m_bIlluSupported = m_caps.sceneIllumination();
    m_bElevSupported = m_caps.sceneElevation();

    // Each fill shows rows of its own: those of the fill before go, with their cells.
    dropShownSceneRows();
    setSceneColumns(m_bElevSupported);
    takeSceneRowsAhead();
    const QVector<int> &templates = m_caps.sceneTemplates;
    for (int n = 0; n < advscene::kSceneCount; ++n) {
        const CDevSceneBlock::Scene &entry = m_sceneBlock.scenes.at(n);
        placeSceneRow(n);
        CQTableRowData *row = m_rows[n];
        row->checkCell()->checkBox()->setChecked(entry.scheduled);
        // The list must be filled before the template is looked up in it; a template the channel
        // does not offer leaves the box without a choice.
        row->initSceneList(templates);
        CCustomSceneContent *scene = row->sceneCell();
        scene->comboBox()->setCurrentIndex(scene->comboBox()->findData(entry.templ));
        // Template 0 is the custom one and carries a name of its own, which goes both into the
        // edit and into the text that getSceneCfg reads back through customText().
        if (entry.templ == 0 && !entry.name.isEmpty()) {
            scene->lineEdit()->setText(entry.name);
            scene->setCustomText(entry.name);
        }
        // A time that does not parse is skipped, and the editor keeps the time it was made with.
        const QTime start = QTime::fromString(entry.start, QStringLiteral("hh:mm:ss"));
        const QTime end = QTime::fromString(entry.end, QStringLiteral("hh:mm:ss"));
        if (start.isValid())
            row->scheduleCell()->startEdit()->setTime(start);
        if (end.isValid())
            row->scheduleCell()->endEdit()->setTime(end);
        row->illuminationCell()->firstEdit()->setText(QString::number(entry.illuStart));
        row->illuminationCell()->secondEdit()->setText(QString::number(entry.illuEnd));
        if (m_bElevSupported) {
            row->elevationCell()->firstEdit()->setText(QString::number(entry.elevStart));
            row->elevationCell()->secondEdit()->setText(QString::number(entry.elevEnd));
        }
    }
    table->verticalHeader()->hide();

    // A default or current scene outside the list marks no row.
    const int defaultRow = CDevSceneBlock::sceneIndex(m_sceneBlock.defaultScene);
    m_nDefaultRow = defaultRow;
    if (defaultRow >= 0) {
        m_rows[defaultRow]->operationCell()->button()->setChecked(true);
        setRowDefault(defaultRow, true);
    }
    const int current = CDevSceneBlock::sceneIndex(m_sceneBlock.current);
    if (current >= 0)
        table->selectRow(current);

    // The schedule was already on when the record was read: the same locks as in
    // onSwitchCbxClicked, but without the change signal, as nothing is to be sent back.
    if (m_sceneBlock.scheduleOn) {
        setImageGroupsEnabled(false);
        table->setEnabled(false);
        m_pUi->oChooseSceCbo->setEnabled(false);
        m_pUi->oSwitchCbx->setChecked(true);
        table->setFocus();
    } else {
        // No signal goes out from here, since resetSceneSwitch raises it only when the schedule
        // was on.
        resetSceneSwitch();
    }
    // Started last, when this fill has taken its rows, so the rows made now are those of the next
    // fill.
    m_pRowsAhead->start();
}

// The default scene's row has its tick, schedule and ranges locked, while its template and
// operation button stay usable. A row of -1 is ignored, so callers need not check for a missing
// default.
void CAdvImageWgt::setRowDefault(int row, bool isDefault)
{
    CQTableRowData *data = sceneRow(row);
    if (!data)
        return;
    for (QWidget *cell :
         {static_cast<QWidget *>(data->illuminationCell()), static_cast<QWidget *>(data->elevationCell()),
          static_cast<QWidget *>(data->scheduleCell()), static_cast<QWidget *>(data->checkCell())}) {
        if (cell)
            cell->setEnabled(!isDefault);
    }
}

// Builds the block to send and lists in steps which parts of it are to be written. Single scene
// mode sends the template; in multiple scene mode a newly chosen default goes alone, and otherwise
// the switch goes, with the rows before it when the schedule is on.
void CAdvImageWgt::getSceneCfg(CDevSceneBlock *out)
{
    if (!out)
        return;
    using namespace sceneblock;
    *out = m_sceneBlock;
    const bool batch = m_devList.size() >= 2;
    auto *modeCbo = m_pUi->oSceModeCbo;
    if (modeCbo->currentIndex() == 0) {
        auto *chooseCbo = m_pUi->oChooseSceCbo;
        // With no template chosen, template 0 is sent.
        const int templ = chooseCbo->currentIndex() < 0 ? 0 : chooseCbo->currentData().toInt();
        out->specific.templ = templ;
        out->specific.name = advscene::templateName(templ);
        if (batch) {
            // The other devices take the same template on the same scene, with switching off.
            out->scheduleOn = false;
            out->steps = {SCENE_STEP_SPECIFIC, SCENE_STEP_CURRENT, SCENE_STEP_SWITCH};
        } else {
            out->steps = {SCENE_STEP_SPECIFIC};
        }
        return;
    }
    // No row is the default when the device named none of the five: nothing to change then.
    if (m_nDefaultRow >= 0 && m_nDefaultRow != m_sceneBlock.defaultScene) {
        // The new default is remembered here, so it is sent once. With default 1 on record and row
        // 3 chosen, this call sends only the default step; the next call finds 3 equal to 3 and
        // goes on to the switch and the rows.
        m_sceneBlock.defaultScene = m_nDefaultRow;
        out->defaultScene = m_nDefaultRow;
        out->steps = {SCENE_STEP_DEFAULT};
        return;
    }
    // Turning the schedule on writes the rows before the switch, so that it starts with the times
    // shown. Turning it off needs the switch alone.
    if (m_sceneBlock.scheduleOn)
        out->steps = batch ? QVector<int>{SCENE_STEP_ALL, SCENE_STEP_SWITCH, SCENE_STEP_DEFAULT}
                           : QVector<int>{SCENE_STEP_ALL, SCENE_STEP_SWITCH};
    else
        out->steps = {SCENE_STEP_SWITCH};
    for (int n = 0; n < advscene::kSceneCount; ++n) {
        const CQTableRowData *row = m_rows[n];
        if (!row)
            continue;
        CDevSceneBlock::Scene &entry = out->scenes[n];
        entry.scheduled = row->checkCell()->checkBox()->isChecked();
        entry.templ = row->sceneCell()->templateValue();
        // The name follows from the template; only the custom template replaces it below, with the
        // user's text or with "Custom" when that is empty.
        entry.name = advscene::templateName(entry.templ);
        if (entry.templ == 0) {
            const QString custom = row->sceneCell()->customText();
            entry.name = custom.isEmpty() ? QStringLiteral("Custom") : custom;
        }
        entry.start = row->scheduleCell()->startEdit()->text();
        entry.end = row->scheduleCell()->endEdit()->text();
        // Ranges the channel does not offer go back as read.
        if (m_bIlluSupported) {
            entry.illuStart = quint32(row->illuminationCell()->firstEdit()->value());
            entry.illuEnd = quint32(row->illuminationCell()->secondEdit()->value());
        }
        if (m_bElevSupported) {
            entry.elevStart = quint32(row->elevationCell()->firstEdit()->value());
            entry.elevEnd = quint32(row->elevationCell()->secondEdit()->value());
        }
    }
}

// Checks one row and tells the user about the first problem found. A row that does not exist fails
// without a message.
bool CAdvImageWgt::checkSceneRow(int n)
{
    const CQTableRowData *row = sceneRow(n);
    if (!row)
        return false;
    QString problem;
    // The times are compared as text, which gives the order of the times as long as both editors
    // show the hour first with leading zeros: "08:00:00" sorts before "17:30:00". Equal times are
    // refused.
    if (!(row->scheduleCell()->startEdit()->text() < row->scheduleCell()->endEdit()->text()))
        problem = tr("Invalid time setting,The End time must be greater than the start time.");
    else if (row->illuminationCell()->secondEdit()->value() < row->illuminationCell()->firstEdit()->value())
        problem = tr("Invalid lighting setting,The start value must be less than the end value.");
    else if (row->elevationCell()->secondEdit()->value() < row->elevationCell()->firstEdit()->value())
        problem = tr("Invalid setting for PTZ elevation,The start value must be less than the end value.");
    if (problem.isEmpty())
        return true;
    auto *box = new CMsgDlg(tr("Message"), problem, CMsgDlg::MsgWarning, this);
    box->exec();
    delete box;
    return false;
}

void CAdvImageWgt::onSwitchCbxClicked(bool checked)
{
    if (!checked) {
        resetSceneSwitch();
        return;
    }
    bool anyChecked = false;
    // Only ticked rows are checked, and the first bad one ends the attempt, so the user sees one
    // message at a time.
    for (int n = 0; n < advscene::kSceneCount; ++n) {
        if (!m_rows[n] || !m_rows[n]->checkCell()->checkBox()->isChecked())
            continue;
        anyChecked = true;
        if (!checkSceneRow(n)) {
            resetSceneSwitch();
            return;
        }
    }
    // A schedule without a ticked row has nothing to run, so the switch goes back without a
    // message.
    if (!anyChecked) {
        resetSceneSwitch();
        return;
    }
    QTableWidget *table = m_pUi->oTableWidget;
    setImageGroupsEnabled(false);
    table->setEnabled(false);
    m_pUi->oChooseSceCbo->setEnabled(false);
    table->setFocus();
    // Set before the signal, because getSceneCfg picks its steps by this flag when the dialog
    // collects the block.
    m_sceneBlock.scheduleOn = true;
    emit sigSceneChanged();
}

void CAdvImageWgt::resetSceneSwitch()
{
    QTableWidget *table = m_pUi->oTableWidget;
    setImageGroupsEnabled(true);
    table->setEnabled(true);
    m_pUi->oChooseSceCbo->setEnabled(true);
    m_pUi->oSwitchCbx->setChecked(false);
    table->setFocus();
    // The signal is raised only when the schedule really was on, so a refused attempt to turn it
    // on sends nothing. The flag is lowered first so that the block collected on the signal says
    // off.
    if (m_sceneBlock.scheduleOn) {
        m_sceneBlock.scheduleOn = false;
        emit sigSceneChanged();
    }
}

// Asks before a new template is applied. The list already shows the new choice at this point, so
// declining has to put the old one back.
void CAdvImageWgt::onSceneChanged(int index)
{
    auto *chooseCbo = m_pUi->oChooseSceCbo;
    auto *box = new CMsgDlg(
        tr("Message"),
        tr("Replacing scene template will overwrite current image parameters of the scene.Do you want to continue?"),
        CMsgDlg::MsgQuery, this);
    const int answer = box->exec();
    delete box;
    if (answer == 1) {
        m_nAcceptedTemplate = index;
        emit sigSceneChanged();
        return;
    }
    // Disconnected while the old choice is restored, or that change would bring up the question
    // again.
    disconnect(chooseCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CAdvImageWgt::onSceneChanged);
    chooseCbo->setCurrentIndex(m_nAcceptedTemplate);
    connect(chooseCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CAdvImageWgt::onSceneChanged,
            Qt::UniqueConnection);
}

void CAdvImageWgt::onOperatBtnClicked(int row)
{
    // The row is the default already, so there is nothing to check or send.
    if (row == m_nDefaultRow)
        return;
    if (!checkSceneRow(row)) {
        // The click may have moved the check to the new row already, so on refusal the old
        // default's button takes it again. m_nDefaultRow stays as it was and no signal is raised.
        if (CQTableRowData *previous = sceneRow(m_nDefaultRow))
            previous->operationCell()->button()->setChecked(true);
        else if (CQTableRowData *clicked = sceneRow(row))
            clicked->operationCell()->button()->setChecked(false);
        return;
    }
    setRowDefault(row, true);
    // The record still names the old default here, as getSceneCfg updates it only after the signal
    // below. With default 0 and a click on row 2, row 2 is locked and row 0 is freed; an old
    // default outside the five rows frees nothing.
    setRowDefault(CDevSceneBlock::sceneIndex(m_sceneBlock.defaultScene), false);
    m_nDefaultRow = row;
    emit sigSceneChanged();
}

void CAdvImageWgt::onTableHeaderClicked(int section)
{
    if (section != 0)
        return;
    // A click on the check mark header ticks every row that can be ticked, or clears them if all
    // of those are ticked already. Two ticked rows out of three become three, and the next click
    // clears them. Disabled rows, such as the default one, neither count nor change.
    bool allChecked = true;
    for (const CQTableRowData *row : m_rows) {
        if (!row)
            continue;
        const QCheckBox *box = row->checkCell()->checkBox();
        if (!box->isChecked() && row->checkCell()->isEnabled())
            allChecked = false;
    }
    for (CQTableRowData *row : m_rows) {
        if (!row || !row->checkCell()->isEnabled())
            continue;
        // The row's own signal is cut while its box is set from here, so that a change made by the
        // header is not handled as a click on the row.
        disconnect(row, &CQTableRowData::sigSelectRow, this, &CAdvImageWgt::onSelectRow);
        row->checkCell()->checkBox()->setChecked(!allChecked);
        connect(row, &CQTableRowData::sigSelectRow, this, &CAdvImageWgt::onSelectRow);
    }
}

void CAdvImageWgt::sceneModeSlot(int index)
{
    const bool single = index == 0;
    // An emptied list reports index -1, which must change neither the view nor the remembered
    // mode.
    if (index != 0 && index != 1)
        return;
    m_pUi->oChooseSceLbl->setVisible(single);
    m_pUi->oChooseSceCbo->setVisible(single);
    m_pUi->oTableWidget->setVisible(!single);
    m_pUi->oSwitchWgt->setVisible(!single);
    m_pUi->oIlluminationWgt->hide();
    m_pUi->oElevationWgt->hide();
    // Kept so that initSceneCfg can restore the mode after it has filled the list anew.
    m_nSceneMode = index;
}

void CAdvImageWgt::onSelectRow(int) {}

void CAdvImageWgt::onIlluBtnClicked() {}

void CAdvImageWgt::onElevBtnClicked() {}
