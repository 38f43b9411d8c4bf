/*
 * Saves the device list as a CSV snapshot and reads it back into device records. Saving writes a
 * type row, a header row and then each device, followed directly by the channels or member devices
 * that belong to it, which name their owner's address in field 12. Reading checks the type and the
 * header width, skips unusable rows and merges the rest by address and port. Field positions are
 * the contract between both halves: addRow, commonFields and parsePjtDevList have to change
 * together.
 */
#include "devlist/basic_devListCache.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/common_fieldCheck.h"
#include "common/common_func.h"
#include "common/common_pswd.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_loginEvent.h"
#include "devlist/basic_tableModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QPair>

namespace {

// Writers started close together (a search ending right after a refresh) take turns.
QMutex g_writerMutex;

// An encryption failure gives an empty field, so the password is dropped from the snapshot rather
// than written in clear.
QString scrambled(const QString &password)
{
    if (password.isEmpty())
        return QString();
    std::string out;
    if (encryptPswd(password.toStdString(), out) != 0)
        return QString();
    return QString::fromStdString(out);
}

// A field that cannot be decrypted is returned as it stands, not emptied, so the caller sees no
// error.
QString unscrambled(const QString &field)
{
    std::string out;
    if (decryptPswd(field.toStdString(), out) != 0)
        return field;
    return QString::fromStdString(out);
}

// Field 3 is the password: quoted, so that any scrambled text reads back. The port, the type code and
// the status are the program's own; every other field is a text of the fixed form (separators dropped,
// a formula-like text behind a tab).
constexpr int kPasswordField = 3;

// The position alone picks the treatment of a field: 1 is the port, 11 the type code and 13 the
// status. Inserting a field in commonFields shifts these numbers and kPasswordField too.
void addRow(CCsvWriter &writer, const QStringList &fields)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (i == kPasswordField)
            writer.secret(fields.at(i));
        else if (i == 1 || i == 11 || i == 13)
            writer.own(fields.at(i));
        else
            writer.text(fields.at(i));
    }
    writer.endRow();
}

// Fields 0 to 11, shared by all three kinds of row; the caller appends the owner as field 12 and,
// for a listed device, the status as field 13. User, password and MAC are parameters because the
// kinds differ there: channels carry no login, and only listed devices get the display form of the
// MAC.
QStringList commonFields(const CUIDeviceBean &bean, const QString &user, const QString &password, const QString &mac)
{
    return {bean.m_strIP,
            QString::number(static_cast<quint32>(bean.m_nPort)),
            user,
            password,
            bean.m_strDevName,
            bean.m_strModel,
            bean.m_strVersion,
            mac,
            bean.m_strSerialNum,
            bean.m_strMask,
            bean.m_strGateway,
            QString::number(bean.m_lDevType)};
}

} // namespace

QString CDevListCache::filePath()
{
    return getAppDirPath() + QStringLiteral("UpgradeBag/DeviceListCache.csv");
}

bool CDevListCache::savePjtDevList(const CSharedBeanList &devices,
                                   const QMap<qint64, QList<CUIDeviceBean>> &nvrChannels,
                                   const QMap<QString, QList<CUIDeviceBean>> &pwzDevices, const QString &path)
{
    // Held until the function returns, so building and saving one snapshot is a single turn. The
    // reading functions do not take this lock.
    QMutexLocker writer(&g_writerMutex);
    // A bare file name gives -1 and a file directly under the root gives 0; neither has a folder
    // to create.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        makeDirIfMissing(path.left(slash));

    CCsvWriter text(CCsvWriter::Form::FixedFormat, CCsvWriter::Encoding::Gbk);
    // The type mark that parsePjtDevList demands in the first row.
    text.ownRow({QStringLiteral("1")});
    const char *const header[] = {QT_TRANSLATE_NOOP("CBasicMainWgt", "Port"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Username"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Password"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Device Name"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Model"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Version"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "MAC"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Serial No."),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Subnet Mask"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Gateway"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Type"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Ownership Relationship"),
                                  QT_TRANSLATE_NOOP("CBasicMainWgt", "Operation Status")};
    // "IP" plus the 13 titles above makes 14 columns, the least the reader accepts. The titles are
    // translated, so the reader can check their number but not their wording.
    QStringList headerFields{QStringLiteral("IP")};
    for (const char *title : header)
        headerFields << QCoreApplication::translate("CBasicMainWgt", title);
    text.ownRow(headerFields);

    for (const CUIDeviceBean &dev : devices) {
        QStringList row = commonFields(dev, dev.m_strUser, scrambled(dev.m_strPassword),
                                       CBasicTableModel::macDisplayText(dev.m_strMac));
        // A listed device has no owner, so field 12 stays empty to keep the status in field 13. On
        // reading, that empty owner also marks the row as the weaker one among duplicates.
        row << QString() << CBasicTableModel::getOperateStatusText(dev);
        addRow(text, row);
        // Channels are looked up by device id, whereas the management server's members further
        // down are looked up by address text. A device without an entry simply gets no extra rows.
        if (dev.m_lDevType >= 101 && dev.m_lDevType <= 103) {
            const auto channels = nvrChannels.constFind(dev.m_lDevId);
            if (channels != nvrChannels.constEnd()) {
                for (const CUIDeviceBean &channel : channels.value()) {
                    QStringList channelRow = commonFields(channel, QString(), QString(), channel.m_strMac);
                    channelRow << channel.m_strParentIP;
                    addRow(text, channelRow);
                }
            }
        }
        if (dev.m_lDevType == DEV_TYPE_MANAGEMENT_SERVER) {
            const auto members = pwzDevices.constFind(dev.m_strIP);
            if (members != pwzDevices.constEnd()) {
                for (const CUIDeviceBean &member : members.value()) {
                    QStringList memberRow =
                        commonFields(member, member.m_strUser, scrambled(member.m_strPassword), member.m_strMac);
                    // The owner is the address of the server being written, not the member's own
                    // m_strParentIP.
                    memberRow << dev.m_strIP;
                    addRow(text, memberRow);
                }
            }
        }
    }

    // The file holds scrambled passwords: owner-only from the first byte.
    QString error;
    if (!text.save(path, true, &error)) {
        LOG_INFO(QStringLiteral("savePjtDevList open file failed with named:%1 (%2)").arg(path, error));
        return false;
    }
    return true;
}

