/*
 * Builds the address dialog's rows from device records and maintains a history of address changes
 * in the same row type. Each history record pairs an old address with a new one, and the new one
 * is the key: seeding looks a device up by it, and merging looks for a row's old address there, so
 * successive changes of one device chain together. The functions keep no state of their own; the
 * caller owns the history and passes it in.
 */
#include "mdfip/mdfip_pageRecords.h"

#include "device/dev_operateStatus.h"

#include <QCoreApplication>

namespace mdfippage {

qint64 rowStatus(const CUIDeviceBean &d)
{
    // The operate status is asked first and the login state only when the status settles nothing,
    // so a device that is logged in but whose last address change failed shows the failure.
    switch (d.m_lOperateStatus) {
    // The result of the device's last address change is what the list shows for it.
    case OPERATE_MODIFYING:
    case OPERATE_MODIFY_SUCCEED:
    case OPERATE_MODIFY_FAILED:
    case OPERATE_MODIFY_IP_CONFLICT:
    case OPERATE_MODIFY_IP_INVALID:
        return d.m_lOperateStatus;
    // So is the outcome of its last login, whatever later steps did to the session.
    case OPERATE_LOGIN_SUCCEED:
        return OPERATE_LOGIN_SUCCEED;
    case OPERATE_LOGIN_FAILED:
    case OPERATE_LOGIN_TIMEOUT:
        return kRowNotLoggedIn;
    default:
        break;
    }
    if (d.m_nLoginState == 1)
        return OPERATE_LOGIN_SUCCEED;
    if (d.m_nLoginState == 2)
        return kRowNotLoggedIn;
    return -1;
}

QList<CBatchEditNetAddrBean> recordsFor(const QList<CUIDeviceBean> &devices)
{
    QList<CBatchEditNetAddrBean> records;
    records.reserve(devices.size());
    for (const CUIDeviceBean &d : devices) {
        CBatchEditNetAddrBean r;
        r.m_lIndex = d.m_lDevId;
        r.m_lStatus = rowStatus(d);
        r.m_strText1 = d.m_strModel + QLatin1Char('_') + d.m_strIP;
        r.m_lValue2 = d.m_lDevType;
        r.m_strText2 = d.m_strIP;
        r.m_strText4 = d.m_strMask;
        r.m_strText5 = d.m_strGateway;
        r.m_strText6 = d.m_strUser;
        r.m_strText7 = d.m_strPassword;
        r.m_strText8 = d.m_strPassword;
        r.m_strText9 = d.m_strMac;
        r.m_strText10 = d.m_strSerialNum;
        r.m_strText11 = d.m_strModel;
        r.m_strText12 = d.m_strVersion;
        r.m_nValue = qint32(d.m_nPort);
        r.m_lValue3 = d.m_lChannelId;
        // The login handle travels as a number. Going through quintptr keeps the whole pointer
        // value, so it can be cast back.
        r.m_lValue4 = qint64(quintptr(d.m_lpUserID));
        records.append(r);
    }
    return records;
}

void seedHistory(QList<CBatchEditNetAddrBean> &history, const CUIDeviceBean &d)
{
    for (CBatchEditNetAddrBean &r : history) {
        // Port and serial number have to match as well, because an address can pass from one
        // device to another.
        if (r.m_strText3 == d.m_strIP && r.m_nValue == qint32(d.m_nPort) && r.m_strText10 == d.m_strSerialNum) {
            r.m_strText4 = d.m_strMask;
            r.m_strText5 = d.m_strGateway;
            return;
        }
    }
    CBatchEditNetAddrBean r;
    r.m_lStatus = OPERATE_MODIFY_SUCCEED;
    r.m_strText2 = d.m_strIP;
    r.m_strText3 = d.m_strIP;
    r.m_strText4 = d.m_strMask;
    r.m_strText5 = d.m_strGateway;
    r.m_strText6 = d.m_strUser;
    r.m_strText7 = d.m_strPassword;
    r.m_strText8 = d.m_strPassword;
    r.m_nValue = qint32(d.m_nPort);
    r.m_strText10 = d.m_strSerialNum;
    history.append(r);
}

void mergeHistory(QList<CBatchEditNetAddrBean> &history, const QList<CBatchEditNetAddrBean> &rows)
{
    if (history.isEmpty()) {
        history = rows;
        return;
    }
    for (const CBatchEditNetAddrBean &row : rows) {
        if (row.m_lStatus != OPERATE_MODIFY_SUCCEED)
            continue;
        bool found = false;
        for (CBatchEditNetAddrBean &r : history) {
            if (r.m_strText3 != row.m_strText2)
                continue;
            // A record from .5 to .6 met by a row from .6 to .7 becomes .6 to .7, so the device's
            // next change, which starts at .7, finds it again.
            found = true;
            r.m_lStatus = row.m_lStatus;
            r.m_strText2 = row.m_strText2;
            r.m_strText3 = row.m_strText3;
            r.m_strText5 = row.m_strText5;
            r.m_strText4 = row.m_strText4;
            r.m_strText6 = row.m_strText6;
            r.m_strText7 = row.m_strText7;
            r.m_strText8 = row.m_strText8;
            r.m_nValue = row.m_nValue;
        }
        if (!found)
            history.append(row);
    }
}

QString dialogTitle(const QList<CUIDeviceBean> &devices)
{
    // An empty list takes the second form with the number 0, so first() is called only when there
    // is a device.
    if (devices.size() == 1)
        return QCoreApplication::translate("CBasicMainWgt", "Modify IP (%1)").arg(devices.first().m_strIP);
    return QCoreApplication::translate("CBasicMainWgt", "Modify IP (%1 device(s) selected )").arg(devices.size());
}

} // namespace mdfippage
