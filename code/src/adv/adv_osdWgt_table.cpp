// The content side of the OSD page: the content table's build and load, the content collect, the
// areas on the live view, row selection with the area group, moving areas and the check-all header.

#include "adv/adv_osdWgt.h"

#include "adv/adv_osdCells.h"
#include "adv/adv_osdContent.h"
#include "adv/adv_osdOptions.h"
#include "adv/adv_osdRowData.h"
#include "adv/adv_records.h"
#include "common/vx_logThread.h"
#include "config/cfg_osdRecord.h"
#include "config/cfg_taskUtil.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"

#include "orvexsdk_advcfg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>

using cfgtask::int32At;
using cfgtask::putInt32;

namespace {

// Positions reach the device as at most 9900 (the edits show at most 99).
constexpr int kMaxPosition = 9900;
constexpr int kMaxTransparency = 100;

} // namespace

int CAdvOSDWgt::capAreaCount() const
{
    return OsdRecord::clampCount(capInt(ORVEX_OSDCAP_OFF_AREA_COUNT), kAreaCount);
}

int CAdvOSDWgt::rowLimit() const
{
    return OsdRecord::clampCount(capInt(ORVEX_OSDCAP_OFF_ROW_COUNT), kMaxRows);
}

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
    if (capInt(ORVEX_OSDCAP_OFF_TABLE) == 0)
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

    const int rows = rowLimit();
    const int areas = capAreaCount();
    const QVector<int32_t> types =
        capList(ORVEX_OSDCAP_OFF_CONTENT_TYPE_COUNT, ORVEX_OSDCAP_OFF_CONTENT_TYPES, ORVEX_OSDCAP_CONTENT_TYPE_MAX);
    for (int i = 0; i < rows; ++i) {
        m_pTableWidget->insertRow(i);
        auto data = std::make_unique<CTableRowData>(i);
        data->initAreaIDs(areas);
        data->areaCombo()->setCurrentIndex(i < areas ? i : -1);
        const QList<QWidget *> cells = {data->checkCell(), data->numberCell(), data->areaCombo(), data->contentCell()};
        for (int c = 0; c < cells.size(); ++c) {
            // The cells are made without a parent: they take the page's font when they join the table.
            cells.at(c)->setFont(m_pTableWidget->font());
            for (QWidget *child : cells.at(c)->findChildren<QWidget *>())
                child->setFont(m_pTableWidget->font());
            m_pTableWidget->setCellWidget(i, c, cells.at(c));
        }
        data->initContentTypes(types.constData(), types.size());
        data->numberCell()->setText(QString::number(i + 1));
        m_rows.push_back(std::move(data));
    }
    m_pTableWidget->selectRow(0);
    m_pTableWidget->verticalHeader()->hide();
    header->setStretchLastSection(true);

    loadContents();
    for (const auto &data : m_rows)
        connectRow(data.get());
    return true;
}

