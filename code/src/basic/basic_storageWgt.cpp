#include "basic/basic_storageWgt.h"

#include "basic/basic_pageUtil.h"
#include "basic/basic_storageDetailsDlg.h"
#include "basic/basic_storageTableModel.h"
#include "basic/basic_storageTableView.h"
#include "common/vx_logThread.h"
#include "config/thread_configuration.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"
#include "widgets/custombasecombobox.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include "orvexsdk.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

const char kSDPlanPath[] = "/QOAP/V1.0/Channel/0/Plan/WeekPlanStatus/SDStorage";

// Capacities come in MB; the page keeps whole GB.
qint32 megabytesToGigabytes(int32_t megabytes)
{
    return qint32(uint32_t(megabytes) >> 10);
}

} // namespace

CStorageCfgWgt::CStorageCfgWgt(QWidget *parent)
    : QWidget(parent)
    , m_oStrategy(ORVEX_STORAGE_STRATEGY_SIZE)
{
    setObjectName(QStringLiteral("CStorageCfgWgt"));
    setMinimumSize(basicpage::kPageWidth, basicpage::kPageHeight);
    CBasicStorageTableModel::registerModelTypes();
    buildForm();

    m_pStrategyCmb->addItem(tr("Manual Recording & Alarm Recording"), StrategyManual);
    m_pStrategyCmb->addItem(tr("Scheduled Recording & Alarm Recording"), StrategyScheduled);
    m_pStrategyCmb->addItem(tr("Alarm Recording Only"), StrategyAlarmOnly);
    m_pStreamCmb->addItem(tr("Main Stream"), 0);
    m_pStreamCmb->addItem(tr("Sub Stream"), 1);

    m_pWait = new WaitWidget(false, false);
    m_pWait->setParentWgt(this);
    m_pWait->hide();

    m_pModel = m_pTable->bindStorageRows(&m_lstPage);
    m_pTable->setColumnWidth(0, 260);
    m_pTable->setColumnWidth(1, 260);
    m_pTable->hide();

    m_pDetailsDlg = new CStorageDetailsDlg(this);

    connect(m_pFormatBtn, &QPushButton::clicked, this, &CStorageCfgWgt::slotFormatBtnClicked);
    connect(m_pDetailsBtn, &QPushButton::clicked, this, &CStorageCfgWgt::slotDetailsBtnClicked);
    connect(m_pStrategyCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CStorageCfgWgt::slotStrategyChanged);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, &CStorageCfgWgt::takeCollection);
    connect(this, &CStorageCfgWgt::sigStorageWgtFinshed, this, &CStorageCfgWgt::slotStorageWgtFinshed);
}

CStorageCfgWgt::~CStorageCfgWgt()
{
    // A collection still running keeps its own copies and ends on its own; its results are dropped.
    m_watcher.disconnect(this);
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
    readStorageCfg();
    m_pModel->setRowList(&m_lstPage);
}

void CStorageCfgWgt::readStorageCfg()
{
    m_oDev.m_lChannelId = 0;
    if (!basicpage::readDevConfig(m_oDev, 0, ORVEX_GET_CHL_STORAGE_STRATEGY, m_oStrategy))
        LOG_ERROR(QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_CHL_STORAGE_STRATEGY failed,ErrorCode:%2")
                      .arg(m_oDev.m_strIP)
                      .arg(ORVEX_GetLastError()));
    if (!GetPlanSDStorage(m_oDev))
        LOG_ERROR(
            QStringLiteral("%1 GetPlanSDStorage failed,ErrorCode:%2").arg(m_oDev.m_strIP).arg(ORVEX_GetLastError()));

    const int mode = m_oStrategy.int32At(ORVEX_STORAGE_OFF_ENABLE);
    const bool plan = m_oDev.m_bStorageFlag;
    int strategy = -1;
    int stream = -1;
    if (mode == 0 && !plan) {
        strategy = StrategyManual;
        stream = m_oStrategy.int32At(ORVEX_STORAGE_OFF_STREAM_MANUAL);
    } else if (mode == 1 && plan) {
        strategy = StrategyScheduled;
        stream = m_oStrategy.int32At(ORVEX_STORAGE_OFF_STREAM_SCHEDULED);
    } else if (mode == 1) {
        strategy = StrategyAlarmOnly;
        stream = m_oStrategy.int32At(ORVEX_STORAGE_OFF_STREAM_ALARM);
    }
    m_pStrategyCmb->setCurrentIndex(strategy);
    m_pStreamCmb->setCurrentIndex(stream);
    m_pStreamCmb->setEnabled(strategy != StrategyAlarmOnly);
}

