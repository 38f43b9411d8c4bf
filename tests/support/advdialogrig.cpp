#include "support/advdialogrig.h"

#include "support/advfixture.h"

CAdvDialogRig::~CAdvDialogRig()
{
    m_dialog.reset();
    m_onThread.stop();
}

bool CAdvDialogRig::open(const QString &ip)
{
    m_recorder.watch(m_onThread.create());
    m_dialog = std::make_unique<CAdvCfgDlg>();
    m_dialog->connectEngine(m_onThread.engine());
    m_onThread.start();
    QList<CUIDeviceBean> batch{loggedInAdvDevice(ip)};
    m_dialog->SetCfgDevTotalNum(batch);
    return openAdvDialog(m_dialog.get(), batch);
}
