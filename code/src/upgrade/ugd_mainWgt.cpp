/*
 * Shows devices in a local and an online tab and takes the ticked ones through to an upgrade
 * dialog. The Upgrade button collects them in m_lstOperate, checks them, then opens the dialog of
 * the current tab or, when a device has no login handle, emits sigLoginUgd;
 * onsigDevUgdSelectedDevListslot can pick the work up again from a list and a code. The upgrade
 * signals of both dialogs leave through sigUpgradeInfo. The device list, the sort and the column
 * flags are kept here and handed to a tab when it becomes current.
 */
#include "upgrade/ugd_mainWgt.h"

#include "common/common_def.h"
#include "common/vx_customizedProduct.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_offlineDlg.h"
#include "upgrade/ugd_offlineWgt.h"
#include "upgrade/ugd_onlineDlg.h"
#include "upgrade/ugd_style.h"
#include "widgets/hoverimgbtn.h"
#include "widgets/msgdlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The groups that checkFamily compares. A device in Other is never the reason for a refusal.
enum class Family
{
    Camera,
    Recorder,
    Display,
    Other
};

// Matches fixed type numbers: 102 lies within 101 to 103 and gives Recorder, while 104 matches no
// case and gives Other.
Family familyOf(qint64 type)
{
    if (type >= 1 && type <= 3)
        return Family::Camera;
    if (type >= 101 && type <= 103)
        return Family::Recorder;
    if (type == 201 || type == 202 || type == 301)
        return Family::Display;
    return Family::Other;
}

} // namespace

CUgdMainWgt::CUgdMainWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CUgdMainWgt"));
    setMinimumSize(880, 500);
    setStyleSheet(upgradePageStyleSheet());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 30);
    outer->setSpacing(10);
    auto *top = new QHBoxLayout;
    m_pLoginBtn = new CHoverImgBtn(this);
    m_pLoginBtn->setObjectName(QStringLiteral("oLoginBtn"));
    m_pLoginBtn->setMinimumWidth(100);
    m_pLoginBtn->setFixedHeight(30);
    m_pLoginBtn->setText(tr("Login"));
    top->addWidget(m_pLoginBtn);
    auto *count = new QHBoxLayout;
    count->setSpacing(2);
    auto *selected = new QLabel(tr("Selected:"), this);
    selected->setObjectName(QStringLiteral("label_4"));
    m_pSelectCntLbl = new QLabel(this);
    m_pSelectCntLbl->setObjectName(QStringLiteral("oSelectCntLbl"));
    QFont bold = m_pSelectCntLbl->font();
    bold.setPointSize(12);
    bold.setBold(true);
    m_pSelectCntLbl->setFont(bold);
    QPalette palette = m_pSelectCntLbl->palette();
    // Active and Inactive get the same blue, so the count keeps its colour when the window loses
    // focus.
    palette.setColor(QPalette::Active, QPalette::WindowText, COLOR_BLUE);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, COLOR_BLUE);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    m_pSelectCntLbl->setPalette(palette);
    auto *devices = new QLabel(tr("device(s)"), this);
    devices->setObjectName(QStringLiteral("label_5"));
    count->addWidget(selected);
    count->addWidget(m_pSelectCntLbl);
    count->addWidget(devices);
    top->addLayout(count);
    top->addStretch(1);
    outer->addLayout(top);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    m_pTabWgt = new QTabWidget(this);
    m_pTabWgt->setObjectName(QStringLiteral("oUgdTypeTwgt"));
    outer->addWidget(m_pTabWgt, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_pUgdBtn = new QPushButton(tr("Upgrade"), this);
    m_pUgdBtn->setObjectName(QStringLiteral("oUgdBtn"));
    m_pUgdBtn->setFixedSize(120, 30);
    bottom->addWidget(m_pUgdBtn);
    outer->addLayout(bottom);
    setTabOrder(m_pLoginBtn, m_pUgdBtn);
    setTabOrder(m_pUgdBtn, m_pTabWgt);

    m_pOnlineWgt = new CUgdOnlineWgt;
    m_pOfflineWgt = new CUgdOfflineWgt;
    // The positions matter: currentTab and slotWidgetChanged take index 0 as the local tab and
    // index 1 as the online one.
    m_pTabWgt->insertTab(0, m_pOfflineWgt, tr("Local Upgrade"));
    if (CCustomizedProduct::instance()->product().onlineupgrade != 0) {
        m_pTabWgt->insertTab(1, m_pOnlineWgt, tr("Online Upgrade"));
    } else {
        // Kept (hidden) so that the widget owns it either way.
        m_pOnlineWgt->setParent(this);
        m_pOnlineWgt->hide();
    }
    m_pTabWgt->setCurrentIndex(0);

    m_oColumns.m_bShowVersion = true;
    m_oColumns.m_bShowMac = true;
    m_oColumns.m_bShowSerialNo = true;
    m_oColumns.m_bShowSubnetMask = false;
    m_oColumns.m_bShowGateway = false;
    m_oColumns.m_bShowDeviceStatus = false;
    m_oColumns.m_bShowPort = false;

    m_pOfflineDlg = new CUgdOfflineDlg(this);
    connect(m_pOfflineDlg, &CUgdOfflineDlg::sigOfflineUpgrade, this, &CUgdMainWgt::onsigOfflineUpgradeSlot);
    m_pOnlineDlg = new CUgdOnlineDlg(this);
    // Both dialogs end in the same slot, so a local and an online upgrade leave this widget
    // through one signal.
    connect(m_pOnlineDlg, &CUgdOnlineDlg::sigRemoteUpgrade, this, &CUgdMainWgt::onsigOfflineUpgradeSlot);
    // The target is itself a signal, so the result is passed on without a slot in between.
    connect(m_pOnlineDlg, &CUgdOnlineDlg::sigDlgResult, this, &CUgdMainWgt::onsigDlgResult);
    // The online tab is cast to its base class so that both pointers have one type in the list and
    // share the connections.
    for (CUgdOfflineWgt *tab : {static_cast<CUgdOfflineWgt *>(m_pOnlineWgt), m_pOfflineWgt}) {
        connect(tab, &CUgdOfflineWgt::sigSortChanged, this, &CUgdMainWgt::slotSortColumnChanged);
        connect(tab, &CUgdOfflineWgt::sigChangeSelect, this, &CUgdMainWgt::slotChangeSelectCnt);
    }
    // Connected after the tabs are inserted and m_oColumns is filled. Inserting the first tab
    // already changes the current index, which would otherwise run slotWidgetChanged on a
    // half-built widget.
    connect(m_pTabWgt, &QTabWidget::currentChanged, this, &CUgdMainWgt::slotWidgetChanged);

    m_pLoginBtn->setIcon(QIcon(QStringLiteral(":/images/login_inactive.png")));
    m_pLoginBtn->setIconSize(QSize(24, 24));
    m_pLoginBtn->setImages(QStringLiteral(":/images/login_active.png"), QStringLiteral(":/images/login_inactive.png"));
    m_pLoginBtn->setToolTip(m_pLoginBtn->text());
    m_pUgdBtn->setToolTip(m_pUgdBtn->text());
    m_pSelectCntLbl->setText(QStringLiteral("%1").arg(0));
    connect(m_pLoginBtn, &QPushButton::clicked, this, &CUgdMainWgt::on_oLoginBtn_clicked);
    connect(m_pUgdBtn, &QPushButton::clicked, this, &CUgdMainWgt::on_oUgdBtn_clicked);
}

