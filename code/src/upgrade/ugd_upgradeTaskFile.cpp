#include "upgrade/ugd_upgradeTaskFile.h"

#include "common/common_csv.h"
#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_operateStatus.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_upgradeColumns.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QUrl>

#include <string>

namespace {
// A task lists the devices of a project, each with its channels: far below this.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

const QList<int> kTaskColumns{UPGRADE_COLUMN_IP,       UPGRADE_COLUMN_PORT,  UPGRADE_COLUMN_USER,
                              UPGRADE_COLUMN_PASSWORD, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                              UPGRADE_COLUMN_PATH};
constexpr int kPathField = 6;
constexpr int kPasswordField = 3;
// A channel row of an online or solution task holds its package address in the Version column.
constexpr int kChannelUrlField = 5;

// Online and solution tasks fetch their packages again after a restart: they keep the addresses.
bool keepsUrls(int code)
{
    return code == loginEventCode(ELoginEvent::UpgradeCheck) || code == loginEventCode(ELoginEvent::SolutionUpgrade);
}

// Bounds of the file's texts: names, models and versions are short; a path or address is not.
constexpr int kMaxTextBytes = 256;
constexpr int kMaxSecretBytes = 1024;
constexpr int kMaxPathBytes = 4096;

// The password as the program wrote it (scrambled, behind its mark) or as typed by hand.
bool plainPassword(const QString &field, QString *password)
{
    std::string out;
    if (decryptPswd(CCsvField::readSecret(field).toStdString(), out) != PSWD_OK)
        return false;
    *password = QString::fromStdString(out);
    return true;
}

// A package address an online or solution task fetches again: only http and https are followed.
bool isFetchableUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

// The paths or addresses a device's rows carry in a task of this code.
QStringList packagesOf(const CUIDeviceBean &device, int code)
{
    QStringList packages;
    if (getUpgradeScope(device) != kUpgradeScopeChannels)
        packages << (keepsUrls(code) ? device.m_strPackageUrl : device.m_strUpgradePath);
    if (getUpgradeScope(device) & kUpgradeScopeChannels)
        packages += keepsUrls(code) ? device.m_lstDownloads : device.m_lstUpgradeFiles;
    return packages;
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
    CCsvWriter text(CCsvWriter::Form::FixedFormat);
    CUpgradeColumns::writeHeader(text, code, kTaskColumns);
    for (const CUIDeviceBean &device : devices) {
        const int scope = getUpgradeScope(device);
        if (scope != kUpgradeScopeChannels) {
            QStringList row = CUpgradeColumns::getRowData(device, kTaskColumns);
            row[kPathField] = keepsUrls(code) ? device.m_strPackageUrl : device.m_strUpgradePath;
            CUpgradeColumns::writeLine(text, row, kPasswordField, {kPathField});
        }
        if (scope & kUpgradeScopeChannels) {
            const QVector<qint32> channels = getUpgradeChannelIds(device);
            for (int i = 0; i < channels.size(); ++i) {
                const QString version = keepsUrls(code) ? device.m_lstDownloads.value(i) : QString();
                const QString path =
                    code == loginEventCode(ELoginEvent::LocalUpgrade) ? device.m_lstUpgradeFiles.value(i) : QString();
                CUpgradeColumns::writeLine(text,
                                           {channelRowText(device.m_strIP, channels.at(i)),
                                            QString::number(device.m_nPort), QString(), QString(), QString(), version,
                                            path},
                                           -1, {kChannelUrlField, kPathField});
            }
        }
    }

    // Scrambled passwords inside: owner-only from the first byte.
    QString error;
    if (!text.save(path, true, &error)) {
        LOG_ERROR(QStringLiteral("Failed to open file. (%1)").arg(error));
        return false;
    }
    return true;
}

QStringList CUpgradeTaskFile::pathsItCannotHold(const QList<CUIDeviceBean> &devices)
{
    QStringList refused;
    const int code = devices.isEmpty() ? 0 : devices.first().m_nEventType;
    for (const CUIDeviceBean &device : devices) {
        for (const QString &package : packagesOf(device, code)) {
            if (CFieldCheck::hasControlChar(package))
                refused << QStringLiteral("%1: %2").arg(device.m_strIP, escapeControlChars(package));
        }
    }
    return refused;
}

CUpgradeTaskFile::Contents CUpgradeTaskFile::load(const QString &path)
{
    Contents contents;
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxFileBytes, &bytes)) {
        contents.refused.append({0, QCoreApplication::translate("CUpgradeTaskFile", "The file cannot be read")});
        LOG_ERROR(QStringLiteral("UpgradeTask.csv: the file cannot be read"));
        return contents;
    }
    const CsvTable table = CCsvReader::parseBytes(bytes);
    contents.refused = table.errors;
    const auto report = [&contents]() {
        for (const CsvRowError &error : contents.refused)
            LOG_ERROR(QStringLiteral("UpgradeTask.csv: %1").arg(CCsvReader::lineMessage(error)));
    };
    // The operation code and the header decide how every row reads: without them nothing is.
    CsvRecord first = table.records.value(0);
    first.nLine = 1;
    CCsvRowCheck head(first);
    const int code =
        int(head.choice(0, {loginEventCode(ELoginEvent::LocalUpgrade), loginEventCode(ELoginEvent::UpgradeCheck),
                            loginEventCode(ELoginEvent::SolutionUpgrade)}));
    if (table.records.size() < 2 || table.records.at(1).fields.size() < kTaskColumns.size())
        head.refuse(0, QCoreApplication::translate("CUpgradeTaskFile", "The header is missing or short"));
    if (!head.ok()) {
        contents.refused.prepend(head.error());
        report();
        return contents;
    }
    contents.code = code;
    contents.readable = true;

    QList<CUIDeviceBean> &devices = contents.devices;
    for (int r = 2; r < table.records.size(); ++r) {
        const CsvRecord &record = table.records.at(r);
        if (record.isBlank())
            continue;
        const QStringList &fields = record.fields;
        CCsvRowCheck check(record);
        const int at = fields.at(0).indexOf(channelRowKind());
        if (at >= 0) {
            // "<address>_<kind><channel>", the port, then the version or path of the channel's package.
            CsvRecord cells = record;
            cells.fields[0] = fields.at(0).left(qMax(at - 1, 0));
            CCsvRowCheck channelCheck(cells);
            const QString ip = channelCheck.address(0);
            qint64 channel = 0;
            if (channelCheck.ok() &&
                !CFieldCheck::toBoundedInt(fields.at(0).mid(at + channelRowKind().size()), 0, INT32_MAX, &channel))
                channelCheck.refuse(0, QCoreApplication::translate("CUpgradeTaskFile", "Invalid channel number"));
            const int port = channelCheck.port(1);
            const QString version = channelCheck.text(kChannelUrlField, kMaxPathBytes);
            const QString path = channelCheck.text(kPathField, kMaxPathBytes);
            // An online or solution task keeps each channel's package address where the version stands.
            if (channelCheck.ok() && keepsUrls(code) && !version.isEmpty() && !isFetchableUrl(version))
                channelCheck.refuse(kChannelUrlField,
                                    QCoreApplication::translate("CUpgradeTaskFile", "Not an http or https address"));
            if (!channelCheck.ok()) {
                contents.refused.append(channelCheck.error());
                continue;
            }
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
            ids.append(qint32(channel));
            setUpgradeChannels(device, ids);
            if (code == loginEventCode(ELoginEvent::LocalUpgrade))
                device.m_lstUpgradeFiles.append(path);
            if (keepsUrls(code))
                device.m_lstDownloads.append(version);
            // A recorder upgraded itself as well keeps that part of its task.
            setUpgradeScope(device, getUpgradeScope(device) | kUpgradeScopeChannels);
            continue;
        }
        if (fields.size() < kPathField) {
            check.refuse(fields.size(), QCoreApplication::translate("CUpgradeTaskFile", "The row is too short"));
            contents.refused.append(check.error());
            continue;
        }
        CUIDeviceBean device;
        device.m_strIP = check.address(0);
        device.m_nPort = check.port(1);
        device.m_strUser = check.text(2, kMaxTextBytes);
        const QString password = check.secret(kPasswordField, kMaxSecretBytes);
        device.m_strModel = check.text(4, kMaxTextBytes);
        device.m_strVersion = check.text(5, kMaxTextBytes);
        const QString path = check.text(kPathField, kMaxPathBytes);
        if (check.ok() && keepsUrls(code) && !path.isEmpty() && !isFetchableUrl(path))
            check.refuse(kPathField, QCoreApplication::translate("CUpgradeTaskFile", "Not an http or https address"));
        if (check.ok() && !plainPassword(password, &device.m_strPassword))
            check.refuse(kPasswordField,
                         QCoreApplication::translate("CUpgradeTaskFile", "The password cannot be read"));
        if (!check.ok()) {
            contents.refused.append(check.error());
            continue;
        }
        if (keepsUrls(code)) {
            device.m_strPackageUrl = path;
            device.m_nEventType = code;
        } else {
            device.m_strUpgradePath = path;
        }
        setUpgradeScope(device, kUpgradeScopeDevice);
        devices.append(device);
    }
    report();
    return contents;
}

QList<CUIDeviceBean> CUpgradeTaskFile::read(const QString &path, int &code)
{
    const Contents contents = load(path);
    code = contents.code;
    return contents.devices;
}
