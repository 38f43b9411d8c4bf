#pragma once

// The check a picture for the OSD picture overlay passes before it is uploaded: a BMP or PNG file of
// 24 or 32 bits per pixel and at most 64 KB, as devices take it. Only the file's header is read.

#include <QString>

namespace AdvOsd {

constexpr qint64 kMaxPictureBytes = 64 * 1024;

enum class PictureCheck
{
    Ok,
    Unreadable,  // missing, empty or not readable
    TooLarge,    // more than kMaxPictureBytes
    WrongFormat, // neither BMP nor PNG
    WrongDepth,  // BMP or PNG of another depth than 24 or 32 bits
};

PictureCheck checkPictureFile(const QString &path);

} // namespace AdvOsd
