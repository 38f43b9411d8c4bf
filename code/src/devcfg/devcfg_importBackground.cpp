/*
 * Turns a CSV template of building relationships into a list of devices to reconfigure.
 * slotImportFile drives a run: readTemplate checks the lines and files each accepted row under its
 * role, one of two match rules pairs the devices from setDevList with rows, and setRelatedDevices
 * copies the row onto the device and gathers its related rows. Results leave by signals, refused
 * lines before the outcome. The device list must be set before a run; a successful run empties it,
 * while a failed one leaves it in place for another try.
 */
#include "devcfg/devcfg_importBackground.h"

#include "common/common_csvRowCheck.h"
#include "common/common_csvWriter.h"
#include "common/vx_logThread.h"
#include "config/cfg_serverImport.h"

#include <QCoreApplication>

namespace {

// Location numbers, extension and button numbers: a device keeps each as a 32-bit number and none is
// negative (-1 is the template's "unset", given by an empty cell).
constexpr qint64 kMaxNumber = INT32_MAX;
// The header promises 0 to 21 characters for the residential compound; the device's field holds them.
constexpr int kMaxCompoundChars = 21;
// A serial number only finds its device; it is bounded like any text of a device.
constexpr int kMaxSerialBytes = 64;

// Cells as the page's readers take them: tabs and double quotes removed.
QString cleanCell(QString cell)
{
    return cell.remove(QLatin1Char('\t')).remove(QLatin1Char('"'));
}

// Same residential compound and phase; unset values are equal to each other.
bool sameSite(const CUIDeviceBean &a, const CUIDeviceBean &b)
{
    return relfields::compound(a) == relfields::compound(b) && relfields::phase(a) == relfields::phase(b);
}

// Same site, building and unit.
bool sameEntrance(const CUIDeviceBean &a, const CUIDeviceBean &b)
{
    return sameSite(a, b) && relfields::building(a) == relfields::building(b) &&
           relfields::unit(a) == relfields::unit(b);
}

} // namespace

ImportBackground::ImportBackground(QObject *parent)
    : QObject(parent)
{}

void ImportBackground::setDevList(QList<CUIDeviceBean> &oList)
{
    m_lstDevs.clear();
    // QList is implicitly shared: when matchBy later edits m_lstDevs it detaches, so the caller's
    // list stays as it was.
    m_lstDevs = oList;
}

QStringList ImportBackground::templateHeader()
{
    // The order here must agree with the cell indexes in parseRow: 0 serial number, 1 to 3 network
    // address, 4 role, 5 to 9 location, 10 extension, 11 button number.
    return {QCoreApplication::translate("CDevCfgMainWgt", "Serial No."),
            QCoreApplication::translate("CDevCfgMainWgt", "IP(*)"),
            QCoreApplication::translate("CDevCfgMainWgt", "Subnet Mask(*)"),
            QCoreApplication::translate("CDevCfgMainWgt", "Gateway(*)"),
            QCoreApplication::translate("CDevCfgMainWgt",
                                        "Device Type(Indoor Station Door Station Zone Station Management Station)(*)"),
            QCoreApplication::translate("CDevCfgMainWgt", "Residential Compound(0 to 21 characters)"),
            QCoreApplication::translate("CDevCfgMainWgt", "Phase"),
            QCoreApplication::translate("CDevCfgMainWgt", "Building"),
            QCoreApplication::translate("CDevCfgMainWgt", "Unit"),
            QCoreApplication::translate("CDevCfgMainWgt", "Room"),
            QCoreApplication::translate("CDevCfgMainWgt", "Extension Station"),
            QCoreApplication::translate("CDevCfgMainWgt", "Linked Door Station Button No.")};
}

bool ImportBackground::writeTemplate(const QString &strPath)
{
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    writer.ownRow(templateHeader());
    return writer.save(strPath, false);
}

