#pragma once

// The arithmetic of the two capacity calculators, free of widgets: the space that ticked channel
// groups need, the disks a space takes in each disk mode, the usable space of disks and arrays, and
// the days a space lasts. Sizes are gigabytes in binary units unless a name says otherwise; a disk's
// size is given in decimal gigabytes (its label value, times 1000 for terabytes).

#include "capacity/cap_chanBean.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

class CCapCalc
{
    Q_DECLARE_TR_FUNCTIONS(CCapCalc)

public:
    // RAID levels by their place in the RAID boxes.
    enum RaidLevel
    {
        Raid0 = 0,
        Raid1 = 1,
        Raid5 = 2,
        Raid6 = 3
    };

    // The share of a disk's decimal capacity left in binary units (1000^3 / 1024^3, rounded).
    static constexpr double kBinaryShare = 0.9313226;
    // What every disk of an array loses, in gigabytes.
    static constexpr double kRaidLossGb = 0.022;
    // The same loss before the binary share is applied (0.022 / k), as the RAID 5 and 6 rules use it.
    static constexpr double kRaidLossDecimal = 0.02362231948414008;

    // Megabytes one hour of a group's total bandwidth (Kbps) fills.
    static double megabytesPerHour(qint64 totalBitRate);

    // The space the groups with the ids of the selection need over their own retention days, recording
    // the given hours a day. Ids are taken in selection order; every group holding an id counts.
    static double neededSpace(const QList<CUIChanBean> &groups, const QList<qint64> &selection, int hours);

    // The space the selected groups fill in one day of the given hours (retention days play no part).
    static double dailyNeed(const QList<CUIChanBean> &groups, const QList<qint64> &selection, int hours);

    // The fewest disks of one level a RAID level accepts: 1, 2, 3 or 4.
    static int minimumDisks(int level);

    // Disks of diskSizeGb (decimal) that hold the needed space: single disks, or an array of the level.
    static quint64 disksNeeded(double neededGb, double diskSizeGb, bool raid, int level);

    // Usable space of `disks` disks of diskSizeGb (decimal): their binary share as single disks, or the
    // data capacity of the array (the size cut to whole gigabytes) less the loss of every disk. An array
    // with fewer disks than its level needs holds nothing.
    static double usableSpace(quint64 disks, double diskSizeGb, bool raid, int level);

    // Whole days the usable space holds at the daily need; 0 when nothing is needed per day.
    static qint64 recordDays(double usableGb, double dailyNeedGb);

    // Style state of a day count by its length: "large" up to two digits, "middle" up to six,
    // "normal" from 1000000 on.
    static QString daysState(qint64 days);

    // "253.1 GB": a space in gigabytes with one decimal, the form the export writes sizes in.
    static QString gigabyteText(double gigabytes);

    // The space lines of the calculators, the size in the largest unit (GB, TB, PB in steps of 1024)
    // in which it reads at least 1, with one decimal: 83531.3 GB reads "81.6 TB".
    static QString neededSpaceText(double gigabytes);
    static QString usableSpaceText(double gigabytes);
};