bool CStorageCfgWgt::GetPlanSDStorage(CUIDeviceBean &bean)
{
    LOG_INFO(QStringLiteral("Dev(addr:%1) GetPlanSDStorage Begin").arg(bean.m_strIP));
    QJsonObject reply;
    const int answer = CCfgCenterThread::queryHttpApiData(bean.m_lpUserID, QString::fromLatin1(kSDPlanPath),
                                                          ORVEX_HTTP_GET, QJsonObject(), reply);
    // A reply without a "Response" object tells nothing, and changes nothing.
    if (answer == 2)
        return true;
    if (answer != 0) {
        const QJsonValue word = reply.value(QLatin1String("StatusString"));
        if (reply.isEmpty())
            LOG_ERROR(QStringLiteral("Dev(addr:%1) GetPlanSDStorage ORVEX_HttpSendWithWait failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(ORVEX_GetLastError()));
        else if (!word.isString())
            LOG_ERROR(QStringLiteral("Dev(addr:%1) Json2Response failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(QStringLiteral("no StatusString")));
        else
            LOG_ERROR(QStringLiteral("Dev(addr:%1) GetPlanSDStorage failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(word.toString()));
        return false;
    }
    const QJsonValue enable = reply.value(QLatin1String("Enable"));
    if (enable.isDouble() || enable.isBool())
        bean.m_bStorageFlag = enable.toVariant().toInt() != 0;
    LOG_INFO(QStringLiteral("Dev(addr:%1) GetPlanSDStorage Succeed").arg(bean.m_strIP));
    return true;
}

void CStorageCfgWgt::loadStorageInfo(QList<CUIDeviceBean> &list)
{
    m_lstPage.clear();
    for (const CUIDeviceBean &bean : qAsConst(list))
        m_lstPage.append(bean);
    m_watcher.setFuture(
        QtConcurrent::run(QThreadPool::globalInstance(), &CStorageCfgWgt::queryStorageStatus, m_lstPage));
}

QList<CUIDeviceBean> CStorageCfgWgt::queryStorageStatus(QList<CUIDeviceBean> list)
{
    for (CUIDeviceBean &bean : list) {
        bean.m_lpUserID = devLogin(bean);
        if (!bean.m_lpUserID) {
            bean.m_lOperateStatus = OPERATE_LOGIN_FAILED;
            LOG_ERROR(QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(bean.m_strIP).arg(ORVEX_GetLastError()));
            continue;
        }
        bean.m_lOperateStatus = OPERATE_LOGIN_SUCCEED;
        // Each device reads into a record of its own: a failed read shows nothing of another device.
        CDevRecord status(ORVEX_STORAGE_STATUS_SIZE);
        if (basicpage::readDevConfig(bean, int(bean.m_lChannelId), ORVEX_GET_STORAGE_STATUS, status)) {
            bean.m_nStorage1 = status.int32At(ORVEX_STORAGE_OFF_DISK_STATE);
            bean.m_nStorage2 = megabytesToGigabytes(status.int32At(ORVEX_STORAGE_OFF_FREE_MB));
            bean.m_nStorage3 = megabytesToGigabytes(status.int32At(ORVEX_STORAGE_OFF_TOTAL_MB));
        } else {
            LOG_ERROR(QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_STORAGE_STATUS failed,ErrorCode:%2")
                          .arg(bean.m_strIP)
                          .arg(ORVEX_GetLastError()));
            // Unknown: shown as "-" in every column.
            bean.m_nStorage1 = -1;
            bean.m_nStorage2 = -1;
            bean.m_nStorage3 = -1;
        }
        devLogout(bean);
    }
    return list;
}

void CStorageCfgWgt::takeCollection()
{
    m_lstPage = m_watcher.result();
    emit sigStorageWgtFinshed();
}

void CStorageCfgWgt::slotStorageWgtFinshed()
{
    m_pModel->setRowList(&m_lstPage);
    m_pDetailsDlg->setTableModel(m_pModel.get());
    m_pDetailsDlg->setDevList(m_lstPage);
    m_pWait->hide();
}

void CStorageCfgWgt::showWait()
{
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
    if (basicpage::showMsg(this, tr("Message"), tr("Are you sure you want to format the storage card?"),
                           CMsgDlg::MsgQuery, tr("OK"), tr("Cancel")) != 1)
        return;
    m_bFormatMode = true;
    emit sigFormatBtnClicked();
}

void CStorageCfgWgt::slotDetailsBtnClicked()
{
    m_pDetailsDlg->exec();
}

void CStorageCfgWgt::slotStrategyChanged(int index)
{
    m_pStreamCmb->setEnabled(index != StrategyAlarmOnly);
}
