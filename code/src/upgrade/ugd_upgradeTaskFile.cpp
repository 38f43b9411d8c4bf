#include "upgrade/ugd_upgradeTaskFile.h"

#include "common/common_csv.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_upgradeColumns.h"

#include <QFileDevice>
#include <QSaveFile>

#include <string>

namespace {

constexpr int kLocalUpgrade = 12;
constexpr int kOnlineUpgrade = 13;
constexpr int kSolutionUpgrade = 41;
// A task lists the devices of a project, each with its channels: far below this.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

const QList<int> kTaskColumns{UPGRADE_COLUMN_IP,       UPGRADE_COLUMN_PORT,  UPGRADE_COLUMN_USER,
                              UPGRADE_COLUMN_PASSWORD, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                              UPGRADE_COLUMN_PATH};
constexpr int kPathField = 6;
constexpr int kPasswordField = 3;

// Online and solution tasks fetch their packages again after a restart: they keep the addresses.
bool keepsUrls(int code)
{
    return code == kOnlineUpgrade || code == kSolutionUpgrade;
}

QString plainPassword(const QString &field)
{
    std::string out;
    if (decryptPswd(CCsvField::readSecret(field).toStdString(), out) != PSWD_OK) {
        LOG_ERROR(QStringLiteral("UpgradeTask.csv: a password could not be read back"));
        return QString();
    }
    return QString::fromStdString(out);
}

} // namespace

QString CUpgradeTaskFile::defaultPath()
{
    return QString::fromStdString(getAppDirPathStd()) + QStringLiteral("UpgradeTask.csv");
}

bool CUpgradeTaskFile::save(const QString &path, const QList<CUIDeviceBean> &devices)
{
    if (devices.isEmpty())
        return false;
    const int code = devices.first().m_nEventType;
    QString text =
        QString::number(code) + QLatin1Char('\n') + CUpgradeColumns::header(kTaskColumns) + QLatin1Char('\n');
    for (const CUIDeviceBean &device : devices) {
        const int scope = getUpgradeScope(device);
        if (scope != kUpgradeScopeChannels) {
            QStringList row = CUpgradeColumns::getRowData(device, kTaskColumns);
            row[kPathField] = keepsUrls(code) ? device.m_strPackageUrl : device.m_strUpgradePath;
            text += CUpgradeColumns::writeLine(row, kPasswordField);
        }
        if (scope & kUpgradeScopeChannels) {
            const QVector<qint32> channels = getUpgradeChannelIds(device);
            for (int i = 0; i < channels.size(); ++i) {
                const QString version = keepsUrls(code) ? device.m_lstDownloads.value(i) : QString();
                const QString path = code == kLocalUpgrade ? device.m_lstUpgradeFiles.value(i) : QString();
                text += CUpgradeColumns::writeLine({channelRowText(device.m_strIP, channels.at(i)),
                                                    QString::number(device.m_nPort), QString(), QString(), QString(),
                                                    version, path});
            }
        }
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_ERROR(QStringLiteral("Failed to open file."));
        return false;
    }
    // Scrambled passwords inside: owner-only from the first byte.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        LOG_ERROR(QStringLiteral("Failed to open file."));
        return false;
    }
    restrictToOwner(path);
    return true;
}

QList<CUIDeviceBean> CUpgradeTaskFile::read(const QString &path, int &code)
{
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxFileBytes, &bytes))
        return {};
    const CsvTable table = CCsvReader::parseBytes(bytes);
    for (const CsvRowError &error : table.errors)
        LOG_ERROR(QStringLiteral("UpgradeTask.csv: %1").arg(CCsvReader::lineMessage(error)));
    if (table.records.size() < 2)
        return {};
    code = table.records.at(0).fields.value(0).trimmed().toInt();
    if (table.records.at(1).fields.size() < kTaskColumns.size())
        return {};

    QList<CUIDeviceBean> devices;
    for (int r = 2; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records.at(r);
        if (record.isBlank())
            continue;
        const QStringList &fields = record.fields;
        const QString path = fields.size() > kPathField ? fields.at(kPathField) : QString();
        const int at = fields.at(0).indexOf(channelRowKind());
        if (at >= 0) {
            if (fields.size() < 2 || at < 1) {
                LOG_ERROR(QStringLiteral("UpgradeTask.csv: line %1 skipped, too short").arg(record.nLine));
                continue;
            }
            const QString ip = fields.at(0).left(at - 1);
            const int port = fields.at(1).toInt();
            const qint32 channel = fields.at(0).mid(at + channelRowKind().size()).toInt();
            int index = -1;
            for (int i = 0; i < devices.size() && index < 0; ++i) {
                if (devices.at(i).m_strIP == ip && devices.at(i).m_nPort == port)
                    index = i;
            }
            if (index < 0) {
                CUIDeviceBean device;
                device.m_strIP = ip;
                device.m_nPort = port;
                devices.append(device);
                index = devices.size() - 1;
            }
            CUIDeviceBean &device = devices[index];
            QVector<qint32> ids = getUpgradeChannelIds(device);
            ids.append(channel);
            setUpgradeChannels(device, ids);
            if (code == kLocalUpgrade)
                device.m_lstUpgradeFiles.append(path);
            if (keepsUrls(code))
                device.m_lstDownloads.append(fields.value(5));
            // A recorder upgraded itself as well keeps that part of its task.
            setUpgradeScope(device, getUpgradeScope(device) | kUpgradeScopeChannels);
            continue;
        }
        if (fields.size() < kPathField) {
            LOG_ERROR(QStringLiteral("UpgradeTask.csv: line %1 skipped, too short").arg(record.nLine));
            continue;
        }
        CUIDeviceBean device;
        device.m_strIP = fields.at(0);
        device.m_nPort = fields.at(1).toInt();
        device.m_strUser = fields.at(2);
        device.m_strPassword = plainPassword(fields.at(3));
        device.m_strModel = fields.at(4);
        device.m_strVersion = fields.at(5);
        if (keepsUrls(code)) {
            device.m_strPackageUrl = path;
            device.m_nEventType = code;
        } else {
            device.m_strUpgradePath = path;
        }
        setUpgradeScope(device, kUpgradeScopeDevice);
        devices.append(device);
    }
    return devices;
}
