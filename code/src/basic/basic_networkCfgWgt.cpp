#include "basic/basic_networkCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Address fields take at most this many bytes of their 64.
constexpr int kAddrBytes = 24;
// Bounds of the PPPoE user name and password.
constexpr int kUserMax = 32;
constexpr int kUserMin = 1;
constexpr int kPswdMax = 32;
constexpr int kPswdMin = 0;

struct OperatingMode
{
    int value;
    const char *text;
};

const OperatingMode kOperatingModes[] = {
    {0, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "Auto-Negotiation")},
    {1, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "10M Full-Duplex")},
    {2, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "10M Half-Duplex")},
    {3, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "100M Full-Duplex")},
    {4, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "100M Half-Duplex")},
    {5, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "1000M Full-Duplex")},
    {6, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "10M Auto-Negotiation")},
    {7, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "100M Auto-Negotiation")},
    {8, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "1000M Auto-Negotiation")},
    {20, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "Wi-Fi")},
    {21, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "Wi-Fi Hotspot")},
    {22, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "Sniffer")},
    {31, QT_TRANSLATE_NOOP("CNetworkCfgWgt", "4G")},
};

const char *operatingModeText(int value)
{
    for (const OperatingMode &mode : kOperatingModes) {
        if (mode.value == value)
            return mode.text;
    }
    return nullptr;
}

QLabel *leftLabel(const QString &text, const char *name, QWidget *parent)
{
    return basicpage::makeLabel(text, name, parent, QSize(100, 25));
}

} // namespace

CNetworkCfgWgt::CNetworkCfgWgt(QWidget *parent)
    : QWidget(parent)
    , m_oCards(ORVEX_NET_CARDS_SIZE)
    , m_oNicCap(ORVEX_CAPABILITY_NIC_SIZE)
{
    setObjectName(QStringLiteral("CNetworkCfgWgt"));
    setMinimumSize(basicpage::kPageWidth, basicpage::kPageHeight);
    setMaximumWidth(687);
    buildForm();
    connect(this, &CNetworkCfgWgt::sigCheckIP, this, &CNetworkCfgWgt::IPerase);
    for (CustomBaseComboBox *combo : {m_pIpTypeCmb, m_pOprModeCmb, m_pPortTypeCmb})
        connect(combo, &QComboBox::textHighlighted, this, &CNetworkCfgWgt::showTip);
}

CNetworkCfgWgt::~CNetworkCfgWgt() = default;

