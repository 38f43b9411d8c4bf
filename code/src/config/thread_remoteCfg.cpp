/*
 * Turns a device record into a web address and hands it to whatever opens URLs. devRecoteCfgSlot
 * gets the address from deviceWebUrl, which reports refusal through an empty QUrl, and then calls
 * the opener set by setUrlOpener or, failing that, the desktop services. The opener is shared by
 * the whole process, so it is read and replaced only under openerMutex.
 */
#include "config/thread_remoteCfg.h"

#include "common/vx_logThread.h"
#include "config/cfg_metaTypes.h"
#include "device/dev_deviceBean.h"
#include "device/dev_deviceTypes.h"

#include <QDesktopServices>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

QMutex &openerMutex()
{
    static QMutex mutex;
    return mutex;
}

CRemoteCfgThread::UrlOpener &urlOpener()
{
    static CRemoteCfgThread::UrlOpener opener;
    return opener;
}

// Four decimal parts of 0 to 255 without leading zeros, and neither the unspecified nor the
// broadcast address.
bool isDottedIpv4(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^((25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)\\.){3}(25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)$"));
    return pattern.match(text).hasMatch() && text != QLatin1String("0.0.0.0") &&
           text != QLatin1String("255.255.255.255");
}

} // namespace

CRemoteCfgThread::CRemoteCfgThread()
{
    registerConfigMetaTypes();
}

void CRemoteCfgThread::setUrlOpener(UrlOpener opener)
{
    QMutexLocker lock(&openerMutex());
    urlOpener() = std::move(opener);
}

QUrl CRemoteCfgThread::deviceWebUrl(const CUIDeviceBean &oBean)
{
    // The login port is read as unsigned: -1 becomes 4294967295 and fails the upper limit, while a
    // web port of -1 fails the lower one. qint64 holds both.
    const qint64 port =
        oBean.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER ? qint64(oBean.m_nWebPort) : qint64(quint32(oBean.m_nPort));
    if (!isDottedIpv4(oBean.m_strIP) || port < 1 || port > 65535)
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(oBean.m_strIP);
    url.setPort(int(port));
    return url;
}

void CRemoteCfgThread::devRecoteCfgSlot(CUIDeviceBean &oBean)
{
    const QUrl url = deviceWebUrl(oBean);
    if (!url.isValid() || url.isEmpty()) {
        LOG_WARN(QStringLiteral("Remote config refused: address \"%1\" or port of device type %2 is not usable")
                     .arg(oBean.m_strIP.left(64))
                     .arg(oBean.m_lDevType));
    } else {
        // Copied under the lock but called after its release, so a slow opener doesn't block
        // setUrlOpener and one that calls it cannot deadlock.
        UrlOpener opener;
        {
            QMutexLocker lock(&openerMutex());
            opener = urlOpener();
        }
        if (opener)
            opener(url);
        else
            QDesktopServices::openUrl(url);
    }
    // Reached after a refusal too, and carries no result.
    emit sigOpenFinish();
}
