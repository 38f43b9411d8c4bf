// The content side of the OSD page: the content table's build and load, the content collect, the
// areas on the live view, row selection with the area group, moving areas and the check-all header.

#include "adv/adv_osdWgt.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdOptions.h"
#include "adv/adv_osdRowData.h"
#include "adv/adv_osdRowPool.h"
#include "common/vx_logThread.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Positions reach the device as at most 9900 (the edits show at most 99).
constexpr int kMaxPosition = 9900;
constexpr int kMaxTransparency = 100;

} // namespace

CTableRowData *CAdvOSDWgt::row(int index) const
{
    return index >= 0 && index < int(m_rows.size()) ? m_rows[size_t(index)].get() : nullptr;
}

QPoint CAdvOSDWgt::areaPosition(int area) const
{
    return area >= 0 && area < kAreaCount ? m_areaPos[area] : QPoint();
}

void CAdvOSDWgt::deleteRows()
{
    // The table keeps pointers to its cell widgets: it lets go of them before their owner deletes them.
    for (int r = 0; r < m_pTableWidget->rowCount(); ++r) {
        for (int c = 0; c < m_pTableWidget->columnCount(); ++c)
            m_pTableWidget->removeCellWidget(r, c);
    }
    m_rows.clear();
}

// ---- Build and load -----------------------------------------------------------------------------------

bool CAdvOSDWgt::initAreaTable()
{
    deleteRows();
    m_pTableWidget->clearContents();
    m_pTableWidget->setRowCount(0);
    if (m_cap.table == 0)
        return false;

    m_pTableWidget->setColumnCount(4);
    const QStringList headers = {QStringLiteral("\u221A"), tr("No."), tr("Position"), tr("Overlay OSD Content")};
    m_pTableWidget->setHorizontalHeaderLabels(headers);
    for (int c = 1; c < headers.size(); ++c)
        m_pTableWidget->horizontalHeaderItem(c)->setToolTip(headers.at(c));
    QHeaderView *header = m_pTableWidget->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    m_pTableWidget->setColumnWidth(0, 40);
    m_pTableWidget->setColumnWidth(1, 60);
    m_pTableWidget->setColumnWidth(2, 65);
    m_pTableWidget->verticalHeader()->setDefaultSectionSize(38);

    const int rows = qMin(m_cap.rowCount, kMaxRows);
    const int areas = m_cap.areaCount;
    const QVector<qint32> &types = m_cap.contentTypes;
    // Cells put into a table on show each show, lay the table out and ask the display where the pointer
    // is; into a hidden table they come quietly and show together with it.
    const bool shown = m_pTableWidget->isVisibleTo(this);
    m_pTableWidget->hide();
    m_pTableWidget->setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        std::unique_ptr<CTableRowData> data = m_pRowPool->take(i);
        data->initAreaIDs(areas);
        data->areaCombo()->setCurrentIndex(i < areas ? i : -1);
        const QList<QWidget *> cells = data->cells();
        for (int c = 0; c < cells.size(); ++c)
            m_pTableWidget->setCellWidget(i, c, cells.at(c));
        data->initContentTypes(types.constData(), types.size());
        m_rows.push_back(std::move(data));
    }
    m_pTableWidget->selectRow(0);
    m_pTableWidget->verticalHeader()->hide();
    header->setStretchLastSection(true);
    m_pTableWidget->setVisible(shown);

    loadContents();
    for (const auto &data : m_rows)
        connectRow(data.get());
    return true;
}

