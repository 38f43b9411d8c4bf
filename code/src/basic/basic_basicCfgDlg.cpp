#include "basic/basic_basicCfgDlg.h"

#include "basic/basic_dnsCfgWgt.h"
#include "basic/basic_dstCfgWgt.h"
#include "basic/basic_dstTime.h"
#include "basic/basic_nameCfgWgt.h"
#include "basic/basic_networkCfgWgt.h"
#include "basic/basic_onvifCfgWgt.h"
#include "basic/basic_pageUtil.h"
#include "basic/basic_portCfgWgt.h"
#include "basic/basic_qntCfgWgt.h"
#include "basic/basic_snmpCfgWgt.h"
#include "basic/basic_storageWgt.h"
#include "basic/basic_timeCfgWgt.h"
#include "common/common_fieldCheck.h"
#include "common/vx_customizedProduct.h"
#include "device/dev_dnsCfg.h"
#include "device/dev_dstCfg.h"
#include "device/dev_ntpCfg.h"
#include "device/dev_operateStatus.h"
#include "device/dev_portCfg.h"
#include "device/dev_snmpCfg.h"
#include "device/dev_timeCfg.h"
#include "device/dev_zivCfg.h"
#include "widgets/combowidth.h"
#include "widgets/custombasecombobox.h"
#include "widgets/dialogtitle.h"
#include "widgets/formstyle.h"
#include "widgets/msgdlg.h"
#include "widgets/nextactionwatch.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"
#include "widgets/windowturns.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTimeBlockSize = CDevTimeCfg::kRecordSize + CDevNtpCfg::kRecordSize;
constexpr int kStoragePairSize = 2 * int(sizeof(int32_t));
// A device name takes at most 63 bytes of UTF-8 (its field holds 64 with the NUL).
constexpr int kMaxNameBytes = 63;

} // namespace

CBasicCfgDlg::CBasicCfgDlg(QWidget *parent)
    : DialogEx(parent)
    , m_abyTime(kTimeBlockSize, '\0')
    , m_abyDst(CDSTCfgWgt::kDstRecordSize, '\0')
    , m_abyNetwork(CDevNetCards::kRecordSize, '\0')
    , m_abyDns(CDevDnsCfg::kRecordSize, '\0')
    , m_abyPort(CDevPortCfg::kRecordSize, '\0')
    , m_abyZiv(CDevZivCfg::kRecordSize, '\0')
    , m_abySnmp(CDevSnmpCfg::kRecordSize, '\0')
    , m_abyStorage(kStoragePairSize, '\0')
{
    setObjectName(QStringLiteral("CBasicCfgDlg"));
    setMaxBtnVisible(false);
    m_bCustomized = CCustomizedProduct::instance()->product().customized != 0;
    buildForm();

    m_pWait = new WaitWidget(true, false);
    // The button only hides the overlay: the devices go on being configured and the result line
    // still tells how they ended.
    m_pWait->setStopText(tr("Hide"));
    m_pWait->setParentWgt(this);
    m_pWait->hide();
    // A page still reading its device waits under this overlay; the menu and Close stay usable.
    m_pPageWait = new WaitWidget(false, false, false, true);
    m_pPageWait->setObjectName(QStringLiteral("oPageWaitWgt"));
    m_pPageWait->setParentWgt(m_pStack);
    m_pPageWait->hide();
    m_pResultHold = new CNextActionWatch(this);

    // The style sheets name these buttons by these object names; renamed before the look is set, since
    // a name changed later would not be styled.
    for (QPushButton *btn : qAsConst(m_menuBtns))
        btn->setObjectName(QStringLiteral("oCfgBtn"));
    m_pCloseBtn->setObjectName(QStringLiteral("BasicBtn"));
    applyVxFormLook(this, namedStyleSheet(QStringLiteral("basicCfgDlgExtraSheet")));
    m_bLookSet = true;

    connect(m_menuBtns.value(CfgName), &QPushButton::clicked, this, &CBasicCfgDlg::on_oDevNameBtn_clicked);
    connect(m_menuBtns.value(CfgTime), &QPushButton::clicked, this, &CBasicCfgDlg::on_oTimeBtn_clicked);
    connect(m_menuBtns.value(CfgDst), &QPushButton::clicked, this, &CBasicCfgDlg::on_oDstBtn_clicked);
    connect(m_menuBtns.value(CfgNetwork), &QPushButton::clicked, this, &CBasicCfgDlg::on_oNetworkBtn_clicked);
    connect(m_menuBtns.value(CfgDns), &QPushButton::clicked, this, &CBasicCfgDlg::on_oDNSBtn_clicked);
    connect(m_menuBtns.value(CfgPort), &QPushButton::clicked, this, &CBasicCfgDlg::on_oPortBtn_clicked);
    connect(m_menuBtns.value(CfgZiv), &QPushButton::clicked, this, &CBasicCfgDlg::on_oZIVBtn_clicked);
    connect(m_menuBtns.value(CfgSnmp), &QPushButton::clicked, this, &CBasicCfgDlg::on_oSNMPBtn_clicked);
    connect(m_menuBtns.value(CfgOnvif), &QPushButton::clicked, this, &CBasicCfgDlg::on_oOnvifBtn_clicked);
    connect(m_menuBtns.value(CfgStorage), &QPushButton::clicked, this, &CBasicCfgDlg::slotStorageBtnClicked);
    connect(m_pSaveBtn, &QPushButton::clicked, this, &CBasicCfgDlg::on_oSaveBtn_clicked);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &CBasicCfgDlg::on_oBasicCloseBtn_clicked);
    // The title bar's close goes the way of the Close button.
    disconnect(titleBar(), &DialogTitle::closeWdtSig, this, &DialogEx::OnCloseWindow);
    connect(titleBar(), &DialogTitle::closeWdtSig, this, &CBasicCfgDlg::on_oBasicCloseBtn_clicked);
    connect(m_pResultHold, &CNextActionWatch::sigNextAction, this, &CBasicCfgDlg::onTimerSlot);
    connect(m_pWait, &WaitWidget::sigStop, this, QOverload<>::of(&CBasicCfgDlg::hideWaitDlg));
    openPage(CfgName);
    runAfterFirstPaint(this, [this] { makeNextPage(); });
}

