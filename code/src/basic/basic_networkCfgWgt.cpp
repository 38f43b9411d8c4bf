/*
 * Shows the network settings of the first device in a list and turns the user's edits into a
 * record for the caller. initDevList resets the widgets and starts a read, whose result reaches
 * showNetwork; that fills the combos and fields and emits sigLoaded. Afterwards the combo slots
 * switch rows and cards, checkCfgLoaded tells whether both parts were read, and getNetworkCfg
 * checks the input and stores it. The fields are filled from m_oCards and accepted edits go back
 * into it, so getNetworkCfg belongs after a finished load.
 */
#include "basic/basic_networkCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "common/common_netAddressRules.h"
#include "device/dev_deviceTypes.h"
#include "widgets/custombasecombobox.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Bounds of the PPPoE user name and password.
constexpr int kUserMax = 32;
constexpr int kUserMin = 1;
constexpr int kPswdMax = 32;
constexpr int kPswdMin = 0;

// Pairs a mode number as the device reports it with its untranslated label. The number also
// becomes the item data of the operating mode combo.
struct OperatingMode
{
    int value;
    const char *text;
};

// QT_TRANSLATE_NOOP just marks the texts; showNetwork translates them with tr(), so the context
// has to stay CNetworkCfgWgt. The numbers have gaps (8 is followed by 20), so an entry is found by
// its value and not by its position.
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

// Returns null for a number the table does not hold, and showNetwork then leaves that mode out of
// the combo.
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
{
    setObjectName(QStringLiteral("CNetworkCfgWgt"));
    setMinimumSize(basicpage::kPageWidth, basicpage::kPageHeight);
    setMaximumWidth(687);
    buildForm();
    connect(this, &CNetworkCfgWgt::sigCheckIP, this, &CNetworkCfgWgt::IPerase);
    // The combos exist only after buildForm(), so these connections have to follow it.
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

    // The stretch at the end of the row takes the spare width, which keeps label and input
    // together on the left.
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

    // The NIC row sits in a widget of its own so that showNetwork can show or hide label and combo
    // with one call. The operating mode row below is wrapped for the same reason.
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

// Prepares the page for the first device and starts reading its settings; the values appear later,
// when showNetwork gets the result. An empty list leaves the page as it was.
void CNetworkCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();

    // The rows stay hidden until the address mode is known; slotSetByIpType then shows those that
    // belong to it.
    for (QWidget *w : std::initializer_list<QWidget *>{m_pIpTypeLbl, m_pIpTypeCmb, m_pIpAddrLbl, m_pIpAddrWgt,
                                                       m_pSubnetLbl, m_pSubnetWgt, m_pGatewayLbl, m_pGatewayWgt,
                                                       m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->hide();
    m_pOprModeCmb->clear();

    m_pIpTypeLbl->show();
    m_pIpTypeCmb->show();
    // Clearing and refilling changes the current index. After an earlier load the combo is
    // connected to slotSetByIpType, which would show the address rows before the new values have
    // arrived.
    m_pIpTypeCmb->blockSignals(true);
    m_pIpTypeCmb->clear();
    m_pIpTypeCmb->addItem(tr("Static IP Address"), CDevNetCards::kModeStatic);
    // Recorders get no PPPoE entry, so DHCP is at index 1 for them and at index 2 for other
    // devices. Code that selects a mode therefore has to search by text or data.
    if (!isRecorder())
        m_pIpTypeCmb->addItem(tr("PPPoE"), CDevNetCards::kModePppoe);
    m_pIpTypeCmb->addItem(tr("DHCP"), CDevNetCards::kModeDhcp);
    m_pIpTypeCmb->blockSignals(false);

    // The port type is display only: it stays on the first entry and getNetworkCfg does not read
    // it.
    m_pPortTypeCmb->clear();
    m_pPortTypeCmb->addItem(tr("Copper Port"), 0);
    m_pPortTypeCmb->addItem(tr("SFP Port"), 1);
    m_pPortTypeCmb->addItem(tr("EPON Port"), 2);
    m_pPortTypeCmb->addItem(tr("LRE Port"), 3);
    m_pPortTypeCmb->setCurrentIndex(0);
    m_pPortTypeCmb->setEnabled(false);
    // A missing login handle brings up this message but does not end the method; the read below is
    // started all the same.
    if (!m_oDev.m_lpUserID)
        basicpage::showMsg(this, tr("Message"), tr("Device offline!"), CMsgDlg::MsgWarning);
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The read gets copies of the handle, channel and address instead of the page itself, so it
    // does not depend on m_oDev, which a later initDevList call replaces.
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP] {
            return basicjobs::readNetworkSettings(handle, channel, address);
        },
        [this](const basicjobs::CNetworkLoad &load) { showNetwork(load); });
}

