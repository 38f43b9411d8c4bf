// Check-and-download batches of the upgrade engine: devices whose packages are fetched to be upgraded
// later (operation 39 from the custom upgrade page, 42 from the solution page) are collected per
// operation code; each arriving package is copied beside the batch's package list file, and when the
// last one has arrived the file UpgradeFile.csv is written, so that the packages can be upgraded as a
// local template upgrade.

#include "upgrade/thread_maintain.h"

#include "common/common_fileName.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_upgradeDeviceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

namespace {

bool sameDevice(const CUIDeviceBean &a, const CUIDeviceBean &b)
{
    return a.m_lstParentKeys == b.m_lstParentKeys && a.m_strSerialNum == b.m_strSerialNum && a.m_strIP == b.m_strIP;
}

} // namespace

QString CMaintainThread::checkDwdKey(const CUIDeviceBean &bean)
{
    return bean.m_lstParentKeys.join(QLatin1Char(' ')) + bean.m_strSerialNum + bean.m_strIP;
}

bool CMaintainThread::getCheckDwdPath(QString &strPath, int nType)
{
    QMutexLocker locker(&m_oBatchMutex);
    stCheckDwdInfo &batch = m_mapCheckDwd[nType];
    // A batch still collecting keeps its folder: devices added now join the same package list.
    if (!batch.strFilePath.isEmpty() && !batch.lstEntries.isEmpty() &&
        QFileInfo(batch.strFilePath).absoluteDir().exists()) {
        strPath = batch.strFilePath;
        return false;
    }
    batch.strFilePath = strPath;
    return true;
}

bool CMaintainThread::addCheckDwdDevices(const QList<CUIDeviceBean> &devices, int nType)
{
    if (devices.isEmpty())
        return false;
    int done = 0;
    int total = 0;
    {
        QMutexLocker locker(&m_oBatchMutex);
        stCheckDwdInfo &batch = m_mapCheckDwd[nType];
        for (const CUIDeviceBean &device : devices) {
            CUIDeviceBean copy = device;
            copy.m_lUpgradeStatus = OPERATE_DOWNLOAD_WAITING;
            bool replaced = false;
            for (CUIDeviceBean &entry : batch.lstEntries) {
                if (!sameDevice(entry, copy))
                    continue;
                batch.setDoneKeys.remove(checkDwdKey(entry));
                entry = copy;
                replaced = true;
            }
            if (!replaced)
                batch.lstEntries.append(copy);
        }
        for (const stCheckDwdInfo &each : qAsConst(m_mapCheckDwd)) {
            done += each.setDoneKeys.size();
            total += each.lstEntries.size();
        }
    }
    emit sigCheckDwdProg(done, total);
    return true;
}

QList<CUIDeviceBean> CMaintainThread::takeCheckDwdDevices(int nType)
{
    QMutexLocker locker(&m_oBatchMutex);
    const auto it = m_mapCheckDwd.find(nType);
    if (it == m_mapCheckDwd.end())
        return {};
    QList<CUIDeviceBean> entries;
    entries.swap(it->lstEntries);
    return entries;
}

