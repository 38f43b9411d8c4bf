#pragma once

// Reads one device's advanced settings into the advanced dialog's records: the channel lists, the image
// settings (through the SDK or, for exposure and white balance of an HTTP-API channel, the device HTTP
// API) with the scene records, and the encoding, OSD, audio, motion-detection and intelligent-server
// records. Every read blocks the calling thread, so the dialog runs them as jobs off the window thread
// (adv_settingsReader_jobs.cpp holds the device calls) on a copy of its records; each failure is logged
// here, where the device and the call are known, and left as a notice (a message for the user) that the
// dialog shows once the job has ended.

#include "adv/adv_records.h"
#include "device/dev_channelBean.h"
#include "device/dev_deviceBean.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QList>
#include <QString>

class CAdvReadSteps;

class CAdvSettingsReader
{
    // Its messages belong to the dialog that shows them.
    Q_DECLARE_TR_FUNCTIONS(CAdvCfgDlg)

public:
    // One message for the user: its message-box kind (CMsgDlg: 1 note, 2 warning, 3 error) and text.
    struct Notice
    {
        int nKind = 0;
        QString strText;
    };

    // Channels queried at most: a device reporting more is read up to this many.
    static constexpr qint64 kMaxChannels = 4096;

    explicit CAdvSettingsReader(stAdvRecords &records);

    // The notices since the last call, in the order they arose.
    QList<Notice> takeNotices();

    // Counts the reads of the image records (readImage) on steps, which may stop them; none by default.
    void setSteps(CAdvReadSteps *steps) { m_pSteps = steps; }
    // Before a counted read: false when the steps were cancelled and the read must not be made.
    bool step();

    // "Channel 001": the word and the 1-based place in the device's list as three digits.
    static QString channelLabel(int position);

    // Appends the display device's online video inputs (numbered by their place in its list).
    void readDisplayChannels(const CUIDeviceBean &device, QList<CChannelBean> &channels);
    // Appends the online channels of a recorder or camera; true when the device answered.
    bool readVideoChannels(const CUIDeviceBean &device, QList<CChannelBean> &channels);

    // Image capability and records of the device's channel, then, for device types 1 to 6, the scene
    // records; true when the image records were read. sceneSupported says whether all scene records
    // were read (never for other device types, so that no block they never sent is written back).
    bool readImage(const CUIDeviceBean &device, bool &sceneSupported);
    // The same as a page load: sceneSupported() tells the scene answer afterwards.
    bool readImagePage(const CUIDeviceBean &device);
    bool sceneSupported() const { return m_bSceneSupported; }
    // Exposure and white balance of an HTTP-API channel: the record holds what the reply carries and
    // zeros elsewhere (all zeros after a failure, which is only logged).
    void readExposureOverHttp(const CUIDeviceBean &device);
    void readWhiteBalanceOverHttp(const CUIDeviceBean &device);

    // Each reads one page's records; true when all of them were read.
    bool readEncode(const CUIDeviceBean &device);
    bool readOSD(const CUIDeviceBean &device);
    bool readAudio(const CUIDeviceBean &device);
    bool readMotion(const CUIDeviceBean &device);
    bool readServer(const CUIDeviceBean &device);

private:
    // The device has a login handle; otherwise notes "Device offline!".
    bool online(const CUIDeviceBean &device);
    // Takes the value of a typed read into the record; when the device did not answer, notes the error
    // text (the read has logged the failure).
    template<class T> bool took(const CDevRead<T> &read, T &record, const QString &failText);
    // Reads the scene records into the block; false when one of them failed.
    bool readScenes(const CUIDeviceBean &device);
    // GETs a document of the channel's image over the device HTTP API; the "Data" object of a reply
    // whose "ResponseString" is "Succeed", else false (each step logged with the routine's name).
    bool getImageDocument(const CUIDeviceBean &device, const QString &routine, const QString &suffix,
                          QJsonObject &data);
    void note(int kind, const QString &text);

    stAdvRecords &m_records;
    CAdvReadSteps *m_pSteps = nullptr;
    QList<Notice> m_notices;
    bool m_bSceneSupported = false;
};