void CNetworkCfgWgt::buildForm()
{
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(30, 20, 30, 10);
    outer->setSpacing(10);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    auto *right = new QVBoxLayout;
    right->setSpacing(10);

    const auto addRow = [](QVBoxLayout *column, QWidget *label, QWidget *input) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(label);
        row->addWidget(input);
        row->addStretch();
        column->addLayout(row);
    };
    const auto makeCombo = [this](const char *name) {
        auto *combo = new CustomBaseComboBox(this);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setFixedSize(160, 30);
        return combo;
    };
    const auto makeIp = [this](const char *name) {
        auto *editor = new IpWidget(this);
        editor->setObjectName(QString::fromLatin1(name));
        editor->setFixedSize(160, 30);
        return editor;
    };

    m_pNetCardWgt = new QWidget(this);
    m_pNetCardWgt->setObjectName(QStringLiteral("oNetCardWgt"));
    m_pNetCardWgt->setFixedHeight(32);
    auto *cardRow = new QHBoxLayout(m_pNetCardWgt);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(10);
    m_pNetCardLbl = leftLabel(tr("Select NIC"), "label", m_pNetCardWgt);
    m_pNetCardCbo = new CustomBaseComboBox(m_pNetCardWgt);
    m_pNetCardCbo->setObjectName(QStringLiteral("oNetCardCbo"));
    m_pNetCardCbo->setFixedSize(160, 30);
    cardRow->addWidget(m_pNetCardLbl);
    cardRow->addWidget(m_pNetCardCbo);
    cardRow->addStretch();
    left->addWidget(m_pNetCardWgt);

    m_pIpTypeLbl = leftLabel(tr("IP Obtain Mode"), "oIpTypeLbl", this);
    m_pIpTypeCmb = makeCombo("oIpTypeCmb");
    addRow(left, m_pIpTypeLbl, m_pIpTypeCmb);
    m_pIpAddrLbl = leftLabel(tr("IP Address"), "oIpAddrLbl", this);
    m_pIpAddrWgt = makeIp("oIpAddrWgt");
    addRow(left, m_pIpAddrLbl, m_pIpAddrWgt);
    m_pSubnetLbl = leftLabel(tr("Subnet Mask"), "oSubnetLbl", this);
    m_pSubnetWgt = makeIp("oSubnetWgt");
    addRow(left, m_pSubnetLbl, m_pSubnetWgt);
    m_pGatewayLbl = leftLabel(tr("Gateway"), "oGatewayLbl", this);
    m_pGatewayWgt = makeIp("oGatewayWgt");
    addRow(left, m_pGatewayLbl, m_pGatewayWgt);
    m_pUserLbl = leftLabel(tr("Username"), "oUserLbl", this);
    m_pUseEdt = new CVXLineEdit(this);
    m_pUseEdt->setObjectName(QStringLiteral("oUseEdt"));
    m_pUseEdt->setFixedSize(160, 30);
    m_pUseEdt->setInputType(CVXLineEdit::InputUserName, kUserMax, kUserMin);
    addRow(left, m_pUserLbl, m_pUseEdt);
    m_pPswdLbl = leftLabel(tr("Password"), "oPswdLbl", this);
    m_pPswdEdt = new CVXLineEdit(this);
    m_pPswdEdt->setObjectName(QStringLiteral("oPswdEdt"));
    m_pPswdEdt->setFixedSize(160, 30);
    m_pPswdEdt->setInputType(CVXLineEdit::InputPassword, kPswdMax, kPswdMin);
    m_pPswdEdt->setEchoMode(QLineEdit::Password);
    addRow(left, m_pPswdLbl, m_pPswdEdt);
    left->addStretch();

    m_pPortTypeLbl = basicpage::makeLabel(tr("Port Type"), "oPortTypeLbl", this, QSize(140, 25));
    m_pPortTypeCmb = makeCombo("oPortTypeCmb");
    addRow(right, m_pPortTypeLbl, m_pPortTypeCmb);
    m_pWorkModeWgt = new QWidget(this);
    m_pWorkModeWgt->setObjectName(QStringLiteral("oWorkModeWgt"));
    auto *modeRow = new QHBoxLayout(m_pWorkModeWgt);
    modeRow->setContentsMargins(0, 0, 0, 0);
    modeRow->setSpacing(10);
    m_pOprModeLbl = basicpage::makeLabel(tr("Operating Mode"), "oOprModeLbl", m_pWorkModeWgt, QSize(140, 25));
    m_pOprModeCmb = new CustomBaseComboBox(m_pWorkModeWgt);
    m_pOprModeCmb->setObjectName(QStringLiteral("oOprModeCmb"));
    m_pOprModeCmb->setFixedSize(160, 30);
    modeRow->addWidget(m_pOprModeLbl);
    modeRow->addWidget(m_pOprModeCmb);
    modeRow->addStretch();
    right->addWidget(m_pWorkModeWgt);
    right->addStretch();

    outer->addLayout(left);
    outer->addLayout(right);
    outer->addStretch();

    setTabOrder(m_pIpTypeCmb, m_pPortTypeCmb);
    setTabOrder(m_pPortTypeCmb, m_pOprModeCmb);
    setTabOrder(m_pOprModeCmb, m_pUseEdt);
    setTabOrder(m_pUseEdt, m_pPswdEdt);
}

bool CNetworkCfgWgt::isRecorder() const
{
    return isRecorderType(m_oDev.m_lDevType);
}

int CNetworkCfgWgt::cardOffset(int card) const
{
    return ORVEX_NET_CARDS_OFF_FIRST + ORVEX_NET_CARD_SIZE * card;
}

void CNetworkCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();

    for (QWidget *w : std::initializer_list<QWidget *>{m_pIpTypeLbl, m_pIpTypeCmb, m_pIpAddrLbl, m_pIpAddrWgt,
                                                       m_pSubnetLbl, m_pSubnetWgt, m_pGatewayLbl, m_pGatewayWgt,
                                                       m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->hide();
    m_pOprModeCmb->clear();

    m_pIpTypeLbl->show();
    m_pIpTypeCmb->show();
    m_pIpTypeCmb->blockSignals(true);
    m_pIpTypeCmb->clear();
    m_pIpTypeCmb->addItem(tr("Static IP Address"), ORVEX_ADDR_MODE_STATIC);
    if (!isRecorder())
        m_pIpTypeCmb->addItem(tr("PPPoE"), ORVEX_ADDR_MODE_PPPOE);
    m_pIpTypeCmb->addItem(tr("DHCP"), ORVEX_ADDR_MODE_DHCP);
    m_pIpTypeCmb->blockSignals(false);

    readNicCapability();

    m_pPortTypeCmb->clear();
    m_pPortTypeCmb->addItem(tr("Copper Port"), 0);
    m_pPortTypeCmb->addItem(tr("SFP Port"), 1);
    m_pPortTypeCmb->addItem(tr("EPON Port"), 2);
    m_pPortTypeCmb->addItem(tr("LRE Port"), 3);
    m_pPortTypeCmb->setCurrentIndex(0);
    m_pPortTypeCmb->setEnabled(false);
    if (!isRecorder()) {
        // Counts from the device are clamped to the room of the record.
        const int count = qBound(0, m_oNicCap.int32At(ORVEX_NIC_CAP_OFF_COUNT), int(ORVEX_NIC_CAP_MODE_MAX));
        for (int i = 0; i < count; ++i) {
            const int value = m_oNicCap.int32At(ORVEX_NIC_CAP_OFF_MODES + 4 * i);
            if (const char *text = operatingModeText(value))
                m_pOprModeCmb->addItem(tr(text), value);
        }
    }

    readNetworkCards();

    const int first = cardOffset(0);
    static const char *const kModeTexts[] = {QT_TR_NOOP("Static IP Address"), QT_TR_NOOP("PPPoE"), QT_TR_NOOP("DHCP")};
    const int mode = m_oCards.int32At(first + ORVEX_NET_CARD_OFF_ADDR_MODE);
    if (mode >= 0 && mode <= 2) {
        const int index = m_pIpTypeCmb->findText(tr(kModeTexts[mode]));
        if (index >= 0)
            m_pIpTypeCmb->setCurrentIndex(index);
    }
    if (isRecorder()) {
        m_pWorkModeWgt->hide();
    } else {
        m_pWorkModeWgt->show();
        m_pOprModeCmb->setCurrentIndex(m_pOprModeCmb->findData(m_oCards.int32At(first + ORVEX_NET_CARD_OFF_WORK_MODE)));
    }
    slotSetByIpType();

    if (!isRecorder()) {
        m_pNetCardWgt->hide();
    } else {
        m_pNetCardWgt->show();
        m_pNetCardCbo->blockSignals(true);
        m_pNetCardCbo->clear();
        const int count = qBound(0, m_oCards.int32At(ORVEX_NET_CARDS_OFF_COUNT), int(ORVEX_NET_CARD_MAX));
        const int32_t listKey = m_oCards.int32At(ORVEX_NET_CARDS_OFF_LIST_KEY);
        for (int card = 0; card < count; ++card) {
            if (m_oCards.int32At(cardOffset(card) + ORVEX_NET_CARD_OFF_LIST_KEY) != listKey)
                continue;
            const int id = m_oCards.int32At(cardOffset(card) + ORVEX_NET_CARD_OFF_ID);
            m_pNetCardCbo->addItem(tr("NIC%1").arg(id), id - 1);
        }
        m_pNetCardCbo->blockSignals(false);
        connect(m_pNetCardCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CNetworkCfgWgt::slotDisplayNetCardInfo, Qt::UniqueConnection);
    }
    connect(m_pIpTypeCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CNetworkCfgWgt::slotSetByIpType,
            Qt::UniqueConnection);
    showCard(0);
}

void CNetworkCfgWgt::readNicCapability()
{
    m_oNicCap.clear();
    m_bCapRead = false;
    if (!m_oDev.m_lpUserID) {
        basicpage::showMsg(this, tr("Message"), tr("Device offline!"), CMsgDlg::MsgWarning);
        return;
    }
    UINT32 returned = 0;
    m_bCapRead = ORVEX_GetDeviceCapability(m_oDev.m_lpUserID, 0, ORVEX_CAPABILITY_NIC, m_oNicCap.data(),
                                           UINT32(m_oNicCap.size()), &returned) != 0;
    if (!m_bCapRead)
        LOG_ERROR(QStringLiteral("Dev(addr:%1) ORVEX_GetDeviceCapability-NICCapinfo ErrorCode:%2")
                      .arg(m_oDev.m_strIP)
                      .arg(ORVEX_GetLastError()));
}

void CNetworkCfgWgt::readNetworkCards()
{
    m_bCardsRead = basicpage::readDevConfig(m_oDev, int(m_oDev.m_lChannelId), ORVEX_GET_NETWORK_CARDS, m_oCards);
    if (!m_bCardsRead)
        LOG_ERROR(QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:%2")
                      .arg(m_oDev.m_strIP)
                      .arg(ORVEX_GetLastError()));
}

void CNetworkCfgWgt::showCard(int card)
{
    const int at = cardOffset(card);
    m_pIpAddrWgt->setText(m_oCards.textAt(at + ORVEX_NET_CARD_OFF_IP, ORVEX_NET_CARD_TEXT_LEN));
    m_pSubnetWgt->setText(m_oCards.textAt(at + ORVEX_NET_CARD_OFF_MASK, ORVEX_NET_CARD_TEXT_LEN));
    m_pGatewayWgt->setText(m_oCards.textAt(at + ORVEX_NET_CARD_OFF_GATEWAY, ORVEX_NET_CARD_TEXT_LEN));
    m_pUseEdt->setText(m_oCards.textAt(at + ORVEX_NET_CARD_OFF_PPPOE_USER, ORVEX_NET_CARD_PPPOE_USER_LEN));
    m_pPswdEdt->setText(m_oCards.textAt(at + ORVEX_NET_CARD_OFF_PPPOE_PASSWORD, ORVEX_NET_CARD_PPPOE_PASSWORD_LEN));
}

void CNetworkCfgWgt::slotSetByIpType()
{
    const QVariant data = m_pIpTypeCmb->currentData();
    if (!data.isValid())
        return;
    const int mode = data.toInt();
    if (mode < ORVEX_ADDR_MODE_STATIC || mode > ORVEX_ADDR_MODE_DHCP)
        return;
    const bool staticMode = mode == ORVEX_ADDR_MODE_STATIC;
    const bool pppoe = mode == ORVEX_ADDR_MODE_PPPOE;
    for (QWidget *w : std::initializer_list<QWidget *>{m_pIpAddrLbl, m_pIpAddrWgt, m_pSubnetLbl, m_pSubnetWgt,
                                                       m_pGatewayLbl, m_pGatewayWgt})
        w->setVisible(staticMode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->setVisible(pppoe);
}

void CNetworkCfgWgt::slotDisplayNetCardInfo()
{
    const QVariant data = m_pNetCardCbo->currentData();
    if (!data.isValid())
        return;
    const int card = data.toInt();
    if (card < 0 || card >= ORVEX_NET_CARD_MAX)
        return;
    const int index = m_pIpTypeCmb->findData(m_oCards.int32At(cardOffset(card) + ORVEX_NET_CARD_OFF_ADDR_MODE));
    m_pIpTypeCmb->setCurrentIndex(index);
    slotSetByIpType();
    showCard(card);
}

bool CNetworkCfgWgt::checkCfgLoaded()
{
    if (!m_bCardsRead) {
        basicpage::showMsg(this, tr("Error"), tr("Failed to get network configurations."), CMsgDlg::MsgError);
        for (QWidget *w : std::initializer_list<QWidget *>{m_pIpTypeCmb, m_pIpAddrWgt, m_pSubnetWgt, m_pGatewayWgt})
            w->setEnabled(false);
        basicpage::setLabelsEnabledLook({m_pIpAddrLbl, m_pSubnetLbl, m_pGatewayLbl}, false);
        return false;
    }
    for (QWidget *w : std::initializer_list<QWidget *>{m_pIpTypeCmb, m_pIpAddrWgt, m_pSubnetWgt, m_pGatewayWgt})
        w->setEnabled(true);
    basicpage::setLabelsEnabledLook({m_pIpAddrLbl, m_pSubnetLbl, m_pGatewayLbl}, true);
    if (!m_bCapRead) {
        basicpage::showMsg(this, tr("Error"), tr("Failed to get network capabilities."), CMsgDlg::MsgError);
        m_pOprModeCmb->setEnabled(false);
    }
    return m_bCapRead;
}

bool CNetworkCfgWgt::isValidHostIp(const QString &ip)
{
    if (ip.isEmpty() || ip == QLatin1String("0.0.0.0") || ip == QLatin1String("255.255.255.255"))
        return false;
    const QStringList parts = ip.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    // Loopback only on the simulated site, whose devices live there.
    return !isRefusedFirstOctet(parts.first().toInt()) && parts.last().toInt() != 255;
}

bool CNetworkCfgWgt::isDhcpMode() const
{
    return m_pIpTypeCmb->currentData().toInt() == ORVEX_ADDR_MODE_DHCP && m_pIpTypeCmb->currentIndex() >= 0;
}

bool CNetworkCfgWgt::getNetworkCfg(QByteArray &record)
{
    int card = 0;
    if (isRecorder() && m_pNetCardCbo->currentData().isValid())
        card = qBound(0, m_pNetCardCbo->currentData().toInt(), ORVEX_NET_CARD_MAX - 1);
    const int at = cardOffset(card);
    const QString ip = m_pIpAddrWgt->getText(true);
    const QString mask = m_pSubnetWgt->getText(true);
    const QString gateway = m_pGatewayWgt->getText(true);
    // The hidden address rows of DHCP and PPPoE still hold the card's values and are checked too.
    if (m_pIpAddrWgt->isEnabledTo(this)) {
        QString refusal;
        if (!isValidHostIp(ip))
            refusal = tr("Please enter valid IP addresses.");
        else if (mask.isEmpty())
            refusal = tr("The subnet mask cannot be empty.");
        else if (gateway.isEmpty())
            refusal = tr("The gateway cannot be empty.");
        if (!refusal.isEmpty()) {
            basicpage::showMsg(this, tr("Message"), refusal, CMsgDlg::MsgWarning);
            return false;
        }
    }
    if (m_pIpTypeCmb->currentIndex() >= 0)
        m_oCards.setInt32(at + ORVEX_NET_CARD_OFF_ADDR_MODE, m_pIpTypeCmb->currentData().toInt());
    const struct
    {
        int offset;
        const QString &text;
    } addresses[] = {
        {ORVEX_NET_CARD_OFF_IP, ip}, {ORVEX_NET_CARD_OFF_MASK, mask}, {ORVEX_NET_CARD_OFF_GATEWAY, gateway}};
    for (const auto &address : addresses) {
        m_oCards.zero(at + address.offset, ORVEX_NET_CARD_TEXT_LEN);
        m_oCards.setText(at + address.offset, kAddrBytes + 1, address.text);
    }
    m_oCards.setText(at + ORVEX_NET_CARD_OFF_PPPOE_USER, ORVEX_NET_CARD_PPPOE_USER_LEN, m_pUseEdt->text());
    m_oCards.setText(at + ORVEX_NET_CARD_OFF_PPPOE_PASSWORD, ORVEX_NET_CARD_PPPOE_PASSWORD_LEN, m_pPswdEdt->text());
    if (!isRecorder() && m_pOprModeCmb->currentIndex() >= 0)
        m_oCards.setInt32(cardOffset(0) + ORVEX_NET_CARD_OFF_WORK_MODE, m_pOprModeCmb->currentData().toInt());
    record = m_oCards.bytes();
    return true;
}

void CNetworkCfgWgt::normalizeAddrFields()
{
    for (IpWidget *editor : {m_pIpAddrWgt, m_pSubnetWgt, m_pGatewayWgt})
        editor->setText(editor->getText(true));
}

void CNetworkCfgWgt::showTip(const QString &text)
{
    basicpage::showTipAtCursor(text);
}

void CNetworkCfgWgt::IPerase()
{
    m_pIpAddrWgt->clear();
}
