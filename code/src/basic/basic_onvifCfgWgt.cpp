/*
 * Offers two exclusive radio buttons for the ONVIF authentication mode of one device and asks
 * before the weaker one is taken. initDevList() starts a read whose result lands in
 * showOnvifCfg(), which sets the buttons and then emits sigLoaded(). checkCfgLoaded() belongs
 * after that signal, since it judges by m_bLoaded, and getOnvifCfg() turns the buttons back into a
 * mode for saving.
 */
#include "basic/basic_onvifCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/msgdlg.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

CONVIFCfgWgt::CONVIFCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CONVIFCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(30, 20, 30, 10);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    QLabel *label = basicpage::makeLabel(tr("Authentication Mode"), "label", this);
    label->setMinimumSize(130, 25);
    m_pStandardRtn = new QRadioButton(tr("Standard"), this);
    m_pStandardRtn->setObjectName(QStringLiteral("oStandardRtn"));
    m_pCompaRtn = new QRadioButton(tr("Compatible"), this);
    m_pCompaRtn->setObjectName(QStringLiteral("oCompaRtn"));
    m_pGroup = new QButtonGroup(this);
    m_pGroup->addButton(m_pStandardRtn, AuthStandard);
    m_pGroup->addButton(m_pCompaRtn, AuthCompatible);
    row->addWidget(label);
    for (QRadioButton *radio : {m_pStandardRtn, m_pCompaRtn}) {
        radio->setFixedHeight(25);
        radio->setMinimumWidth(100);
        radio->setToolTip(radio->text());
        row->addWidget(radio);
    }
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    m_pStandardRtn->setChecked(true);
    connect(m_pGroup, &QButtonGroup::idToggled, this, &CONVIFCfgWgt::slotButtonToggled);
}

CONVIFCfgWgt::~CONVIFCfgWgt() = default;

void CONVIFCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    // What is still read for a device handed over before goes nowhere.
    m_loadJob.cancel();
    // The read works on copies of the handle and address, so replacing m_oDev later does not
    // change a job already under way.
    m_loadJob = CDevJobRunner::run(
        this, [handle = m_oDev.m_lpUserID, address = m_oDev.m_strIP] { return CDevOnvifAuth::read(handle, address); },
        [this](const CDevRead<CDevOnvifAuth> &read) { showOnvifCfg(read); });
}

void CONVIFCfgWgt::showOnvifCfg(const CDevRead<CDevOnvifAuth> &read)
{
    // A failed read leaves the buttons as they were and is remembered for checkCfgLoaded(). On
    // success a mode other than 0 shows as Compatible.
    m_bLoaded = read.ok;
    if (m_bLoaded) {
        // Showing the device's own mode asks nothing.
        const QSignalBlocker quiet(m_pGroup);
        (read.value.mode == AuthStandard ? m_pStandardRtn : m_pCompaRtn)->setChecked(true);
    }
    emit sigLoaded();
}

bool CONVIFCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get onvif configurations."), CMsgDlg::MsgError);
    setEnabled(m_bLoaded);
    return m_bLoaded;
}

bool CONVIFCfgWgt::getOnvifCfg(int &mode) const
{
    // The constructor checks Standard and the group is exclusive, so one button is always checked
    // and an unchecked Standard means Compatible.
    mode = m_pStandardRtn->isChecked() ? AuthStandard : AuthCompatible;
    return true;
}

void CONVIFCfgWgt::slotButtonToggled(int id, bool checked)
{
    // One switch toggles both buttons: choosing Compatible reports (0, false) and (1, true), and
    // only the second may raise the question.
    if (id != AuthCompatible || !checked)
        return;
    if (basicpage::showMsg(this, tr("Message"), tr("Switching to compatible mode may cause security risks. Continue?"),
                           CMsgDlg::MsgQuery) == 1)
        return;
    // Reached for every answer but the first button's. The group stays exclusive while its signals
    // are blocked, so checking Standard also unchecks Compatible.
    const QSignalBlocker quiet(m_pGroup);
    m_pStandardRtn->setChecked(true);
}