CUgdMainWgt::~CUgdMainWgt() = default;

// Fills the current tab at once. The other tab gets the stored list from slotWidgetChanged when
// the user switches to it.
void CUgdMainWgt::setDevList(const QList<CUIDeviceBean> &devices)
{
    m_lstDevices = devices;
    slotWidgetChanged(m_pTabWgt->currentIndex());
}

// Without the online tab the index stays 0, so the hidden online widget is not returned.
CUgdOfflineWgt *CUgdMainWgt::currentTab() const
{
    return m_pTabWgt->currentIndex() != 0 ? static_cast<CUgdOfflineWgt *>(m_pOnlineWgt) : m_pOfflineWgt;
}

void CUgdMainWgt::note(int kind, const QString &text)
{
    CMsgDlg box(tr("Message"), text, kind, this);
    box.exec();
}

// Sends the ticked devices with kLoginOnly, without the family and status checks that an upgrade
// needs. An empty selection is sent on as well.
void CUgdMainWgt::on_oLoginBtn_clicked()
{
    currentTab()->getSelectedDevList(m_lstOperate);
    emit sigLoginUgd(m_lstOperate, kLoginOnly);
}

// Compares the devices with the family of the first one, so the list must not be empty. Types 1
// and 101 together are Camera and Recorder and are refused; types 1 and 3 are both Camera and
// pass.
bool CUgdMainWgt::checkFamily(const QList<CUIDeviceBean> &devices)
{
    const Family first = familyOf(devices.first().m_lDevType);
    if (first == Family::Other)
        return true;
    for (const CUIDeviceBean &device : devices) {
        const Family family = familyOf(device.m_lDevType);
        if (family != Family::Other && family != first) {
            note(CMsgDlg::MsgWarning, tr("Please select devices of the same type: IPC,NVR or Display."));
            return false;
        }
    }
    return true;
}

// Refuses on the first device whose status is listed, and that device decides the message. A
// status that is not listed lets the device through.
bool CUgdMainWgt::checkNotUpgrading(const QList<CUIDeviceBean> &devices)
{
    for (const CUIDeviceBean &device : devices) {
        switch (device.m_lOperateStatus) {
        case OPERATE_UPGRADE_PREPARING:
        case OPERATE_UPLOADING:
        case OPERATE_UPGRADING:
        case OPERATE_CHN_UPGRADING:
        case OPERATE_DOWNLOADING:
            note(CMsgDlg::MsgNote, tr("Please do not select devices that are upgrading."));
            return false;
        // A finished upgrade blocks a new one too, whether it succeeded or not, until the status
        // has changed.
        case OPERATE_UPGRADE_SUCCEED:
        case OPERATE_UPGRADE_FAILED:
        case OPERATE_UPGRADE_TIMEOUT:
        case OPERATE_VERSION_MISMATCH:
            note(CMsgDlg::MsgNote, tr("Device upgrade completed. Please click Refresh first."));
            return false;
        default:
            break;
        }
    }
    return true;
}