CBasicCfgDlg::~CBasicCfgDlg() = default;

void CBasicCfgDlg::discard()
{
    m_bDiscarded = true;
    m_timeSaveJob.cancel();
    deleteInTurns(this, m_pages.values());
}

void CBasicCfgDlg::buildForm()
{
    resize(814, 425);
    setMinimumSize(814, 425);
    auto *outer = new QHBoxLayout(this);
    // Room for the title bar that DialogEx places by hand.
    outer->setContentsMargins(0, 31, 0, 0);
    outer->setSpacing(0);

    m_pMenuFrame = new QFrame(this);
    m_pMenuFrame->setObjectName(QStringLiteral("oBasicCfgMenu"));
    m_pMenuFrame->setFixedWidth(142);
    auto *menu = new QVBoxLayout(m_pMenuFrame);
    menu->setContentsMargins(0, 10, 0, 0);
    menu->setSpacing(0);
    m_pMenuGroup = new QButtonGroup(this);
    m_pMenuGroup->setExclusive(true);
    const struct
    {
        int type;
        const char *name;
        QString text;
    } entries[] = {
        {CfgName, "oDevNameBtn", tr("Device Name")},
        {CfgTime, "oTimeBtn", tr("Time")},
        {CfgDst, "oDstBtn", tr("DST")},
        {CfgNetwork, "oNetworkBtn", tr("Network")},
        {CfgDns, "oDNSBtn", tr("DNS")},
        {CfgPort, "oPortBtn", tr("Port")},
        {CfgZiv, "oZIVBtn", tr("ZIV")},
        {CfgSnmp, "oSNMPBtn", tr("SNMP")},
        {CfgOnvif, "oOnvifBtn", QStringLiteral("ONVIF")},
        {CfgStorage, "oStorageBtn", tr("Storage")},
    };
    for (const auto &entry : entries)
        menu->addWidget(addMenuButton(entry.type, entry.name, entry.text));
    // "ZIV" alone says nothing to most installers.
    m_menuBtns.value(CfgZiv)->setToolTip(CQNTCfgWgt::serviceExplanation());
    menu->addStretch();
    outer->addWidget(m_pMenuFrame);

    auto *basicFrame = new QFrame(this);
    basicFrame->setObjectName(QStringLiteral("oBasicFrame"));
    basicFrame->setMinimumWidth(590);
    auto *right = new QVBoxLayout(basicFrame);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    // In a batch the pages show the first device's values: this line says whose they are.
    m_pSourceLbl = new QLabel(basicFrame);
    m_pSourceLbl->setObjectName(QStringLiteral("oSourceLbl"));
    m_pSourceLbl->setContentsMargins(20, 12, 20, 0);
    m_pSourceLbl->hide();
    right->addWidget(m_pSourceLbl);
    m_pStack = new QStackedWidget(basicFrame);
    m_pStack->setObjectName(QStringLiteral("oBasicCfgSwgt"));
    m_pStack->setMinimumSize(590, 356);
    right->addWidget(m_pStack, 1);

    auto *bottom = new QFrame(basicFrame);
    bottom->setObjectName(QStringLiteral("oBottomFrm"));
    bottom->setFixedHeight(50);
    auto *bar = new QHBoxLayout(bottom);
    bar->setContentsMargins(20, 0, 20, 0);
    bar->setSpacing(8);
    bar->addStretch();
    m_pIconLbl = new QLabel(bottom);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(16, 16);
    m_pMsgLbl = new QLabel(bottom);
    m_pMsgLbl->setObjectName(QStringLiteral("oMsgLbl"));
    m_pMsgLbl->setMinimumSize(120, 20);
    m_pIconLbl->hide();
    m_pMsgLbl->hide();
    bar->addWidget(m_pIconLbl);
    bar->addWidget(m_pMsgLbl);
    bar->addStretch();
    m_pSaveBtn = new QPushButton(tr("Save"), bottom);
    m_pSaveBtn->setObjectName(QStringLiteral("oSaveBtn"));
    m_pSaveBtn->setToolTip(tr("Save"));
    m_pCloseBtn = new QPushButton(tr("Close"), bottom);
    m_pCloseBtn->setObjectName(QStringLiteral("oBasicCloseBtn"));
    for (QPushButton *btn : {m_pSaveBtn, m_pCloseBtn}) {
        btn->setFixedSize(80, 30);
        btn->setCursor(Qt::PointingHandCursor);
        bar->addWidget(btn);
    }
    right->addWidget(bottom);
    outer->addWidget(basicFrame, 1);

    setTabOrder(m_pSaveBtn, m_pCloseBtn);
    QWidget *previous = m_pCloseBtn;
    for (int type = CfgName; type <= CfgPort; ++type) {
        setTabOrder(previous, m_menuBtns.value(type));
        previous = m_menuBtns.value(type);
    }
}

