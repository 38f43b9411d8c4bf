// Copying settings to other channels: Copy To with its picker, the copy job built for every device of
// the batch (parameter records, target channels, their image capabilities, read in a job: see
// adv_cfgDlg_copy_jobs.cpp) and the counting of the channel results.

#include "adv/adv_cfgDlg.h"

#include "adv/adv_channelListDlg.h"
#include "adv/adv_codingPage.h"
#include "adv/adv_imagePage.h"
#include "adv/adv_motionPage.h"
#include "adv/adv_osdPage.h"
#include "common/vx_logThread.h"
#include "device/dev_deviceTypes.h"
#include "device/dev_operateStatus.h"
#include "widgets/dialogtitle.h"
#include "widgets/msgdlg.h"
#include "widgets/waitingdlg.h"

#include <QComboBox>
#include <QCoreApplication>

#include <algorithm>

namespace {

// Access type of recorder channels whose settings cannot be copied.
constexpr qint64 kAccessNotCopyable = 1;

static_assert(qint64(CAdvCfgDlg::CopyEnhance) == CAdvCfgDlg::ImageSaveEnhance &&
                  qint64(CAdvCfgDlg::CopyWhiteBalance) == CAdvCfgDlg::ImageSaveWhiteBalance,
              "the image groups of a copy are the image parts");

} // namespace

QList<CChannelBean> CAdvCfgDlg::getCopyableChannels(const QList<CChannelBean> &channels)
{
    QList<CChannelBean> copyable;
    for (const CChannelBean &channel : channels) {
        // Display inputs carry no access type and always pass.
        if (channel.m_lChnValue != kAccessNotCopyable)
            copyable.append(channel);
    }
    return copyable;
}

QList<CChannelBean> CAdvCfgDlg::filterChannelsByApiFlag(const QList<CChannelBean> &channels, bool httpApi)
{
    QList<CChannelBean> same;
    for (const CChannelBean &channel : channels) {
        if (((channel.m_lChnQoap & 0xFF) == 1) == httpApi)
            same.append(channel);
    }
    return same;
}

qint64 CAdvCfgDlg::sourceChannelId() const
{
    const int index = m_pIDCmb->currentIndex();
    if (index >= 0 && index < m_lstChannels.size())
        return m_lstChannels.at(index).m_lChannelId;
    return m_lstDevList.isEmpty() ? -1 : m_lstDevList.first().m_lChannelId;
}

void CAdvCfgDlg::on_oCopyBtn_clicked()
{
    if (m_lstDevList.isEmpty() || refuseWhileSaving())
        return;
    const CUIDeviceBean &device = firstDevice();
    const stAdvRecords &r = *m_pRecords;

    // Sub Stream is offered when the encoding page is on show and the stream list has a sub stream
    // among as many entries as the capability names streams.
    bool subStream = false;
    if (m_nCurPage == AdvPageEncode) {
        const QVector<CDevStreamCfgList::Entry> &entries = r.streamCfg.entries;
        const int streams = qMin(r.encodeCap.streams.size(), entries.size());
        for (int i = 0; i < streams && !subStream; ++i)
            subStream = entries.at(i).type == 1;
    }
    const QList<CChannelBean> offered =
        filterChannelsByApiFlag(getCopyableChannels(m_lstChannels), device.m_bSupportQoap);

    m_pChannelListDlg = new CChannelListDlg(this);
    m_pChannelListDlg->setWindowTitle(QCoreApplication::translate("QDialog", "Channels (%1)").arg(device.m_strIP));
    m_pChannelListDlg->titleBar()->setTitle(m_pChannelListDlg->windowTitle());
    m_strSrcDevIP = device.m_strIP;
    m_pChannelListDlg->setParamMode(m_nCurPage, subStream);
    LOG_INFO(QStringLiteral("copy to setChannelList Num:%1").arg(offered.size()));
    m_pChannelListDlg->setChannelList(offered);
    const qint64 source = sourceChannelId();
    if (CfgDevTotalNum == 1)
        m_pChannelListDlg->disableChannel(source);
    if (m_pChannelListDlg->exec() != QDialog::Accepted)
        return;

    showWaitDlg();
    m_lImageSaveType = ImageSaveCopy;
    m_lOSDSaveType = OSDSaveCopy;
    m_lEncodeType = PageSaveCopy;
    m_lMotionSaveType = PageSaveCopy;
    m_stCfgType.enAdvMenuType = m_nCurPage;
    m_bCopyMode = true;

    QList<quint32> channelIds;
    QList<quint32> paramIds;
    m_pChannelListDlg->getSelection(channelIds, paramIds);
    CfgChnTotalNum = channelIds.size() * CfgDevTotalNum;
    CfgSucceedNum = 0;
    CfgFailedNum = 0;
    // The source channel of the source device is no target.
    if (channelIds.contains(quint32(source)))
        --CfgChnTotalNum;
    LOG_INFO(QStringLiteral("copy to CfgChnTotalNum:%1").arg(CfgChnTotalNum));
    emit sigCfgChnTotalNum(CfgChnTotalNum);
    if (CfgChnTotalNum != 0) {
        m_bCopyRunning = true;
        fixRound();
        emit sigStartBatchCfg();
    } else
        hideWaitDlg();
}

