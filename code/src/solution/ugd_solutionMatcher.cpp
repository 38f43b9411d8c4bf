/*
 * Compares device firmware versions with the solution versions listed for their models and derives
 * from that which devices to upgrade. A full check puts the records of each device's model through
 * compareVersions and stores the outcome by device id in m_mapKept and, counted per model, in
 * m_lstPerModel. Devices of type kManagedDevType have their own comparison and stay in the result
 * even when it says no. applyDevCase and upgradableDevNewVersion decide for a single bean without
 * touching those members, and the tree functions work only on the tree they are given.
 */
#include "solution/ugd_solutionMatcher.h"

#include "common/common_func.h"
#include "common/vx_logThread.h"
#include "solution/ugd_solutionTypes.h"
#include "upgrade/ugd_beanFields.h"

#include <QSettings>

namespace {
// A version part as a number; a part that is not a decimal number counts as 0.
int partNumber(const QString &part)
{
    bool ok = false;
    // toInt also fails on an empty part, on a prefix such as V5 and on a value beyond the int
    // range, so these compare as 0.
    const int value = part.toInt(&ok, 10);
    return ok ? value : 0;
}

QStringList versionParts(const QString &version)
{
    return version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
}

// -1, 0 or 1 as the first differing position of a and b in [first, last] compares; 0 when all equal.
int comparePositions(const QStringList &a, const QStringList &b, int first, int last)
{
    // Parts compare as numbers, so 10 ranks above 9. Callers check the sizes first, because last
    // must be a valid index in both lists.
    for (int i = first; i <= last; ++i) {
        const int x = partNumber(a.at(i));
        const int y = partNumber(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool startsWithLetter(const QString &text, QChar letter)
{
    return !text.isEmpty() && text.at(0).toUpper() == letter;
}
} // namespace

CSolutionMatcher::CSolutionMatcher(const QString &projectName)
    : m_strProjectName(projectName)
{}

bool CSolutionMatcher::isSmartMode(const QString &projectName)
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("SolutionCase_%1").arg(projectName));
    return settings.value(QStringLiteral("EnableSmartMode"), false).toBool();
}

bool CSolutionMatcher::isSmartMode() const
{
    return isSmartMode(m_strProjectName);
}

bool CSolutionMatcher::checkUpgradableFromCompareVerion(const CUIDeviceBean &dev,
                                                        const stSolutionCaseInfo &record) const
{
    return compareVersions(dev, record, isSmartMode());
}

bool CSolutionMatcher::compareVersions(const CUIDeviceBean &dev, const stSolutionCaseInfo &record, bool smartMode)
{
    if (dev.m_strVersion.isEmpty()) {
        LOG_ERROR(QStringLiteral("dev current version is empty.dev ip is %1").arg(dev.m_strIP));
        return false;
    }
    if (record.m_strSolution1.isEmpty() || record.m_strSolution2.isEmpty()) {
        LOG_ERROR(QStringLiteral("solution case version is empty. devIp[%1],MinCaseVer[%2],MaxCaseVer[%3]")
                      .arg(dev.m_strIP, record.m_strSolution1, record.m_strSolution2));
        return false;
    }
    // Managed versions need at least five parts, so they branch off before the check for exactly
    // four.
    if (dev.m_lDevType == kManagedDevType)
        return compareManagedVersions(dev.m_strVersion, record.m_strSolution1, record.m_strSolution2, smartMode);

    const QStringList current = versionParts(dev.m_strVersion);
    if (current.size() != 4) {
        LOG_ERROR(QStringLiteral("dev current version format is invalid.ip:%1 version:%2")
                      .arg(dev.m_strIP, dev.m_strVersion));
        return false;
    }
    const QString referenceText = smartMode ? record.m_strSolution1 : record.m_strSolution2;
    const QStringList reference = versionParts(referenceText);
    if (reference.size() != 4) {
        LOG_ERROR(smartMode ? QStringLiteral("min version format is invalid.version:%1").arg(referenceText)
                            : QStringLiteral("checkUpgradableFromCompareVerion:solution max version format is "
                                             "invalid.version:%1")
                                  .arg(referenceText));
        return false;
    }
    // The first part is compared as text, because a prefix like V5 has no numeric value in
    // partNumber. Different first parts are not ranked: the device is refused, whichever is
    // higher.
    if (current.at(0) != reference.at(0)) {
        LOG_ERROR((smartMode ? QStringLiteral("current version [%1] format is not macth with min case version [%2]")
                             : QStringLiteral("current version [%1] format is not macth with max case version [%2]"))
                      .arg(dev.m_strVersion, referenceText));
        return false;
    }
    // The fourth part is a build number: versions differing only there count as equal.
    if (comparePositions(current, reference, 1, 2) >= 0)
        return false;
    const QString line = QStringLiteral("get upgradeable device:ip [%1],module[%2].").arg(dev.m_strIP, dev.m_strModel);
    if (smartMode)
        LOG_INFO(line);
    else
        LOG_ERROR(line);
    return true;
}

bool CSolutionMatcher::compareManagedVersions(const QString &devVersion, const QString &lowest, const QString &highest,
                                              bool smartMode)
{
    QStringList v = versionParts(devVersion);
    QStringList a = versionParts(lowest);
    QStringList b = versionParts(highest);
    // The last part is dropped from all three versions, so a difference there alone does not make
    // a device upgradable.
    for (QStringList *parts : {&v, &a, &b})
        parts->removeLast();
    const QStringList &t = smartMode ? a : b;
    if (v.size() < 4 || t.size() < 4)
        return false;
    const int head = comparePositions(v, t, 1, 3);
    if (head != 0)
        return head < 0;
    // Without a suffix the device is lower only if the reference has one; a device with a suffix
    // is not lower than a reference without.
    if (v.size() == 4)
        return t.size() > 4;
    if (t.size() == 4)
        return false;
    for (int i = 4; i < v.size(); ++i) {
        if (i >= t.size())
            return false;
        const QString &x = v.at(i);
        const QString &y = t.at(i);
        if (x.compare(y, Qt::CaseInsensitive) == 0)
            continue;
        // Suffix letters rank the builds: C and L below H, P above them; H above anything but H.
        const QChar first = x.isEmpty() ? QChar() : x.at(0);
        // Each return says whether the device counts as lower. Device part C5 gives false against
        // H5 and true against P5; H5 gives true against C5, and P5 gives false against H5. Pairs
        // that no branch settles, such as C5 and L7, go on to the numbers.
        if (first.isLetter()) {
            const QChar letter = first.toUpper();
            if (letter == QLatin1Char('C') || letter == QLatin1Char('L')) {
                if (startsWithLetter(y, QLatin1Char('H')))
                    return false;
                if (startsWithLetter(y, QLatin1Char('P')))
                    return true;
            } else if (letter == QLatin1Char('H')) {
                if (!startsWithLetter(y, QLatin1Char('H')))
                    return true;
            } else if (letter == QLatin1Char('P')) {
                if (!startsWithLetter(y, QLatin1Char('P')))
                    return false;
            }
        }
        // The leading letter is cut off and the rest compared as a number: C5 against C12 is 5
        // below 12, hence lower. Equal numbers count as a tie.
        const int xn = partNumber(x.mid(1));
        const int yn = partNumber(y.mid(1));
        if (xn != yn)
            return xn < yn;
    }
    // All device parts tied, so the reference is at least as long; unequal sizes mean it has
    // further parts and ranks higher.
    return v.size() != t.size();
}

// Applies one record to dev, the caller's working copy, which keeps its changes between calls. A
// later matching record therefore replaces the case and target version of an earlier one, in dev
// and in m_mapKept.
void CSolutionMatcher::recordStep(CUIDeviceBean &dev, const stSolutionCaseInfo &record, bool carryOver,
                                  const QMap<qint64, CUIDeviceBean> &previous, QMap<QString, CUIDeviceBean> &perModel)
{
    if (checkUpgradableFromCompareVerion(dev, record)) {
        dev.m_oSolutionCase = record;
        // Written after the case record, whose assignment replaces the old state. The 1 is also
        // the starting count if this bean becomes its model's entry in perModel.
        dev.m_oSolutionCase.m_nMatchState = 1;
        // The target is the highest solution version in both modes; smart mode changes only the
        // version compared against.
        setTargetVersion(dev, record.m_strSolution2);
        // The change marks are set before the inserts below, which store copies. A device that was
        // not kept last time gets none.
        if (carryOver && previous.contains(dev.m_lDevId)) {
            const stSolutionCaseInfo &before = previous.value(dev.m_lDevId).m_oSolutionCase;
            if (before.m_strSolution2 != dev.m_oSolutionCase.m_strSolution2)
                setCaseHighestChanged(dev.m_oSolutionCase);
            if (before.m_strSolution1 != dev.m_oSolutionCase.m_strSolution1)
                setCaseLowestChanged(dev.m_oSolutionCase);
        }
        m_mapKept.insert(dev.m_lDevId, dev);
        auto it = perModel.find(dev.m_strModel);
        if (it != perModel.end())
            it->m_oSolutionCase.m_nMatchState += 1;
        else
            perModel.insert(dev.m_strModel, dev);
    } else if (dev.m_lDevType == kManagedDevType) {
        // A managed device that needs no upgrade is kept with state 0. If it is the first of its
        // model, the count starts at 0 and the next upgradable device raises it to 1.
        dev.m_oSolutionCase.m_nMatchState = 0;
        m_mapKept.insert(dev.m_lDevId, dev);
        if (!perModel.contains(dev.m_strModel))
            perModel.insert(dev.m_strModel, dev);
    }
}

void CSolutionMatcher::checkUpgradableDev(const QList<CUIDeviceBean> &devices, const SolutionCaseMap &caseMap,
                                          bool carryOver)
{
    QMap<qint64, CUIDeviceBean> previous;
    // The last result is copied before m_mapKept is cleared, as recordStep reads the old versions
    // while the new map fills.
    if (carryOver)
        previous = m_mapKept;
    m_mapKept.clear();
    m_lstPerModel.clear();
    QMap<QString, CUIDeviceBean> perModel;
    for (const CUIDeviceBean &original : devices) {
        if (!caseMap.contains(original.m_strModel))
            continue;
        CUIDeviceBean dev = original;
        const QList<stSolutionCaseInfo> records = caseMap.values(original.m_strModel);
        const bool several = records.size() > 1;
        for (const stSolutionCaseInfo &record : records) {
            LOG_INFO((several ? QStringLiteral("checkUpgradableDev:: get multi with dev module[%1] addr[%2] "
                                               "minCaseVer[%3] maxCaseVer[%4].")
                              : QStringLiteral("checkUpgradableDev::dev module[%1] addr[%2] minCaseVer[%3] "
                                               "maxCaseVer[%4]."))
                         .arg(dev.m_strModel, dev.m_strIP, record.m_strSolution1, record.m_strSolution2));
            recordStep(dev, record, carryOver, previous, perModel);
        }
    }
    m_lstPerModel = perModel.values();
}

bool CSolutionMatcher::applyDevCase(CUIDeviceBean &bean, const SolutionCaseMap &caseMap) const
{
    const QList<stSolutionCaseInfo> records = caseMap.values(bean.m_strModel);
    const bool managed = bean.m_lDevType == kManagedDevType;
    const auto take = [&bean](const stSolutionCaseInfo &record) {
        bean.m_oSolutionCase = record;
        setTargetVersion(bean, record.m_strSolution2);
    };
    if (records.size() <= 1) {
        // Without a record for the model a default-constructed one is compared, so compareVersions
        // handles this case too.
        const stSolutionCaseInfo record = records.value(0, stSolutionCaseInfo());
        if (checkUpgradableFromCompareVerion(bean, record)) {
            take(record);
            return true;
        }
        return managed;
    }
    for (const stSolutionCaseInfo &record : records) {
        if (checkUpgradableFromCompareVerion(bean, record)) {
            take(record);
            return true;
        }
        if (managed)
            return true;
    }
    return false;
}

QString CSolutionMatcher::upgradableDevNewVersion(CUIDeviceBean &bean, const SolutionCaseMap &caseMap) const
{
    if (!applyDevCase(bean, caseMap))
        return QString();
    LOG_INFO(QStringLiteral("getUpgradableDevNewVerison:dev ip:[%1], module:[%2]").arg(bean.m_strIP, bean.m_strModel));
    return getTargetVersion(bean);
}

// A row matching on group, serial number, address and channel is overwritten and keeps its
// position. Otherwise rows with the same device id are removed, at most one per group, and the new
// row goes to the end of its group. dev must not refer to a row inside tree, because the removal
// would invalidate it before the append.
void CSolutionMatcher::updateDevRow(SolutionDevTree &tree, const CUIDeviceBean &dev)
{
    const QStringList &key = dev.m_lstParentKeys;
    auto group = tree.find(key);
    if (group != tree.end()) {
        for (CUIDeviceBean &row : *group) {
            // Channel rows share their recorder's address (and may lack a serial number of their own).
            if (row.m_lstParentKeys == key && row.m_strSerialNum == dev.m_strSerialNum && row.m_strIP == dev.m_strIP &&
                row.m_lChannelId == dev.m_lChannelId) {
                row = dev;
                return;
            }
        }
    }
    for (auto it = tree.begin(); it != tree.end(); ++it) {
        QList<CUIDeviceBean> &rows = it.value();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows.at(i).m_lDevId == dev.m_lDevId) {
                rows.removeAt(i);
                break;
            }
        }
    }
    tree[key].append(dev);
}

QList<CUIDeviceBean> CSolutionMatcher::getAllRowDevs(const SolutionDevTree &tree)
{
    QList<CUIDeviceBean> result;
    // The empty key holds the top-level rows. For a top row with key A and a child with key B, the
    // groups read are [], [A] and [A, B]; a group whose parent row is absent is not reached.
    for (const CUIDeviceBean &top : tree.value(QStringList())) {
        result.append(top);
        const QStringList childKey{deviceRowKey(top)};
        const auto children = tree.find(childKey);
        if (children == tree.end())
            continue;
        for (const CUIDeviceBean &child : *children) {
            result.append(child);
            result.append(tree.value(QStringList{childKey.first(), deviceRowKey(child)}));
        }
    }
    return result;
}
