/*
 * Shows the DNS servers of the first device in two address editors and builds the record that
 * saves them. The read runs as a job and ends in showDnsCfg, which keeps the result as the base
 * for saving, fills the editors and emits sigLoaded. checkCfgLoaded and getDnsCfg work from that
 * stored result, so they are meaningful once the read has ended.
 */
#include "basic/basic_dnsCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"

#include <QGridLayout>
#include <QLabel>

CDNSCfgWgt::CDNSCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CDNSCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 20, 45, 10);
    grid->setSpacing(10);
    m_pPrefDnsLbl = basicpage::makeLabel(tr("Preferred DNS Server"), "oPrefDnsLbl", this, QSize(140, 25));
    m_pAlterDnsLbl = basicpage::makeLabel(tr("Alternate DNS Server"), "oAlterDnsLbl", this, QSize(140, 25));
    auto makeEditor = [this](const char *name) {
        auto *editor = new IpWidget(this);
        editor->setObjectName(QString::fromLatin1(name));
        editor->setFixedSize(160, 30);
        QFont font = editor->font();
        font.setFamily(QStringLiteral("微软雅黑"));
        editor->setFont(font);
        return editor;
    };
    m_pPrefDnsWgt = makeEditor("oPrefDnsWgt");
    m_pAlterDnsWgt = makeEditor("oAlterDnsWgt");
    grid->addWidget(m_pPrefDnsLbl, 0, 0);
    grid->addWidget(m_pPrefDnsWgt, 0, 1);
    grid->addWidget(m_pAlterDnsLbl, 1, 0);
    grid->addWidget(m_pAlterDnsWgt, 1, 1);
    // The stretch goes to an empty column and, below, an empty row, which keeps the labels and
    // editors together at the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

CDNSCfgWgt::~CDNSCfgWgt() = default;

void CDNSCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    // An empty list changes nothing: the kept device, the editors and a running read stay as they
    // are.
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The work captures copies of the handle, channel and address and not the widget, so it shares
    // no state with the page; only the second function touches members.
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP] {
            return CDevDnsCfg::read(handle, channel, address);
        },
        [this](const CDevRead<CDevDnsCfg> &read) { showDnsCfg(read); });
}

void CDNSCfgWgt::showDnsCfg(const CDevRead<CDevDnsCfg> &read)
{
    // A failed read passes through here too: base and editors take whatever value came with it, so
    // nothing of an earlier device stays, and sigLoaded is still emitted for those waiting on the
    // end.
    m_bLoaded = read.ok;
    m_oCfg = read.value;
    m_pPrefDnsWgt->setText(m_oCfg.preferred);
    m_pAlterDnsWgt->setText(m_oCfg.alternate);
    emit sigLoaded();
}

bool CDNSCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get DNS configurations."), CMsgDlg::MsgError);
    m_pPrefDnsWgt->setEnabled(m_bLoaded);
    m_pAlterDnsWgt->setEnabled(m_bLoaded);
    basicpage::setLabelsEnabledLook({m_pPrefDnsLbl, m_pAlterDnsLbl}, m_bLoaded);
    return m_bLoaded;
}

// Both editors are checked before anything is built, so a refusal leaves the caller's record
// untouched. Whether the base was read is not checked here; checkCfgLoaded or isCfgRead answers
// that first.
bool CDNSCfgWgt::getDnsCfg(QByteArray &record)
{
    if (!m_pPrefDnsWgt->isFirstPartValid() || !m_pAlterDnsWgt->isFirstPartValid()) {
        basicpage::showMsg(this, tr("Message"),
                           tr("The first field of the IP address must be within the range of 1-223 and cannot be "
                              "127."),
                           CMsgDlg::MsgWarning);
        return false;
    }
    // The servers are set on a copy, so m_oCfg stays as the device returned it and a later call
    // starts from the same base.
    CDevDnsCfg built = m_oCfg;
    built.preferred = m_pPrefDnsWgt->getText(true);
    built.alternate = m_pAlterDnsWgt->getText(true);
    record = built.toRecord();
    return true;
}
