#include "upgrade/ugd_upgradeDeviceFile.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "search/dev_manualAddFile.h"
#include "upgrade/ugd_beanFields.h"
#include "upgrade/ugd_upgradeColumns.h"
#include "upgrade/ugd_upgradeTemplateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

using Kind = CUpgradeDeviceFile::Kind;

// The first line of every upgrade device file.
constexpr int kFileMarker = 2;

QList<int> headerColumns(Kind kind)
{
    if (kind == Kind::ChannelTemplate)
        return {UPGRADE_COLUMN_IP, UPGRADE_COLUMN_PORT, UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
                UPGRADE_COLUMN_PATH};
    return {UPGRADE_COLUMN_IP,     UPGRADE_COLUMN_PORT,       UPGRADE_COLUMN_MODEL, UPGRADE_COLUMN_VERSION,
            UPGRADE_COLUMN_SERIAL, UPGRADE_COLUMN_PROTO_NAME, UPGRADE_COLUMN_TYPE,  UPGRADE_COLUMN_PATH};
}

// The columns of a device row: a template leaves the package for the user to add.
QList<int> rowColumns(Kind kind)
{
    QList<int> columns = headerColumns(kind);
    if (kind != Kind::PackageList)
        columns.removeAll(UPGRADE_COLUMN_PATH);
    return columns;
}

CCsvWriter::Encoding encodingOf(Kind kind)
{
    // The package list is in the system's 8-bit encoding (UTF-8 here) without a mark.
    return kind == Kind::PackageList ? CCsvWriter::Encoding::Utf8 : CCsvWriter::Encoding::Utf8WithBom;
}

bool hasDeviceRow(const CUIDeviceBean &device)
{
    return getUpgradeScope(device) != kUpgradeScopeChannels;
}

// The device as its row holds it: the package list names the package beside it by its file name.
CUIDeviceBean rowDevice(Kind kind, const CUIDeviceBean &device)
{
    CUIDeviceBean row = device;
    row.m_strUpgradePath = kind == Kind::PackageList ? QFileInfo(device.m_strUpgradePath).fileName() : QString();
    return row;
}

void writeRows(CCsvWriter &writer, Kind kind, const CUIDeviceBean &device)
{
    if (hasDeviceRow(device)) {
        const QList<int> columns = rowColumns(kind);
        // Texts are kept whole (quoted when they hold a separator), so that each reads back as it is.
        QList<int> whole;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i) != UPGRADE_COLUMN_PORT && columns.at(i) != UPGRADE_COLUMN_TYPE)
                whole << i;
        }
        CUpgradeColumns::writeLine(writer, CUpgradeColumns::getRowData(rowDevice(kind, device), columns), -1, whole);
    }
    if (scopeHasChannels(device)) {
        for (qint32 channel : getUpgradeChannelIds(device))
            CUpgradeColumns::writeLine(writer, {channelRowText(device.m_strIP, channel),
                                                QString::number(device.m_nPort), QString(), QString()});
    }
}

// A file of this kind holding the device alone.
QByteArray fileOf(Kind kind, const CUIDeviceBean &device)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat, encodingOf(kind));
    CUpgradeColumns::writeHeader(writer, kFileMarker, headerColumns(kind));
    writeRows(writer, kind, device);
    return writer.bytes();
}

bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return a == b;
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString notTheSame()
{
    return CUpgradeDeviceFile::tr("The file would not read it back the same");
}

// What a device's row should read back as: a package named by its file name lies beside the file.
CUIDeviceBean expectedBack(Kind kind, const CUIDeviceBean &device, const QString &folder)
{
    CUIDeviceBean expected = rowDevice(kind, device);
    if (!expected.m_strUpgradePath.isEmpty())
        expected.m_strUpgradePath = QDir(folder).filePath(expected.m_strUpgradePath);
    return expected;
}

using DeviceKey = QPair<QString, int>;

DeviceKey keyOf(const CUIDeviceBean &device)
{
    return {device.m_strIP, int(device.m_nPort)};
}

// Devices checked together, in one file of each reader, so that a long list is not read a device at a
// time.
constexpr int kDevicesReadTogether = 1000;

// Which devices of the list both readers give back as written when they read the whole list at once.
// Only a shortcut: a device it does not confirm (refused, read otherwise, or sharing its address and
// port with another) is checked on its own, which gives the reason.
QVector<bool> readBackTogether(Kind kind, const QList<CUIDeviceBean> &devices, const QString &folder)
{
    QVector<bool> confirmed(devices.size(), false);
    QHash<DeviceKey, int> firstAt;
    QSet<DeviceKey> repeated;
    CCsvWriter deviceRows(CCsvWriter::Form::FixedFormat, encodingOf(kind));
    CCsvWriter allRows(CCsvWriter::Form::FixedFormat, encodingOf(kind));
    CUpgradeColumns::writeHeader(deviceRows, kFileMarker, headerColumns(kind));
    CUpgradeColumns::writeHeader(allRows, kFileMarker, headerColumns(kind));
    for (int i = 0; i < devices.size(); ++i) {
        const CUIDeviceBean &device = devices.at(i);
        if (firstAt.contains(keyOf(device)))
            repeated.insert(keyOf(device));
        else
            firstAt.insert(keyOf(device), i);
        if (hasDeviceRow(device)) {
            CUIDeviceBean alone = device;
            setUpgradeScope(alone, kUpgradeScopeDevice);
            writeRows(deviceRows, kind, alone);
        }
        writeRows(allRows, kind, device);
    }

    const stManualAddFile added = CManualAddFile::parse(deviceRows.bytes(), nullptr, folder);
    QHash<DeviceKey, int> addedAt;
    for (int i = 0; i < added.devices.size(); ++i)
        addedAt.insert(keyOf(added.devices.at(i)), i);
    QList<CUIDeviceBean> prepared;
    if (CUpgradeTemplateFile::parse(allRows.bytes(), folder, devices, &prepared) != CUpgradeTemplateFile::Read)
        return confirmed;
    QHash<DeviceKey, int> importedAt;
    for (int i = 0; i < prepared.size(); ++i) {
        if (importedAt.contains(keyOf(prepared.at(i))))
            repeated.insert(keyOf(prepared.at(i)));
        importedAt.insert(keyOf(prepared.at(i)), i);
    }

    const QList<int> columns = rowColumns(kind);
    for (int i = 0; i < devices.size(); ++i) {
        const CUIDeviceBean &device = devices.at(i);
        const DeviceKey key = keyOf(device);
        if (repeated.contains(key) || !importedAt.contains(key))
            continue;
        const CUIDeviceBean expected = expectedBack(kind, device, folder);
        if (hasDeviceRow(device)) {
            // A refused package is no package in the import: the paths then differ.
            if (!addedAt.contains(key) ||
                CUpgradeColumns::getRowData(added.devices.at(addedAt.value(key)), columns) !=
                    CUpgradeColumns::getRowData(expected, columns) ||
                !samePath(prepared.at(importedAt.value(key)).m_strUpgradePath, expected.m_strUpgradePath))
                continue;
        }
        confirmed[i] = true;
    }
    return confirmed;
}

} // namespace

