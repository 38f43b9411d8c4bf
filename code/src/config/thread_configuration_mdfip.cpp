// The configuration engine's batch network-address change and the modify-IP export. Address changes
// run one at a time: a change moves a device, and the next device may be handed an address that the
// previous one is just giving up. They take a slot of the engine's bound like every other task, and a
// waiting change starts as soon as a slot frees, whichever task frees it.
//
// Fields of CBatchEditNetAddrBean by role: m_lIndex device id, m_lStatus status, m_strText1 key text,
// m_lValue2 device-type code, m_strText2 old address, m_strText3 new address, m_strText4 subnet mask,
// m_strText5 gateway, m_strText6 user name, m_strText7 stored password, m_strText8 password as edited
// (the one sent), m_strText9 MAC, m_strText10 serial number, m_nValue port, m_lValue3 channel,
// m_lValue4 login handle, m_strText11 model, m_strText12 version.

#include "config/cfg_taskUtil.h"
#include "config/thread_configuration.h"

#include "common/common_csvWriter.h"
#include "common/common_def.h"
#include "common/vx_logThread.h"
#include "config/cfg_mdfIpCsv.h"
#include "device/common_devfunc.h"
#include "device/dev_operateStatus.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <QMutexLocker>

#include <cstring>
#include <new>

using namespace cfgtask;

