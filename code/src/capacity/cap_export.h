#pragma once

// The capacity page's CSV export: the ticked channel groups in the order they were ticked, two empty
// lines, and the summary of the calculator whose tab is current. UTF-8 with a byte-order mark, lines
// ended by "\n"; fields follow RFC 4180, and texts that came from devices cannot start a formula.

#include "capacity/cap_chanBean.h"
#include "capacity/cap_diskWgt.h"
#include "capacity/cap_recordWgt.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

class CCapExport
{
public:
    // The folder followed by "Cap_info_" and the local time as yyyyMMddhhmmss.
    static QString proposedFileName(const QString &folder, const QDateTime &when);

    // The whole file for the "Calculate Days" tab and for the "Calculate Disks" tab.
    static QByteArray daysFile(const QList<CUIChanBean> &groups, const QList<qint64> &selection,
                               const stCapDaysResult &result);
    static QByteArray disksFile(const QList<CUIChanBean> &groups, const QList<qint64> &selection,
                                const stCapDisksResult &result);

    // Replaces the file with the bytes as a whole; false (nothing replaced) when that fails.
    static bool writeFile(const QString &path, const QByteArray &bytes);

private:
    static QString channelPart(const QList<CUIChanBean> &groups, const QList<qint64> &selection);
    static QByteArray finish(const QString &channels, const QStringList &header, const QStringList &values);
};