// Takes over the result of the read. The order matters: the modes are added before the card's mode
// is looked up among them, and sigLoaded comes last, when flags and fields are set.
void CNetworkCfgWgt::showNetwork(const basicjobs::CNetworkLoad &load)
{
    // A failed read is not reported here; the two flags keep the outcome for checkCfgLoaded.
    m_bCapRead = load.cap.ok;
    if (!isRecorder()) {
        for (const qint32 value : load.cap.value.modes) {
            if (const char *text = operatingModeText(value))
                m_pOprModeCmb->addItem(tr(text), value);
        }
    }

    m_bCardsRead = load.cards.ok;
    m_oCards = load.cards.value;
    const CDevNetCards::Card &first = m_oCards.cards.first();
    // The position in this array is the address mode, and the texts must equal those added in
    // initDevList or findText() finds nothing. Mode 2, for example, gives "DHCP", which is index 1
    // on a recorder.
    static const char *const kModeTexts[] = {QT_TR_NOOP("Static IP Address"), QT_TR_NOOP("PPPoE"), QT_TR_NOOP("DHCP")};
    const int mode = first.addrMode;
    if (mode >= 0 && mode <= 2) {
        const int index = m_pIpTypeCmb->findText(tr(kModeTexts[mode]));
        if (index >= 0)
            m_pIpTypeCmb->setCurrentIndex(index);
    }
    if (isRecorder()) {
        m_pWorkModeWgt->hide();
    } else {
        m_pWorkModeWgt->show();
        // If the device's mode is not among the entries, findData() gives -1 and nothing is
        // selected; getNetworkCfg then keeps the stored mode.
        m_pOprModeCmb->setCurrentIndex(m_pOprModeCmb->findData(first.workMode));
    }
    // Called directly because setCurrentIndex() emits nothing when the index stays the same, and
    // on the first load the connection below does not exist yet.
    slotSetByIpType();

    if (!isRecorder()) {
        m_pNetCardWgt->hide();
    } else {
        m_pNetCardWgt->show();
        // On a repeated load the combo is already connected, and refilling it would run
        // slotDisplayNetCardInfo on a half-filled list.
        m_pNetCardCbo->blockSignals(true);
        m_pNetCardCbo->clear();
        // Counts from the device are clamped to the room of the record.
        const int count = qBound(0, int(m_oCards.count), int(CDevNetCards::kMaxCards));
        for (int card = 0; card < count; ++card) {
            if (m_oCards.cards.at(card).listKey != m_oCards.listKey)
                continue;
            const int id = m_oCards.cards.at(card).id;
            // The item data is the card's index in m_oCards.cards, one less than its id: "NIC2"
            // carries 1 and leads to cards.at(1).
            m_pNetCardCbo->addItem(tr("NIC%1").arg(id), id - 1);
        }
        m_pNetCardCbo->blockSignals(false);
        // This method runs once per load; without Qt::UniqueConnection each further load would add
        // a connection and the slot would run several times per change.
        connect(m_pNetCardCbo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &CNetworkCfgWgt::slotDisplayNetCardInfo, Qt::UniqueConnection);
    }
    connect(m_pIpTypeCmb, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CNetworkCfgWgt::slotSetByIpType,
            Qt::UniqueConnection);
    showCard(0);
    emit sigLoaded();
}

// The index must lie within the card array; callers pass 0 or a checked value. Hidden fields are
// filled too, because getNetworkCfg reads them whatever the mode.
void CNetworkCfgWgt::showCard(int card)
{
    const CDevNetCards::Card &shown = m_oCards.cards.at(card);
    m_pIpAddrWgt->setText(shown.ip);
    m_pSubnetWgt->setText(shown.mask);
    m_pGatewayWgt->setText(shown.gateway);
    m_pUseEdt->setText(shown.pppoeUser);
    m_pPswdEdt->setText(shown.pppoePassword);
}

// Static mode shows the address rows, PPPoE the user and password rows, and DHCP neither. Without
// a valid selection the rows stay as they are. Hiding a field does not clear its text.
void CNetworkCfgWgt::slotSetByIpType()
{
    const QVariant data = m_pIpTypeCmb->currentData();
    if (!data.isValid())
        return;
    const int mode = data.toInt();
    if (mode < CDevNetCards::kModeStatic || mode > CDevNetCards::kModeDhcp)
        return;
    const bool staticMode = mode == CDevNetCards::kModeStatic;
    const bool pppoe = mode == CDevNetCards::kModePppoe;
    for (QWidget *w : std::initializer_list<QWidget *>{m_pIpAddrLbl, m_pIpAddrWgt, m_pSubnetLbl, m_pSubnetWgt,
                                                       m_pGatewayLbl, m_pGatewayWgt})
        w->setVisible(staticMode);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->setVisible(pppoe);
}

