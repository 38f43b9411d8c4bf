/*
 * Turns a template's CSV rows and the caller's device list into the devices an upgrade will run
 * on. read() loads the bytes and passes them with the file's folder to parse(), which works on a
 * copy of the devices. A device row moves its match from that copy into prepared; a channel row
 * sets a package on the entry already there, or else adds a copy of the device still waiting.
 * Order matters: a device row must come before its channel rows for them to share one entry. Rows
 * that match no listed device are skipped.
 */
#include "upgrade/ugd_upgradeTemplateFile.h"

#include "common/common_csv.h"
#include "common/common_firmwarePackage.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "upgrade/ugd_beanFields.h"

#include <QFileInfo>

namespace {

// A template lists at most the devices of a project with their channels.
constexpr qint64 kMaxTemplateBytes = 16 * 1024 * 1024;

// A package named in a template must be a firmware package; anything else is refused, with the line,
// the file and the reason, and counts as no package.
QString checkedPackage(const QString &path, int line, QStringList *refused)
{
    // No package named is not a refusal, so nothing is logged or added to refused.
    if (path.isEmpty())
        return path;
    QString reason;
    if (CFirmwarePackage::check(path, &reason))
        return path;
    LOG_ERROR(QStringLiteral("Upgrade template line %1: package refused: %2").arg(line).arg(reason));
    if (refused)
        refused->append(CUpgradeTemplateFile::tr("Line %1: %2").arg(line).arg(CFirmwarePackage::refusal(path, reason)));
    return QString();
}

QString addressKey(const QString &ip, const QString &port)
{
    return ip + QLatin1Char('_') + port;
}

} // namespace

CUpgradeTemplateFile::Result CUpgradeTemplateFile::read(const QString &path, const QList<CUIDeviceBean> &devices,
                                                        QList<CUIDeviceBean> *prepared, QStringList *refused)
{
    // Cleared before the file is opened, so OpenFailed leaves no results of an earlier call.
    // prepared is required, refused may be null.
    prepared->clear();
    if (refused)
        refused->clear();
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxTemplateBytes, &bytes))
        return OpenFailed;
    return parse(bytes, QFileInfo(path).absolutePath(), devices, prepared, refused);
}

CUpgradeTemplateFile::Result CUpgradeTemplateFile::parse(const QByteArray &bytes, const QString &folder,
                                                         const QList<CUIDeviceBean> &devices,
                                                         QList<CUIDeviceBean> *prepared, QStringList *refused)
{
    prepared->clear();
    if (refused)
        refused->clear();
    const CsvTable table = CCsvReader::parseBytes(bytes);
    // Reader errors are only logged here; the records it did return are still used.
    for (const CsvRowError &error : table.errors)
        LOG_ERROR(QStringLiteral("Upgrade template: %1").arg(CCsvReader::lineMessage(error)));
    bool numeric = false;
    const int marker = table.records.isEmpty() ? 0 : table.records.first().fields.value(0).trimmed().toInt(&numeric);
    if (!numeric || marker != 2 || table.records.size() < 2)
        return Invalid;
    const int columns = table.records.at(1).fields.size();
    if (columns != 8 && columns != 5)
        return Invalid;

    // Blank slots, one per channel id, drop earlier paths and keep both lists aligned by index.
    QList<CUIDeviceBean> candidates = devices;
    for (CUIDeviceBean &candidate : candidates) {
        const int channels = getUpgradeChannelIds(candidate).size();
        if (channels > 0) {
            candidate.m_lstUpgradeFiles.clear();
            for (int i = 0; i < channels; ++i)
                candidate.m_lstUpgradeFiles.append(QString());
        }
    }

    for (int r = 2; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records.at(r);
        const QStringList &fields = record.fields;
        if (fields.size() < 2)
            continue;
        // The package is in the header's last column: under eight columns that is field 7, so a
        // row of seven fields names none.
        QString rowPath = fields.size() >= columns ? fields.at(columns - 1).trimmed() : QString();
        const int at = fields.at(0).indexOf(channelRowKind());
        if (at < 0) {
            int match = -1;
            for (int i = 0; i < candidates.size() && match < 0; ++i) {
                if (candidates.at(i).m_strIP == fields.at(0) &&
                    QString::number(candidates.at(i).m_nPort) == fields.at(1))
                    match = i;
            }
            if (match < 0)
                continue;
            // A bare file name is looked up beside the template. Without the empty check, a row
            // with no package would become the folder itself.
            if (!rowPath.isEmpty() && QFileInfo(rowPath).fileName() == rowPath)
                rowPath = folder + QLatin1Char('/') + rowPath;
            // Taken out, so a repeated row cannot match this device again and channel rows find it
            // in prepared.
            CUIDeviceBean entry = candidates.takeAt(match);
            entry.m_strUpgradePath = checkedPackage(rowPath, record.nLine, refused);
            entry.m_nEventType = loginEventCode(ELoginEvent::LocalUpgrade);
            setUpgradeScope(entry, getUpgradeScope(entry) == kUpgradeScopeChannels
                                       ? kUpgradeScopeDevice | kUpgradeScopeChannels
                                       : kUpgradeScopeDevice);
            prepared->append(entry);
            continue;
        }
        const QString ip = fields.at(0).left(qMax(0, at - 1));
        const qint32 channel = fields.at(0).mid(at + channelRowKind().size()).toInt();
        const QString channelPath = checkedPackage(rowPath, record.nLine, refused);
        const QString key = addressKey(ip, fields.at(1));
        // True only when the channel belongs to the device and has a package; an empty path still
        // overwrites the slot.
        auto setChannelPath = [channel, &channelPath](CUIDeviceBean &device) {
            const QVector<qint32> ids = getUpgradeChannelIds(device);
            while (device.m_lstUpgradeFiles.size() < ids.size())
                device.m_lstUpgradeFiles.append(QString());
            const int index = ids.indexOf(channel);
            if (index < 0)
                return false;
            device.m_lstUpgradeFiles[index] = channelPath;
            return !channelPath.isEmpty();
        };
        bool found = false;
        for (CUIDeviceBean &entry : *prepared) {
            if (addressKey(entry.m_strIP, QString::number(entry.m_nPort)) != key)
                continue;
            found = true;
            const bool hasChannelPath = setChannelPath(entry);
            // A device row without a package of its own upgrades only the channels given a package.
            if (!entry.m_strUpgradePath.isEmpty())
                setUpgradeScope(entry, kUpgradeScopeDevice | kUpgradeScopeChannels);
            else if (hasChannelPath)
                setUpgradeScope(entry, kUpgradeScopeChannels);
        }
        if (found)
            continue;
        // Copied rather than taken; the next channel row for this address finds the copy in
        // prepared.
        for (const CUIDeviceBean &candidate : qAsConst(candidates)) {
            if (addressKey(candidate.m_strIP, QString::number(candidate.m_nPort)) != key)
                continue;
            CUIDeviceBean entry = candidate;
            setChannelPath(entry);
            setUpgradeScope(entry, kUpgradeScopeChannels);
            entry.m_nEventType = loginEventCode(ELoginEvent::LocalUpgrade);
            prepared->append(entry);
        }
    }
    return Read;
}