void CAdvOSDWgt::loadContents()
{
    const int rows = int(m_rows.size());
    const int areas = m_content.areaCount;
    const int leading = m_bPeopleCount ? 3 : 2;
    const bool recorder = isRecorder();
    int r = 0;
    for (int j = 0; j < areas && r < rows; ++j) {
        const CDevOsdContent::Area &area = m_content.areas[size_t(j)];
        const bool enabled = area.enabled;
        if (recorder && j < leading) {
            // A recorder keeps its leading areas (name, date and time, ...): their rows are fixed.
            row(r)->setEnabled(false);
        } else if (!enabled) {
            continue;
        }
        const int items = area.itemCount;
        int loaded = 0;
        // Items past the table's last row are left out.
        for (int k = 0; k < items && r + k < rows; ++k) {
            const CDevOsdContent::Item &item = area.items[size_t(k)];
            const int type = item.type;
            if (type == AdvOsd::ContentNone)
                break;
            CTableRowData *data = row(r + k);
            CCustomOSDContent *cell = data->contentCell();
            QComboBox *list = cell->contentCombo();
            const QString &text = item.text;
            if (enabled) {
                data->setChecked(true);
                data->areaCombo()->setCurrentIndex(data->areaCombo()->findData(int(area.index)));
            }
            if (type == AdvOsd::ContentPicture) {
                list->setCurrentIndex(list->findData(type));
                cell->transEdit()->setText(text);
                cell->setRememberedTrans(text);
            } else if (type == AdvOsd::ContentCustom) {
                list->setCurrentIndex(-1);
                list->setEditText(text);
            } else {
                list->setCurrentIndex(list->findData(type));
            }
            cell->setRememberedText(list->currentText());
            // The row shows the item (a type its list offers, or a text): the collect rewrites its slot.
            if (!data->contentText().isEmpty())
                m_shownSlots[size_t(j)] |= quint8(1u << k);
            ++loaded;
        }
        r += loaded;
    }
}

void CAdvOSDWgt::connectRow(CTableRowData *data)
{
    connect(data, &CTableRowData::sigSelectRow, this, &CAdvOSDWgt::onSelectRow);
    connect(data, &CTableRowData::sigContentChanged, this, &CAdvOSDPage::sigContentChanged);
    connect(data, &CTableRowData::sigAreaIDChanged, this, &CAdvOSDWgt::onAreaIDChanged);
    connect(data, &CTableRowData::sigShowPicArea, this, &CAdvOSDWgt::showOSDPicArea);
    connect(data->contentCell(), &CCustomOSDContent::sigShowPicArea, this, &CAdvOSDWgt::showOSDPicArea);
}

// ---- Collect ------------------------------------------------------------------------------------------

