/*
 * Turns a trigger-actions record into check boxes and back. initLinkCfg stores the record, empties
 * the table and starts a job that reads the device's listing; when the job delivers, fillTable
 * makes the boxes and sets aside loaded entries the listing does not contain. getLinkCfg rebuilds
 * the record from the boxes plus those kept entries. Boxes are matched to ids and channels by
 * position, so each box list must stay in step with its listing.
 */
#include "adv/adv_motionLinkWgt.h"

#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

CMotionLinkWgt::CMotionLinkWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CMotionLinkWgt"));
    resize(773, 376);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 2, 0);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("oTableWidget"));
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->horizontalHeader()->setObjectName(QStringLiteral("oPlanHeader"));
    layout->addWidget(m_pTable);
}

CMotionLinkWgt::~CMotionLinkWgt() = default;

// The column count has to be set before the labels, because labels are applied only to columns
// that exist.
void CMotionLinkWgt::setupTable()
{
    m_pTable->clear();
    m_pTable->setColumnCount(3);
    m_pTable->setHorizontalHeaderLabels({tr("Conventional Linkage"), tr("Alarm Output"), tr("Recording")});
    m_pTable->setColumnWidth(0, 200);
    m_pTable->setColumnWidth(1, 280);
    m_pTable->setColumnWidth(2, 280);
    m_pTable->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("QTableView::Item{background-color:@white@}")));
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->verticalHeader()->hide();
    m_pTable->setShowGrid(true);
    // The last column takes up the remaining width, overriding the 280 set above.
    m_pTable->horizontalHeader()->setStretchLastSection(true);
}

void CMotionLinkWgt::initLinkCfg(const CUIDeviceBean &device, const CDevMotionLink &record)
{
    m_device = device;
    m_link = record;
    // The boxes of an earlier fill go with the table's rows; none is read until the new ones are made.
    m_listJob.cancel();
    m_pBuzzer = nullptr;
    m_pEmail = nullptr;
    m_outputBoxes.clear();
    m_channelBoxes.clear();
    m_nChannelCount = 0;
    setupTable();
    // The recorder's channels and alarm outputs are read off the window thread; the table is filled
    // once they are in.
    m_listJob = CDevJobRunner::run(
        this, [device] { return readListing(device); },
        [this](const Listing &listing) {
            m_channels = listing.channels;
            m_outputIds = listing.outputIds;
            fillTable();
            emit sigListed();
        });
}

void CMotionLinkWgt::fillTable()
{
    // At least two rows, for the buzzer and e-mail boxes in column 0. With 4 outputs and 16
    // channels the table gets 16 rows.
    const int rows = std::max({2, int(m_outputIds.size()), int(m_channels.size())});
    m_pTable->setRowCount(rows);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    const CDevMotionLink &r = m_link;

    m_pBuzzer = new QCheckBox(tr("Buzzer"));
    m_pBuzzer->setChecked(r.buzzer != 0);
    m_pEmail = new QCheckBox(tr("Email"));
    m_pEmail->setChecked(r.email != 0);
    m_pTable->setCellWidget(0, 0, m_pBuzzer);
    m_pTable->setCellWidget(1, 0, m_pEmail);

    QList<QPair<int32_t, int32_t>> loadedOutputs;
    for (const CDevMotionLink::Output &output : r.outputs)
        loadedOutputs << qMakePair(output.number, output.device);
    const QList<int32_t> ids = alarmOutputIds();
    m_outputBoxes.clear();
    for (int i = 0; i < ids.size(); ++i) {
        // An id packs device and number as device * 100 + number: 203 is output 3 of device 2 and
        // reads D2->3, while 5 has device 0 and reads A->5.
        const int32_t id = ids.at(i);
        const QString text =
            id < 100 ? QStringLiteral("A->%1").arg(id) : QStringLiteral("D%1->%2").arg(id / 100).arg(id % 100);
        auto *box = new QCheckBox(text);
        // The sum is done in 64 bits so that a large device number in the record cannot overflow.
        box->setChecked(std::any_of(loadedOutputs.cbegin(), loadedOutputs.cend(), [id](const auto &entry) {
            return qint64(entry.second) * 100 + entry.first == id;
        }));
        m_pTable->setCellWidget(i, 1, box);
        m_outputBoxes << box;
    }
    // Entries that name no output at all (number outside 1 to 99) are not carried on.
    m_keptOutputs.clear();
    for (const auto &entry : loadedOutputs) {
        const bool real = entry.first > 0 && entry.first < 100 && entry.second >= 0;
        // Listed outputs are left out because their boxes decide; keeping them too would bring
        // back an output the user had unchecked. If the listing is empty, all real entries are
        // kept, without duplicates.
        if (real && !ids.contains(int32_t(qint64(entry.second) * 100 + entry.first)) && !m_keptOutputs.contains(entry))
            m_keptOutputs << entry;
    }

    const QList<int32_t> &loadedChannels = r.recordChannels;
    m_channelBoxes.clear();
    QList<int32_t> listedChannels;
    for (int j = 0; j < m_channels.size(); ++j) {
        const int32_t id = int32_t(m_channels.at(j).m_lChannelId);
        listedChannels << id;
        auto *box = new QCheckBox(QStringLiteral("D%1").arg(id));
        box->setChecked(loadedChannels.contains(id));
        m_pTable->setCellWidget(j, 2, box);
        m_channelBoxes << box;
    }
    m_nChannelCount = m_channels.size();
    m_keptChannels.clear();
    for (int32_t id : loadedChannels) {
        // The same rule for channels: ids of zero or below and repeats are dropped, and listed
        // ones are left to their boxes.
        if (id > 0 && !listedChannels.contains(id) && !m_keptChannels.contains(id))
            m_keptChannels << id;
    }
}

// Rebuilds both lists from scratch on each call, so repeated calls do not pile up entries. The
// tab's own record is updated even when out is null.
void CMotionLinkWgt::getLinkCfg(CDevMotionLink *out)
{
    CDevMotionLink &r = m_link;
    // Before the recorder's lists are in, the record goes back as it was loaded.
    if (m_listJob.isRunning()) {
        if (out)
            *out = r;
        return;
    }
    r.buzzer = m_pBuzzer && m_pBuzzer->isChecked() ? 1 : 0;
    r.email = m_pEmail && m_pEmail->isChecked() ? 1 : 0;

    QList<QPair<int32_t, int32_t>> outputs;
    const QList<int32_t> ids = alarmOutputIds();
    for (int i = 0; i < m_outputBoxes.size(); ++i) {
        // Undoes the packing from fillTable: 203 gives number 3 and device 2.
        if (m_outputBoxes.at(i)->isChecked())
            outputs << qMakePair(ids.at(i) % 100, ids.at(i) / 100);
    }
    // Outputs the recorder no longer lists stay switched as they were.
    outputs << m_keptOutputs;
    r.outputs.clear();
    // Checked boxes come before kept entries, so when the total exceeds the record's room the kept
    // ones are cut first.
    for (const auto &output : outputs.mid(0, CDevMotionLink::kOutputRoom))
        r.outputs << CDevMotionLink::Output{output.first, output.second};

    QList<int32_t> channels;
    // Both limits hold the loop to channels that have a box, so no box is read before fillTable
    // has made it.
    for (int j = 0; j < m_nChannelCount && j < m_channelBoxes.size(); ++j) {
        if (m_channelBoxes.at(j)->isChecked())
            channels << int32_t(m_channels.at(j).m_lChannelId);
    }
    channels << m_keptChannels;
    r.recordChannels = channels.mid(0, CDevMotionLink::kRecordRoom);
    if (out)
        *out = r;
}