int ImportBackground::getRelationType(const QString &strCell)
{
    // contains() is a case-sensitive substring test against the translated name, so extra text
    // around a role is accepted. The first hit wins: untranslated, a cell reading "Door Station
    // Indoor Station" gives IndoorStation.
    if (strCell.contains(QCoreApplication::translate("ImportBackground", "Indoor Station")))
        return IndoorStation;
    if (strCell.contains(QCoreApplication::translate("ImportBackground", "Door Station")))
        return DoorStation;
    if (strCell.contains(QCoreApplication::translate("ImportBackground", "Zone Station")))
        return ZoneStation;
    if (strCell.contains(QCoreApplication::translate("ImportBackground", "Management Station")))
        return ManagementStation;
    return NoRole;
}

bool ImportBackground::parseRow(const QStringList &cells, CUIDeviceBean &oRow, CsvRowError *refusal)
{
    CsvRecord record;
    // Short rows are allowed: c.value() further down gives an empty string for a cell that is not
    // there.
    for (int i = 0; i < qMin(int(cells.size()), kColumns); ++i)
        record.fields << cleanCell(cells.at(i));
    const QStringList &c = record.fields;
    // The role is decided before any cell is checked, so a row without one leaves *refusal
    // untouched, which readTemplate takes as a silent drop.
    relfields::type(oRow) = getRelationType(c.value(4));
    if (relfields::type(oRow) == NoRole)
        return false;

    // Every cell is checked in column order; the template may re-address the devices, so nothing
    // unusable may reach a device, and no number or text is cut or read as 0 in its place.
    CCsvRowCheck check(record);
    oRow.m_strSerialNum = check.text(0, kMaxSerialBytes);
    const CCsvRowCheck::NetAddress net = check.netAddress(1, 2, 3);
    relfields::address(oRow) = net.ip;
    oRow.m_strMask = net.mask;
    oRow.m_strGateway = net.gateway;
    relfields::compound(oRow) = check.text(5, ORVEX_RELATION_TEXT_LEN - 1);
    // The character limit is tested only while no cell has been refused, so it cannot displace an
    // earlier reason.
    if (check.ok() && relfields::compound(oRow).size() > kMaxCompoundChars)
        check.refuse(5, QCoreApplication::translate("ImportBackground", "The text is longer than %1 characters")
                            .arg(kMaxCompoundChars));
    // Accepted numbers start at 0, so -1 can only mean unset: a cell "0" is phase 0, an empty one
    // is -1. The upper bound INT32_MAX makes the narrowing to int lossless.
    relfields::phase(oRow) = int(check.optionalNumber(6, 0, kMaxNumber, -1));
    relfields::building(oRow) = int(check.optionalNumber(7, 0, kMaxNumber, -1));
    relfields::unit(oRow) = int(check.optionalNumber(8, 0, kMaxNumber, -1));
    relfields::room(oRow) = int(check.optionalNumber(9, 0, kMaxNumber, -1));
    // A missing extension cell keeps the default -1; an empty one reads as 0.
    if (c.size() > 10)
        relfields::extension(oRow) = int(check.optionalNumber(10, 0, kMaxNumber, 0));
    relfields::button(oRow) = int(check.optionalNumber(11, 0, kMaxNumber, 0));
    if (!check.ok()) {
        if (refusal)
            *refusal = check.error();
        return false;
    }
    // One location number is enough: building 3 alone keeps the row. With all four unset it is
    // dropped without a refusal, even if the compound is filled in.
    return relfields::phase(oRow) != -1 || relfields::building(oRow) != -1 || relfields::unit(oRow) != -1 ||
           relfields::room(oRow) != -1;
}

const QVector<CUIDeviceBean> &ImportBackground::rowsOfRole(int nRole) const
{
    switch (nRole) {
    case DoorStation:
        return m_vecDoor;
    case IndoorStation:
        return m_vecIndoor;
    case ZoneStation:
        return m_vecZone;
    // Any value outside the three cases above, NoRole included, yields the management rows.
    default:
        return m_vecManager;
    }
}

