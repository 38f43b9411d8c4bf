#include "search/dev_manualAddFile.h"

#include "common/common_csv.h"
#include "common/common_csvRowCheck.h"
#include "common/common_fieldCheck.h"
#include "common/common_firmwarePackage.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"
#include "device/dev_protoName.h"

#include "orvexsdk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPair>

namespace {

// Initial states of the beans a file adds: operation status, login state and login reason.
constexpr qint64 kNewOperateStatus = 2;
constexpr qint32 kFileLoginState = 2;
constexpr qint32 kAddEventType = loginEventCode(ELoginEvent::ManualAdd);

using DeviceKey = QPair<QString, int>;

// Everything one file is turned into while its rows are read.
struct FileReader
{
    int nKind = 0;
    QString strFolder;
    QList<CUIDeviceBean> listed;        // kind 1, in file order
    QHash<DeviceKey, int> listedAt;     // kind 1: where a device already is in listed
    QMap<DeviceKey, CUIDeviceBean> set; // kinds 2 and 3, one per address and port
    QList<stAddFailInfo> fails;
    QList<CsvRowError> refusals; // one per entry of fails

    int distinct() const { return nKind == 1 ? listed.size() : set.size(); }
    bool holds(const DeviceKey &key) const { return nKind == 1 ? listedAt.contains(key) : set.contains(key); }
    void readRow(const CsvRecord &record);
    void addFail(const stAddFailInfo &fail, const CsvRowError &where);
    // A refused row with reason as its failure information; where says its line and column.
    void refuse(const QStringList &fields, int port, const QString &reason, const CsvRowError &where);
    // A row the cell checks refused: its line, column and reason as the failure information.
    void refuseChecked(const QStringList &fields, int port, const CsvRowError &error);
};

void initNewBean(CUIDeviceBean &bean)
{
    bean.m_lOperateStatus = kNewOperateStatus;
    bean.m_nLoginState = kFileLoginState;
    bean.m_nEventType = kAddEventType;
}

void FileReader::addFail(const stAddFailInfo &fail, const CsvRowError &where)
{
    fails.append(fail);
    refusals.append(where);
}

void FileReader::refuse(const QStringList &fields, int port, const QString &reason, const CsvRowError &where)
{
    stAddFailInfo fail;
    fail.strIP = fields.value(0);
    fail.nPort = port;
    if (nKind != 2) {
        fail.strUser = fields.value(2);
        fail.strPassword = CCsvField::readSecret(fields.value(3));
    }
    fail.strFailInfo = reason;
    addFail(fail, where);
}

// Rooms of the cells a file fills into a device: the login record's for the credentials, the
// discovery record's for the texts a device reports about itself.
constexpr int kMaxUserBytes = ORVEX_LOGIN_USER_LEN - 1;
constexpr int kMaxPasswordBytes = ORVEX_LOGIN_PASSWORD_LEN - 1;
constexpr int kMaxDeviceTextBytes = ORVEX_DISC_TEXT_LEN - 1;
constexpr int kMaxProtoNameBytes = ORVEX_BASE_PROTO_NAME_LEN - 1;
constexpr int kMaxPathBytes = 4096;

// A type code cell a row may leave empty (then 0, as the bean holds it).
qint64 optionalDeviceType(CCsvRowCheck &check, int column)
{
    return check.cell(column).trimmed().isEmpty() ? 0 : check.deviceType(column);
}

void FileReader::refuseChecked(const QStringList &fields, int port, const CsvRowError &error)
{
    refuse(fields, port, CCsvReader::lineMessage(error), error);
    // A refused cell may be what made the row unreadable: it is not repeated into the report.
    if (error.nColumn == 3)
        fails.last().strUser.clear();
    if (error.nColumn == 4)
        fails.last().strPassword.clear();
}

void FileReader::readRow(const CsvRecord &record)
{
    const QStringList &fields = record.fields;
    if (fields.size() <= 3)
        return;
    const QString ip = fields.at(0);
    // Only plain dotted addresses: a leading zero must never be read as octal further on.
    if (!CFieldCheck::isDottedIPv4(ip) || !isValidIP(ip)) {
        const QString reason = CManualAddFile::tr("Invalid IP Address");
        refuse(fields, fields.at(1).toInt(), reason, {record.nLine, reason, 1});
        return;
    }
    int port = 0;
    const CFieldCheck::PortCheck portCheck = CFieldCheck::checkPort(fields.at(1), &port);
    if (portCheck != CFieldCheck::PortOk) {
        const QString reason = CFieldCheck::portMessage(portCheck, CManualAddFile::tr("The port cannot be empty"));
        refuse(fields, 0, reason, {record.nLine, reason, 2});
        return;
    }

    // Every cell the row fills into the device is checked for its kind, range and room; the first one
    // that fails refuses the row with its line and column.
    CCsvRowCheck check(record);
    // Every line starts from a fresh bean: a row that lacks a field must not inherit the row above.
    CUIDeviceBean bean;
    bean.m_strIP = ip;
    bean.m_nPort = port;
    if (nKind != 2) {
        bean.m_strUser = check.text(2, kMaxUserBytes);
        const QString secret = CCsvField::readSecret(check.cell(3));
        std::string password;
        if (check.ok() && decryptPswd(secret.toStdString(), password) != PSWD_OK) {
            stAddFailInfo fail;
            fail.strIP = bean.m_strIP;
            fail.nPort = bean.m_nPort;
            fail.strUser = bean.m_strUser;
            fail.strFailInfo = CManualAddFile::tr("Invalid password");
            addFail(fail, {record.nLine, fail.strFailInfo, 4});
            return;
        }
        bean.m_strPassword = QString::fromStdString(password);
        if (check.ok() && bean.m_strPassword.toUtf8().size() > kMaxPasswordBytes)
            check.refuse(
                3,
                QCoreApplication::translate("CCsvRowCheck", "The text is longer than %1 bytes").arg(kMaxPasswordBytes));
    }

    const DeviceKey key(bean.m_strIP, bean.m_nPort);
    if (nKind == 3) {
        if (!check.ok()) {
            refuseChecked(fields, port, check.error());
            return;
        }
        stAddFailInfo fail;
        if (!CManualAddFile::checkTemplateRow(bean, fail)) {
            addFail(fail, {record.nLine, fail.strFailInfo, 0});
            return;
        }
        initNewBean(bean);
        set.insert(key, bean);
        return;
    }

    if (nKind == 1) {
        const int count = fields.size();
        if (count >= 5 && count <= 14) {
            QString *const texts[] = {&bean.m_strDevName, &bean.m_strModel, &bean.m_strVersion, &bean.m_strMac,
                                      &bean.m_strSerialNum};
            for (int f = 4; f < count && f <= 8; ++f)
                *texts[f - 4] = check.text(f, kMaxDeviceTextBytes);
            // The mask and gateway the device holds now are only stored, never sent: any address is
            // taken as it is, as the device reported it ("0.0.0.0" for a gateway not set).
            if (count > 9)
                bean.m_strMask = check.storedAddress(9, CManualAddFile::tr("Invalid subnet mask"));
            if (count > 10)
                bean.m_strGateway = check.storedAddress(10, CManualAddFile::tr("Invalid gateway"));
            if (count > 11)
                bean.m_lDevType = optionalDeviceType(check, 11);
            if (count > 12 && !check.cell(12).isEmpty())
                bean.m_strParentIP = check.address(12);
        }
        if (!check.ok()) {
            refuseChecked(fields, port, check.error());
            return;
        }
        initNewBean(bean);
        // One device per address and port: a repeated row replaces the earlier one in its place.
        const auto at = listedAt.constFind(key);
        if (at != listedAt.constEnd()) {
            listed[at.value()] = bean;
        } else {
            listedAt.insert(key, listed.size());
            listed.append(bean);
        }
        return;
    }

    // Kind 2: devices to be added offline, in the upgrade center's device-file form.
    const int count = fields.size();
    if (count >= 4 && count <= 8) {
        bean.m_strModel = check.text(2, kMaxDeviceTextBytes);
        bean.m_strVersion = check.text(3, kMaxDeviceTextBytes);
        if (count > 4)
            bean.m_strSerialNum = check.text(4, kMaxDeviceTextBytes);
        // Base64 as the upgrade files keep it, or the plain name an earlier release wrote.
        if (count > 5) {
            const QString cell = check.text(5, kMaxProtoNameBytes);
            QString nameRefused;
            if (check.ok() && !CDevProtoName::fromFileCell(cell, &bean.m_strProtoName, &nameRefused))
                check.refuse(5, nameRefused);
        }
        if (count > 6)
            bean.m_lDevType = optionalDeviceType(check, 6);
        if (count > 7)
            bean.m_strUpgradePath = check.text(7, kMaxPathBytes);
    }
    if (!check.ok()) {
        refuseChecked(fields, port, check.error());
        return;
    }
    // A package named by its file name alone lies beside the file; any other path stands as written.
    if (!bean.m_strUpgradePath.isEmpty() && !strFolder.isEmpty() &&
        QFileInfo(bean.m_strUpgradePath).fileName() == bean.m_strUpgradePath)
        bean.m_strUpgradePath = QDir(strFolder).filePath(bean.m_strUpgradePath);
    QString reason;
    if (!bean.m_strUpgradePath.isEmpty() && !CManualAddFile::checkUpgradePath(bean.m_strUpgradePath, &reason)) {
        refuse(fields, bean.m_nPort, reason, {record.nLine, reason, 8});
        return;
    }
    set.insert(key, bean);
}

} // namespace

