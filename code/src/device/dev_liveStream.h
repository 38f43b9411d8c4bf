#pragma once

// Opening a device channel's live stream: asks the device for the channel's main-stream address and
// opens it over TCP for the given native window, through the 288-byte preview record (channel at byte 0,
// stream at 4, link mode at 8, window at 16). open() blocks for two device answers, so it runs as a job;
// the caller then hands the play handle to the display library on the window thread. The decoded
// pictures the device sends are read here into stLivePicture, so no caller sees the SDK's records.

#include <QByteArray>
#include <QString>

#include <cstdint>

// The play handle of one opened stream, as the window side holds it: empty until a stream opens and
// again once it is stopped. Only CLiveStream opens and stops what it holds; the display library takes
// the bare handle.
class CLivePlay
{
public:
    CLivePlay() = default;
    explicit CLivePlay(void *handle)
        : m_pHandle(handle)
    {}
    void *handle() const { return m_pHandle; }
    bool isOpen() const { return m_pHandle != nullptr; }

private:
    void *m_pHandle = nullptr;
};

// One decoded picture as the device gives it (YUV 4:2:0), valid during the callback only: the planes Y,
// U, V and an unused fourth, their line sizes in bytes, and the picture's size in pixels.
struct stLivePicture
{
    uint8_t *planes[4] = {};
    qint32 lineSizes[4] = {};
    quint32 width = 0;
    quint32 height = 0;
};

class CLiveStream
{
public:
    // The opened stream, empty when the address could not be had or the stream not opened (each failure
    // logged as "Dev(addr:%1) %2 failed, ErrorCode:%3" with the call's name).
    static CLivePlay open(void *loginHandle, qint32 channel, quint64 window, const QString &address);

    // A stream's decoded pictures go to callback(play, picture, user), on the SDK's thread; the picture
    // is read with readPicture().
    using DecodeCallback = void (*)(void *play, void *picture, void *user);
    static void setDecodeCallback(const CLivePlay &play, DecodeCallback callback, void *user);
    // The picture a decode callback was given; false for none.
    static bool readPicture(const void *picture, stLivePicture &out);
    // Stops an opened stream; false, logged with the address, when the device refused.
    static bool stop(const CLivePlay &play, const QString &address);

    // The record open() sends for the channel and the window.
    static QByteArray previewRecord(qint32 channel, quint64 window);

    // Logs the calling thread's last SDK error for the call on the device at the address.
    static void logFailure(const QString &address, const char *call);
};
