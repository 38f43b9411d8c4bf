/*
 * Builds a modal window of nine caption and value rows for one device, fills it from a device
 * record, then refreshes subnet mask and gateway by a background read over the record's login
 * handle. The dialog's own copy of the record settles who logs out: the destructor when no read is
 * running, otherwise the read job's last callback, using a further copy. Control runs from
 * setDevInfo through the job to showNetAddr, unless the dialog is destroyed first.
 */
#include "devlist/basic_devDetailsDlg.h"

#include "common/common_fieldCheck.h"
#include "common/vx_logThread.h"
#include "device/common_devfunc.h"
#include "devlist/basic_tableModel.h"
#include "widgets/formstyle.h"
#include "widgets/vxstylesheet.h"
#include "widgets/waitingdlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDevDetailsDlg::CDevDetailsDlg(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CDevDetailsDlg"));
    resize(419, 411);

    auto *outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    // The title bar is placed by hand along the top edge; the form starts below it.
    outer->setContentsMargins(0, 46, 0, 0);

    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    auto *grid = new QGridLayout(m_pFrame);
    grid->setContentsMargins(60, 10, 30, 0);
    grid->setHorizontalSpacing(50);
    grid->setVerticalSpacing(0);

    // The three arrays run in parallel: entry i of each belongs to row i, so a further row needs
    // an entry in all three and a higher loop bound.
    const QString captions[] = {tr("Device Name: "), tr("Device Model: "), tr("Serial No.:"),
                                tr("Version: "),     tr("MAC: "),          tr("Port: "),
                                tr("IP: "),          tr("Subnet Mask: "),  tr("Gateway: ")};
    const char *names[] = {"oNameLbl", "oModelLbl", "oSerialLbl", "oVersionLbl", "oMACLbl",
                           "oPortLbl", "oIPLbl",    "oMaskLbl",   "oGatewayLbl"};
    // Addresses of the members, so the loop can store each new label in the field that setDevInfo
    // and showNetAddr write to.
    QLabel **values[] = {&m_pNameLbl, &m_pModelLbl, &m_pSerialLbl, &m_pVersionLbl, &m_pMACLbl,
                         &m_pPortLbl, &m_pIPLbl,    &m_pMaskLbl,   &m_pGatewayLbl};
    for (int row = 0; row < 9; ++row) {
        auto *caption = new QLabel(captions[row], m_pFrame);
        caption->setFixedHeight(30);
        grid->addWidget(caption, row, 0);
        *values[row] = addRow(grid, row, QString::fromLatin1(names[row]));
    }
    grid->setColumnStretch(1, 1);
    // Row 9 is empty and takes the spare height. At the initial size the frame gets 411 - 46 - 50
    // = 315 pixels, the rows use 10 + 9 * 30 = 280, and the other 35 stay below the last row.
    grid->setRowStretch(9, 1);
    outer->addWidget(m_pFrame, 1);

    // Only the values wait for the device: the title bar and Close stay usable during a read.
    m_pWaitWidget = new WaitWidget(false, false, false, true);
    m_pWaitWidget->setObjectName(QStringLiteral("oDetailsWaitWgt"));
    m_pWaitWidget->setParentWgt(m_pFrame);

    m_pBottomFrm = new QFrame(this);
    m_pBottomFrm->setObjectName(QStringLiteral("oBottomFrm"));
    m_pBottomFrm->setFixedHeight(50);
    auto *bottom = new QHBoxLayout(m_pBottomFrm);
    bottom->setContentsMargins(0, 8, 14, 8);
    bottom->addStretch(1);
    m_pOkBtn = new QPushButton(tr("Close"), m_pBottomFrm);
    m_pOkBtn->setObjectName(QStringLiteral("oOkBtn"));
    m_pOkBtn->setMinimumWidth(120);
    m_pOkBtn->setFixedHeight(30);
    QFont buttonFont = m_pOkBtn->font();
    buttonFont.setFamily(QStringLiteral("微软雅黑"));
    m_pOkBtn->setFont(buttonFont);
    m_pOkBtn->setToolTip(m_pOkBtn->text());
    bottom->addWidget(m_pOkBtn);
    outer->addWidget(m_pBottomFrm);

    applyVxFormLook(this, namedStyleSheet(QStringLiteral("deviceDetailsDialog")));
    setMaxBtnVisible(false);
    setWindowTitle(tr("Details"));
    connect(m_pOkBtn, &QPushButton::clicked, this, &QWidget::close);
}

