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

// Every text of a row is kept whole (quoted when it holds a separator): the reader gives back what was
// written, or refuses it.
const QList<int> kWholeFields{0, 2, 4, 5, kPathField};

// The file's rows for the devices, in a task of this code.
void writeTask(CCsvWriter &text, const QList<CUIDeviceBean> &devices, int code)
{
    CUpgradeColumns::writeHeader(text, code, kTaskColumns);
    for (const CUIDeviceBean &device : devices) {
        const int scope = getUpgradeScope(device);
        if (scope != kUpgradeScopeChannels) {
            QStringList row = CUpgradeColumns::getRowData(device, kTaskColumns);
            row[kPathField] = keepsUrls(code) ? device.m_strPackageUrl : device.m_strUpgradePath;
            CUpgradeColumns::writeLine(text, row, kPasswordField, kWholeFields);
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
                                           -1, kWholeFields);
            }
        }
    }
}

QByteArray taskBytes(const QList<CUIDeviceBean> &devices, int code)
{
    CCsvWriter text(CCsvWriter::Form::FixedFormat);
    writeTask(text, devices, code);
    return text.bytes();
}

// Whether the device read back from its rows is the device written, in what a restored task takes
// from the file: address, port, credentials, channels and packages.
bool readsBackTheSame(const CUIDeviceBean &written, const CUIDeviceBean &read, int code)
{
    // A device row stands for the device itself, whether its scope says so or is not set.
    const auto scopeOf = [](const CUIDeviceBean &device) {
        const int scope = getUpgradeScope(device);
        return scope == 0 ? kUpgradeScopeDevice : scope;
    };
    if (read.m_strIP != written.m_strIP || read.m_nPort != written.m_nPort || scopeOf(read) != scopeOf(written))
        return false;
    if (getUpgradeScope(written) != kUpgradeScopeChannels) {
        const QString package = keepsUrls(code) ? written.m_strPackageUrl : written.m_strUpgradePath;
        if (read.m_strUser != written.m_strUser || read.m_strPassword != written.m_strPassword ||
            (keepsUrls(code) ? read.m_strPackageUrl : read.m_strUpgradePath) != package)
            return false;
    }
    if (getUpgradeScope(written) & kUpgradeScopeChannels) {
        const QVector<qint32> channels = getUpgradeChannelIds(written);
        if (getUpgradeChannelIds(read) != channels)
            return false;
        for (int i = 0; i < channels.size(); ++i) {
            if (keepsUrls(code) && read.m_lstDownloads.value(i) != written.m_lstDownloads.value(i))
                return false;
            if (code == loginEventCode(ELoginEvent::LocalUpgrade) &&
                read.m_lstUpgradeFiles.value(i) != written.m_lstUpgradeFiles.value(i))
                return false;
        }
    }
    return true;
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
    CCsvWriter text(CCsvWriter::Form::FixedFormat);
    writeTask(text, devices, devices.first().m_nEventType);
    // Scrambled passwords inside: owner-only from the first byte.
    QString error;
    if (!text.save(path, true, &error)) {
        LOG_ERROR(QStringLiteral("Failed to open file. (%1)").arg(error));
        return false;
    }
    return true;
}

QStringList CUpgradeTaskFile::valuesItCannotKeep(const QList<CUIDeviceBean> &devices)
{
    QStringList refused;
    const int code = devices.isEmpty() ? 0 : devices.first().m_nEventType;
    for (const CUIDeviceBean &device : devices) {
        // Each device on its own, through the reader: its rows are read as the next start reads them.
        const QByteArray bytes = taskBytes({device}, code);
        const Contents back = parse(bytes);
        if (!back.refused.isEmpty()) {
            const CsvTable rows = CCsvReader::parseBytes(bytes);
            for (const CsvRowError &error : back.refused) {
                const int column = error.nColumn - 1;
                QString value;
                for (const CsvRecord &record : rows.records) {
                    if (record.nLine == error.nLine)
                        value = CCsvField::readFormulaCell(record.fields.value(column));
                }
                // A password is never shown, not even refused.
                refused << (column == kPasswordField
                                ? QStringLiteral("%1: %2").arg(device.m_strIP, error.strReason)
                                : QStringLiteral("%1: %2 (%3)")
                                      .arg(device.m_strIP, CUpgradeColumns::shownValue(value), error.strReason));
            }
            continue;
        }
        if (back.devices.size() != 1 || !readsBackTheSame(device, back.devices.first(), code))
            refused << QStringLiteral("%1: %2").arg(
                device.m_strIP,
                QCoreApplication::translate("CUpgradeTaskFile", "The task file would not read it back the same"));
    }
    // The whole task has to fit the bounds the file is read with.
    const QByteArray whole = taskBytes(devices, code);
    if (whole.size() > kMaxFileBytes || whole.count('\n') > CCsvReader::kDefaultMaxLines)
        refused << QCoreApplication::translate("CUpgradeTaskFile", "The task is larger than the task file can hold");
    return refused;
}

CUpgradeTaskFile::Contents CUpgradeTaskFile::load(const QString &path)
{
    QByteArray bytes;
    if (!CCsvReader::readFile(path, kMaxFileBytes, &bytes)) {
        Contents contents;
        contents.refused.append({0, QCoreApplication::translate("CUpgradeTaskFile", "The file cannot be read")});
        LOG_ERROR(QStringLiteral("UpgradeTask.csv: the file cannot be read"));
        return contents;
    }
    const Contents contents = parse(bytes);
    for (const CsvRowError &error : contents.refused)
        LOG_ERROR(QStringLiteral("UpgradeTask.csv: %1").arg(CCsvReader::lineMessage(error)));
    return contents;
}

CUpgradeTaskFile::Contents CUpgradeTaskFile::parse(const QByteArray &bytes)
{
    Contents contents;
    const CsvTable table = CCsvReader::parseBytes(bytes);
    contents.refused = table.errors;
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
    return contents;
}

QList<CUIDeviceBean> CUpgradeTaskFile::read(const QString &path, int &code)
{
    const Contents contents = load(path);
    code = contents.code;
    return contents.devices;
}