QMap<quint32, QByteArray> CAdvCfgDlg::buildCopyParamMap(const QList<quint32> &params,
                                                        QMap<quint32, CDevShownFields> *shown)
{
    QMap<quint32, QByteArray> map;
    stAdvRecords &r = *m_pRecords;
    const qint64 recorderType = DEV_TYPE_NVR;
    for (quint32 id : params) {
        switch (id) {
        case CopyEnhance:
        case CopyExposure:
        case CopyLamp:
        case CopyWhiteBalance:
            // The picker's ids of the image groups are the image parts' own.
            collectImagePart(qint64(id));
            map.insert(id, imagePartRecord(r, qint64(id)));
            if (shown)
                shown->insert(id, imagePartShownOnPage(qint64(id)));
            break;
        case CopyMainStream:
        case CopySubStream:
            // Collected as for a recorder channel: the streams alone, without the capture mode's switches.
            if (m_pCodingWgt)
                m_pCodingWgt->getEncodeCfg(&r.streamCfg, recorderType);
            map.insert(id, r.streamCfg.toRecord());
            break;
        case CopyOSDStyle:
            if (m_pOSDWgt)
                m_pOSDWgt->getOSDStyleCfg(&r.osdStyle);
            map.insert(id, r.osdStyle.toRecord());
            break;
        case CopyMotionArea:
        case CopyArmingPlan: {
            if (m_pMotionWgt)
                m_pMotionWgt->getMotionCfg(&r.motionType, &r.motionArea, &r.motionGrid, &r.motionInterval,
                                           &r.armingPlan, &r.motionLink);
            if (id == CopyArmingPlan) {
                map.insert(id, r.armingPlan.toRecord());
                break;
            }
            // The areas or the grid, by the detection mode; any other mode copies no detection region.
            const int32_t mode = r.motionType.mode;
            if (mode == 0)
                map.insert(id, r.motionArea.toRecord());
            else if (mode == 1)
                map.insert(id, r.motionGrid.toRecord());
            break;
        }
        default:
            break;
        }
    }
    return map;
}

QList<CUIDeviceBean> CAdvCfgDlg::buildCopyTargets(CUIDeviceBean device, const QList<quint32> &channelIds) const
{
    QList<CUIDeviceBean> targets;
    const qint64 source = sourceChannelId();
    for (quint32 id : channelIds) {
        device.m_lChannelId = qint64(id);
        for (const CChannelBean &channel : m_lstChannels) {
            if (channel.m_lChannelId == qint64(id)) {
                device.m_bSupportQoap = (channel.m_lChnQoap & 0xFF) == 1;
                break;
            }
        }
        if (device.m_strIP == m_strSrcDevIP && qint64(id) == source)
            continue;
        targets.append(device);
    }
    return targets;
}