void CAdvOSDWgt::loadContents()
{
    const int rows = int(m_rows.size());
    const int areas = OsdRecord::areaCount(m_content);
    const int leading = m_bPeopleCount ? 3 : 2;
    const bool recorder = isRecorder();
    int r = 0;
    for (int j = 0; j < areas && r < rows; ++j) {
        const uint8_t *area = OsdRecord::areaAt(m_content, j);
        const bool enabled = int32At(area + ORVEX_OSD_AREA_OFF_ENABLE) != 0;
        if (recorder && j < leading) {
            // A recorder keeps its leading areas (name, date and time, ...): their rows are fixed.
            row(r)->setEnabled(false);
        } else if (!enabled) {
            continue;
        }
        const int items = OsdRecord::itemCount(area);
        int loaded = 0;
        // Items past the table's last row are left out.
        for (int k = 0; k < items && r + k < rows; ++k) {
            const uint8_t *item = OsdRecord::itemAt(area, k);
            const int type = int32At(item);
            if (type == AdvOsd::ContentNone)
                break;
            CTableRowData *data = row(r + k);
            CCustomOSDContent *cell = data->contentCell();
            QComboBox *list = cell->contentCombo();
            const QString text = OsdRecord::itemText(item);
            if (enabled) {
                data->setChecked(true);
                data->areaCombo()->setCurrentIndex(
                    data->areaCombo()->findData(int(int32At(area + ORVEX_OSD_AREA_OFF_INDEX))));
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

void CAdvOSDWgt::getOSDContentCfg(ORVEX_OSD_CONTENT_S *content, const QString &channelName)
{
    if (!content)
        return;
    ORVEX_OSD_CONTENT_S out{};
    const int areas = OsdRecord::areaCount(m_content);
    putInt32(out.abyData, areas);
    for (int n = 0; n < areas; ++n) {
        const uint8_t *from = OsdRecord::areaAt(m_content, n);
        uint8_t *to = OsdRecord::areaAt(out, n);
        putInt32(to + ORVEX_OSD_AREA_OFF_X, qMin(m_areaPos[n].x(), kMaxPosition));
        putInt32(to + ORVEX_OSD_AREA_OFF_Y, qMin(m_areaPos[n].y(), kMaxPosition));
        putInt32(to + ORVEX_OSD_AREA_OFF_INDEX, int32At(from + ORVEX_OSD_AREA_OFF_INDEX));
        putInt32(to + ORVEX_OSD_AREA_OFF_ITEM_COUNT, OsdRecord::itemCount(from));
    }

    const bool recorder = isRecorder();
    QVector<int> dropped;
    const int rows = qMin(rowLimit(), int(m_rows.size()));
    for (int i = 0; i < rows; ++i) {
        CTableRowData *data = row(i);
        if (!data->isChecked())
            continue;
        QComboBox *list = data->contentCell()->contentCombo();
        const int e = data->areaCombo()->currentIndex();
        const QString text = data->contentText();
        if (e < 0 || e >= ORVEX_OSD_AREA_MAX || text.isEmpty()) {
            // Nothing to show: the row is unchecked without moving the selection.
            const QSignalBlocker block(data->checkCell()->checkBox());
            data->setChecked(false);
            continue;
        }
        uint8_t *area = OsdRecord::areaAt(out, e);
        putInt32(area + ORVEX_OSD_AREA_OFF_ENABLE, 1);
        uint8_t *slot = nullptr;
        for (int k = 0; k < OsdRecord::itemCount(area) && !slot; ++k) {
            uint8_t *item = OsdRecord::itemAt(area, k);
            const int type = int32At(item);
            if (type == AdvOsd::ContentNone || (type == AdvOsd::ContentCustom && OsdRecord::itemText(item).isEmpty()))
                slot = item;
        }
        if (!slot) {
            dropped << i;
            continue;
        }
        const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index < 1) {
            putInt32(slot, AdvOsd::ContentCustom);
            OsdRecord::setItemText(slot, text);
            continue;
        }
        const int type = list->itemData(index).toInt();
        putInt32(slot, type);
        if (list->currentData().toInt() == AdvOsd::ContentPicture) {
            QLineEdit *edit = data->contentCell()->transEdit();
            bool ok = false;
            int trans = edit->text().toInt(&ok, 10);
            trans = ok ? qBound(0, trans, kMaxTransparency) : 0;
            edit->setText(QString::number(trans));
            OsdRecord::setItemText(slot, QString::number(trans));
        } else if (recorder && type == AdvOsd::ContentName) {
            OsdRecord::setItemText(slot, channelName);
        }
    }

    if (recorder) {
        // Areas no row uses keep the recorder's own first item, still not shown.
        for (int n = 0; n < areas; ++n) {
            uint8_t *area = OsdRecord::areaAt(out, n);
            if (int32At(area + ORVEX_OSD_AREA_OFF_ENABLE) != 0)
                continue;
            uint8_t *first = OsdRecord::itemAt(area, 0);
            if (n == 0) {
                putInt32(first, AdvOsd::ContentName);
                OsdRecord::setItemText(first, channelName);
            } else if (n == 1) {
                putInt32(first, AdvOsd::ContentDateTime);
            } else if (n == 2 && m_bPeopleCount) {
                putInt32(first, AdvOsd::ContentPeopleCounting);
            } else {
                putInt32(first, AdvOsd::ContentCustom);
            }
        }
    }

    m_content = out;
    *content = out;
    reportDroppedRows(dropped);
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
    const int areas = OsdRecord::areaCount(m_content);
    for (int n = 0; n < kAreaCount; ++n) {
        const QString label = tr("Area%1").arg(n + 1);
        if (n < areas) {
            const uint8_t *area = OsdRecord::areaAt(m_content, n);
            m_pLivePlayWgt->setAreaInfo(
                ulong(n), QPoint(int32At(area + ORVEX_OSD_AREA_OFF_X), int32At(area + ORVEX_OSD_AREA_OFF_Y)), label,
                int32At(area + ORVEX_OSD_AREA_OFF_ENABLE));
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
    const uint8_t *entry = OsdRecord::areaAt(m_content, area);
    m_pOSDXEdit->setText(QString::number(int32At(entry + ORVEX_OSD_AREA_OFF_X) / 100));
    m_pOSDYEdit->setText(QString::number(int32At(entry + ORVEX_OSD_AREA_OFF_Y) / 100));
    const QSignalBlocker block(m_pAlignCbo);
    m_pAlignCbo->setCurrentIndex(recordInt32(m_style, size_t(ORVEX_OSD_STYLE_OFF_ALIGN + 4 * area)));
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
