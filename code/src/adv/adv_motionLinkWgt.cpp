#include "adv/adv_motionLinkWgt.h"

#include "adv/adv_records.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using namespace linkrec;

CMotionLinkWgt::CMotionLinkWgt(QWidget *parent)
    : QWidget(parent)
    , m_pRecord(std::make_unique<ORVEX_MOTION_LINK_S>())
{
    zeroRecord(*m_pRecord);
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

QList<int32_t> CMotionLinkWgt::alarmOutputIds() const
{
    QList<int32_t> ids;
    for (const ORVEX_DEV_CHN_INFO_S &info : m_outputs)
        ids << recordInt32(info, 0);
    return ids;
}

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
    m_pTable->horizontalHeader()->setStretchLastSection(true);
}

void CMotionLinkWgt::initLinkCfg(const CUIDeviceBean &device, const ORVEX_MOTION_LINK_S &record)
{
    m_device = device;
    *m_pRecord = record;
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
            m_outputs = listing.outputs;
            fillTable();
            emit sigListed();
        });
}

void CMotionLinkWgt::fillTable()
{
    const int rows = std::max({2, int(m_outputs.size()), int(m_channels.size())});
    m_pTable->setRowCount(rows);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    const ORVEX_MOTION_LINK_S &r = *m_pRecord;

    m_pBuzzer = new QCheckBox(tr("Buzzer"));
    m_pBuzzer->setChecked(recordInt32(r, kOffBuzzer) != 0);
    m_pEmail = new QCheckBox(tr("Email"));
    m_pEmail->setChecked(recordInt32(r, kOffEmail) != 0);
    m_pTable->setCellWidget(0, 0, m_pBuzzer);
    m_pTable->setCellWidget(1, 0, m_pEmail);

    // Loaded counts beyond the record's room read only the room.
    const int outputCount = std::clamp<int>(recordInt32(r, kOffOutputCount), 0, kOutputRoom);
    QList<QPair<int32_t, int32_t>> loadedOutputs;
    for (int k = 0; k < outputCount; ++k) {
        const size_t at = size_t(kOffOutputs + k * kOutputSize);
        loadedOutputs << qMakePair(recordInt32(r, at + kOutputOffNumber), recordInt32(r, at + kOutputOffDevice));
    }
    const QList<int32_t> ids = alarmOutputIds();
    m_outputBoxes.clear();
    for (int i = 0; i < ids.size(); ++i) {
        const int32_t id = ids.at(i);
        const QString text =
            id < 100 ? QStringLiteral("A->%1").arg(id) : QStringLiteral("D%1->%2").arg(id / 100).arg(id % 100);
        auto *box = new QCheckBox(text);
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
        if (real && !ids.contains(int32_t(qint64(entry.second) * 100 + entry.first)) && !m_keptOutputs.contains(entry))
            m_keptOutputs << entry;
    }

    const int recordCount = std::clamp<int>(recordInt32(r, kOffRecordCount), 0, kRecordRoom);
    QList<int32_t> loadedChannels;
    for (int k = 0; k < recordCount; ++k)
        loadedChannels << recordInt32(r, size_t(kOffRecordIds + k * 4));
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
        if (id > 0 && !listedChannels.contains(id) && !m_keptChannels.contains(id))
            m_keptChannels << id;
    }
}

void CMotionLinkWgt::getLinkCfg(ORVEX_MOTION_LINK_S *out)
{
    ORVEX_MOTION_LINK_S &r = *m_pRecord;
    // Before the recorder's lists are in, the record goes back as it was loaded.
    if (m_listJob.isRunning()) {
        if (out)
            *out = r;
        return;
    }
    setRecordInt32(r, kOffBuzzer, m_pBuzzer && m_pBuzzer->isChecked() ? 1 : 0);
    setRecordInt32(r, kOffEmail, m_pEmail && m_pEmail->isChecked() ? 1 : 0);

    std::memset(r.abyData + kOffOutputCount, 0, 4 + kOutputRoom * kOutputSize);
    QList<QPair<int32_t, int32_t>> outputs;
    const QList<int32_t> ids = alarmOutputIds();
    for (int i = 0; i < m_outputBoxes.size(); ++i) {
        if (m_outputBoxes.at(i)->isChecked())
            outputs << qMakePair(ids.at(i) % 100, ids.at(i) / 100);
    }
    // Outputs the recorder no longer lists stay switched as they were.
    outputs << m_keptOutputs;
    const int outputCount = std::min<int>(outputs.size(), kOutputRoom);
    for (int k = 0; k < outputCount; ++k) {
        const size_t at = size_t(kOffOutputs + k * kOutputSize);
        setRecordInt32(r, at + kOutputOffNumber, outputs.at(k).first);
        setRecordInt32(r, at + kOutputOffDevice, outputs.at(k).second);
    }
    setRecordInt32(r, kOffOutputCount, outputCount);

    std::memset(r.abyData + kOffRecordCount, 0, 4 + kRecordRoom * 4);
    QList<int32_t> channels;
    for (int j = 0; j < m_nChannelCount && j < m_channelBoxes.size(); ++j) {
        if (m_channelBoxes.at(j)->isChecked())
            channels << int32_t(m_channels.at(j).m_lChannelId);
    }
    channels << m_keptChannels;
    const int channelCount = std::min<int>(channels.size(), kRecordRoom);
    for (int k = 0; k < channelCount; ++k)
        setRecordInt32(r, size_t(kOffRecordIds + k * 4), channels.at(k));
    setRecordInt32(r, kOffRecordCount, channelCount);
    if (out)
        *out = r;
}