QLabel *CDevDetailsDlg::addRow(QGridLayout *grid, int row, const QString &objectName)
{
    auto *value = new QLabel(m_pFrame);
    value->setObjectName(objectName);
    value->setFixedHeight(30);
    // Values are the device's own texts: never interpret them as markup.
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
    return value;
}

CDevDetailsDlg::~CDevDetailsDlg()
{
    // A read still running keeps using the handle: its end logs the device out instead.
    if (m_readJob.isRunning())
        m_readJob.cancel();
    else
        devLogoutDetached(m_devInfo);
}

// The read is started before the window opens; exec() returns once it is closed, and the delete
// then ends the session or hands that duty to the running job.
void CDevDetailsDlg::execForDevice(QWidget *parent, const CUIDeviceBean &bean)
{
    auto *dialog = new CDevDetailsDlg(parent);
    dialog->setDevInfo(bean);
    dialog->exec();
    delete dialog;
}

QString CDevDetailsDlg::formatMac(const QString &mac)
{
    return CBasicTableModel::macDisplayText(mac);
}

void CDevDetailsDlg::setDevInfo(const CUIDeviceBean &bean)
{
    // Copied before the early return below, because the destructor and releasedHandle() work from
    // this copy. A second call would overwrite the handle held here, so use one dialog per device.
    m_devInfo = bean;
    m_pNameLbl->setText(CFieldCheck::shownText(bean.m_strDevName));
    m_pModelLbl->setText(bean.m_strModel);
    m_pSerialLbl->setText(bean.m_strSerialNum);
    m_pVersionLbl->setText(bean.m_strVersion);
    m_pMACLbl->setText(formatMac(bean.m_strMac));
    m_pPortLbl->setText(QString::number(bean.m_nPort));
    m_pIPLbl->setText(bean.m_strIP);
    m_pMaskLbl->setText(bean.m_strMask);
    m_pGatewayLbl->setText(bean.m_strGateway);
    if (!bean.m_lpUserID) {
        LOG_ERROR(QStringLiteral("%1 ORVEX_Login_V30 failed,ErrorCode:%2").arg(bean.m_strIP).arg(lastDevError()));
        return;
    }
    // The fresh mask and gateway are for this display only; the kept copy stays as given.
    void *const handle = bean.m_lpUserID;
    const QString address = bean.m_strIP;
    m_pWaitWidget->setGeometry(m_pFrame->rect());
    // Close stays usable below the values meanwhile.
    m_pWaitWidget->setCaption(tr("Reading the network settings of %1").arg(address));
    m_pWaitWidget->show();
    m_pWaitWidget->raise();
    // The read captures handle and address by value and the last callback its own copy of the
    // record, since both may run after the dialog is gone. Only the middle callback touches this.
    // The last one is mutable because it passes its copy on as a non-const object.
    m_readJob = CDevJobRunner::run(
        this, [handle, address] { return CDevNetAddr::read(handle, address); },
        [this](const CDevRead<CDevNetAddr> &read) { showNetAddr(read); },
        // The dialog went first: the session it held is closed once the read no longer needs it.
        [kept = m_devInfo](const CDevRead<CDevNetAddr> &) mutable { devLogoutDetached(kept); });
}

void CDevDetailsDlg::showNetAddr(const CDevRead<CDevNetAddr> &read)
{
    // Hidden before the result is checked, so that a failed read also uncovers the values taken
    // from the record.
    m_pWaitWidget->hide();
    if (!read.ok)
        return;
    m_pMaskLbl->setText(read.value.mask);
    m_pGatewayLbl->setText(read.value.gateway);
}