void CMaintainThread::recordCheckDownload(CUIDeviceBean &bean, const QString &strPath)
{
    if (!strPath.isEmpty())
        bean.m_strUpgradePath = strPath;
    const bool arrived = bean.m_lUpgradeStatus == OPERATE_DOWNLOAD_SUCCEED && !bean.m_strUpgradePath.isEmpty();
    const QString url = bean.m_strPackageUrl;
    const QString key = checkDwdKey(bean);

    struct Finished
    {
        int type;
        QString path;
        QList<CUIDeviceBean> entries;
    };
    QList<Finished> finished;
    int done = 0;
    int total = 0;
    bool matchedAny = false;
    {
        QMutexLocker locker(&m_oBatchMutex);
        for (auto batch = m_mapCheckDwd.begin(); batch != m_mapCheckDwd.end(); ++batch) {
            const QString folder = QFileInfo(batch->strFilePath).absolutePath();
            for (CUIDeviceBean &entry : batch->lstEntries) {
                // A package is shared by every entry waiting for its address; an entry without one is
                // matched as the device itself.
                const bool waitsForIt = url.isEmpty() ? checkDwdKey(entry) == key : entry.m_strPackageUrl == url;
                if (!waitsForIt)
                    continue;
                matchedAny = true;
                entry.m_lUpgradeStatus = bean.m_lUpgradeStatus;
                if (!url.isEmpty() && arrived) {
                    const QString target =
                        fileInFolder(folder, safeFileNamePart(QFileInfo(bean.m_strUpgradePath).fileName()));
                    const bool inPlace =
                        !target.isEmpty() && (QFileInfo(target).isFile() || QFile::copy(bean.m_strUpgradePath, target));
                    if (inPlace) {
                        entry.m_strUpgradePath = target;
                    } else {
                        LOG_ERROR(QStringLiteral("Dev(addr:%1) package copy into the batch folder failed: [%2]")
                                      .arg(entry.m_strIP, target));
                        entry.m_strUpgradePath.clear();
                        entry.m_lUpgradeStatus = OPERATE_DOWNLOAD_FAILED;
                    }
                } else if (!arrived) {
                    entry.m_strUpgradePath.clear();
                }
                batch->setDoneKeys.insert(checkDwdKey(entry));
            }
            if (!batch->lstEntries.isEmpty() && batch->setDoneKeys.size() >= batch->lstEntries.size())
                finished.append({batch.key(), batch->strFilePath, batch->lstEntries});
            done += batch->setDoneKeys.size();
            total += batch->lstEntries.size();
        }
    }
    if (!matchedAny)
        return;
    LOG_INFO(QStringLiteral("Dev(addr:%1) package of a check-and-download batch: [%2], status %3")
                 .arg(bean.m_strIP, bean.m_strUpgradePath)
                 .arg(bean.m_lUpgradeStatus));
    // The file is in place before anyone hears that the batch is complete.
    for (Finished &batch : finished) {
        saveUpgradeFile(batch.type);
        const int code = batch.entries.isEmpty() ? batch.type : batch.entries.first().m_nEventType;
        emit sigCheckDwdFinish(batch.path, batch.entries, code);
    }
    emit sigCheckDwdProg(done, total);
    if (done == total) {
        QList<CUIDeviceBean> none;
        emit sigCheckDwdFinish(QString(), none, loginEventCode(ELoginEvent::UpgradeBatchesDone));
    }
}

bool CMaintainThread::saveUpgradeFile(int nType)
{
    QString path;
    QList<CUIDeviceBean> entries;
    {
        QMutexLocker locker(&m_oBatchMutex);
        const auto it = m_mapCheckDwd.find(nType);
        if (it == m_mapCheckDwd.end())
            return false;
        path = it->strFilePath;
        for (const CUIDeviceBean &entry : qAsConst(it->lstEntries)) {
            if (nType != loginEventCode(ELoginEvent::SolutionDownload) ||
                entry.m_lUpgradeStatus == OPERATE_DOWNLOAD_SUCCEED)
                entries.append(entry);
        }
        it->lstEntries.clear();
        it->setDoneKeys.clear();
    }

    // Read back by the upgrade dialog and the Add file: a device either would refuse or read otherwise
    // is left out, and the user is told which and why.
    const CUpgradeDeviceFile::Outcome outcome =
        path.isEmpty() ? CUpgradeDeviceFile::Outcome()
                       : CUpgradeDeviceFile::save(path, CUpgradeDeviceFile::Kind::PackageList, entries);
    if (!outcome.leftOut.isEmpty()) {
        LOG_ERROR(QStringLiteral("Devices left out of the package list [%1]: %2")
                      .arg(path, outcome.leftOut.join(QStringLiteral("; "))));
        emit sigCheckDwdLeftOut(path, outcome.leftOut);
    }
    if (!outcome.saved) {
        LOG_ERROR(QStringLiteral("Failed to open file. path;[%1]").arg(path));
        return false;
    }
    return true;
}