QPushButton *CBasicCfgDlg::addMenuButton(int type, const char *name, const QString &text)
{
    auto *btn = new QPushButton(text, m_pMenuFrame);
    btn->setObjectName(QString::fromLatin1(name));
    btn->setFixedSize(140, 36);
    btn->setCheckable(true);
    btn->setToolTip(text);
    btn->setCursor(Qt::PointingHandCursor);
    m_pMenuGroup->addButton(btn, type);
    m_menuBtns.insert(type, btn);
    return btn;
}

namespace {
// The order the pages are made in after the dialog shows; the page it opens on is made first. The name
// page comes last: a batch does not offer it.
constexpr CBasicCfgDlg::CfgType kPageOrder[] = {CBasicCfgDlg::CfgTime, CBasicCfgDlg::CfgDst,   CBasicCfgDlg::CfgNetwork,
                                                CBasicCfgDlg::CfgDns,  CBasicCfgDlg::CfgPort,  CBasicCfgDlg::CfgZiv,
                                                CBasicCfgDlg::CfgSnmp, CBasicCfgDlg::CfgOnvif, CBasicCfgDlg::CfgStorage,
                                                CBasicCfgDlg::CfgName};
} // namespace

void CBasicCfgDlg::makeNextPage()
{
    if (m_bDiscarded)
        return;
    if (m_nOpening != CfgNone) {
        polishInSlices(ensurePage(m_nOpening));
        runInQuietTurn(this, [this] { makeNextPage(); });
        return;
    }
    for (const CfgType type : kPageOrder) {
        if (m_pages.contains(type))
            continue;
        // Its polish is spread over the next turns as well.
        polishInSlices(ensurePage(type));
        runInQuietTurn(this, [this] { makeNextPage(); });
        return;
    }
}

void CBasicCfgDlg::ensurePages()
{
    for (const CfgType type : kPageOrder)
        ensurePage(type);
}

template<class Page> Page *CBasicCfgDlg::makeReadingPage(Page *&member, int type)
{
    member = new Page(m_pStack);
    connect(member, &Page::sigLoaded, this, [this, type] { onPageLoaded(type); });
    return member;
}

QWidget *CBasicCfgDlg::ensurePage(int type)
{
    if (QWidget *made = m_pages.value(type))
        return made;
    QWidget *page = nullptr;
    switch (type) {
    case CfgName:
        page = m_pNameWgt = new CNameCfgWgt(m_pStack);
        break;
    case CfgTime:
        page = makeReadingPage(m_pTimeWgt, type);
        break;
    case CfgDst:
        page = makeReadingPage(m_pDstWgt, type);
        break;
    case CfgNetwork:
        page = makeReadingPage(m_pNetworkWgt, type);
        break;
    case CfgDns:
        page = makeReadingPage(m_pDnsWgt, type);
        break;
    case CfgPort:
        page = makeReadingPage(m_pPortWgt, type);
        break;
    case CfgZiv:
        page = makeReadingPage(m_pZivWgt, type);
        break;
    case CfgSnmp:
        page = makeReadingPage(m_pSnmpWgt, type);
        break;
    case CfgOnvif:
        page = makeReadingPage(m_pOnvifWgt, type);
        break;
    case CfgStorage:
        page = makeReadingPage(m_pStorageWgt, type);
        connect(m_pStorageWgt, &CStorageCfgWgt::sigFormatBtnClicked, this, &CBasicCfgDlg::slotStorageFormat);
        // The page's own overlay goes when the storage status is in; a read still running takes over.
        connect(m_pStorageWgt, &CStorageCfgWgt::sigStorageWgtFinshed, this, [this] {
            if (m_nPendingCheck == CfgStorage && shownType() == CfgStorage)
                showPageWait();
        });
        break;
    default:
        return nullptr;
    }
    addPage(type, page);
    if (type == m_nOpening)
        finishOpening();
    return page;
}

void CBasicCfgDlg::finishOpening()
{
    const int type = m_nOpening;
    m_nOpening = CfgNone;
    m_pStack->setCurrentWidget(m_pages.value(type));
    if (m_nPendingCheck == CfgNone)
        m_pPageWait->hide();
    else if (m_nPendingCheck == type && !isPageLoading(type))
        onPageLoaded(type);
}

void CBasicCfgDlg::addPage(int type, QWidget *page)
{
    int place = 0;
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        if (it.key() < type && m_pStack->indexOf(it.value()) >= 0)
            ++place;
    }
    m_pages.insert(type, page);
    m_pStack->insertWidget(place, page);
    // A device's lists may hold longer items than the forms' widths suit (a time zone's cities).
    fitCombosToItems(page);
    // The look reached the children the dialog had when it was set; a page made since takes its font.
    if (m_bLookSet)
        applyVxFormFont(page);
    if (!m_lstDev.isEmpty())
        initPage(type);
}

bool CBasicCfgDlg::offersSnmpAndOnvif() const
{
    // SNMP and ONVIF are settings of cameras, access-control, door and indoor stations only.
    const qint64 type = m_lstDev.isEmpty() ? 0 : m_lstDev.first().m_lDevType;
    return type >= 1 && type <= 6;
}

