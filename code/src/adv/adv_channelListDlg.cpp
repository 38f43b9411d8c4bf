/*
 * Lets the user tick channels and the parameters of one settings page, and hands both back as
 * lists of ids. The caller fills the grid with setChannelList before disableChannel, which looks
 * for its box there, and picks the parameter row with setParamMode. Clicks on single boxes keep
 * two counters that drive the "All" boxes, while a click on "All" sets the boxes and the counter
 * together. Save reads the ticks from the boxes, stores the ids and accepts the dialog only if
 * both lists have an entry; getSelection then returns them.
 */
#include "adv/adv_channelListDlg.h"

#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/vxgroupbox.h"
#include "widgets/vxstylesheet.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Channel k sits in row k / kColumns and column k % kColumns. Filling, lookup and the walks over
// the grid all rely on this.
constexpr int kColumns = 4;
// Four columns take 660 pixels, which leaves room within the 720 of the dialog less its side
// margins of 12 each. The horizontal scroll bar is off, so wider columns could be cut off.
constexpr int kColumnWidth = 165;
constexpr int kRowHeight = 36;
// Each channel's box keeps its channel id, so that no translation of its text can change the id.
const char kChannelIdProperty[] = "channelId";

// Adds a title row to the layout: the title label goes out through the pointer, the small flag
// label is the return value. The title stays empty until retranslateUi sets it.
QLabel *makeHeader(QWidget *parent, QLabel **title, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *flag = new QLabel(parent);
    flag->setObjectName(QStringLiteral("oFlagLbl"));
    flag->setFixedSize(4, 11);
    *title = new QLabel(parent);
    (*title)->setObjectName(QStringLiteral("titleLbl"));
    row->addWidget(flag);
    row->addWidget(*title);
    row->addStretch(1);
    layout->addLayout(row);
    return flag;
}

// A group box whose first row right-aligns its "All" box; answers the group's layout.
QVBoxLayout *makeGroup(QWidget *parent, const char *name, const char *allName, QGroupBox **group, QCheckBox **all)
{
    *group = new CVXGroupBox(parent);
    (*group)->setObjectName(QString::fromLatin1(name));
    auto *layout = new QVBoxLayout(*group);
    auto *allRow = new QHBoxLayout;
    allRow->addStretch(1);
    *all = new QCheckBox(*group);
    (*all)->setObjectName(QString::fromLatin1(allName));
    allRow->addWidget(*all);
    layout->addLayout(allRow);
    return layout;
}

// One parameter row of the group with its boxes, left-aligned.
QWidget *makeRow(QGroupBox *group, QVBoxLayout *layout, const char *name,
                 std::initializer_list<std::pair<QCheckBox **, const char *>> boxes)
{
    // Each row is a widget of its own, so that setParamMode can show or hide all its boxes with
    // one call. The boxes are created here and stored through the pointers in the list.
    auto *row = new QWidget(group);
    row->setObjectName(QString::fromLatin1(name));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    for (const auto &box : boxes) {
        *box.first = new QCheckBox(row);
        (*box.first)->setObjectName(QString::fromLatin1(box.second));
        (*box.first)->setMinimumWidth(kColumnWidth);
        rowLayout->addWidget(*box.first);
    }
    rowLayout->addStretch(1);
    layout->addWidget(row);
    return row;
}

} // namespace

CChannelListDlg::CChannelListDlg(QWidget *parent)
    : DialogEx(parent)
{
    // Must come first, because the connections below use the widgets it creates.
    setupUi();
    setMaxBtnVisible(false);
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("channelListDlgExtraSheet")));

    // The handlers hang on clicked, which Qt emits for user clicks but not for setChecked. The
    // "All" handlers can therefore set many boxes without each of them changing the counters; with
    // toggled every such change would be counted too.
    connect(m_pChnAllCheck, &QCheckBox::clicked, this, &CChannelListDlg::onChnAllCheckChanged);
    connect(m_pParAllCheck, &QCheckBox::clicked, this, &CChannelListDlg::onParAllCheckChanged);
    for (QCheckBox *box : {m_pOSDStyleChk, m_pMainChk, m_pSubChk, m_pEnhanceChk, m_pExpoChk, m_pLampChk, m_pWhtChk,
                           m_pAreaChk, m_pPlanChk})
        connect(box, &QCheckBox::clicked, this, &CChannelListDlg::onParametersClicked);
    connect(m_pSaveBtn, &QPushButton::clicked, this, &CChannelListDlg::on_oSaveBtn_clicked);
}