QList<CUIDeviceBean> CDevListCache::readPjtDevList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_INFO(QStringLiteral("readPjtDevList open file failed with named:%1").arg(path));
        return {};
    }
    // Checked before anything is loaded; the bounded read below keeps the limit even if the file
    // grows in between.
    if (file.size() > kMaxBytes) {
        LOG_INFO(QStringLiteral("readPjtDevList: the file is invalid"));
        return {};
    }
    return parsePjtDevList(file.read(kMaxBytes));
}

QList<CUIDeviceBean> CDevListCache::parsePjtDevList(const QByteArray &bytes)
{
    const CsvTable table = CCsvReader::parseBytes(bytes, kMaxLines);
    // Rows the CSV reader complains about are only logged; parsing goes on with the records it did
    // return.
    for (const CsvRowError &error : table.errors)
        LOG_INFO(QStringLiteral("readPjtDevList: %1").arg(CCsvReader::lineMessage(error)));

    const QStringList first = table.records.isEmpty() ? QStringList() : table.records.first().fields;
    if (first.isEmpty() || first.first().isEmpty()) {
        LOG_INFO(QStringLiteral("readPjtDevList: the file is invalid"));
        return {};
    }
    // Text that is no number converts to 0 and is refused by the type check below.
    const int type = first.first().toInt();
    LOG_INFO(QStringLiteral("readPjtDevList:read the file mode is %1.").arg(type));
    if (type != 1) {
        LOG_ERROR(QStringLiteral("readPjtDevList: The imported file type is invalid,CsvType[%1]").arg(type));
        return {};
    }
    // value(1) yields an empty record when the file has a single row, so the size check below
    // covers a missing header too.
    const QStringList header = table.records.value(1).fields;
    if (header.size() <= 13) {
        LOG_INFO(QStringLiteral("readPjtDevList::the file header is invalid with size:%1").arg(header.size()));
        return {};
    }

    // Address and port as a pair: "10.0.0.1" at 180 and "10.0.0.11" at 80 are two devices.
    QMap<QPair<QString, quint32>, CUIDeviceBean> records;
    for (int i = 2; i < table.records.size(); ++i) {
        const CsvRecord &record = table.records.at(i);
        if (record.isBlank())
            continue;
        const QStringList &f = record.fields;
        const int n = f.size();
        // Address, port, user and password are the minimum; later fields are optional.
        if (n < 4)
            continue;
        // A port that is no number reads as 0, as older files wrote; a number must be a port.
        qint64 port = 0;
        // Two steps keep "not a number" apart from "out of range": "abc" leaves the port at 0 and
        // keeps the row, "70000" is a number above 65535 and drops it, and "80" is stored as 80.
        bool isNumber = false;
        f.at(1).toLongLong(&isNumber);
        if (isNumber && !CFieldCheck::toBoundedInt(f.at(1), 0, 65535, &port)) {
            LOG_INFO(QStringLiteral("readPjtDevList: line %1: the port is out of range").arg(record.nLine));
            continue;
        }
        CUIDeviceBean bean;
        bean.m_strIP = f.at(0);
        bean.m_nPort = static_cast<qint32>(port);
        // Texts the writer put behind a tab (a formula-like name) read back as they were.
        const auto textAt = [&f](int i) { return CCsvField::readFormulaCell(f.at(i)); };
        bean.m_strUser = textAt(2);
        // Undoes the writer's steps in reverse: first the cell's quoting form, then the
        // scrambling.
        bean.m_strPassword = unscrambled(CCsvField::readSecret(f.at(3)));
        // Shorter rows fill as many fields as they have. A row of 15 or more fields does not fit
        // the layout, so just its first four are used.
        if (n >= 5 && n <= 14) {
            bean.m_strDevName = textAt(4);
            if (n >= 6)
                bean.m_strModel = textAt(5);
            if (n >= 7)
                bean.m_strVersion = textAt(6);
            if (n >= 8)
                bean.m_strMac = textAt(7);
            if (n >= 9)
                bean.m_strSerialNum = textAt(8);
            if (n >= 10)
                bean.m_strMask = textAt(9);
            if (n >= 11)
                bean.m_strGateway = textAt(10);
            if (n >= 12)
                bean.m_lDevType = f.at(11).toLongLong();
            if (n >= 13)
                bean.m_strParentIP = textAt(12);
        }
        // The status text in field 13 is not read back; every record starts with these same codes.
        bean.m_lOperateStatus = 2;
        bean.m_nLoginState = 2;
        bean.m_nEventType = loginEventCode(ELoginEvent::ChannelList);

        const QPair<QString, quint32> key(bean.m_strIP, static_cast<quint32>(bean.m_nPort));
        // For one key, a row without owner is kept only if it comes first, and a row with an owner
        // replaces whatever is there. Given rows with owners none, X, none, the X row remains,
        // including its user and password, which are empty for a channel.
        auto kept = records.find(key);
        if (kept == records.end())
            records.insert(key, bean);
        else if (!bean.m_strParentIP.isEmpty())
            kept.value() = bean;
    }
    // The map hands the records out by key. Addresses compare as text, so one ending in .11 comes
    // before one ending in .2.
    return records.values();
}