void CBasicCfgDlg::initPage(int type)
{
    switch (type) {
    case CfgName:
        m_pNameWgt->initDevList(m_lstDev);
        break;
    case CfgTime:
        m_pTimeWgt->initDevList(m_lstDev);
        break;
    case CfgDst:
        m_pDstWgt->initDevList(m_lstDev);
        break;
    case CfgNetwork:
        m_pNetworkWgt->initDevList(m_lstDev);
        break;
    case CfgDns:
        m_pDnsWgt->initDevList(m_lstDev);
        break;
    case CfgPort:
        m_pPortWgt->initDevList(m_lstDev);
        break;
    case CfgZiv:
        m_pZivWgt->initDevList(m_lstDev);
        break;
    case CfgStorage:
        m_pStorageWgt->initDevList(m_lstDev);
        break;
    case CfgSnmp:
        if (offersSnmpAndOnvif())
            m_pSnmpWgt->setDevList(m_lstDev);
        else
            m_pStack->removeWidget(m_pSnmpWgt);
        break;
    case CfgOnvif:
        if (offersSnmpAndOnvif())
            m_pOnvifWgt->initDevList(m_lstDev);
        else
            m_pStack->removeWidget(m_pOnvifWgt);
        break;
    default:
        break;
    }
}

int CBasicCfgDlg::shownType() const
{
    if (m_nOpening != CfgNone)
        return m_nOpening;
    return m_pages.key(m_pStack->currentWidget(), CfgNone);
}

void CBasicCfgDlg::openPage(int type)
{
    // A page left before its read ended is not checked when it ends; Save is again as it was before.
    if (m_nPendingCheck != CfgNone)
        m_pSaveBtn->setEnabled(m_bSaveBeforeWait);
    m_nPendingCheck = CfgNone;
    m_pPageWait->hide();
    if (QPushButton *btn = m_menuBtns.value(type))
        btn->setChecked(true);
    m_nOpening = CfgNone;
    if (QWidget *page = m_pages.value(type)) {
        m_pStack->setCurrentWidget(page);
        return;
    }
    // A page takes up to 10 ms to make, on top of the turn that opened it (the dialog's first show, say):
    // it is made in the next turn that makes a page, the page area under the overlay until then.
    m_nOpening = type;
    showPageWait();
}

bool CBasicCfgDlg::isPageLoading(int type) const
{
    // A page not made yet reads its device once made, within a few turns.
    if (!m_pages.contains(type))
        return !m_lstDev.isEmpty() && type != CfgName &&
               ((type != CfgSnmp && type != CfgOnvif) || offersSnmpAndOnvif());
    switch (type) {
    case CfgTime:
        return m_pTimeWgt->isLoading();
    case CfgDst:
        return m_pDstWgt->isLoading();
    case CfgNetwork:
        return m_pNetworkWgt->isLoading();
    case CfgDns:
        return m_pDnsWgt->isLoading();
    case CfgPort:
        return m_pPortWgt->isLoading();
    case CfgZiv:
        return m_pZivWgt->isLoading();
    case CfgSnmp:
        return m_pSnmpWgt->isLoading();
    case CfgOnvif:
        return m_pOnvifWgt->isLoading();
    case CfgStorage:
        return m_pStorageWgt->isLoading();
    default:
        return false;
    }
}

bool CBasicCfgDlg::isLoading() const
{
    for (int type = CfgName; type < CfgTypeCount; ++type) {
        if (isPageLoading(type))
            return true;
    }
    return false;
}

void CBasicCfgDlg::checkOpenedPage(int type, bool quiet)
{
    if (!isPageLoading(type)) {
        runOpenCheck(type, quiet);
        return;
    }
    m_bSaveBeforeWait = m_pSaveBtn->isEnabled();
    m_pSaveBtn->setEnabled(false);
    m_nPendingCheck = type;
    m_bPendingQuiet = quiet;
    showPageWait();
}

void CBasicCfgDlg::showPageWait()
{
    // While the storage page collects the devices' storage status it shows its own overlay; a second
    // one over it would dim the page twice and show two animations.
    if (shownType() == CfgStorage && m_pStorageWgt && !m_pStorageWgt->waitWidget()->isHidden())
        return;
    m_pPageWait->setGeometry(m_pStack->rect());
    m_pPageWait->show();
    m_pPageWait->raise();
}

void CBasicCfgDlg::onPageLoaded(int type)
{
    if (type != m_nPendingCheck || type != shownType())
        return;
    m_nPendingCheck = CfgNone;
    m_pPageWait->hide();
    // The quiet check leaves Save alone: it is as it was before the wait.
    if (m_bPendingQuiet)
        m_pSaveBtn->setEnabled(m_bSaveBeforeWait);
    runOpenCheck(type, m_bPendingQuiet);
}

void CBasicCfgDlg::runOpenCheck(int type, bool quiet)
{
    switch (type) {
    case CfgTime:
        if (quiet)
            m_pTimeWgt->refreshTimeState();
        else
            m_pSaveBtn->setEnabled(m_pTimeWgt->checkCfgLoaded());
        break;
    case CfgDst:
        m_pSaveBtn->setEnabled(m_pDstWgt->checkCfgLoaded());
        break;
    case CfgNetwork:
        m_pSaveBtn->setEnabled(m_pNetworkWgt->checkCfgLoaded());
        break;
    case CfgDns:
        m_pSaveBtn->setEnabled(m_pDnsWgt->checkCfgLoaded());
        break;
    case CfgPort:
        m_pSaveBtn->setEnabled(m_pPortWgt->checkCfgLoaded());
        break;
    case CfgZiv:
        m_pSaveBtn->setEnabled(m_pZivWgt->checkCfgLoaded());
        break;
    case CfgSnmp:
        m_pSaveBtn->setEnabled(m_pSnmpWgt->isCfgLoaded());
        break;
    case CfgOnvif:
        m_pSaveBtn->setEnabled(m_pOnvifWgt->checkCfgLoaded());
        break;
    case CfgStorage:
        m_pSaveBtn->setEnabled(true);
        break;
    default:
        break;
    }
}

// ---- Loading -------------------------------------------------------------------------------------