void CAdvCfgDlg::emitCopyJob(CUIDeviceBean &device, bool withMotionMode)
{
    if (!m_pChannelListDlg) {
        refuseDevice(device, OPERATE_FAILED);
        return;
    }
    QList<quint32> channelIds;
    QList<quint32> paramIds;
    m_pChannelListDlg->getSelection(channelIds, paramIds);
    // Each job carries its own records: several devices of the batch may wait for their reads at once.
    QMap<quint32, CDevShownFields> shown;
    const QMap<quint32, QByteArray> params = buildCopyParamMap(paramIds, &shown);
    // The engine picks the detection region by the motion mode it keeps: it gets the mode just
    // collected with the region, right ahead of the copy job.
    const QByteArray mode = withMotionMode ? m_pRecords->motionType.toRecord() : QByteArray();
    const QList<CUIDeviceBean> targets = buildCopyTargets(device, channelIds);
    const auto send = [this, withMotionMode, mode, targets, params, shown](const QMap<quint32, QByteArray> &caps) {
        if (withMotionMode)
            emit sigMotionMode(mode);
        QList<CUIDeviceBean> list = targets;
        emit sigChnCopyCfg(list, params, caps, shown);
    };
    // The targets are channels of one device and share its login handle.
    if (!targets.isEmpty() && !targets.first().m_lpUserID) {
        showMessage(CMsgDlg::MsgWarning, tr("Device offline!"));
        send({});
        return;
    }
    const bool anyHttpApi = std::any_of(targets.cbegin(), targets.cend(),
                                        [](const CUIDeviceBean &target) { return target.m_bSupportQoap; });
    if (!anyHttpApi) {
        send({});
        return;
    }
    CDevJobRunner::run(
        this, [targets] { return readCopyCaps(targets); },
        [this, send](const CopyCaps &read) {
            if (m_bDiscarded)
                return;
            if (read.bFailed)
                showMessage(CMsgDlg::MsgError, tr("Failed to get image capabilities."));
            send(read.caps);
        });
}

void CAdvCfgDlg::slotCopyParametersResult(quint32 ulSucceeded, quint32 ulFailed)
{
    CfgSucceedNum += int(ulSucceeded);
    CfgFailedNum += int(ulFailed);
    checkCopyCompleted();
}

void CAdvCfgDlg::slotCopyDeviceFailed(const CUIDeviceBean &oBean)
{
    if (!m_bCopyMode || !m_pChannelListDlg)
        return;
    QList<quint32> channelIds;
    QList<quint32> paramIds;
    m_pChannelListDlg->getSelection(channelIds, paramIds);
    int channels = channelIds.size();
    if (oBean.m_strIP == m_strSrcDevIP && channelIds.contains(quint32(sourceChannelId())))
        --channels;
    LOG_ERROR(QStringLiteral("%1 did not log in for the copy: %2 channel(s) failed").arg(oBean.m_strIP).arg(channels));
    CfgFailedNum += channels;
    checkCopyCompleted();
}

void CAdvCfgDlg::checkCopyCompleted()
{
    LOG_INFO(QStringLiteral("Copy Parameters Result, CfgChnTotalNum:%1, CfgSucceedNum:%2, CfgFailedNum:%3")
                 .arg(CfgChnTotalNum)
                 .arg(CfgSucceedNum)
                 .arg(CfgFailedNum));
    if (CfgChnTotalNum > 0 && CfgSucceedNum + CfgFailedNum >= CfgChnTotalNum) {
        m_bCopyRunning = false;
        m_pWaitWgt->hide();
        // A copy with any failed channel is no success.
        onCfgResult(
            tr("Completed. %1 channel(s) succeeded, %2 channel(s) failed.").arg(CfgSucceedNum).arg(CfgFailedNum),
            CfgFailedNum > 0 ? 1 : 0);
    }
}