CChannelListDlg::~CChannelListDlg() = default;

void CChannelListDlg::setupUi()
{
    setMinimumSize(720, 509);
    // Together with the minimum this fixes the width at 720, so only the height can change.
    setMaximumWidth(720);
    resize(720, 509);
    auto *outer = new QVBoxLayout(this);
    // Room for the title bar that DialogEx places by hand.
    outer->setContentsMargins(12, 41, 12, 10);
    outer->setSpacing(10);

    makeHeader(this, &m_pParamLbl, outer);
    QVBoxLayout *params = makeGroup(this, "groupBox_2", "oParAllCheck", &m_pParamGroup, &m_pParAllCheck);
    m_pParamGroup->setMinimumHeight(90);
    m_pOSDRow = makeRow(m_pParamGroup, params, "osdWgt", {{&m_pOSDStyleChk, "osdStyleChk"}});
    m_pCodingRow = makeRow(m_pParamGroup, params, "codingWgt", {{&m_pMainChk, "oMainChk"}, {&m_pSubChk, "oSubChk"}});
    m_pImageRow = makeRow(m_pParamGroup, params, "imageWgt",
                          {{&m_pEnhanceChk, "oEhanceChk"},
                           {&m_pExpoChk, "oExpoChk"},
                           {&m_pLampChk, "oLampChk"},
                           {&m_pWhtChk, "oWhtChk"}});
    m_pMotionRow = makeRow(m_pParamGroup, params, "motionWgt", {{&m_pAreaChk, "oAreaChk"}, {&m_pPlanChk, "oPlanChk"}});
    outer->addWidget(m_pParamGroup);

    makeHeader(this, &m_pChannelLbl, outer);
    QVBoxLayout *channels = makeGroup(this, "groupBox", "oChnAllCheck", &m_pChannelGroup, &m_pChnAllCheck);
    m_pChannelList = new QTableWidget(m_pChannelGroup);
    m_pChannelList->setObjectName(QStringLiteral("oChannelList"));
    m_pChannelList->horizontalHeader()->hide();
    m_pChannelList->verticalHeader()->hide();
    m_pChannelList->setShowGrid(false);
    m_pChannelList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pChannelList->setSelectionMode(QAbstractItemView::NoSelection);
    m_pChannelList->setFocusPolicy(Qt::NoFocus);
    m_pChannelList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pChannelList->setColumnCount(kColumns);
    for (int column = 0; column < kColumns; ++column)
        m_pChannelList->setColumnWidth(column, kColumnWidth);
    channels->addWidget(m_pChannelList);
    // The stretch factor gives the spare height of a taller dialog to the channel grid.
    outer->addWidget(m_pChannelGroup, 1);

    m_pChnlistFrame = new QFrame(this);
    m_pChnlistFrame->setObjectName(QStringLiteral("oChnlistFrame"));
    auto *saveRow = new QHBoxLayout(m_pChnlistFrame);
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->addStretch(1);
    m_pSaveBtn = new QPushButton(m_pChnlistFrame);
    m_pSaveBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pSaveBtn->setFixedSize(120, 30);
    m_pSaveBtn->setCursor(Qt::PointingHandCursor);
    saveRow->addWidget(m_pSaveBtn);
    outer->addWidget(m_pChnlistFrame);
    // Comes last because it sets the text of widgets made above.
    retranslateUi();
}

// Sets the fixed texts only; the channel boxes get theirs in setChannelList.
void CChannelListDlg::retranslateUi()
{
    m_pParamLbl->setText(tr("Parameters"));
    m_pChannelLbl->setText(tr("Channel"));
    m_pParAllCheck->setText(tr("All"));
    m_pChnAllCheck->setText(tr("All"));
    m_pOSDStyleChk->setText(tr("OSD Style"));
    m_pMainChk->setText(tr("Main Stream"));
    m_pSubChk->setText(tr("Sub Stream"));
    m_pEnhanceChk->setText(tr("Image Enhancement"));
    m_pExpoChk->setText(tr("Exposure"));
    m_pLampChk->setText(tr("Smart Illumination"));
    m_pWhtChk->setText(tr("White Balance"));
    m_pAreaChk->setText(tr("Detection Area"));
    m_pPlanChk->setText(tr("Arming Schedule"));
    m_pSaveBtn->setText(tr("Save"));
}

