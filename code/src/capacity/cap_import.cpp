/*
 * Turns the bytes of a camera's encoding record into a one-channel capacity group.
 * chanFromEncodeRecord picks fields out of the raw bytes with fieldAt and passes the two sides
 * through resolutionFor, which looks their product up in a fixed table. Nothing is kept between
 * calls, and a field that the record is too short to hold counts as 0 instead of failing the
 * import.
 */
#include "capacity/cap_import.h"

#include <cstring>

namespace {
// Copies four bytes in the machine's own byte order. memcpy is used because the offset need not be
// aligned for a quint32. The field must fit whole: offset 60 needs a record of at least 64 bytes,
// otherwise the answer is 0.
quint32 fieldAt(const QByteArray &record, int offset)
{
    if (offset < 0 || offset + 4 > record.size())
        return 0;
    quint32 value = 0;
    std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

struct KnownResolution
{
    quint64 pixels;
    const char *text;
    qint64 bestBitRate;
};

// By pixel count; 720 x 576 is recognised by its two sides before this table is consulted.
const KnownResolution kKnown[] = {{704ull * 576, "720*576(D1)", 1024},        {720ull * 480, "720*576(D1)", 1024},
                                  {352ull * 288, "352*288(CIF)", 512},        {704ull * 288, "704*288(2CIF)", 1024},
                                  {1280ull * 720, "1280*720(720P)", 2048},    {1280ull * 960, "1280*960(960P)", 2048},
                                  {1280ull * 1024, "1280*1024(SXGA)", 2048},  {1600ull * 1200, "1600*1200", 4096},
                                  {1920ull * 1080, "1920*1080(1080P)", 4096}, {2048ull * 1560, "2048*1560", 5120},
                                  {2592ull * 1520, "2592*1520", 6144},        {2592ull * 2048, "2592*2048", 6144},
                                  {3840ull * 2160, "3840*2160", 8192},        {4000ull * 3000, "4000*3000", 9216}};
} // namespace

void CCapImport::resolutionFor(quint32 width, quint32 height, QString &text, qint64 &bestBitRate)
{
    if (width == 720 && height == 576) {
        text = QStringLiteral("720*576(D1)");
        bestBitRate = 1024;
        return;
    }
    // The product is taken in 32 bits, as the camera reports both sides.
    const quint64 pixels = quint32(width * height);
    // 1920 x 1080 gives 2073600 and so the 1080P text with 4096. Only the product is compared, so
    // 1080 x 1920 finds the same entry. 640 x 480 gives 307200, which no entry has, and falls
    // through to "640*480" and -1.
    for (const KnownResolution &known : kKnown) {
        if (known.pixels == pixels) {
            text = QLatin1String(known.text);
            bestBitRate = known.bestBitRate;
            return;
        }
    }
    text = QStringLiteral("%1*%2").arg(width).arg(height);
    bestBitRate = -1;
}

CUIChanBean CCapImport::chanFromEncodeRecord(const QByteArray &record, qint32 recordDays)
{
    CUIChanBean group;
    group.m_lChanNum = 1;
    group.m_strDevType = QStringLiteral("IPC");
    group.m_iRecordDays = recordDays;
    group.m_lEncodeFormat = fieldAt(record, kOffFormat);
    resolutionFor(fieldAt(record, kOffWidth), fieldAt(record, kOffHeight), group.m_strResolution, group.m_lBestBitRate);
    group.m_lBitRate = fieldAt(record, kOffBitRate);
    group.m_lTotalBitRate = group.m_lBitRate * group.m_lChanNum;
    group.m_strFrameRate = QString::number(fieldAt(record, kOffFrameRate));
    group.m_lSmartMode = fieldAt(record, kOffSmartMode);
    return group;
}