void CBasicCfgDlg::initDevList(QList<CUIDeviceBean> &list)
{
    m_lstDev = list;
    if (m_lstDev.isEmpty())
        return;
    // Whatever channel a channel page addressed before, these settings are read from and written to
    // the device itself.
    for (CUIDeviceBean &bean : m_lstDev)
        bean.m_lChannelId = kDeviceItself;
    for (int type = CfgName; type < CfgTypeCount; ++type) {
        if (m_pages.contains(type))
            initPage(type);
    }
    if (!offersSnmpAndOnvif()) {
        m_menuBtns.value(CfgSnmp)->hide();
        m_menuBtns.value(CfgOnvif)->hide();
    }
    m_menuBtns.value(CfgZiv)->setVisible(!m_bCustomized);
    m_menuBtns.value(CfgDst)->show();
    openPage(CfgName);
    m_pSaveBtn->setEnabled(true);
}

void CBasicCfgDlg::setSelectedDevList(QList<CUIDeviceBean> &list)
{
    m_lstSelectedDev = list;
}

void CBasicCfgDlg::setBatchMode(bool many)
{
    m_menuBtns.value(CfgName)->setVisible(!many);
    m_menuBtns.value(CfgNetwork)->setVisible(!many);
    m_pSourceLbl->setVisible(many && !m_lstDev.isEmpty());
    if (many && !m_lstDev.isEmpty()) {
        const CUIDeviceBean &shown = m_lstDev.first();
        m_pSourceLbl->setText(tr("Values of %1 (%2)").arg(shown.m_strDevName, shown.m_strIP));
    }
    if (many) {
        openPage(CfgTime);
        checkOpenedPage(CfgTime, true);
    } else {
        openPage(CfgName);
    }
}

qint64 CBasicCfgDlg::getCfgType() const
{
    return qint64((quint64(0xFFFFFFFFu) << 32) | quint32(m_nCfgType));
}

// ---- Menu ----------------------------------------------------------------------------------------

void CBasicCfgDlg::on_oDevNameBtn_clicked()
{
    openPage(CfgName);
}

void CBasicCfgDlg::on_oTimeBtn_clicked()
{
    openPage(CfgTime);
    checkOpenedPage(CfgTime);
}

void CBasicCfgDlg::on_oDstBtn_clicked()
{
    openPage(CfgDst);
    checkOpenedPage(CfgDst);
}

void CBasicCfgDlg::on_oNetworkBtn_clicked()
{
    openPage(CfgNetwork);
    checkOpenedPage(CfgNetwork);
}

void CBasicCfgDlg::on_oDNSBtn_clicked()
{
    openPage(CfgDns);
    checkOpenedPage(CfgDns);
}

void CBasicCfgDlg::on_oPortBtn_clicked()
{
    openPage(CfgPort);
    checkOpenedPage(CfgPort);
}

void CBasicCfgDlg::on_oZIVBtn_clicked()
{
    openPage(CfgZiv);
    checkOpenedPage(CfgZiv);
}

void CBasicCfgDlg::on_oSNMPBtn_clicked()
{
    openPage(CfgSnmp);
    checkOpenedPage(CfgSnmp);
}

void CBasicCfgDlg::on_oOnvifBtn_clicked()
{
    openPage(CfgOnvif);
    checkOpenedPage(CfgOnvif);
}

void CBasicCfgDlg::slotStorageBtnClicked()
{
    openPage(CfgStorage);
    m_pStorageWgt->showWait();
    m_pStorageWgt->loadStorageInfo(m_lstSelectedDev);
    checkOpenedPage(CfgStorage);
}

// ---- Saving --------------------------------------------------------------------------------------

bool CBasicCfgDlg::refuseWhileSaving()
{
    if (!m_bSaveInProgress && !m_timeSaveJob.isRunning())
        return false;
    basicpage::showMsg(this, tr("Message"),
                       tr("A save is in progress. Please wait until it has ended on every device."),
                       CMsgDlg::MsgWarning);
    return true;
}

void CBasicCfgDlg::on_oSaveBtn_clicked()
{
    // A click in the turns before the opened page is made saves that page.
    if (m_nOpening != CfgNone)
        ensurePage(m_nOpening);
    const int type = shownType();
    if (type == CfgNone || refuseWhileSaving())
        return;
    m_nCfgType = type;
    bool send = false;
    switch (type) {
    case CfgName:
        saveName();
        return;
    case CfgTime:
        send = saveTime();
        break;
    case CfgDst:
        send = saveDst();
        break;
    case CfgNetwork:
        send = saveNetwork();
        break;
    case CfgDns:
        send = saveDns();
        break;
    case CfgPort:
        send = savePort();
        break;
    case CfgZiv:
        m_abyZiv = m_pZivWgt->getZivCfg();
        send = true;
        break;
    case CfgSnmp:
        send = saveSnmp();
        break;
    case CfgOnvif:
        send = saveOnvif();
        break;
    case CfgStorage:
        send = saveStorage();
        break;
    default:
        break;
    }
    if (send)
        sendFirst(type);
}

bool CBasicCfgDlg::saveName()
{
    const QString name = m_pNameWgt->getDevName();
    if (name.toUtf8().size() > kMaxNameBytes) {
        basicpage::showMsg(this, tr("Message"), tr("The device name is too long."), CMsgDlg::MsgWarning);
        return false;
    }
    // A control character would break every table, file and log line that shows the name; an invisible
    // format character (a right-to-left override) would make it read as another name.
    const QString fault = CFieldCheck::textFault(name);
    if (!fault.isEmpty()) {
        basicpage::showMsg(this, tr("Message"),
                           CFieldCheck::hasControlChar(name) ? tr("The device name cannot contain control characters.")
                                                             : fault,
                           CMsgDlg::MsgWarning);
        return false;
    }
    m_strNewDevName = name;
    for (CUIDeviceBean &bean : m_lstDev)
        renameDevice(bean);
    return true;
}

