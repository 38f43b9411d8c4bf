/*
 * Edits the settings of the ZIV service of one device: the switch, the server and an optional
 * account. initDevList() starts the read, showZivCfg() fills the inputs from the result and emits
 * sigLoaded(), and checkCfgLoaded() then unlocks or locks the page. Two separate rules govern the
 * rows: applyServiceRowsEnabled() greys them by the service switch, while setAccountRowsVisible()
 * hides the account by the Authenticate choice. getZivCfg() gathers the inputs into m_oCfg, which
 * carries over from one save to the next.
 */
#include "basic/basic_qntCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QRadioButton>

namespace {

// The service's page is 20 pixels taller than the other pages.
constexpr int kZivPageHeight = 376;

} // namespace

CQNTCfgWgt::CQNTCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CQNTCfgWgt"));
    setFixedSize(basicpage::kPageWidth, kZivPageHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 20, 30, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    // Labels are collected in the order they are created. The service label has to come first,
    // because checkCfgLoaded() and applyServiceRowsEnabled() treat the first entry apart from the
    // rest.
    const auto label = [this](const QString &text, const char *name) {
        QLabel *l = basicpage::makeLabel(text, name, this, QSize(100, 25));
        m_lstLabels.append(l);
        return l;
    };
    const auto radioPair = [this](QRadioButton *&first, const QString &firstText, const char *firstName,
                                  QRadioButton *&second, const QString &secondText, const char *secondName) {
        first = new QRadioButton(firstText, this);
        first->setObjectName(QString::fromLatin1(firstName));
        second = new QRadioButton(secondText, this);
        second->setObjectName(QString::fromLatin1(secondName));
        // Each pair needs a group of its own. All four radio buttons share this page as parent,
        // and without groups Qt would make them exclusive among themselves, so choosing Yes would
        // uncheck On.
        auto *group = new QButtonGroup(this);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        for (QRadioButton *radio : {first, second}) {
            radio->setToolTip(radio->text());
            radio->setMinimumWidth(75);
            group->addButton(radio);
            row->addWidget(radio);
        }
        row->addStretch();
        return row;
    };
    const auto edit = [this](const char *name) {
        auto *e = new CVXLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedSize(160, 30);
        return e;
    };

    QLabel *serviceLbl = label(tr("ZIV Service"), "oZivLbl");
    // Replaces the tool tip that makeLabel() set, which would just repeat the label.
    serviceLbl->setToolTip(serviceExplanation());
    grid->addWidget(serviceLbl, 0, 0);
    grid->addLayout(radioPair(m_pOpenRbtn, tr("On"), "oOpenRbtn", m_pCloseRbtn, tr("Off"), "oCloseRbtn"), 0, 1);
    grid->addWidget(label(tr("Server Address"), "oServerAddrLbl"), 1, 0);
    m_pServerAddrWgt = new IpWidget(this);
    m_pServerAddrWgt->setObjectName(QStringLiteral("oServerAddrWgt"));
    m_pServerAddrWgt->setFixedSize(160, 30);
    grid->addWidget(m_pServerAddrWgt, 1, 1);
    grid->addWidget(label(tr("Server Port"), "oServerPortLbl"), 2, 0);
    m_pServerPortEdt = edit("oServerPortEdt");
    m_pServerPortEdt->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLineEdit:disabled { color: @disabledPort@; }")));
    // This range holds until the first read ends; showZivCfg() then installs a validator that also
    // takes 0.
    m_pServerPortEdt->setRange(65535, 1, CVXLineEdit::InputPort);
    grid->addWidget(m_pServerPortEdt, 2, 1);
    grid->addWidget(label(tr("Authenticate"), "oIdLbl"), 3, 0);
    grid->addLayout(radioPair(m_pIdeYesRbtn, tr("Yes"), "oIdeYesRbtn", m_pIdFalseRbtn, tr("No"), "oIdFalseRbtn"), 3, 1);
    m_pUserLbl = label(tr("Username"), "oUserLbl");
    m_pUseEdt = edit("oUseEdt");
    grid->addWidget(m_pUserLbl, 4, 0);
    grid->addWidget(m_pUseEdt, 4, 1);
    m_pPswdLbl = label(tr("Password"), "oPswdLbl");
    m_pPswdEdt = edit("oPswdEdt");
    m_pPswdEdt->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_pPswdLbl, 5, 0);
    grid->addWidget(m_pPswdEdt, 5, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    // toggled also fires when code checks the button, whereas the two clicked signals below answer
    // the user alone. That is why showZivCfg() has to set the visibility of the account rows
    // itself.
    connect(m_pOpenRbtn, &QRadioButton::toggled, this, &CQNTCfgWgt::applyServiceRowsEnabled);
    connect(m_pIdeYesRbtn, &QRadioButton::clicked, this, &CQNTCfgWgt::onAuthentiOpenClicked);
    connect(m_pIdFalseRbtn, &QRadioButton::clicked, this, &CQNTCfgWgt::onAuthentiCloseClicked);
}

