/*
 * Converts the bandwidth of selected channel groups into gigabytes, and gigabytes into disk
 * counts, recording days and display text. Both space sums go through sumSelected and
 * megabytesPerHour, and their results have the unit that disksNeeded, recordDays and the text
 * functions take. Nothing is kept between calls, so each result depends on its arguments alone,
 * apart from the translation of the two space lines.
 */
#include "capacity/cap_calc.h"

#include <QHash>

#include <cmath>

namespace {
// The sum, over the selected groups, of value(group); ids in selection order, each group once per id.
template<typename Value>
double sumSelected(const QList<CUIChanBean> &groups, const QList<qint64> &selection, Value value)
{
    // Maps each id to its rows, since several groups may share an id. An id listed twice in the
    // selection is added twice, and an id that no group holds adds nothing.
    QHash<qint64, QList<int>> byId;
    for (int i = 0; i < groups.size(); ++i)
        byId[groups.at(i).m_lIndex].append(i);
    double sum = 0.0;
    for (qint64 id : selection) {
        const auto found = byId.constFind(id);
        if (found == byId.constEnd())
            continue;
        for (int row : found.value())
            sum += value(groups.at(row));
    }
    return sum;
}

quint64 roundUp(double value)
{
    return value <= 0.0 ? 0 : quint64(std::ceil(value));
}
} // namespace

double CCapCalc::megabytesPerHour(qint64 totalBitRate)
{
    // Seconds per hour, bits to bytes, then kilobytes to megabytes: 4096 Kbps gives 1800 MB an
    // hour.
    return double(totalBitRate) * 3600.0 * 0.125 / 1024.0;
}

double CCapCalc::neededSpace(const QList<CUIChanBean> &groups, const QList<qint64> &selection, int hours)
{
    return sumSelected(groups, selection, [hours](const CUIChanBean &group) {
        // Retention days differ by group, so they are multiplied in before summing: 1800 MB an
        // hour for 24 hours over 30 days is about 1265.6 GB.
        return megabytesPerHour(group.m_lTotalBitRate) * (double(hours) * double(group.m_iRecordDays)) / 1024.0;
    });
}

double CCapCalc::dailyNeed(const QList<CUIChanBean> &groups, const QList<qint64> &selection, int hours)
{
    const double perHour = sumSelected(
        groups, selection, [](const CUIChanBean &group) { return megabytesPerHour(group.m_lTotalBitRate); });
    return double(hours) * perHour / 1024.0;
}

int CCapCalc::minimumDisks(int level)
{
    switch (level) {
    case Raid1:
        return 2;
    case Raid5:
        return 3;
    case Raid6:
        return 4;
    default:
        return 1;
    }
}

quint64 CCapCalc::disksNeeded(double neededGb, double diskSizeGb, bool raid, int level)
{
    const double binary = diskSizeGb * kBinaryShare;
    if (!raid)
        return roundUp(neededGb / binary);
    switch (level) {
    case Raid1:
        // Mirrored pairs are rounded up before doubling, which keeps the count even: 3000 GB on
        // 1000 GB disks takes 4 pairs, so 8 disks.
        return qMax<quint64>(2, 2 * roundUp(neededGb / (binary - kRaidLossGb)));
    case Raid5:
        // Solves the RAID 5 formula of usableSpace for the disk count, with one disk's size added
        // for parity. 3000 GB on 1000 GB disks gives 4221.2 / 999.98, so 5 disks.
        return qMax<quint64>(3, roundUp((neededGb / kBinaryShare + diskSizeGb) / (diskSizeGb - kRaidLossDecimal)));
    case Raid6:
        return qMax<quint64>(4,
                             roundUp((neededGb / kBinaryShare + 2.0 * diskSizeGb) / (diskSizeGb - kRaidLossDecimal)));
    default:
        return roundUp(neededGb / (binary - kRaidLossGb));
    }
}

double CCapCalc::usableSpace(quint64 disks, double diskSizeGb, bool raid, int level)
{
    if (!raid)
        return diskSizeGb * double(disks) * kBinaryShare;
    // Must come before the unsigned subtractions below, which would wrap to a huge number for too
    // few disks.
    if (disks < quint64(minimumDisks(level)))
        return 0.0;
    const quint64 size = diskSizeGb <= 0.0 ? 0 : quint64(diskSizeGb);
    quint64 data = 0;
    switch (level) {
    case Raid1:
        data = (disks * size) / 2;
        break;
    case Raid5:
        data = size * (disks - 1);
        break;
    case Raid6:
        data = size * (disks - 2);
        break;
    default:
        data = disks * size;
        break;
    }
    // Every disk bears the loss, parity disks included: four 1000 GB disks in RAID 5 give 3000 *
    // 0.9313226 - 0.088, about 2793.9 GB.
    return double(data) * kBinaryShare - kRaidLossGb * double(disks);
}

qint64 CCapCalc::recordDays(double usableGb, double dailyNeedGb)
{
    if (dailyNeedGb <= 0.0 || usableGb <= 0.0)
        return 0;
    return qint64(std::floor(usableGb / dailyNeedGb));
}

QString CCapCalc::daysState(qint64 days)
{
    if (days < 100)
        return QStringLiteral("large");
    if (days < 1000000)
        return QStringLiteral("middle");
    return QStringLiteral("normal");
}

QString CCapCalc::gigabyteText(double gigabytes)
{
    return QStringLiteral("%1 GB").arg(gigabytes, 0, 'f', 1);
}

namespace {
enum class SizeUnit
{
    Gigabytes,
    Terabytes,
    Petabytes
};

// Moves the value into the largest unit in which it reads at least 1; a value that would show as 1024.0
// moves up as well.
SizeUnit fittingUnit(double &value)
{
    SizeUnit unit = SizeUnit::Gigabytes;
    // Compares the value as rounded to one decimal: 1023.96 GB would read 1024.0, so it becomes
    // 1.0 TB, while 1023.94 stays in gigabytes. Stepping the unit by one relies on the enum's
    // order.
    while (unit != SizeUnit::Petabytes && std::round(value * 10.0) >= 1024.0 * 10.0) {
        value /= 1024.0;
        unit = SizeUnit(int(unit) + 1);
    }
    return unit;
}

// The size in the largest fitting unit, put into the text of that unit.
QString inFittingUnit(double gigabytes, const QString &gbText, const QString &tbText, const QString &pbText)
{
    double value = gigabytes;
    const SizeUnit unit = fittingUnit(value);
    const QString &text = unit == SizeUnit::Petabytes ? pbText : unit == SizeUnit::Terabytes ? tbText : gbText;
    return text.arg(value, 0, 'f', 1);
}
} // namespace

QString CCapCalc::neededSpaceText(double gigabytes)
{
    return inFittingUnit(gigabytes, tr("Space Needed:%1 GB"), tr("Space Needed: %1 TB"), tr("Space Needed: %1 PB"));
}

QString CCapCalc::usableSpaceText(double gigabytes)
{
    return inFittingUnit(gigabytes, tr("Usable Space: %1 GB"), tr("Usable Space: %1 TB"), tr("Usable Space: %1 PB"));
}