void CBasicCfgDlg::renameDevice(const CUIDeviceBean &bean)
{
    // Save on the name page waits for the device's answer.
    ++m_nRenaming;
    m_pSaveBtn->setEnabled(false);
    CDevJobRunner::run(
        this,
        [handle = bean.m_lpUserID, name = m_strNewDevName, address = bean.m_strIP] {
            return basicjobs::renameDevice(handle, name, address);
        },
        [this, bean, name = m_strNewDevName](bool ok) {
            if (m_bDiscarded)
                return;
            CUIDeviceBean renamed = bean;
            if (ok)
                renamed.m_strDevName = name;
            showRename(renamed, ok);
        });
}

void CBasicCfgDlg::showRename(CUIDeviceBean bean, bool ok)
{
    // Another page opened meanwhile has set Save by its own check.
    if (--m_nRenaming == 0 && shownType() == CfgName)
        m_pSaveBtn->setEnabled(true);
    bean.m_lOperateStatus = ok ? OPERATE_SUCCEED : OPERATE_FAILED;
    // The dialog's own copies of the device take the new name too: the storage details list every
    // selected device by name.
    for (CUIDeviceBean &kept : m_lstDev) {
        if (kept.m_lDevId == bean.m_lDevId && kept.m_strIP == bean.m_strIP) {
            kept.m_lOperateStatus = bean.m_lOperateStatus;
            kept.m_strDevName = bean.m_strDevName;
        }
    }
    for (CUIDeviceBean &selected : m_lstSelectedDev) {
        if (selected.m_lDevId == bean.m_lDevId)
            selected.m_strDevName = bean.m_strDevName;
    }
    showResult(ok ? tr("Saved!") : tr("Unable to save!"), ok);
    emit sigBasicMdf(bean, ok);
}

bool CBasicCfgDlg::saveTime()
{
    QByteArray ntp(CDevNtpCfg::kRecordSize, '\0');
    // Without NTP settings read, the NTP part stays empty and the engine sets only the time.
    if (m_pTimeWgt->isNtpCfgLoaded() && !m_pTimeWgt->getNtpCfg(ntp))
        return false;
    if (m_lstDev.isEmpty())
        return false;
    // The time as set now goes to every device of the batch; each device's own daylight-saving rules,
    // read from it before its turn, decide what is written to it. A date the user left runs on: each
    // device gets the time it has reached at its turn, and a date left as the first device's clock
    // showed it is, on every further device, that device's own clock.
    const bool running = m_pTimeWgt->isDateRunning();
    const qint64 shown = running ? m_pTimeWgt->runningFromSeconds() : m_pTimeWgt->shownSeconds();
    m_oTimeSave = {m_pTimeWgt->timeRecordAt(shown),
                   ntp,
                   shown,
                   m_pTimeWgt->selectedZoneOffset(),
                   running,
                   running ? m_pTimeWgt->runningSince() : QDateTime(),
                   m_pTimeWgt->dateSource() == CTimeCfgWgt::DateSource::Device,
                   m_pTimeWgt->zoneCombo()->currentIndex() >= 0};
    showWaitDlg();
    m_timeSaveJob = readForTimeSave(m_lstDev.first(), [this](const basicjobs::CTimeSaveRead &read) {
        // The page keeps the first device's rules, as the daylight-saving page shows them.
        m_pTimeWgt->setDstCfg(read.dst.value.toRecord());
        m_pTimeWgt->setDeviceClock(read.clockRead, read.clock);
        m_abyTime = m_oTimeSave.blockFor(read.toSend);
        sendFirst(CfgTime);
    });
    return false;
}

CDevJob CBasicCfgDlg::readForTimeSave(const CUIDeviceBean &bean,
                                      const std::function<void(const basicjobs::CTimeSaveRead &)> &onRead)
{
    return CDevJobRunner::run(
        this,
        [handle = bean.m_lpUserID, channel = int(bean.m_lChannelId), address = bean.m_strIP, shown = m_oTimeSave.shown,
         zoneOffset = m_oTimeSave.zoneOffset, ranOn = m_oTimeSave.ranOn()] {
            return basicjobs::readForTimeSave(handle, channel, address, shown, zoneOffset, ranOn);
        },
        [this, onRead](const basicjobs::CTimeSaveRead &read) {
            if (!m_bDiscarded)
                onRead(read);
        });
}

void CBasicCfgDlg::sendTime(const CUIDeviceBean &bean)
{
    // The device is sent the save it was handed for, also when another save has begun meanwhile.
    const CTimeSave save = m_oTimeSave;
    const auto send = [this, bean, save](const basicjobs::CTimeSaveRead &read) {
        CUIDeviceBean device = bean;
        // A device whose time cannot be told is not set to another's (its reads have logged why).
        if (!read.told) {
            device.m_lOperateStatus = OPERATE_FAILED;
            emit sigBasicMdf(device, false);
            return;
        }
        // Without a zone selected each device keeps its own, and its clock is told in it.
        const int offset =
            save.zoneShown || !save.ownClock ? save.zoneOffset : basictime::zoneOffsetSeconds(read.time.value.zone);
        const QByteArray block = save.blockFor(read.toSend, offset);
        emit sigSetTimeCfgShown(save.fieldsOf(block), device);
    };
    if (!save.ownClock) {
        readForTimeSave(bean, send);
        return;
    }
    CDevJobRunner::run(
        this,
        [handle = bean.m_lpUserID, channel = int(bean.m_lChannelId), address = bean.m_strIP] {
            return basicjobs::readOwnTime(handle, channel, address);
        },
        [this, send](const basicjobs::CTimeSaveRead &read) {
            if (!m_bDiscarded)
                send(read);
        });
}