// Shows the one parameter row that fits the mode: 0 image, 1 encoding, 2 OSD, 4 motion. Another
// value leaves the rows as they are, but modeBoxes and collectSelectedParams then find nothing, so
// Save asks for a parameter.
void CChannelListDlg::setParamMode(long mode, bool subStream)
{
    m_lMode = mode;
    m_bSubStream = subStream;
    switch (mode) {
    case 0:
    case 1:
    case 2:
    case 4:
        m_pImageRow->setVisible(mode == 0);
        m_pCodingRow->setVisible(mode == 1);
        m_pOSDRow->setVisible(mode == 2);
        m_pMotionRow->setVisible(mode == 4);
        // Without a sub stream modeBoxes leaves this box out as well, so that the main stream box
        // alone completes "All".
        m_pSubChk->setVisible(mode == 1 && subStream);
        break;
    default:
        break;
    }
}

void CChannelListDlg::setChannelList(const QList<CChannelBean> &channels)
{
    m_lstChannels = channels;
    m_pChannelList->clearContents();
    // Rounds up to full rows: 4 channels give 7 / 4 = 1 row, 5 give 8 / 4 = 2, and an empty list
    // gives 3 / 4 = 0.
    m_pChannelList->setRowCount((channels.size() + kColumns - 1) / kColumns);
    for (int k = 0; k < channels.size(); ++k) {
        // Created without a parent; setCellWidget hands it over to the table.
        auto *box = new QCheckBox(tr("Channel %1").arg(channels.at(k).m_lChannelId));
        box->setProperty(kChannelIdProperty, channels.at(k).m_lChannelId);
        connect(box, &QCheckBox::clicked, this, &CChannelListDlg::onCellStateChanged);
        // Channel k = 6 lands in row 1, column 2.
        m_pChannelList->setCellWidget(k / kColumns, k % kColumns, box);
        m_pChannelList->setRowHeight(k / kColumns, kRowHeight);
        m_pLastCheckBox = box;
    }
}

// The position is the index in m_lstChannels, not the channel id.
QCheckBox *CChannelListDlg::channelBox(int position) const
{
    if (position < 0)
        return nullptr;
    // A cell outside the grid or without a widget gives null, which qobject_cast passes on, so
    // callers have to test the result.
    return qobject_cast<QCheckBox *>(m_pChannelList->cellWidget(position / kColumns, position % kColumns));
}

void CChannelListDlg::disableChannel(qint64 channelId)
{
    for (int k = 0; k < m_lstChannels.size(); ++k) {
        if (m_lstChannels.at(k).m_lChannelId == channelId) {
            // Only enabling changes: a tick the box already has stays, and onChnAllCheckChanged
            // passes over the box from now on.
            if (QCheckBox *box = channelBox(k))
                box->setEnabled(false);
            return;
        }
    }
}

// Replaces what the caller's lists held. The ids are those gathered by the last press of Save, so
// ticks changed since then are not in them.
void CChannelListDlg::getSelection(QList<quint32> &channelIds, QList<quint32> &paramIds) const
{
    channelIds = m_lstChannelIds;
    paramIds = m_lstParamIds;
}

// Counts one user click up or down. With 3 enabled channels the third tick makes the count 3 and
// ticks "All"; clearing one of them makes it 2 and clears "All".
void CChannelListDlg::onCellStateChanged(bool checked)
{
    if (checked) {
        ++m_lCheckedChannels;
        if (m_lCheckedChannels == m_lstChannels.size())
            m_pChnAllCheck->setChecked(true);
    } else {
        --m_lCheckedChannels;
        m_pChnAllCheck->setChecked(false);
    }
}

void CChannelListDlg::onChnAllCheckChanged()
{
    const bool all = m_pChnAllCheck->isChecked();
    for (int row = 0; row < m_pChannelList->rowCount(); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *box = qobject_cast<QCheckBox *>(m_pChannelList->cellWidget(row, column));
            // Rows are filled from the left, so the first empty cell ends the row; this happens
            // only in the last one.
            if (!box)
                break;
            if (box->isEnabled())
                box->setChecked(all);
        }
    }
    m_lCheckedChannels = all ? m_lstChannels.size() : 0;
}

