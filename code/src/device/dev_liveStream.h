#pragma once

// Opening a device channel's live stream: asks the device for the channel's main-stream address and
// opens it over TCP for the given native window, through the 288-byte preview record (channel at byte 0,
// stream at 4, link mode at 8, window at 16). open() blocks for two device answers, so it runs as a job;
// the caller then hands the play handle to the display library on the window thread.

#include <QByteArray>
#include <QString>

class CLiveStream
{
public:
    // The play handle of the opened stream, null when the address could not be had or the stream not
    // opened (each failure logged as "Dev(addr:%1) %2 failed, ErrorCode:%3" with the call's name).
    static void *open(void *loginHandle, qint32 channel, quint64 window, const QString &address);

    // A stream's decoded pictures go to callback(play, picture, user), on the SDK's thread.
    using DecodeCallback = void (*)(void *play, void *picture, void *user);
    static void setDecodeCallback(void *play, DecodeCallback callback, void *user);
    // Stops an opened stream; false, logged with the address, when the device refused.
    static bool stop(void *play, const QString &address);

    // The record open() sends for the channel and the window.
    static QByteArray previewRecord(qint32 channel, quint64 window);

    // Logs the calling thread's last SDK error for the call on the device at the address.
    static void logFailure(const QString &address, const char *call);
};
