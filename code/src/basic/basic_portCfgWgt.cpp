/*
 * Shows the two web ports of one device and turns the edited numbers back into its port record.
 * initDevList() starts the read, showPortCfg() keeps the result in m_oCfg and fills the editors,
 * and sigLoaded() tells that checkCfgLoaded() can be asked. getPortCfg() writes the inputs into
 * that same m_oCfg, so a save builds on what was read.
 */
#include "basic/basic_portCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "device/dev_deviceTypes.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include <QGridLayout>
#include <QLabel>

CPotrCfgWgt::CPotrCfgWgt(QWidget *parent)
    : QWidget(parent)
    , m_lstReservedA{23, 81, 82, 85, 1902, 2048, 2049, 3702, 5060, 7001, 20000, 54321, 7788, 33020, 40909, 59381, 53737}
    , m_lstReservedB{23, 82, 161, 162, 6060, 7070, 7100, 3702, 1900, 60000, 7788, 3705, 3707, 20000, 60000}
{
    setObjectName(QStringLiteral("CPotrCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 20, 45, 10);
    grid->setSpacing(10);
    m_pHttpsPortLbl = basicpage::makeLabel(tr("HTTPS Port"), "oHttpsPortLbl", this, QSize(140, 25));
    m_pHttpPortLbl = basicpage::makeLabel(tr("HTTP Port"), "oHttpPortLbl", this, QSize(140, 25));
    m_pHttpsPortEdt = new CVXLineEdit(this);
    m_pHttpsPortEdt->setObjectName(QStringLiteral("oHttpsPortEdt"));
    m_pHttpsPortEdt->setFixedSize(160, 30);
    m_pHttpPortEdt = new CVXLineEdit(this);
    m_pHttpPortEdt->setObjectName(QStringLiteral("oHttpPortEdt"));
    m_pHttpPortEdt->setFixedSize(160, 25);
    // setRange() takes the upper bound first, so this means 1 to 65535.
    for (CVXLineEdit *edit : {m_pHttpsPortEdt, m_pHttpPortEdt})
        edit->setRange(65535, 1, CVXLineEdit::InputRangeNumber);
    grid->addWidget(m_pHttpsPortLbl, 0, 0);
    grid->addWidget(m_pHttpsPortEdt, 0, 1);
    grid->addWidget(m_pHttpPortLbl, 1, 0);
    grid->addWidget(m_pHttpPortEdt, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
}

CPotrCfgWgt::~CPotrCfgWgt() = default;

void CPotrCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    m_loadJob = CDevJobRunner::run(
        this,
        [handle = m_oDev.m_lpUserID, channel = int(m_oDev.m_lChannelId), address = m_oDev.m_strIP] {
            return CDevPortCfg::read(handle, channel, address);
        },
        [this](const CDevRead<CDevPortCfg> &read) { showPortCfg(read); });
}

void CPotrCfgWgt::showPortCfg(const CDevRead<CDevPortCfg> &read)
{
    // The value is taken over and shown even when the read failed; m_bLoaded alone tells the two
    // cases apart, and checkCfgLoaded() locks the editors by it. It is set before sigLoaded(),
    // since a listener may ask at once.
    m_bLoaded = read.ok;
    m_oCfg = read.value;
    m_pHttpPortEdt->setText(QString::number(m_oCfg.http));
    m_pHttpsPortEdt->setText(QString::number(m_oCfg.https));
    emit sigLoaded();
}

bool CPotrCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get port configurations."), CMsgDlg::MsgError);
    m_pHttpPortEdt->setEnabled(m_bLoaded);
    m_pHttpsPortEdt->setEnabled(m_bLoaded);
    return m_bLoaded;
}

// The lists hold single ports and the conditions add ranges. A recorder reserves the even ports
// from 20000 to 20256, so 20002 is refused and 20001 passes. Other devices reserve 10000 to 30000
// and 50505 to 50605 whole, so 20001 is refused there. Port 81 is reserved on other devices but
// free on a recorder.
bool CPotrCfgWgt::isReservedHttpPort(qint64 devType, int port) const
{
    if (isRecorderType(devType))
        return (port % 2 == 0 && port >= 20000 && port <= 20256) || m_lstReservedB.contains(port);
    return (port >= 10000 && port <= 30000) || (port >= 50505 && port <= 50605) || m_lstReservedA.contains(port);
}

bool CPotrCfgWgt::getPortCfg(QByteArray &record)
{
    // An empty or zero port goes to the device as 1.
    const int http = qMax(1, m_pHttpPortEdt->text().toInt());
    m_oCfg.http = http;
    // The check runs on the number after it was raised to 1, that is, on the port that would be
    // sent. A refusal returns before record is touched.
    if (isReservedHttpPort(m_oDev.m_lDevType, http)) {
        basicpage::showMsg(this, tr("Message"), tr("Unsupported port."), CMsgDlg::MsgWarning);
        return false;
    }
    // HTTPS gets the same lower bound of 1 but is not held to the reserved ports.
    m_oCfg.https = qMax(1, m_pHttpsPortEdt->text().toInt());
    record = m_oCfg.toRecord();
    return true;
}
