#include "basic/basic_dnsCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "common/vx_logThread.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"

#include "orvexsdk.h"

#include <QGridLayout>
#include <QLabel>

CDNSCfgWgt::CDNSCfgWgt(QWidget *parent)
    : QWidget(parent)
    , m_oRecord(ORVEX_DNS_CFG_SIZE)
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
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

CDNSCfgWgt::~CDNSCfgWgt() = default;

void CDNSCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    readDnsCfg();
}

void CDNSCfgWgt::readDnsCfg()
{
    m_bLoaded = basicpage::readDevConfig(m_oDev, int(m_oDev.m_lChannelId), ORVEX_GET_DNS_CFG, m_oRecord);
    if (!m_bLoaded)
        LOG_ERROR(QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_DNS_CFG failed,ErrorCode:%2")
                      .arg(m_oDev.m_strIP)
                      .arg(ORVEX_GetLastError()));
    m_pPrefDnsWgt->setText(m_oRecord.textAt(ORVEX_DNS_OFF_PREFERRED, ORVEX_DNS_ADDR_LEN));
    m_pAlterDnsWgt->setText(m_oRecord.textAt(ORVEX_DNS_OFF_ALTERNATE, ORVEX_DNS_ADDR_LEN));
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

bool CDNSCfgWgt::getDnsCfg(QByteArray &record)
{
    if (!m_pPrefDnsWgt->isFirstPartValid() || !m_pAlterDnsWgt->isFirstPartValid()) {
        basicpage::showMsg(this, tr("Message"),
                           tr("The first field of the IP address must be within the range of 1-223 and cannot be "
                              "127."),
                           CMsgDlg::MsgWarning);
        return false;
    }
    CDevRecord built = m_oRecord;
    built.setText(ORVEX_DNS_OFF_PREFERRED, ORVEX_DNS_ADDR_LEN, m_pPrefDnsWgt->getText(true));
    built.setText(ORVEX_DNS_OFF_ALTERNATE, ORVEX_DNS_ADDR_LEN, m_pAlterDnsWgt->getText(true));
    record = built.bytes();
    return true;
}