void CAdvOSDWgt::getOSDContentCfg(CDevOsdContent *content, const QString &channelName)
{
    if (!content)
        return;
    // Over the record as read: what the page does not show (items of areas it does not load, slots past
    // those loaded, the bytes behind the areas) goes back as the device holds it.
    CDevOsdContent out = m_content;
    const int areas = qMin(m_content.areaCount, kAreaCount);
    for (int n = 0; n < areas; ++n) {
        CDevOsdContent::Area &to = out.areas[size_t(n)];
        const QPoint &pos = m_areaPos[n];
        if (pos.x() != to.x)
            to.x = qMin(pos.x(), kMaxPosition);
        if (pos.y() != to.y)
            to.y = qMin(pos.y(), kMaxPosition);
        // An area whose items the rows show is enabled by its rows alone; one they do not show keeps its
        // switch.
        const quint8 shown = m_shownSlots[size_t(n)];
        if (shown)
            to.enabled = false;
        for (int k = 0; k < CDevOsdContent::kItemMax; ++k) {
            if (shown & (1u << k))
                to.items[size_t(k)] = CDevOsdContent::Item();
        }
    }

    std::array<quint8, kAreaCount> written{};
    const bool recorder = isRecorder();
    QVector<int> dropped;
    const int rows = qMin(m_cap.rowCount, int(m_rows.size()));
    for (int i = 0; i < rows; ++i) {
        CTableRowData *data = row(i);
        if (!data->isChecked())
            continue;
        QComboBox *list = data->contentCell()->contentCombo();
        const int e = data->areaCombo()->currentIndex();
        const QString text = data->contentText();
        if (e < 0 || e >= CDevOsdContent::kAreaMax || text.isEmpty()) {
            // Nothing to show: the row is unchecked without moving the selection.
            const QSignalBlocker block(data->checkCell()->checkBox());
            data->setChecked(false);
            continue;
        }
        CDevOsdContent::Area &area = out.areas[size_t(e)];
        area.enabled = true;
        int free = -1;
        for (int k = 0; k < area.itemCount && free < 0; ++k) {
            const CDevOsdContent::Item &item = area.items[size_t(k)];
            if (item.type == AdvOsd::ContentNone || (item.type == AdvOsd::ContentCustom && item.text.isEmpty()))
                free = k;
        }
        if (free < 0) {
            dropped << i;
            continue;
        }
        written[size_t(e)] |= quint8(1u << free);
        CDevOsdContent::Item *slot = &area.items[size_t(free)];
        slot->text.clear();
        const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 1) {
            slot->type = AdvOsd::ContentCustom;
            slot->text = text;
            continue;
        }
        const int type = list->itemData(index).toInt();
        slot->type = type;
        if (list->currentData().toInt() == AdvOsd::ContentPicture) {
            QLineEdit *edit = data->contentCell()->transEdit();
            bool ok = false;
            int trans = edit->text().toInt(&ok, 10);
            trans = ok ? qBound(0, trans, kMaxTransparency) : 0;
            edit->setText(QString::number(trans));
            slot->text = QString::number(trans);
        } else if (recorder && type == AdvOsd::ContentName) {
            slot->text = channelName;
        }
    }

    if (recorder) {
        // Areas no row uses keep the recorder's own first item, still not shown; a first slot holding an
        // item the page does not show keeps it.
        for (int n = 0; n < areas; ++n) {
            CDevOsdContent::Area &area = out.areas[size_t(n)];
            CDevOsdContent::Item &first = area.items[0];
            const bool free =
                first.type == AdvOsd::ContentNone || (first.type == AdvOsd::ContentCustom && first.text.isEmpty());
            if (area.enabled || !free)
                continue;
            written[size_t(n)] |= 1u;
            first.text.clear();
            if (n == 0) {
                first.type = AdvOsd::ContentName;
                first.text = channelName;
            } else if (n == 1) {
                first.type = AdvOsd::ContentDateTime;
            } else if (n == 2 && m_bPeopleCount) {
                first.type = AdvOsd::ContentPeopleCounting;
            } else {
                first.type = AdvOsd::ContentCustom;
            }
        }
    }

    for (int n = 0; n < kAreaCount; ++n)
        m_shownSlots[size_t(n)] |= written[size_t(n)];
    m_content = out;
    *content = out;
    reportDroppedRows(dropped);
}

CDevShownFields CAdvOSDWgt::contentShownFields(const QByteArray &saved) const
{
    using Content = CDevOsdContent;
    CDevShownFields fields(saved);
    const int areas = qMin(m_content.areaCount, kAreaCount);
    for (int n = 0; n < areas; ++n) {
        const int at = Content::kFirstAreaOffset + n * Content::kAreaSize;
        // Every area's switch is shown: on the live view an area is drawn or not.
        fields.add(at + Content::kAreaEnableOffset, 4);
        // The areas drawn can be dragged; a position the user set is shown wherever the area is.
        if (m_content.areas[size_t(n)].enabled || (m_movedAreas & (1u << n)))
            fields.add(at + Content::kAreaXOffset, 4).add(at + Content::kAreaYOffset, 4);
        for (int k = 0; k < Content::kItemMax; ++k) {
            if (m_shownSlots[size_t(n)] & (1u << k))
                fields.add(at + Content::kAreaItemsOffset + k * Content::kItemSize, Content::kItemSize);
        }
    }
    return fields;
}

void CAdvOSDWgt::reportDroppedRows(const QVector<int> &dropped)
{
    if (dropped == m_droppedRows)
        return;
    m_droppedRows = dropped;
    if (dropped.isEmpty())
        return;
    QStringList numbers;
    for (int i : dropped)
        numbers << QString::number(i + 1);
    LOG_WARN(QStringLiteral("OSD rows %1 found no free place in their area and were not sent").arg(numbers.join(',')));
    showMessage(CMsgDlg::MsgWarning,
                tr("The area of row %1 holds no further content; choose another area for it.").arg(numbers.join(", ")));
}

// ---- Areas on the live view ---------------------------------------------------------------------------

