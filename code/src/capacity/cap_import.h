#pragma once

// A camera's main-stream encoding record (command 122, channel 1, 964 bytes) turned into a capacity
// channel group of one channel; the read itself is a job (cap_importJobs). Only six 32-bit fields of the
// record are read: format, width, height, bit rate, frame rate and smart mode.

#include "capacity/cap_chanBean.h"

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
};
