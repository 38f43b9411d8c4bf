#pragma once

// The trigger-actions tab of the motion-detection page, for recorder channels: what the recorder does
// when motion is detected on the channel (buzzer, e-mail, some of its alarm outputs, recording on some
// of its channels), as check boxes in three columns. When filled it reads the recorder's channels and
// alarm outputs in a job off the window thread (adv_motionLinkWgt_jobs.cpp) and makes its boxes once
// they are in; it reads and writes the page's trigger-actions record.

#include "device/dev_channelBean.h"
#include "device/dev_deviceBean.h"
#include "device/dev_jobRunner.h"
#include "device/dev_motionLink.h"

#include <QList>
#include <QPair>
#include <QWidget>

class QCheckBox;
class QTableWidget;

class CMotionLinkWgt : public QWidget
{
    Q_OBJECT
public:
    explicit CMotionLinkWgt(QWidget *parent = nullptr);
    ~CMotionLinkWgt() override;

    // What the tab lists of a recorder: its channels and the ids of its alarm outputs (as many as the
    // trigger actions hold).
    struct Listing
    {
        QList<CChannelBean> channels;
        QList<int32_t> outputIds;
    };
    // Reads the listing from the device; blocks, so it runs as a job.
    static Listing readListing(const CUIDeviceBean &device);

    // Keeps the record and starts reading the device's listing; the boxes are made, and sigListed
    // raised, once it is in.
    void initLinkCfg(const CUIDeviceBean &device, const CDevMotionLink &record);
    bool isListing() const { return m_listJob.isRunning(); }
    // Writes the check boxes into the tab's trigger actions and copies them to the caller's (those
    // loaded while the listing is still being read).
    void getLinkCfg(CDevMotionLink *out);

    // Alarm output ids in the order the device listed them, and the listed channels.
    QList<int32_t> alarmOutputIds() const { return m_outputIds; }
    const QList<CChannelBean> &channels() const { return m_channels; }
    QTableWidget *table() const { return m_pTable; }
    QCheckBox *buzzerBox() const { return m_pBuzzer; }
    QCheckBox *emailBox() const { return m_pEmail; }
    QCheckBox *outputBox(int i) const { return m_outputBoxes.value(i); }
    QCheckBox *channelBox(int j) const { return m_channelBoxes.value(j); }

signals:
    void sigListed();

private:
    void setupTable();
    void fillTable();

    CUIDeviceBean m_device;
    CDevJob m_listJob;
    CDevMotionLink m_link;
    QList<int32_t> m_outputIds;
    QList<CChannelBean> m_channels;
    int m_nChannelCount = 0;
    // Entries of the loaded record that name no listed output or channel: kept on save.
    QList<QPair<int32_t, int32_t>> m_keptOutputs;
    QList<int32_t> m_keptChannels;
    QTableWidget *m_pTable = nullptr;
    QCheckBox *m_pBuzzer = nullptr;
    QCheckBox *m_pEmail = nullptr;
    QList<QCheckBox *> m_outputBoxes;
    QList<QCheckBox *> m_channelBoxes;
};