// Shows the card picked in the NIC combo from m_oCards. Text typed for the previous card is
// replaced, since edits enter m_oCards through getNetworkCfg alone.
void CNetworkCfgWgt::slotDisplayNetCardInfo()
{
    const QVariant data = m_pNetCardCbo->currentData();
    if (!data.isValid())
        return;
    const int card = data.toInt();
    if (card < 0 || card >= CDevNetCards::kMaxCards)
        return;
    // A mode the combo does not offer, such as PPPoE on a recorder, gives -1 and clears the
    // selection; slotSetByIpType then leaves the rows alone.
    const int index = m_pIpTypeCmb->findData(m_oCards.cards.at(card).addrMode);
    m_pIpTypeCmb->setCurrentIndex(index);
    slotSetByIpType();
    showCard(card);
}

// Returns true when both the cards and the capabilities were read. It also sets the enabled state
// of the fields. Failed cards end the check at once, so the user sees one message; failed
// capabilities lock just the operating mode.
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

bool CNetworkCfgWgt::isDhcpMode() const
{
    // Without a selection the data is invalid and toInt() yields 0, so the index test makes sure
    // that no selection never counts as DHCP.
    return m_pIpTypeCmb->currentData().toInt() == CDevNetCards::kModeDhcp && m_pIpTypeCmb->currentIndex() >= 0;
}

// Checks the input, stores it in the chosen card and hands out the whole cards record. On false
// the user has seen the reason, and both record and m_oCards are unchanged.
bool CNetworkCfgWgt::getNetworkCfg(QByteArray &record)
{
    // Devices other than recorders always edit card 0; a recorder uses the index held by the NIC
    // combo, clamped to the array.
    int card = 0;
    if (isRecorder() && m_pNetCardCbo->currentData().isValid())
        card = qBound(0, m_pNetCardCbo->currentData().toInt(), CDevNetCards::kMaxCards - 1);
    const QString ip = m_pIpAddrWgt->getText(true);
    const QString mask = m_pSubnetWgt->getText(true);
    const QString gateway = m_pGatewayWgt->getText(true);
    // The hidden address rows of DHCP and PPPoE still hold the card's values and are checked too.
    // The page's own checks come first; then a device moved to its subnet's network or broadcast
    // address, or given a gateway outside its subnet, which could no longer be reached, is refused and
    // the message says why.
    if (m_pIpAddrWgt->isEnabledTo(this)) {
        // isEnabledTo(this) ignores whether the page itself is disabled. The check is skipped when
        // the address field was disabled on its own, as checkCfgLoaded does after a failed read.
        const CNetAddressRules::Fault fault =
            CNetAddressRules::checkForm(CNetAddressRules::Form::NetworkPage, ip, mask, gateway);
        if (fault != CNetAddressRules::Fault::None) {
            basicpage::showMsg(this, tr("Message"), CNetAddressRules::formMessage(fault), CMsgDlg::MsgWarning);
            return false;
        }
    }
    CDevNetCards::Card &edited = m_oCards.cards[card];
    // With nothing selected the card keeps the address mode it was read with.
    if (m_pIpTypeCmb->currentIndex() >= 0)
        edited.addrMode = m_pIpTypeCmb->currentData().toInt();
    edited.ip = ip;
    edited.mask = mask;
    edited.gateway = gateway;
    edited.pppoeUser = m_pUseEdt->text();
    edited.pppoePassword = m_pPswdEdt->text();
    // The operating mode is kept in card 0; recorders hide that row, so theirs stays untouched.
    if (!isRecorder() && m_pOprModeCmb->currentIndex() >= 0)
        m_oCards.cards[0].workMode = m_pOprModeCmb->currentData().toInt();
    // The cards record is edited in place: the next save starts from this one.
    m_oCards.record = m_oCards.toRecord();
    record = m_oCards.record;
    return true;
}

// Writes each address back in the form getText(true) returns, the same form getNetworkCfg stores,
// so the page shows what is saved.
void CNetworkCfgWgt::normalizeAddrFields()
{
    for (IpWidget *editor : {m_pIpAddrWgt, m_pSubnetWgt, m_pGatewayWgt})
        editor->setText(editor->getText(true));
}

void CNetworkCfgWgt::showTip(const QString &text)
{
    basicpage::showTipAtCursor(text);
}

// Runs when sigCheckIP is emitted. It empties the IP address field; mask and gateway keep their
// text.
void CNetworkCfgWgt::IPerase()
{
    m_pIpAddrWgt->clear();
}