qint64 CBasicCfgDlg::CTimeSave::ranOn() const
{
    return running ? CTimeCfgWgt::secondsSince(since) : 0;
}

QByteArray CBasicCfgDlg::CTimeSave::blockFor(qint64 toSend, int offset) const
{
    return basictime::timeRecordAt(record, toSend, offset) + ntp;
}

CDevShownFields CBasicCfgDlg::CTimeSave::fieldsOf(const QByteArray &block) const
{
    const QByteArray ntpPart = block.mid(CDevTimeCfg::kRecordSize);
    // NTP settings that were not read are not given, and no byte of them is taken.
    const CDevShownFields ntpFields =
        CDevNtpCfg::fromRecord(ntpPart).given ? CDevNtpCfg::fieldsShown(ntpPart) : CDevShownFields(ntpPart);
    return CDevTimeCfg::fieldsSet(block.left(CDevTimeCfg::kRecordSize), zoneShown).followedBy(ntpFields);
}

bool CBasicCfgDlg::saveDst()
{
    m_pDstWgt->getDstCfg(m_abyDst);
    const CDevDstCfg dst = CDevDstCfg::fromRecord(m_abyDst);
    // Switched off, the rules do nothing (their lists are greyed out): months they hold never block Save.
    if (dst.enabled != 0 && dst.start.month == dst.end.month) {
        basicpage::showMsg(this, tr("Message"), tr("The DST start and end months cannot be the same."),
                           CMsgDlg::MsgWarning);
        return false;
    }
    return true;
}

bool CBasicCfgDlg::savedAddress(QString &ip, QString &mask, QString &gateway) const
{
    if (m_nCfgType != CfgNetwork || m_abyNetwork.size() < CDevNetCards::kRecordSize)
        return false;
    const CDevNetCards::Card card = CDevNetCards::fromRecord(m_abyNetwork).cards.first();
    if (card.addrMode != CDevNetCards::kModeStatic)
        return false;
    ip = card.ip;
    mask = card.mask;
    gateway = card.gateway;
    return !ip.isEmpty();
}

void CBasicCfgDlg::moveDevice(qint64 devId, const QString &ip, const QString &mask, const QString &gateway)
{
    for (QList<CUIDeviceBean> *list : {&m_lstDev, &m_lstSelectedDev}) {
        for (CUIDeviceBean &bean : *list) {
            if (bean.m_lDevId != devId)
                continue;
            bean.m_strIP = ip;
            bean.m_strMask = mask;
            bean.m_strGateway = gateway;
        }
    }
}

int CBasicCfgDlg::askDisconnection(bool yesNo)
{
    return basicpage::showMsg(
        this, tr("Message"), tr("Modifying network settings may cause network disconnection. Do you want to continue?"),
        CMsgDlg::MsgQuery, yesNo ? tr("Yes") : QString(), yesNo ? tr("No") : QString());
}

bool CBasicCfgDlg::saveNetwork()
{
    QByteArray record(CDevNetCards::kRecordSize, '\0');
    if (!m_pNetworkWgt->getNetworkCfg(record))
        return false;
    const bool dhcp = m_pNetworkWgt->isDhcpMode();
    if (askDisconnection(true) != 1)
        return false;
    if (!dhcp)
        m_pNetworkWgt->normalizeAddrFields();
    m_abyNetwork = record;
    return true;
}

bool CBasicCfgDlg::saveDns()
{
    QByteArray record;
    if (!m_pDnsWgt->getDnsCfg(record))
        return false;
    m_abyDns = record;
    return true;
}

bool CBasicCfgDlg::savePort()
{
    if (askDisconnection(false) != 1)
        return false;
    QByteArray record;
    if (!m_pPortWgt->getPortCfg(record))
        return false;
    m_abyPort = record;
    return true;
}

bool CBasicCfgDlg::saveSnmp()
{
    QByteArray record;
    if (!m_pSnmpWgt->getSNMPCfg(record))
        return false;
    m_abySnmp = record;
    return true;
}

bool CBasicCfgDlg::saveOnvif()
{
    m_nOnvifMode = -1;
    return m_pOnvifWgt->getOnvifCfg(m_nOnvifMode);
}

bool CBasicCfgDlg::saveStorage()
{
    int pair[2] = {-1, -1};
    if (!m_pStorageWgt->getStorageCfg(pair))
        return false;
    const int32_t values[2] = {int32_t(pair[0]), int32_t(pair[1])};
    m_abyStorage = QByteArray(reinterpret_cast<const char *>(values), kStoragePairSize);
    return true;
}

void CBasicCfgDlg::slotStorageFormat()
{
    if (refuseWhileSaving()) {
        m_pStorageWgt->setFormatMode(false);
        return;
    }
    m_nCfgType = CfgStorage;
    sendFirst(CfgStorage);
}

// ---- Sending -------------------------------------------------------------------------------------

void CBasicCfgDlg::sendFirst(int type)
{
    if (m_lstDev.isEmpty())
        return;
    m_bRoundFormats = type == CfgStorage && m_pStorageWgt->isFormatMode();
    showWaitDlg();
    // The first device's time was worked out with its own daylight-saving rules before the batch.
    if (type == CfgTime)
        emit sigSetTimeCfg(0, m_abyTime, m_lstDev.first());
    else
        sendDevice(type, m_lstDev.first());
    emit sigStartBatchCfg();
}