QStringList CUpgradeDeviceFile::valuesItCannotKeep(Kind kind, const CUIDeviceBean &device, const QString &folder)
{
    QStringList unkept;
    const QString address = CUpgradeColumns::shownValue(device.m_strIP);
    const CUIDeviceBean expected = expectedBack(kind, device, folder);

    if (hasDeviceRow(device)) {
        // The Add file takes device rows only: its row alone, as a device to add offline.
        CUIDeviceBean alone = device;
        setUpgradeScope(alone, kUpgradeScopeDevice);
        const QByteArray bytes = fileOf(kind, alone);
        const stManualAddFile back = CManualAddFile::parse(bytes, nullptr, folder);
        if (!back.refusals.isEmpty()) {
            const CsvTable rows = CCsvReader::parseBytes(bytes);
            for (const CsvRowError &refusal : back.refusals) {
                QString value;
                for (const CsvRecord &record : rows.records) {
                    if (refusal.nColumn > 0 && record.nLine == refusal.nLine)
                        value = CCsvField::readFormulaCell(record.fields.value(refusal.nColumn - 1));
                }
                unkept << (refusal.nColumn > 0
                               ? QStringLiteral("%1: %2 (%3)")
                                     .arg(address, CUpgradeColumns::shownValue(value), refusal.strReason)
                               : QStringLiteral("%1: %2").arg(address, refusal.strReason));
            }
            return unkept;
        }
        if (back.devices.size() != 1)
            return {QStringLiteral("%1: %2").arg(address, notTheSame())};
        const QList<int> columns = rowColumns(kind);
        const QStringList written = CUpgradeColumns::getRowData(expected, columns);
        const QStringList read = CUpgradeColumns::getRowData(back.devices.first(), columns);
        for (int i = 0; i < columns.size(); ++i) {
            if (written.at(i) != read.at(i))
                unkept << QStringLiteral("%1: %2 (%3)")
                              .arg(address, CUpgradeColumns::shownValue(written.at(i)), notTheSame());
        }
        if (!unkept.isEmpty())
            return unkept;
    }

    // The upgrade dialog's import finds the device again, with the same package.
    QList<CUIDeviceBean> prepared;
    QStringList refused;
    const CUpgradeTemplateFile::Result result =
        CUpgradeTemplateFile::parse(fileOf(kind, device), folder, {device}, &prepared, &refused);
    const bool found =
        result == CUpgradeTemplateFile::Read && refused.isEmpty() &&
        std::any_of(prepared.cbegin(), prepared.cend(), [&](const CUIDeviceBean &entry) {
            return entry.m_strIP == device.m_strIP && entry.m_nPort == device.m_nPort &&
                   (!hasDeviceRow(device) || samePath(entry.m_strUpgradePath, expected.m_strUpgradePath));
        });
    if (!found)
        unkept << QStringLiteral("%1: %2").arg(address, notTheSame());
    return unkept;
}

CUpgradeDeviceFile::Outcome CUpgradeDeviceFile::save(const QString &path, Kind kind,
                                                     const QList<CUIDeviceBean> &devices)
{
    Outcome outcome;
    const QString folder = QFileInfo(path).absolutePath();
    CCsvWriter writer(CCsvWriter::Form::FixedFormat, encodingOf(kind));
    CUpgradeColumns::writeHeader(writer, kFileMarker, headerColumns(kind));
    for (int from = 0; from < devices.size(); from += kDevicesReadTogether) {
        const QList<CUIDeviceBean> some = devices.mid(from, kDevicesReadTogether);
        const QVector<bool> confirmed = readBackTogether(kind, some, folder);
        for (int i = 0; i < some.size(); ++i) {
            const QStringList unkept = confirmed.at(i) ? QStringList() : valuesItCannotKeep(kind, some.at(i), folder);
            if (!unkept.isEmpty()) {
                outcome.leftOut << unkept;
                continue;
            }
            writeRows(writer, kind, some.at(i));
        }
    }
    outcome.saved = writer.save(path, false, &outcome.error);
    return outcome;
}

QString CUpgradeDeviceFile::shownList(const QStringList &values)
{
    constexpr int kShownValues = 10;
    QStringList shown = values.mid(0, kShownValues);
    if (values.size() > kShownValues)
        shown << tr("... and %1 more").arg(values.size() - kShownValues);
    return shown.join(QLatin1Char('\n'));
}
