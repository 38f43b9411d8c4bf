#pragma once

// Reading a logged-in camera's main-stream encoding for the capacity calculator: one blocking SDK call
// (command 122, channel 1, a 964-byte record) turned into a channel group of one channel. Only six
// 32-bit fields of the record are read: format, width, height, bit rate, frame rate and smart mode.

#include "capacity/cap_chanBean.h"
#include "device/dev_deviceBean.h"

#include <QByteArray>

class CCapImport
{
public:
    static constexpr int kEncodeRecordSize = 964;
    static constexpr int kOffFormat = 20;
    static constexpr int kOffWidth = 24;
    static constexpr int kOffHeight = 28;
    static constexpr int kOffBitRate = 32;
    static constexpr int kOffFrameRate = 40;
    static constexpr int kOffSmartMode = 60;

    // The resolution text and best bit rate a camera's width and height give: a known size gets the
    // dialog's text with its size class and a best rate; any other keeps "width*height" and -1.
    static void resolutionFor(quint32 width, quint32 height, QString &text, qint64 &bestBitRate);

    // A group of one channel ("IPC") from the record; the id stays -1 and the days are the given ones.
    static CUIChanBean chanFromEncodeRecord(const QByteArray &record, qint32 recordDays);

    // Reads the device's encoding. The device's channel number becomes 1; without a login handle its
    // login result code becomes 32 (not logged in); otherwise its import result becomes 59 or 60 and
    // a failed read is logged with the SDK's error.
    static stDevCapacityInfo readDevice(CUIDeviceBean &device, qint32 recordDays);
};
