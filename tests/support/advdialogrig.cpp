/*
 * Runs the dialog against an engine that works on a thread of its own. openBatch comes first: it
 * creates the dialog and keeps the addresses after the first, which furtherDevices then hands
 * over.
 */
#include "support/advdialogrig.h"

#include "support/advfixture.h"

CAdvDialogRig::~CAdvDialogRig()
{
    m_dialog.reset();
    m_onThread.stop();
}

bool CAdvDialogRig::open(const QString &ip)
{
    return openBatch({ip});
}

bool CAdvDialogRig::openBatch(const QStringList &ips, qint64 type)
{
    // The recorder is attached before the thread starts, so that the earliest reports are caught
    // too.
    m_recorder.watch(m_onThread.create());
    m_dialog = std::make_unique<CAdvCfgDlg>();
    m_dialog->connectEngine(m_onThread.engine());
    m_onThread.start();
    // As the configuration page does: the dialog is told the batch's size and opened on its first device.
    const QList<CUIDeviceBean> first{loggedInAdvDevice(ips.value(0), type)};
    // Each entry copies the first device: three addresses give three copies, while m_further keeps
    // the last two.
    QList<CUIDeviceBean> batch;
    for (int i = 0; i < ips.size(); ++i)
        batch << first.first();
    m_further = ips.mid(1);
    m_dialog->SetCfgDevTotalNum(batch);
    return openAdvDialog(m_dialog.get(), first);
}

void CAdvDialogRig::furtherDevices()
{
    // Taken by value before the loop, so each device gets the same save types.
    const stAdvCfgType saved = m_dialog->getCfgType();
    for (const QString &ip : qAsConst(m_further)) {
        const CUIDeviceBean &shown = m_dialog->deviceList().first();
        CUIDeviceBean further = loggedInAdvDevice(ip, shown.m_lDevType);
        further.m_lChannelId = shown.m_lChannelId;
        m_dialog->saveBeanCfgByInfo(&saved, further);
    }
}