stManualAddFile CManualAddFile::parse(const QByteArray &bytes, std::atomic<int> *rowsRead, const QString &folder)
{
    stManualAddFile out;
    const CsvTable table = CCsvReader::parseBytes(bytes, kMaxLines, rowsRead);
    const QList<CsvRecord> &records = table.records;
    const int kind = records.isEmpty() ? 0 : records.at(0).fields.value(0).toInt();
    if (kind != 1 && kind != 2 && kind != 3) {
        out.strError = tr("The imported file is invalid.");
        return out;
    }
    if (records.size() < 2 || records.at(1).fields.size() <= 3) {
        out.strError = tr("The imported file is invalid. Please download the template and try again.");
        return out;
    }
    out.nKind = kind;

    FileReader reader;
    reader.nKind = kind;
    reader.strFolder = folder;
    // Rows the CSV routine could not read are reported first, each with its line.
    for (const CsvRowError &error : table.errors) {
        stAddFailInfo fail;
        fail.nPort = 0;
        fail.strFailInfo = CCsvReader::lineMessage(error);
        reader.addFail(fail, error);
    }
    for (int i = 2; i < records.size(); ++i) {
        const CsvRecord &record = records.at(i);
        if (record.isBlank())
            continue;
        if (reader.distinct() >= kMaxDevices &&
            !reader.holds(DeviceKey(record.fields.value(0), record.fields.value(1).trimmed().toInt()))) {
            LOG_DEBUG(QStringLiteral("The number of devices to be searched cannot exceed %1.").arg(kMaxDevices));
            const CsvRowError where{record.nLine, tr("The number of devices to be added cannot exceed %1, "
                                                     "the rest of the file was not read.")
                                                      .arg(kMaxDevices)};
            stAddFailInfo fail;
            fail.nPort = 0;
            fail.strFailInfo = CCsvReader::lineMessage(where);
            reader.addFail(fail, where);
            break;
        }
        reader.readRow(record);
    }
    out.devices = kind == 1 ? reader.listed : reader.set.values();
    out.fails = reader.fails;
    out.refusals = reader.refusals;
    return out;
}

bool CManualAddFile::checkTemplateRow(const CUIDeviceBean &bean, stAddFailInfo &fail)
{
    fail = stAddFailInfo();
    fail.strIP = bean.m_strIP;
    fail.nPort = bean.m_nPort;
    fail.strUser = bean.m_strUser;
    fail.strPassword = bean.m_strPassword;
    if (bean.m_nPort == 0) {
        fail.strFailInfo = tr("The port cannot be empty");
        fail.nPort = 0;
        return false;
    }
    if (bean.m_strUser.isEmpty()) {
        fail.strFailInfo = tr("The username cannot be empty");
        fail.strUser.clear();
        return false;
    }
    if (bean.m_nPort == 81) {
        fail.strFailInfo = tr("The port 81 is disabled");
        return false;
    }
    return true;
}

bool CManualAddFile::checkUpgradePath(const QString &path, QString *reason)
{
    // The path comes from a file anyone may have written: it has to name a package, nothing else.
    return CFirmwarePackage::check(path, reason);
}
