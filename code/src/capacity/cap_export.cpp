/*
 * Turns the ticked channel groups and the result of one calculator into the bytes of a CSV file,
 * and writes such bytes to disk. daysFile and disksFile build a list of titles and a list of
 * values side by side, so a title added to one needs its value at the same place in the other.
 * channelPart makes the table that comes first, and finish puts the summary below it. Writing is a
 * separate step that takes the finished bytes.
 */
#include "capacity/cap_export.h"

#include "common/common_csv.h"
#include "common/common_csvWriter.h"
#include "common/vx_logThread.h"

#include <QCoreApplication>
#include <QHash>
#include <QSaveFile>

namespace {
// The page's texts, translated where the page's own are.
QString pageText(const char *text)
{
    // The source text is the lookup key, so changing even one letter of a label loses its
    // translation. The labels are wrapped in QT_TRANSLATE_NOOP because lupdate cannot collect them
    // from a variable.
    return QCoreApplication::translate("CCapMainWgt", text);
}

// Compares translated words, so the mode text in the result has to read the same as this context's
// translation of "Disk Mode". Other texts count as RAID.
bool isDiskMode(const QString &mode)
{
    return mode == pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Disk Mode"));
}
} // namespace

// Folder and name are joined as they are, so the folder must end in its separator: "/tmp/" gives
// "/tmp/Cap_info_" and 14 digits. No extension is added.
QString CCapExport::proposedFileName(const QString &folder, const QDateTime &when)
{
    return folder + QStringLiteral("Cap_info_") + when.toString(QStringLiteral("yyyyMMddhhmmss"));
}

QString CCapExport::channelPart(const QList<CUIChanBean> &groups, const QList<qint64> &selection)
{
    QStringList header;
    for (const char *label :
         {QT_TRANSLATE_NOOP("CCapMainWgt", "Compression"), QT_TRANSLATE_NOOP("CCapMainWgt", "Channels"),
          QT_TRANSLATE_NOOP("CCapMainWgt", "Resolution"), QT_TRANSLATE_NOOP("CCapMainWgt", "Frame Rate(fps)"),
          QT_TRANSLATE_NOOP("CCapMainWgt", "Bit Rate(Kbps)"), QT_TRANSLATE_NOOP("CCapMainWgt", "Best Bit Rate(Kbps)"),
          QT_TRANSLATE_NOOP("CCapMainWgt", "Total Bandwidth(Kbps)")})
        header << pageText(label);
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    writer.ownRow(header);

    // Maps an id to the rows that carry it, so that the output can follow the selection. If the
    // groups have the ids 7, 3, 7 and the selection is 3, 7, rows 1, 0, 2 are written in that
    // order. An id without a group writes nothing.
    QHash<qint64, QList<int>> rowsById;
    for (int i = 0; i < groups.size(); ++i)
        rowsById[groups.at(i).m_lIndex].append(i);
    for (qint64 id : selection) {
        for (int row : rowsById.value(id)) {
            const CUIChanBean &group = groups.at(row);
            writer.own(CUIChanBean::encodeFormatText(group.m_lEncodeFormat))
                .number(group.m_lChanNum)
                .text(group.m_strResolution)
                .text(group.m_strFrameRate)
                .number(group.m_lBitRate)
                .number(group.m_lBestBitRate)
                .number(group.m_lTotalBitRate)
                .endRow();
        }
    }
    return writer.content();
}

QByteArray CCapExport::finish(const QString &channels, const QStringList &header, const QStringList &values)
{
    // The channel part as written, a blank line, then the results' titles and values.
    CCsvWriter writer(CCsvWriter::Form::ForPeople);
    // The last channel row has its line end already, so the added newline and endRow leave two
    // empty lines.
    writer.raw(channels + QLatin1Char('\n')).endRow();
    writer.ownRow(header).ownRow(values);
    return writer.bytes();
}

QByteArray CCapExport::daysFile(const QList<CUIChanBean> &groups, const QList<qint64> &selection,
                                const stCapDaysResult &result)
{
    QStringList header{pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Daily Recording Time(H)")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Space Neededed")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Mode"))};
    QStringList values{QString::number(result.iRecordHours), result.strNeededSpace, result.strDiskMode};
    // A single disk gives 6 columns, an array 8.
    if (!isDiskMode(result.strDiskMode)) {
        header << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "RAID Type"))
               << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "RAID Disks"));
        values << result.strRaidType << result.strRaidDiskNum;
    }
    header << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Disk Capacity"))
           << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Usable Space"))
           << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Recording Time(D)"));
    values << result.strDiskCapacity << result.strUsableSpace << result.strRecordDays;
    return finish(channelPart(groups, selection), header, values);
}

QByteArray CCapExport::disksFile(const QList<CUIChanBean> &groups, const QList<qint64> &selection,
                                 const stCapDisksResult &result)
{
    const bool diskMode = isDiskMode(result.strDiskMode);
    QStringList header{pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Retention Time(D)")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Daily Recording Time(H)")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Space Neededed")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Mode")),
                       pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Disk Capacity"))};
    QStringList values{result.strRecordDays, QString::number(result.iRecordHours), result.strNeededSpace,
                       result.strDiskMode, result.strDiskCapacity};
    if (!diskMode) {
        header << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "RAID Type"));
        values << result.strRaidType;
    }
    // The last value is strDiskNum in both modes and only its title changes, so an array has just
    // one column more, 8 instead of 7.
    header << pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Usable Space"))
           << (diskMode ? pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "Disk Needed"))
                        : pageText(QT_TRANSLATE_NOOP("CCapMainWgt", "RAID Disks")));
    values << result.strUsableSpace << result.strDiskNum;
    return finish(channelPart(groups, selection), header, values);
}

bool CCapExport::writeFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile collects the bytes in a temporary file until commit, so a failure leaves an
    // existing file as it was. Without the Text flag the line ends stay "\n" on Windows too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        LOG_ERROR(QStringLiteral("Capacity export: cannot open %1: %2").arg(path, file.errorString()));
        return false;
    }
    // A short write ends the condition before commit is reached, so incomplete content does not
    // replace the file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        LOG_ERROR(QStringLiteral("Capacity export: cannot write %1: %2").arg(path, file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}
