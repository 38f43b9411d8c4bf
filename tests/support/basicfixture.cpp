/*
 * Gives each test of the basic dialog logged-in devices and a recorder that answers message boxes
 * without opening them. The rig ties both to one test: begin installs the recorder, device logs in
 * and remembers, end undoes both.
 */
#include "support/basicfixture.h"

#include "device/common_devfunc.h"
#include "support/enginefixture.h"
#include "widgets/msgdlg.h"

#include <QLabel>
#include <QPushButton>

// The hook captures this, so the recorder must not move and its destructor has to remove the hook.
CMsgBoxRecorder::CMsgBoxRecorder()
{
    CMsgDlg::setExecHook([this](CMsgDlg *box) {
        // The kind shows in the box's icon.
        const QString icon = box->iconLabel()->styleSheet();
        Box seen;
        seen.title = box->windowTitle();
        seen.text = box->messageLabel()->text();
        seen.kind = icon.contains(QLatin1String("msg_query"))     ? QStringLiteral("query")
                    : icon.contains(QLatin1String("msg_warning")) ? QStringLiteral("warning")
                    : icon.contains(QLatin1String("msg_error"))   ? QStringLiteral("error")
                                                                  : QStringLiteral("note");
        seen.firstButton = box->okButton()->text();
        seen.secondButton = box->cancelButton()->text();
        boxes.append(seen);
        // Only queries use up queued answers: with {2} queued, a warning gets 1, the next query 2
        // and the one after it 1.
        if (seen.kind != QLatin1String("query"))
            return 1;
        return answers.isEmpty() ? 1 : answers.takeFirst();
    });
}

CMsgBoxRecorder::~CMsgBoxRecorder()
{
    CMsgDlg::setExecHook(nullptr);
}

QStringList CMsgBoxRecorder::texts() const
{
    QStringList list;
    for (const Box &box : boxes)
        list.append(box.text);
    return list;
}

CUIDeviceBean loggedInDevice(const QString &ip, qint64 type, const QString &password)
{
    CUIDeviceBean bean = simDevice(ip, type, password);
    bean.m_lChannelId = 0;
    bean.m_strDevName = QStringLiteral("Device %1").arg(ip.section(QLatin1Char('.'), 3, 3));
    bean.m_lpUserID = devLogin(bean);
    bean.m_nLoginState = bean.m_lpUserID ? 1 : 2;
    return bean;
}

void logOutDevices(QList<CUIDeviceBean> &list)
{
    for (CUIDeviceBean &bean : list)
        devLogout(bean);
}

// Run end before the next begin: assigning over a living recorder would install the new hook first
// and then let the old destructor remove it.
bool CBasicTestRig::begin(const QByteArray &fleet)
{
    m_boxes = std::make_unique<CMsgBoxRecorder>();
    env.newLogText();
    return fleet.isEmpty() || loadSimFleet(fleet);
}

void CBasicTestRig::end()
{
    // The recorder goes last, so boxes raised during logout are still answered.
    logOutDevices(open);
    open.clear();
    m_boxes.reset();
}

CUIDeviceBean CBasicTestRig::device(const QString &ip, qint64 type)
{
    open.append(loggedInDevice(ip, type));
    return open.last();
}
