/*
 * Shows a device's recording strategy and stream, and gathers the storage state of a device list
 * for a details dialog. Two separate jobs feed the page: initDevList() starts the one that ends in
 * showStorageCfg(), and loadStorageInfo() starts the one that ends in takeCollection(). The
 * collected rows live in m_lstPage, which the table model reads through a pointer, so
 * slotStorageWgtFinshed() hands the list over again after each change. Starting either job again
 * cancels its earlier run.
 */
#include "basic/basic_storageWgt.h"

#include "basic/basic_pageUtil.h"
#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageTableModel.h"
#include "basic/basic_storageTableView.h"
#include "widgets/custombasecombobox.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

CStorageCfgWgt::CStorageCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CStorageCfgWgt"));
    setMinimumSize(basicpage::kPageWidth, basicpage::kPageHeight);
    CBasicStorageTableModel::registerModelTypes();
    buildForm();

    // The entries must stand in the order of the Strategy values, because showStorageCfg() and
    // slotStrategyChanged() use those values as list indexes.
    m_pStrategyCmb->addItem(tr("Manual Recording & Alarm Recording"), StrategyManual);
    m_pStrategyCmb->addItem(tr("Scheduled Recording & Alarm Recording"), StrategyScheduled);
    m_pStrategyCmb->addItem(tr("Alarm Recording Only"), StrategyAlarmOnly);
    m_pStreamCmb->addItem(tr("Main Stream"), 0);
    m_pStreamCmb->addItem(tr("Sub Stream"), 1);

    m_pWait = new WaitWidget(false, false);
    m_pWait->setParentWgt(this);
    m_pWait->hide();

    // The model is given the address of m_lstPage, not a copy. That member is declared before
    // m_pModel and is therefore destroyed after it.
    m_pModel = m_pTable->bindStorageRows(&m_lstPage);
    m_pTable->setColumnWidth(0, 260);
    m_pTable->setColumnWidth(1, 260);
    m_pTable->hide();


    // The connections come after the lists are filled: adding the first entry to an empty combo
    // box selects it, which would already run slotStrategyChanged().
    connect(m_pFormatBtn, &QPushButton::clicked, this, &CStorageCfgWgt::slotFormatBtnClicked);
    connect(m_pDetailsBtn, &QPushButton::clicked, this, &CStorageCfgWgt::slotDetailsBtnClicked);
    connect(m_pStrategyCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CStorageCfgWgt::slotStrategyChanged);
    connect(this, &CStorageCfgWgt::sigStorageWgtFinshed, this, &CStorageCfgWgt::slotStorageWgtFinshed);
}

// The members, m_pModel among them, are destroyed before QWidget deletes the child widgets, so the
// table has to let go of the model here.
CStorageCfgWgt::~CStorageCfgWgt()
{
    // A collection still running keeps its own copies and ends on its own; its results are dropped.
    m_pTable->setModel(nullptr);
}

void CStorageCfgWgt::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    // The wide lists need the page's whole width.
    outer->setContentsMargins(20, 20, 16, 10);
    outer->setSpacing(12);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(12);
    const auto makeButton = [this](const QString &text) {
        auto *btn = new QPushButton(text, this);
        btn->setFixedSize(160, 30);
        btn->setToolTip(text);
        btn->setCursor(Qt::PointingHandCursor);
        return btn;
    };
    QLabel *formatLbl = basicpage::makeLabel(tr("Format Storage Card"), "oPrefDnsLbl", this);
    m_pFormatBtn = makeButton(tr("Format"));
    m_pFormatBtn->setObjectName(QStringLiteral("oFormatBtn"));
    QLabel *statusLbl = basicpage::makeLabel(tr("Storage Resource Status"), "oPrefDnsLbl_2", this);
    m_pDetailsBtn = makeButton(tr("View Details"));
    // Both buttons share one look, named after the first.
    m_pDetailsBtn->setObjectName(QStringLiteral("oFormatBtn"));
    grid->addWidget(formatLbl, 0, 0);
    grid->addWidget(m_pFormatBtn, 0, 1, Qt::AlignLeft);
    grid->addWidget(statusLbl, 1, 0);
    grid->addWidget(m_pDetailsBtn, 1, 1, Qt::AlignLeft);

    auto *section = new QHBoxLayout;
    section->setSpacing(6);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("LeftLabelFrame"));
    bar->setFixedSize(3, 14);
    QLabel *title = basicpage::makeLabel(tr("Video Storage Configuration"), "label_8", this);
    section->addWidget(bar);
    section->addWidget(title);
    section->addStretch();
    grid->addLayout(section, 2, 0, 1, 2);

    const auto makeCombo = [this](const char *name) {
        auto *combo = new CustomBaseComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setMinimumSize(478, 32);
        combo->setView(new QListView(combo));
        combo->setItemDelegate(new QStyledItemDelegate(combo));
        return combo;
    };
    QLabel *policyLbl = basicpage::makeLabel(tr("Storage Policy"), "label_2", this);
    m_pStrategyCmb = makeCombo("comboBox_Strategy");
    QLabel *streamLbl = basicpage::makeLabel(tr("Storage Stream"), "label_3", this);
    m_pStreamCmb = makeCombo("comboBox_Stream");
    grid->addWidget(policyLbl, 3, 0);
    grid->addWidget(m_pStrategyCmb, 3, 1);
    grid->addWidget(streamLbl, 4, 0);
    grid->addWidget(m_pStreamCmb, 4, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch();

    m_pTable = new CBasicStorageTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    outer->addWidget(m_pTable);
}

void CStorageCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // Only the page's copy is changed. The job below captures that copy, so the settings are read
    // with channel 0 whatever channel the list entry carried.
    m_oDev.m_lChannelId = 0;
    m_pModel->setRowList(&m_lstPage);
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    m_loadJob = CDevJobRunner::run(
        this, [bean = m_oDev] { return basicjobs::readStorageSettings(bean); },
        [this](const basicjobs::CStorageLoad &load) { showStorageCfg(load); });
}

// Turns the recording mode and the plan flag into a list entry. Mode 0 without a plan is manual,
// mode 1 with a plan is scheduled, and mode 1 without a plan is alarm only. Any other pair, such
// as mode 0 with a plan, leaves both indexes at -1 and so both lists without a selection.
void CStorageCfgWgt::showStorageCfg(const basicjobs::CStorageLoad &load)
{
    m_oDev.m_bStorageFlag = load.plan;
    const int mode = load.mode;
    const bool plan = load.plan;
    int strategy = -1;
    int stream = -1;
    if (mode == 0 && !plan) {
        strategy = StrategyManual;
        stream = load.streamManual;
    } else if (mode == 1 && plan) {
        strategy = StrategyScheduled;
        stream = load.streamScheduled;
    } else if (mode == 1) {
        strategy = StrategyAlarmOnly;
        stream = load.streamAlarm;
    }
    m_pStrategyCmb->setCurrentIndex(strategy);
    m_pStreamCmb->setCurrentIndex(stream);
    // Set here as well as in slotStrategyChanged(), because currentIndexChanged is not emitted
    // when the index stays the same, for example when 2 is followed by 2.
    m_pStreamCmb->setEnabled(strategy != StrategyAlarmOnly);
    emit sigLoaded();
}

// An empty list is not turned away as in initDevList(): the rows are cleared and the job runs over
// no devices.
void CStorageCfgWgt::loadStorageInfo(QList<CUIDeviceBean> &list)
{
    m_lstPage.clear();
    for (const CUIDeviceBean &bean : qAsConst(list))
        m_lstPage.append(bean);
    // What is still read for a device handed over before goes nowhere.
    m_collectJob.cancel();
    m_collectJob = CDevJobRunner::run(
        this, [devices = m_lstPage] { return basicjobs::queryStorageStatus(devices); },
        [this](const QList<CUIDeviceBean> &collected) { takeCollection(collected); });
}

void CStorageCfgWgt::takeCollection(const QList<CUIDeviceBean> &list)
{
    m_lstPage = list;
    // The page's own slot was connected in the constructor, so it runs before slots connected
    // later, and those find the model already updated.
    emit sigStorageWgtFinshed();
}

void CStorageCfgWgt::slotStorageWgtFinshed()
{
    m_pModel->setRowList(&m_lstPage);
    // Before its first use the dialog does not exist; detailsDlg() then gives it the current rows
    // when it is made.
    if (m_pDetailsDlg) {
        m_pDetailsDlg->setTableModel(m_pModel.get());
        m_pDetailsDlg->setDevList(m_lstPage);
    }
    m_pWait->hide();
}

CStorageDetailsDlg *CStorageCfgWgt::detailsDlg()
{
    if (!m_pDetailsDlg) {
        m_pDetailsDlg = new CStorageDetailsDlg(this);
        // A window does not take its parent's font: in a form (12 pixels) it gets the form's font, as
        // the page's other children did when the form took its look.
        if (font().pixelSize() == 12)
            applyVxFormFont(m_pDetailsDlg);
        m_pDetailsDlg->setTableModel(m_pModel.get());
        m_pDetailsDlg->setDevList(m_lstPage);
    }
    return m_pDetailsDlg;
}

void CStorageCfgWgt::showWait()
{
    // The overlay takes the page's size at the moment of the call, and raise() puts it above the
    // sibling widgets. slotStorageWgtFinshed() hides it again.
    m_pWait->setGeometry(rect());
    m_pWait->show();
    m_pWait->raise();
}

bool CStorageCfgWgt::getStorageCfg(int out[2]) const
{
    out[0] = m_pStrategyCmb->currentIndex();
    out[1] = m_pStreamCmb->currentIndex();
    return true;
}

void CStorageCfgWgt::slotFormatBtnClicked()
{
    // Only the result 1 goes on to formatting; any other answer leaves the mode and the listeners
    // untouched.
    if (basicpage::showMsg(this, tr("Message"), tr("Are you sure you want to format the storage card?"),
                           CMsgDlg::MsgQuery, tr("OK"), tr("Cancel")) != 1)
        return;
    // Set before the signal, so that a listener asking isFormatMode() already gets true. The page
    // does not clear it by itself; that is done through setFormatMode().
    m_bFormatMode = true;
    emit sigFormatBtnClicked();
}

void CStorageCfgWgt::slotDetailsBtnClicked()
{
    detailsDlg()->exec();
}

void CStorageCfgWgt::slotStrategyChanged(int index)
{
    // With no selection the index is -1, which keeps the stream list enabled.
    m_pStreamCmb->setEnabled(index != StrategyAlarmOnly);
}