namespace {

// Device types whose address can be rewritten through a login when the SDK's change fails.
bool isDisplayDevice(qint64 type)
{
    return type == 201 || type == 202 || type == 301;
}

// Copies text into a zeroed field, cut to at most max bytes and never inside a UTF-8 sequence.
void putText(uint8_t *field, size_t max, const QByteArray &text)
{
    size_t n = std::min(size_t(text.size()), max);
    if (n < size_t(text.size())) {
        while (n > 0 && (uchar(text.at(int(n))) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(field, text.constData(), n);
}

} // namespace

// ---- Address change -----------------------------------------------------------------------------

void CCfgCenterThread::onReadyBasicModifyIP(QList<CBatchEditNetAddrBean> &oList, bool bDHCP)
{
    QList<stMdfIpJob> dropped;
    {
        QMutexLocker lock(&m_mutex);
        // A new batch replaces the entries of an earlier one that still wait; each of them is still
        // answered, as failed, so that its dialog does not wait for it forever.
        dropped.swap(m_lstPendingMdfIp);
        for (const CBatchEditNetAddrBean &entry : oList)
            (m_bClosing ? dropped : m_lstPendingMdfIp).append({entry, bDHCP});
    }
    for (stMdfIpJob &job : dropped)
        reportModifyIPNotRun(job.oEntry);
    nextBasicModifyIP();
}

void CCfgCenterThread::nextBasicModifyIP()
{
    stMdfIpJob next;
    {
        QMutexLocker lock(&m_mutex);
        if (m_bClosing || m_bMdfIpRunning || m_lstPendingMdfIp.isEmpty())
            return;
        next = m_lstPendingMdfIp.takeFirst();
        m_bMdfIpRunning = true;
    }
    // The change takes a place of the engine's bound like every other job; the next one is handed in
    // when it ends.
    auto entry = std::make_shared<stMdfIpJob>(next);
    CBoundedJobQueue::Job job;
    job.nBound = int(kMaxRunningTasks);
    job.run = [this, entry] { basicModifyIPTask(entry->oEntry, entry->bDHCP); };
    job.notRun = [this, entry] { reportModifyIPNotRun(entry->oEntry); };
    job.ended = [this](bool) {
        {
            QMutexLocker lock(&m_mutex);
            m_bMdfIpRunning = false;
        }
        nextBasicModifyIP();
    };
    m_queue.submit(job);
}

void CCfgCenterThread::reportModifyIPNotRun(CBatchEditNetAddrBean &oEntry)
{
    oEntry.m_lStatus = OPERATE_MODIFY_FAILED;
    emit sigDevCfgMdfIPResult(oEntry);
}

void CCfgCenterThread::basicModifyIPTask(CBatchEditNetAddrBean oEntry, bool bDHCP)
{
    const QString &oldIp = oEntry.m_strText2;
    std::unique_ptr<uint8_t[]> record = allocRecord(ORVEX_MODIFY_ADDR_SIZE);
    bool bChanged = false;
    // A user name or password the record cannot hold is refused, never cut: a cut one would be sent as
    // the wrong credentials.
    const bool bTooLong = oEntry.m_strText6.toUtf8().size() > mdfipcsv::kMaxCredentialBytes ||
                          oEntry.m_strText8.toUtf8().size() > mdfipcsv::kMaxCredentialBytes;
    if (bTooLong) {
        CFG_LOG(kLogError, QStringLiteral("Dev(addr:%1) modify IP refused: the username or password is longer than "
                                          "%2 bytes")
                               .arg(oldIp)
                               .arg(mdfipcsv::kMaxCredentialBytes));
        oEntry.m_lStatus = OPERATE_MODIFY_FAILED;
    } else if (record) {
        const size_t cut = mdfipcsv::kMaxCredentialBytes;
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_USER, cut, oEntry.m_strText6.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_PASSWORD, cut, oEntry.m_strText8.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_IP, cut, oEntry.m_strText3.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_GATEWAY, cut, oEntry.m_strText5.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_MASK, cut, oEntry.m_strText4.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_SERIAL, cut, oEntry.m_strText10.toUtf8());
        putText(record.get() + ORVEX_MODIFY_ADDR_OFF_MAC, cut, oEntry.m_strText9.toUtf8());
        bChanged = ORVEX_ModifyDeviceAddr(record.get()) != 0;
        // The record held the password; it does not outlive the call.
        std::memset(record.get(), 0, ORVEX_MODIFY_ADDR_SIZE);
    }

    if (bChanged) {
        oEntry.m_lStatus = OPERATE_MODIFY_SUCCEED;
    } else if (!bTooLong) {
        const ULONG ulError = record ? ORVEX_GetLastError() : ULONG(ORVEX_ERR_NO_RESOURCE);
        CFG_LOG(kLogInfo, QStringLiteral("%1 :ORVEX_ModifyDeviceAddr(ONVIF)failed").arg(oldIp));
        if (!isDisplayDevice(oEntry.m_lValue2) && !bDHCP) {
            oEntry.m_lStatus = ulError == ORVEX_ERR_IP_CONFLICT ? OPERATE_MODIFY_IP_CONFLICT : OPERATE_MODIFY_FAILED;
            CFG_LOG(kLogError, QStringLiteral("%1 SetDevNetworkAddr failed,lRet:%2").arg(oldIp).arg(ulError));
        } else {
            oEntry.m_lStatus = modifyIPByLogin(oEntry) ? OPERATE_MODIFY_SUCCEED : OPERATE_MODIFY_FAILED;
        }
    }

    emit sigDevCfgMdfIPResult(oEntry);
}

// Rewrites the first network card over a session of the task's own: a handle that the page or an
// earlier step held may have been logged out since, so it is never reused, and the session ends with
// the task.
bool CCfgCenterThread::modifyIPByLogin(CBatchEditNetAddrBean &oEntry)
{
    const QString &oldIp = oEntry.m_strText2;
    oEntry.m_lValue4 = 0;
    std::unique_ptr<uint8_t[]> login = allocRecord(ORVEX_LOGIN_INFO_SIZE);
    std::unique_ptr<uint8_t[]> cards = allocRecord(ORVEX_NET_CARDS_SIZE);
    if (!login || !cards) {
        CFG_LOG(kLogError, QStringLiteral("%1 modify IP: no memory for the device records").arg(oldIp));
        return false;
    }
    putText(login.get() + ORVEX_LOGIN_OFF_IP, ORVEX_LOGIN_IP_LEN - 1, oldIp.toLatin1());
    putInt32(login.get() + ORVEX_LOGIN_OFF_PORT, oEntry.m_nValue);
    // Credentials go as UTF-8, as every other login of the program sends them.
    putText(login.get() + ORVEX_LOGIN_OFF_USER, ORVEX_LOGIN_USER_LEN - 1, oEntry.m_strText6.toUtf8());
    putText(login.get() + ORVEX_LOGIN_OFF_PASSWORD, ORVEX_LOGIN_PASSWORD_LEN - 1, oEntry.m_strText8.toUtf8());
    putInt32(login.get() + ORVEX_LOGIN_OFF_DEVTYPE, int32_t(oEntry.m_lValue2));
    uint8_t deviceInfo[ORVEX_LOGIN_DEVICE_INFO_SIZE] = {};
    void *handle = ORVEX_Login_V30(login.get(), deviceInfo);
    std::memset(login.get(), 0, ORVEX_LOGIN_INFO_SIZE);
    if (!handle) {
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(oldIp).arg(ORVEX_GetLastError()));
        return false;
    }

    bool bResult = false;
    const INT32 channel = INT32(oEntry.m_lValue3);
    UINT32 returned = 0;
    if (!ORVEX_GetDevConfig(handle, channel, ORVEX_GET_NETWORK_CARDS, cards.get(), ORVEX_NET_CARDS_SIZE, &returned)) {
        CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_GetDevConfig-ORVEX_GET_NETWORK_CARDS failed,ErrorCode:%2")
                               .arg(oldIp)
                               .arg(ORVEX_GetLastError()));
    } else {
        uint8_t *card = cards.get() + ORVEX_NET_CARDS_OFF_FIRST;
        // Each field takes the whole new text; nothing of the old value stays behind it.
        const struct
        {
            size_t offset;
            const QString &text;
        } fields[] = {{ORVEX_NET_CARD_OFF_IP, oEntry.m_strText3},
                      {ORVEX_NET_CARD_OFF_MASK, oEntry.m_strText4},
                      {ORVEX_NET_CARD_OFF_GATEWAY, oEntry.m_strText5}};
        for (const auto &field : fields) {
            std::memset(card + field.offset, 0, ORVEX_NET_CARD_TEXT_LEN);
            putText(card + field.offset, ORVEX_NET_CARD_TEXT_LEN - 1, field.text.toLatin1());
        }
        if (ORVEX_SetDevConfig(handle, channel, ORVEX_SET_NETWORK_CARDS, cards.get(), ORVEX_NET_CARDS_SIZE)) {
            bResult = true;
        } else {
            CFG_LOG(kLogError,
                    QStringLiteral("%1 Modify IP(QOAP) failed,ErrorCode:%2").arg(oldIp).arg(ORVEX_GetLastError()));
        }
    }
    ORVEX_Logout(handle);
    return bResult;
}