// The boxes that "All" stands for in the current mode. Their number is the count that
// onParametersClicked compares with, so a box added to a row must be added here too.
QList<QCheckBox *> CChannelListDlg::modeBoxes() const
{
    switch (m_lMode) {
    case 0:
        return {m_pEnhanceChk, m_pExpoChk, m_pLampChk, m_pWhtChk};
    case 1:
        return m_bSubStream ? QList<QCheckBox *>{m_pMainChk, m_pSubChk} : QList<QCheckBox *>{m_pMainChk};
    case 2:
        return {m_pOSDStyleChk};
    case 4:
        return {m_pAreaChk, m_pPlanChk};
    default:
        return {};
    }
}

void CChannelListDlg::onParametersClicked(bool checked)
{
    if (checked) {
        ++m_lCheckedParams;
        // In mode 0 there are four boxes, so the fourth tick sets "All"; in mode 2 the only box
        // does so at once.
        m_pParAllCheck->setChecked(m_lCheckedParams == modeBoxes().size());
    } else {
        --m_lCheckedParams;
        m_pParAllCheck->setChecked(false);
    }
}

void CChannelListDlg::onParAllCheckChanged()
{
    const bool all = m_pParAllCheck->isChecked();
    const QList<QCheckBox *> boxes = modeBoxes();
    for (QCheckBox *box : boxes)
        box->setChecked(all);
    // The counter is set directly, as setChecked did not run onParametersClicked for the boxes.
    m_lCheckedParams = all ? boxes.size() : 0;
}

void CChannelListDlg::showNote(const QString &text)
{
    auto *box = new CMsgDlg(tr("Message"), text, CMsgDlg::MsgNote, this);
    // Blocks until the user closes the note, so the box can be deleted right after.
    box->exec();
    delete box;
}

void CChannelListDlg::on_oSaveBtn_clicked()
{
    // Channels are tested first, so with nothing ticked at all the user sees only the message
    // about channels. After either message the dialog stays open with its ticks kept.
    if (!collectSelectedChannels()) {
        showNote(tr("Please select channel(s)."));
        return;
    }
    if (!collectSelectedParams()) {
        showNote(tr("Please select parameter(s)."));
        return;
    }
    accept();
}

// Gathers the ids from the boxes themselves and not from the counter; answers false if none is
// ticked.
bool CChannelListDlg::collectSelectedChannels()
{
    // Save can be pressed again after a message, so the ids of the attempt before must go.
    m_lstChannelIds.clear();
    for (int row = 0; row < m_pChannelList->rowCount(); ++row) {
        for (int column = 0; column < kColumns; ++column) {
            auto *box = qobject_cast<QCheckBox *>(m_pChannelList->cellWidget(row, column));
            if (!box)
                break;
            if (box->checkState() == Qt::Checked)
                m_lstChannelIds.append(quint32(box->property(kChannelIdProperty).toLongLong()));
        }
    }
    return !m_lstChannelIds.isEmpty();
}

// The ids do not repeat between the modes: 0 to 3 image, 4 and 5 encoding, 6 OSD, 7 and 8 motion.
// A receiver can thus tell the parameter from the id without knowing the mode.
bool CChannelListDlg::collectSelectedParams()
{
    m_lstParamIds.clear();
    const bool all = m_pParAllCheck->isChecked();
    auto take = [this](QCheckBox *box, quint32 id) {
        if (box->isChecked())
            m_lstParamIds.append(id);
    };
    switch (m_lMode) {
    case 0:
        if (all) {
            m_lstParamIds = {0, 1, 2, 3};
        } else {
            // Id and box are paired here and in the full list above; both must change together
            // when a parameter is added.
            take(m_pEnhanceChk, 0);
            take(m_pExpoChk, 1);
            take(m_pLampChk, 2);
            take(m_pWhtChk, 3);
        }
        break;
    case 1:
        // "All" needs no case of its own here, since its click has already ticked the boxes of
        // this mode.
        take(m_pMainChk, 4);
        // The hidden sub stream box must not add its id, even if it is still ticked.
        if (m_bSubStream)
            take(m_pSubChk, 5);
        break;
    case 2:
        // The row's one box decides "All" too.
        if (all)
            m_lstParamIds = {6};
        break;
    case 4:
        if (all) {
            m_lstParamIds = {7, 8};
        } else {
            take(m_pAreaChk, 7);
            take(m_pPlanChk, 8);
        }
        break;
    default:
        break;
    }
    return !m_lstParamIds.isEmpty();
}