// Runs the checks in order and stops at the first that fails. The code follows the current tab and
// decides both what a login request carries and which dialog opens.
void CUgdMainWgt::on_oUgdBtn_clicked()
{
    currentTab()->getSelectedDevList(m_lstOperate);
    const quint32 code = m_pTabWgt->currentIndex() != 0 ? kOnlineUpgrade : kLocalUpgrade;
    // Must come before checkFamily, which reads the first device.
    if (m_lstOperate.isEmpty()) {
        note(CMsgDlg::MsgWarning, tr("Please select devices."));
        return;
    }
    if (!checkFamily(m_lstOperate) || !checkNotUpgrading(m_lstOperate))
        return;
    // One device without a login handle is enough to send the whole list for login, and no dialog
    // opens in this call. The code goes along so that onsigDevUgdSelectedDevListslot can open the
    // matching dialog when it is given the code back.
    for (const CUIDeviceBean &device : qAsConst(m_lstOperate)) {
        if (!device.m_lpUserID) {
            emit sigLoginUgd(m_lstOperate, code);
            return;
        }
    }
    if (code == kOnlineUpgrade)
        openOnlineDialog();
    else
        openLocalDialog();
}

// Replaces m_lstOperate and goes straight to the dialog, without running the checks of
// on_oUgdBtn_clicked again. kLocalUpgrade opens the local dialog, another code the online one.
void CUgdMainWgt::onsigDevUgdSelectedDevListslot(QList<CUIDeviceBean> &oDevList, quint32 nCode)
{
    m_lstOperate = oDevList;
    if (nCode == kLocalUpgrade)
        openLocalDialog();
    else
        openOnlineDialog();
}

// Prepares the dialog before exec, which blocks until it closes. One device puts its address in
// the title, three give "3 devices selected".
void CUgdMainWgt::openLocalDialog()
{
    m_pOfflineDlg->loadUpgradePath();
    m_pOfflineDlg->setWindowTitle(m_lstOperate.size() == 1
                                      ? tr("Offline Upgrade (%1)").arg(m_lstOperate.first().m_strIP)
                                      : tr("Offline Upgrade (%1 devices selected)").arg(m_lstOperate.size()));
    // Passed by reference: the dialog writes row keys and the login state into m_lstOperate
    // itself.
    m_pOfflineDlg->setDevList(m_lstOperate);
    m_pOfflineDlg->exec();
}

void CUgdMainWgt::openOnlineDialog()
{
    m_pOnlineDlg->setWindowTitle(m_lstOperate.size() == 1
                                     ? tr("Online Upgrade (%1)").arg(m_lstOperate.first().m_strIP)
                                     : tr("Online Upgrade (%1 devices selected)").arg(m_lstOperate.size()));
    m_pOnlineDlg->setDevList(m_lstOperate);
    m_pOnlineDlg->exec();
}

// Hands the list on by reference, so a directly connected receiver works on the dialog's own list.
void CUgdMainWgt::onsigOfflineUpgradeSlot(QString strFilePathe, int typecmd, QList<CUIDeviceBean> &oUpgradeDevList)
{
    emit sigUpgradeInfo(strFilePathe, typecmd, oUpgradeDevList);
}

// Remembers the sort so that slotWidgetChanged can give it to the other tab. Receivers of the
// signal run before the new values are stored.
void CUgdMainWgt::slotSortColumnChanged(int column, Qt::SortOrder order)
{
    emit sigSortChanged(column, order);
    m_nSortColumn = column;
    m_eSortOrder = order;
}

// Brings the tab that became current up to date, since the other tab is not refreshed while it is
// in the background. An index other than 0 and 1, such as -1 for no tab, is ignored.
void CUgdMainWgt::slotWidgetChanged(int index)
{
    CUgdOfflineWgt *tab =
        index == 1 ? static_cast<CUgdOfflineWgt *>(m_pOnlineWgt) : (index == 0 ? m_pOfflineWgt : nullptr);
    if (!tab)
        return;
    // The sort and the column flags are in place before the devices arrive.
    tab->setSortOrder(m_nSortColumn, m_eSortOrder);
    tab->setColumnFlags(m_oColumns);
    tab->setDevList(m_lstDevices);
    slotChangeSelectCnt();
}

// Both tabs trigger this, but the number shown is that of the current tab.
void CUgdMainWgt::slotChangeSelectCnt()
{
    m_pSelectCntLbl->setText(QStringLiteral("%1").arg(currentTab()->selectedCount()));
}
