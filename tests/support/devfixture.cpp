/*
 * Builds device beans with values derived from the id, so rows can be told apart; no login takes
 * place.
 */
#include "support/devfixture.h"

#include <QLatin1Char>

// Id 7 gives Camera 7, model VX-IPC-27 and serial VX2026000007. Models repeat every 10 ids and
// MACs every 100, so match rows by id.
CUIDeviceBean makeListedDevice(qint64 id, const QString &ip, int port, qint64 type, const QString &password)
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    bean.m_lDevType = type;
    bean.m_strDevName = QStringLiteral("Camera %1").arg(id);
    bean.m_strModel = QStringLiteral("VX-IPC-2%1").arg(id % 10);
    bean.m_strVersion = QStringLiteral("V2.4.%1").arg(id);
    bean.m_strMac = QStringLiteral("0c1a2b3c4d%1").arg(id % 100, 2, 10, QLatin1Char('0'));
    bean.m_strSerialNum = QStringLiteral("VX2026%1").arg(id, 6, 10, QLatin1Char('0'));
    bean.m_strMask = QStringLiteral("255.255.255.0");
    bean.m_strGateway = QStringLiteral("127.0.1.254");
    bean.m_strUser = QStringLiteral("admin");
    bean.m_strPassword = password;
    bean.m_nLoginState = 1;
    bean.m_lOperateStatus = 0;
    return bean;
}
