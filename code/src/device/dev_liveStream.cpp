/*
 * Carries a live stream from opening to stopping through the SDK. open() gets the stream's URL,
 * builds the preview record and starts the play; the handle it returns then goes to
 * setDecodeCallback() and in the end to stop(). Nothing is kept here between calls, so the caller
 * holds the CLivePlay and passes it back. open() and stop() report a failed call through
 * logFailure(), which reads the SDK's last error and so must run before another SDK call.
 */
#include "device/dev_liveStream.h"

#include "common/vx_logThread.h"

#include "orvexsdk.h"

#include <algorithm>
#include <cstring>
#include <iterator>

// readPicture() copies by the length of the SDK's arrays, so a longer source array would write
// past the ends of stLivePicture's.
static_assert(sizeof(stLivePicture::planes) == sizeof(ORVEX_PICTURE_DATA_S::pucData) &&
                  sizeof(stLivePicture::lineSizes) == sizeof(ORVEX_PICTURE_DATA_S::alLineSize),
              "picture planes and line sizes");

namespace {
// Value 1 of the preview record's link-mode word: the stream comes over TCP.
constexpr qint32 kLinkModeTcp = 1;

// The type of the value decides how many bytes are written, and offset plus that size must stay
// inside the record.
template<class T> void putAt(QByteArray &record, int offset, T value)
{
    std::memcpy(record.data() + offset, &value, sizeof(value));
}
} // namespace

QByteArray CLiveStream::previewRecord(qint32 channel, quint64 window)
{
    QByteArray record(ORVEX_PREVIEW_INFO_SIZE, '\0');
    putAt(record, ORVEX_PREVIEW_OFF_CHANNEL, channel);
    // The cast fixes the width at four bytes, whatever type the SDK constant has.
    putAt(record, ORVEX_PREVIEW_OFF_STREAM, qint32(ORVEX_STREAM_MAIN));
    putAt(record, ORVEX_PREVIEW_OFF_LINK_MODE, kLinkModeTcp);
    putAt(record, ORVEX_PREVIEW_OFF_WINDOW, window);
    return record;
}

CLivePlay CLiveStream::open(void *loginHandle, qint32 channel, quint64 window, const QString &address)
{
    char url[ORVEX_STREAM_URL_LEN] = {};
    if (ORVEX_GetStreamUrl(loginHandle, channel, ORVEX_STREAM_MAIN, url) != 1) {
        logFailure(address, "ORVEX_GetStreamUrl");
        return CLivePlay();
    }
    const QByteArray preview = previewRecord(channel, window);
    ORVEX_PLAY_HANDLE play = ORVEX_RealPlayByUrl(loginHandle, url, preview.constData(), nullptr, nullptr);
    if (!play)
        logFailure(address, "ORVEX_RealPlayByUrl");
    return CLivePlay(play);
}

void CLiveStream::setDecodeCallback(const CLivePlay &play, DecodeCallback callback, void *user)
{
    ORVEX_SetPlayDecodeVideoCB(play.handle(), callback, 0, user);
}

bool CLiveStream::readPicture(const void *picture, stLivePicture &out)
{
    if (!picture)
        return false;
    const auto *in = static_cast<const ORVEX_PICTURE_DATA_S *>(picture);
    std::copy(std::begin(in->pucData), std::end(in->pucData), std::begin(out.planes));
    std::copy(std::begin(in->alLineSize), std::end(in->alLineSize), std::begin(out.lineSizes));
    out.width = in->ulPicWidth;
    out.height = in->ulPicHeight;
    return true;
}

// The play is const and keeps its handle after a successful stop, so the caller has to replace it
// with an empty one.
bool CLiveStream::stop(const CLivePlay &play, const QString &address)
{
    if (ORVEX_StopRealPlay(play.handle()) == 1)
        return true;
    logFailure(address, "ORVEX_StopRealPlay");
    return false;
}

void CLiveStream::logFailure(const QString &address, const char *call)
{
    const ULONG error = ORVEX_GetLastError();
    LOG_ERROR(
        QStringLiteral("Dev(addr:%1) %2 failed, ErrorCode:%3").arg(address, QString::fromLatin1(call)).arg(error));
}