void CAdvOSDWgt::updateVideoAreas()
{
    const int areas = m_content.areaCount;
    for (int n = 0; n < kAreaCount; ++n) {
        const QString label = tr("Area%1").arg(n + 1);
        if (n < areas) {
            const CDevOsdContent::Area &area = m_content.areas[size_t(n)];
            m_pLivePlayWgt->setAreaInfo(ulong(n), QPoint(area.x, area.y), label, area.enabled ? 1 : 0);
        } else {
            m_pLivePlayWgt->setAreaInfo(ulong(n), QPoint(0, 0), label, 0);
        }
    }
}

// ---- Selection and the area group ---------------------------------------------------------------------

void CAdvOSDWgt::onSelectRow(int rowId)
{
    m_pTableWidget->setCurrentCell(rowId, 0);
}

void CAdvOSDWgt::onSelectionAreaChanged()
{
    CTableRowData *data = row(m_pTableWidget->currentRow());
    if (!data)
        return;
    m_nSelArea = data->areaCombo()->currentData().toInt();
    showAreaGroup(m_nSelArea);
}

void CAdvOSDWgt::showAreaGroup(int area)
{
    if (area < 0 || area >= kAreaCount) {
        m_pOSDGbx->hide();
        return;
    }
    m_pOSDGbx->setTitle(tr("Overlay Area%1").arg(area + 1));
    m_pOSDGbx->show();
    const CDevOsdContent::Area &entry = m_content.areas[size_t(area)];
    m_pOSDXEdit->setText(QString::number(entry.x / 100));
    m_pOSDYEdit->setText(QString::number(entry.y / 100));
    const QSignalBlocker block(m_pAlignCbo);
    m_pAlignCbo->setCurrentIndex(m_style.align[size_t(area)]);
}

void CAdvOSDWgt::onAreaIDChanged(int rowId)
{
    Q_UNUSED(rowId);
    CTableRowData *data = row(m_pTableWidget->currentRow());
    if (data && !data->contentText().isEmpty())
        emit sigContentChanged();
}

// ---- Moving areas -------------------------------------------------------------------------------------

void CAdvOSDWgt::onAreaPosChanged(ulong area, QPoint pos)
{
    if (area >= ulong(kAreaCount) || pos == m_areaPos[area])
        return;
    if (int(area) == m_nSelArea) {
        m_pOSDXEdit->setText(pos.x() > kMaxPosition ? QStringLiteral("99") : QString::number(pos.x() / 100));
        m_pOSDYEdit->setText(pos.y() > kMaxPosition ? QStringLiteral("99") : QString::number(pos.y() / 100));
    }
    m_areaPos[area] = pos;
    m_movedAreas |= quint8(1u << area);
    emit sigContentChanged();
}

void CAdvOSDWgt::onCurAreaPosChanged()
{
    if (m_nSelArea < 0 || m_nSelArea >= kAreaCount)
        return;
    const QPoint pos(m_pOSDXEdit->text().toInt() * 100, m_pOSDYEdit->text().toInt() * 100);
    if (pos == m_areaPos[m_nSelArea])
        return;
    m_pLivePlayWgt->setAreaPos(ulong(m_nSelArea), pos);
    m_areaPos[m_nSelArea] = pos;
    m_movedAreas |= quint8(1u << m_nSelArea);
    emit sigContentChanged();
}

// ---- Check-all header ---------------------------------------------------------------------------------

void CAdvOSDWgt::onTableHeaderClicked(int section)
{
    if (section != 0)
        return;
    if (m_rows.empty()) {
        emit sigContentChanged();
        return;
    }
    bool allChecked = true;
    for (const auto &data : m_rows) {
        if (!data->isChecked() && !data->contentText().isEmpty()) {
            allChecked = false;
            break;
        }
    }
    for (const auto &data : m_rows) {
        // Checking rows must not move the selection.
        disconnect(data.get(), &CTableRowData::sigSelectRow, this, &CAdvOSDWgt::onSelectRow);
        if (data->checkCell()->isEnabled())
            data->setChecked(!allChecked);
        connect(data.get(), &CTableRowData::sigSelectRow, this, &CAdvOSDWgt::onSelectRow);
    }
    emit sigContentChanged();
}