void ImportBackground::slotImportFile(QString strFileName)
{
    if (m_lstDevs.isEmpty()) {
        emit sigImportFaild(NoDevices);
        return;
    }
    // Cleared only after the device test, so a call without devices leaves the rows and refusals
    // of the previous run readable.
    m_lstResult.clear();
    m_vecDoor.clear();
    m_vecIndoor.clear();
    m_vecZone.clear();
    m_vecManager.clear();
    m_lstRefused.clear();
    m_strFileName = strFileName;

    if (!readTemplate()) {
        emit sigImportFaild(TemplateUnreadable);
        return;
    }
    LOG_INFO(QStringLiteral("men kou ji list[%1], shi nei ji list[%2], qu kou ji list[%3], guan li ji list[%4]")
                 .arg(m_vecDoor.size())
                 .arg(m_vecIndoor.size())
                 .arg(m_vecZone.size())
                 .arg(m_vecManager.size()));

    // A single serial number in any accepted row, management rows included, switches the whole
    // file to matching by serial number; rows without one then match no device. With no accepted
    // rows at all the address rule runs, finds nothing, and the run ends in NoMatch.
    const int nMatchedByIp = isSerialNoEmpty() ? 1 : 0;
    if (nMatchedByIp)
        matchByIp();
    else
        matchBySerialNo();

    // Sent before the result is tested, so the refusals are also heard when no device matched.
    if (!m_lstRefused.isEmpty()) {
        QStringList lines;
        for (const CsvRowError &error : m_lstRefused)
            lines << CCsvReader::lineMessage(error);
        emit sigRowsRefused(lines);
    }
    if (m_lstResult.isEmpty()) {
        emit sigImportFaild(NoMatch);
        return;
    }
    emit sigSetProcessValue(20);
    // The list goes out by reference, so a directly connected receiver works on m_lstResult
    // itself.
    emit sigStartConfig(m_lstResult, nMatchedByIp);
    // The selection is used up: another run without a new setDevList ends in NoDevices.
    m_lstDevs.clear();
}

bool ImportBackground::readTemplate()
{
    QByteArray bytes;
    if (!CCsvReader::readFile(m_strFileName, kMaxFileSize, &bytes) || bytes.isEmpty())
        return false;
    const CsvTable table = CCsvReader::parseBytes(bytes, kMaxLines);
    m_lstRefused = table.errors;
    // The first record is the header; a template without a data line cannot be read.
    bool bHasData = false;
    for (int i = 1; i < table.records.size(); ++i) {
        const CsvRecord &record = table.records.at(i);
        if (record.isBlank())
            continue;
        bHasData = true;
        CUIDeviceBean row;
        CsvRowError refusal;
        if (!parseRow(record.fields, row, &refusal)) {
            // An empty reason tells the silent drops, no role or no location, from refused cells.
            // parseRow sees only the cells, so the line number is added here.
            if (!refusal.strReason.isEmpty()) {
                refusal.nLine = record.nLine;
                m_lstRefused.append(refusal);
                LOG_WARN(QStringLiteral("relationship template: %1").arg(CCsvReader::lineMessage(refusal)));
            }
            continue;
        }
        switch (relfields::type(row)) {
        case DoorStation:
            m_vecDoor.append(row);
            break;
        case IndoorStation:
            m_vecIndoor.append(row);
            break;
        case ZoneStation:
            m_vecZone.append(row);
            break;
        default:
            m_vecManager.append(row);
            break;
        }
    }
    // Errors alone also count as read, so slotImportFile goes on to report them. A header followed
    // only by blank lines gives false, hence TemplateUnreadable.
    return bHasData || !table.errors.isEmpty();
}