void CBasicCfgDlg::sendDevice(int type, CUIDeviceBean &bean)
{
    switch (type) {
    case CfgName:
        renameDevice(bean);
        break;
    case CfgTime:
        sendTime(bean);
        break;
    case CfgDst:
        emit sigSetTimeCfg(CDSTCfgWgt::kDstCfgType, m_abyDst, bean);
        break;
    case CfgNetwork:
        emit sigSetIPCfg(m_abyNetwork, bean);
        break;
    case CfgDns:
        emit sigSetNetCfg(0, m_abyDns, bean);
        break;
    case CfgPort:
        emit sigSetNetCfg(1, m_abyPort, bean);
        break;
    case CfgZiv:
        emit sigSetNetCfg(2, m_abyZiv, bean);
        break;
    case CfgSnmp:
        emit sigSetSNMPCfg(m_abySnmp, bean);
        break;
    case CfgOnvif:
        emit sigSetOnvifCfg(m_nOnvifMode, bean);
        break;
    case CfgStorage:
        if (m_bRoundFormats)
            emit sigSDStorageFormat(bean);
        else
            emit sigSetStorageCfg(m_abyStorage, bean);
        break;
    default:
        break;
    }
}

void CBasicCfgDlg::startDevCfg(qint64 descriptor, CUIDeviceBean &bean)
{
    const int type = int(qint32(descriptor & 0xFFFFFFFF));
    // The network page is never offered for more than one device.
    if (type == CfgNetwork)
        return;
    bean.m_lChannelId = kDeviceItself;
    if (!sendOverHeld(type, bean))
        sendDevice(type, bean);
}

bool CBasicCfgDlg::sendOverHeld(int type, CUIDeviceBean &bean)
{
    switch (type) {
    case CfgDns:
        emit sigSetNetCfgShown(0, CDevDnsCfg::fieldsWritten(m_abyDns), bean);
        return true;
    case CfgPort:
        emit sigSetNetCfgShown(1, CDevPortCfg::fieldsWritten(m_abyPort), bean);
        return true;
    case CfgZiv:
        emit sigSetNetCfgShown(2, CDevZivCfg::fieldsWritten(m_abyZiv), bean);
        return true;
    case CfgSnmp:
        emit sigSetSNMPCfgShown(CDevSnmpCfg::fieldsWritten(m_abySnmp), bean);
        return true;
    case CfgDst:
        emit sigSetDstCfgShown(CDevDstCfg::fieldsWritten(m_abyDst), bean);
        return true;
    default:
        return false;
    }
}

// ---- Results -------------------------------------------------------------------------------------

void CBasicCfgDlg::setCfgResult(bool ok)
{
    hideWaitDlg(ok);
}

void CBasicCfgDlg::setCfgResult(int succeeded, int failed)
{
    if (failed == 0 || succeeded + failed <= 1) {
        hideWaitDlg(failed == 0 && succeeded > 0);
        return;
    }
    // Part or all of a batch failed: the counts say how much.
    m_pWait->hide();
    showResult(tr("Completed. %1 device(s) succeeded, %2 device(s) failed.").arg(succeeded).arg(failed), false);
    if (m_bRoundFormats)
        m_pStorageWgt->setFormatMode(false);
}

void CBasicCfgDlg::hideWaitDlg(bool ok)
{
    m_pWait->hide();
    const bool format = shownType() == CfgStorage && m_pStorageWgt && m_pStorageWgt->isFormatMode();
    if (ok)
        showResult(format ? tr("Formatted successfully!") : tr("Saved!"), true);
    else
        showResult(format ? tr("Failed to format!") : tr("Unable to save!"), false);
    if (format)
        m_pStorageWgt->setFormatMode(false);
}

void CBasicCfgDlg::hideWaitDlg()
{
    m_pWait->hide();
}

void CBasicCfgDlg::showWaitDlg()
{
    m_pWait->setGeometry(rect());
    m_pWait->show();
    m_pWait->raise();
}

void CBasicCfgDlg::showResult(const QString &text, bool ok)
{
    m_pIconLbl->show();
    m_pMsgLbl->show();
    m_pMsgLbl->setText(text);
    m_pMsgLbl->setToolTip(text);
    m_pIconLbl->setStyleSheet(ok ? QStringLiteral("QLabel{background-image:url(:/images/dev_cfg_succeed.png);}")
                                 : QStringLiteral("QLabel{background-image:url(:/images/dev_cfg_failed.png);}"));
    // A success stays until the user acts again in the dialog, so that a batch's summary is seen
    // whenever it arrives; a failure stays until the next result, so that what the devices did not
    // take is seen.
    if (ok)
        m_pResultHold->arm(this);
    else
        m_pResultHold->disarm();
}

void CBasicCfgDlg::onTimerSlot()
{
    m_pIconLbl->hide();
    m_pMsgLbl->hide();
    m_pResultHold->disarm();
}

void CBasicCfgDlg::slotDstCfgFinished(bool ok)
{
    // A time page not made yet reads the device's time when it is.
    if (ok && m_pTimeWgt)
        m_pTimeWgt->reloadDevTime();
    hideWaitDlg(ok);
}

void CBasicCfgDlg::on_oBasicCloseBtn_clicked()
{
    close();
    emit sigCloseWindow();
}

void CBasicCfgDlg::slotCloseDlg()
{
    hideWaitDlg(false);
    emit sigRemoveDev(m_lstDev);
    close();
}