CQNTCfgWgt::~CQNTCfgWgt() = default;

void CQNTCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The read gets copies of the handle, channel and address, so a job under way does not depend
    // on m_oDev, which the next call replaces.
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP] {
            return CDevZivCfg::read(handle, channel, address);
        },
        [this](const CDevRead<CDevZivCfg> &read) { showZivCfg(read); });
}

void CQNTCfgWgt::showZivCfg(const CDevRead<CDevZivCfg> &read)
{
    // m_bLoaded has to be set before the inputs are filled, since checking the On button can run
    // applyServiceRowsEnabled(), which reads it. The inputs are filled from the value even after a
    // failed read, and stay disabled then.
    m_bLoaded = read.ok;
    m_oCfg = read.value;
    (m_oCfg.enabled ? m_pOpenRbtn : m_pCloseRbtn)->setChecked(true);
    m_pServerAddrWgt->setText(m_oCfg.server);
    // Read back from the editor and not copied from m_oCfg, because the editor may word an address
    // differently. getZivCfg() compares editor text with editor text.
    m_strShownServer = m_pServerAddrWgt->text();
    (m_oCfg.auth ? m_pIdeYesRbtn : m_pIdFalseRbtn)->setChecked(true);
    m_pUseEdt->setText(m_oCfg.user);
    m_pPswdEdt->setText(m_oCfg.password);
    m_pServerPortEdt->setText(QString::number(m_oCfg.port));
    setAccountRowsVisible(m_oCfg.auth);
    // Called directly because setChecked() emits nothing when the button already has that state,
    // while m_bLoaded may have changed.
    applyServiceRowsEnabled();
    // The device's port, even 0, is shown and sent as it is.
    m_pServerPortEdt->setValidator(new QIntValidator(0, 65535, m_pServerPortEdt));
    emit sigLoaded();
}

bool CQNTCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get ZIV configurations."), CMsgDlg::MsgError);
    // The switch row depends on the read alone. It must stay usable while the service is off, or
    // the service could not be turned on again.
    m_lstLabels.first()->setEnabled(m_bLoaded);
    m_pOpenRbtn->setEnabled(m_bLoaded);
    m_pCloseRbtn->setEnabled(m_bLoaded);
    applyServiceRowsEnabled();
    return m_bLoaded;
}

void CQNTCfgWgt::applyServiceRowsEnabled()
{
    const bool enabled = m_bLoaded && m_pOpenRbtn->isChecked();
    // mid(1) leaves out the service label, which checkCfgLoaded() handles.
    for (QLabel *l : m_lstLabels.mid(1))
        l->setEnabled(enabled);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pIdeYesRbtn, m_pIdFalseRbtn, m_pServerAddrWgt,
                                                       m_pServerPortEdt, m_pUseEdt, m_pPswdEdt})
        w->setEnabled(enabled);
}

QString CQNTCfgWgt::serviceExplanation()
{
    return tr("ZIV: the network-passport service. While it is on, the device registers with the server given "
              "here, with the account below when Authenticate is on.");
}

// Hiding keeps the text in the fields, so switching Authenticate to No and back to Yes brings the
// account back, and getZivCfg() still reads it in between.
void CQNTCfgWgt::setAccountRowsVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->setVisible(visible);
}

void CQNTCfgWgt::onAuthentiOpenClicked()
{
    setAccountRowsVisible(true);
}

void CQNTCfgWgt::onAuthentiCloseClicked()
{
    setAccountRowsVisible(false);
}

QByteArray CQNTCfgWgt::getZivCfg()
{
    m_oCfg.enabled = m_pOpenRbtn->isChecked();
    // An address the user left goes back as the device gave it: an empty one stays empty, where the
    // editor would give "0.0.0.0".
    const QString server = m_pServerAddrWgt->text();
    if (server != m_strShownServer)
        m_oCfg.server = server;
    // The next save has to compare with what this one stored, not with what was first read.
    m_strShownServer = server;
    // An empty field gives 0, which is passed on without being raised to 1.
    m_oCfg.port = m_pServerPortEdt->text().toInt();
    m_oCfg.auth = m_pIdeYesRbtn->isChecked();
    m_oCfg.user = m_pUseEdt->text();
    m_oCfg.password = m_pPswdEdt->text();
    // The record sent is the base of the next save.
    m_oCfg.record = m_oCfg.toRecord();
    return m_oCfg.record;
}
