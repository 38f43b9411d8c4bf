#include "adv/adv_osdPicture.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace {

// BMP: "BM", then the bits per pixel as a 16-bit word at 28 (in the info header every version has).
constexpr int kBmpDepthAt = 28;
// PNG: the signature, then the IHDR chunk, whose bit depth is at 24 and colour type at 25.
constexpr int kPngDepthAt = 24;
constexpr int kPngColourAt = 25;
constexpr int kPngColourRgb = 2;
constexpr int kPngColourRgba = 6;
constexpr int kHeaderBytes = 32;

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

} // namespace

namespace AdvOsd {

PictureCheck checkPictureFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return PictureCheck::Unreadable;
    if (file.size() > kMaxPictureBytes)
        return PictureCheck::TooLarge;
    const QByteArray head = file.read(kHeaderBytes);
    if (head.size() >= kBmpDepthAt + 2 && head.startsWith("BM")) {
        const quint16 bits = qFromLittleEndian<quint16>(head.constData() + kBmpDepthAt);
        return bits == 24 || bits == 32 ? PictureCheck::Ok : PictureCheck::WrongDepth;
    }
    if (head.size() > kPngColourAt && head.startsWith(QByteArray(kPngSignature, 8)) && head.mid(12, 4) == "IHDR") {
        const int depth = uchar(head.at(kPngDepthAt));
        const int colour = uchar(head.at(kPngColourAt));
        // 8 bits per channel: three channels make 24 bits per pixel, four 32.
        return depth == 8 && (colour == kPngColourRgb || colour == kPngColourRgba) ? PictureCheck::Ok
                                                                                   : PictureCheck::WrongDepth;
    }
    return PictureCheck::WrongFormat;
}

} // namespace AdvOsd