// ---- Modify-IP export ---------------------------------------------------------------------------

void CCfgCenterThread::slotExportMdfIpConfig(QString strPath, QList<CUIDeviceBean> &oList)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_bClosing)
            return;
    }
    const QList<CUIDeviceBean> copy = oList;
    if (!runUnbounded([this, strPath, copy]() { exportMdfIpConfigTask(strPath, copy); })) {
        emit sigExportEnd(QCoreApplication::translate("CCfgCenterThread", "Unable to export."), 2);
    }
}

void CCfgCenterThread::exportMdfIpConfigTask(QString strPath, QList<CUIDeviceBean> oList)
{
    ULONG ulDevices = 0;
    ULONG ulRows = 0;
    // The file holds passwords: it is written owner-only and replaces an older one in one step, once
    // every device has been read.
    CCsvWriter writer(CCsvWriter::Form::FixedFormat);
    QString error;
    if (!writer.open(strPath, true, &error)) {
        CFG_LOG(kLogError, QStringLiteral("modify-IP export: cannot open the file: %1").arg(error));
        emit sigExportEnd(QCoreApplication::translate("CCfgCenterThread", "Unable to export."), 2);
        return;
    }
    writer.ownRow(mdfipcsv::headerLabels());

    for (CUIDeviceBean &device : oList) {
        ++ulDevices;
        device.m_lpUserID = devLogin(device);
        if (device.m_lpUserID) {
            device.m_nLoginState = 1;
            if (!getDevMaskGateway(device)) {
                device.m_strMask.clear();
                device.m_strGateway.clear();
                CFG_LOG(kLogError, QStringLiteral("%1 ORVEX_GetDevConfig failed,ErrorCode:%2")
                                       .arg(device.m_strIP)
                                       .arg(ORVEX_GetLastError()));
            }
        } else {
            device.m_nLoginState = 2;
            device.m_strMask.clear();
            device.m_strGateway.clear();
            CFG_LOG(kLogError,
                    QStringLiteral("%1 ORVEX_Login failed,ErrorCode:%2").arg(device.m_strIP).arg(ORVEX_GetLastError()));
        }
        device.m_lOperateStatus = OPERATE_EXPORT_SUCCEED;
        emit sigFinishedResult(device, false);
        devLogout(device);

        QString mask = device.m_strMask;
        QString gateway = device.m_strGateway;
        if (!mdfipcsv::isPresentAddress(mask) || !mdfipcsv::isPresentAddress(gateway)) {
            if (!mdfipcsv::deriveMaskGateway(device.m_strIP, &mask, &gateway))
                continue;
        }
        mdfipcsv::addRow(writer, device, mask, gateway);
        ++ulRows;
    }
    if (!writer.commit(&error)) {
        CFG_LOG(kLogError, QStringLiteral("modify-IP export: cannot write the file: %1").arg(error));
        emit sigExportEnd(QCoreApplication::translate("CCfgCenterThread", "Unable to export."), 2);
    } else {
        emit sigExportEnd(
            QCoreApplication::translate("CCfgCenterThread", "Completed. %1 device(s) succeeded, %2 device(s) failed.")
                .arg(ulRows)
                .arg(ulDevices - ulRows),
            summaryTipKind(qint64(ulDevices) - qint64(ulRows)));
    }
}