bool ImportBackground::isSerialNoEmpty() const
{
    for (const QVector<CUIDeviceBean> *rows : {&m_vecDoor, &m_vecIndoor, &m_vecZone, &m_vecManager}) {
        for (const CUIDeviceBean &row : *rows) {
            if (!row.m_strSerialNum.isEmpty())
                return false;
        }
    }
    return true;
}

void ImportBackground::matchBySerialNo()
{
    matchBy([](const CUIDeviceBean &row, const CUIDeviceBean &device) {
        // A device without a serial number cannot be told apart from rows without one.
        return !device.m_strSerialNum.isEmpty() && row.m_strSerialNum == device.m_strSerialNum;
    });
}

void ImportBackground::matchByIp()
{
    matchBy([](const CUIDeviceBean &row, const CUIDeviceBean &device) {
        return relfields::address(row) == device.m_strIP;
    });
}

void ImportBackground::matchBy(const std::function<bool(const CUIDeviceBean &, const CUIDeviceBean &)> &matches)
{
    // Results follow the order of the selection, and a device enters at most once, with the first
    // row that matches. Rows are not used up, so two devices with the same serial number would
    // both take the same row.
    for (CUIDeviceBean &device : m_lstDevs) {
        device.m_vecChildDevs.clear();
        // Door, indoor, then zone stations, each in file order; management stations are never matched.
        const CUIDeviceBean *match = nullptr;
        for (const QVector<CUIDeviceBean> *rows : {&m_vecDoor, &m_vecIndoor, &m_vecZone}) {
            for (const CUIDeviceBean &row : *rows) {
                if (matches(row, device)) {
                    // The pointer stays valid because the row vectors are not changed while
                    // matching runs.
                    match = &row;
                    break;
                }
            }
            if (match)
                break;
        }
        if (match)
            m_lstResult.append(setRelatedDevices(device, *match));
    }
}

CUIDeviceBean ImportBackground::setRelatedDevices(const CUIDeviceBean &oDevice, const CUIDeviceBean &oRow) const
{
    // Starting from the device keeps what the row does not set, such as its serial number.
    CUIDeviceBean out = oDevice;
    const CUIDeviceBean &row = oRow;
    out.m_strMask = row.m_strMask;
    out.m_strGateway = row.m_strGateway;
    relfields::type(out) = relfields::type(row);
    relfields::address(out) = relfields::address(row);
    relfields::compound(out) = relfields::compound(row);
    relfields::phase(out) = relfields::phase(row);
    relfields::building(out) = relfields::building(row);
    relfields::unit(out) = relfields::unit(row);
    relfields::room(out) = relfields::room(row);
    relfields::extension(out) = relfields::extension(row);
    relfields::button(out) = relfields::button(row);
    out.m_nEventType = kRelationEvent;
    out.m_vecChildDevs.clear();

    // Candidates are rows of the template, not selected devices, so a related station is listed
    // even if it was not selected. The flag chooses how close it must be: true needs the same
    // compound, phase, building and unit, false only the same compound and phase.
    const auto append = [&out, &row](const QVector<CUIDeviceBean> &rows, bool bSameEntrance) {
        for (const CUIDeviceBean &candidate : rows) {
            if (bSameEntrance ? sameEntrance(candidate, row) : sameSite(candidate, row))
                out.m_vecChildDevs.append(candidate);
        }
    };
    // For example, a door station row at building 3, unit 1 gets the indoor stations of that unit
    // and the management stations of the whole site, whatever their building. A zone station gets
    // the indoor stations of the whole site.
    switch (relfields::type(row)) {
    case DoorStation:
        append(m_vecIndoor, true);
        append(m_vecManager, false);
        break;
    case IndoorStation:
        append(m_vecZone, false);
        append(m_vecDoor, true);
        append(m_vecManager, false);
        break;
    case ZoneStation:
        append(m_vecIndoor, false);
        append(m_vecManager, false);
        break;
    default:
        break;
    }
    return out;
}
