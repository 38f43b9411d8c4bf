/*
 * Keeps one process-wide lookup from device id to held record and uses it to refresh the address
 * of a bean that waited. takeCurrentAddress asks find, which gets the record from findById and
 * then checks the identity. Registration and clearing take the lock for writing, while a lookup
 * runs under the read side.
 */
#include "device/dev_currentRecord.h"

#include <QReadLocker>
#include <QReadWriteLock>
#include <QWriteLocker>

namespace {

struct Registry
{
    QReadWriteLock lock;
    const void *owner = nullptr;
    CDevCurrentRecord::Lookup lookup;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Ids are only unique within the record that gave them: a bean from elsewhere with the same id must not
// be sent to another device's address.
bool sameDevice(const CUIDeviceBean &a, const CUIDeviceBean &b)
{
    if (!a.m_strSerialNum.isEmpty() && a.m_strSerialNum == b.m_strSerialNum)
        return true;
    return !a.m_strMac.isEmpty() && macDigits(a.m_strMac) == macDigits(b.m_strMac);
}

} // namespace

void CDevCurrentRecord::setLookup(const void *owner, Lookup lookup)
{
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    r.owner = owner;
    r.lookup = std::move(lookup);
}

void CDevCurrentRecord::clearLookup(const void *owner)
{
    Registry &r = registry();
    QWriteLocker locker(&r.lock);
    // An owner that clears late must not remove the lookup another owner has registered since.
    if (r.owner != owner)
        return;
    r.owner = nullptr;
    r.lookup = nullptr;
}

bool CDevCurrentRecord::findById(qint64 id, CUIDeviceBean *current)
{
    if (id < 0)
        return false;
    CUIDeviceBean held;
    {
        Registry &r = registry();
        QReadLocker locker(&r.lock);
        // Called with the read lock held, so clearLookup cannot return while its owner is still in
        // use here. For the same reason a lookup must not call setLookup or clearLookup, which
        // would wait for this lock.
        if (!r.lookup || !r.lookup(id, &held))
            return false;
    }
    if (current)
        *current = held;
    return true;
}

bool CDevCurrentRecord::find(const CUIDeviceBean &bean, CUIDeviceBean *current)
{
    CUIDeviceBean held;
    if (!findById(bean.m_lDevId, &held))
        return false;
    if (!sameDevice(bean, held))
        return false;
    if (current)
        *current = held;
    return true;
}

bool CDevCurrentRecord::takeCurrentAddress(CUIDeviceBean &bean)
{
    CUIDeviceBean held;
    if (!find(bean, &held) || held.m_strIP.isEmpty())
        return false;
    if (held.m_strIP == bean.m_strIP && held.m_nPort == bean.m_nPort)
        return false;
    bean.m_strIP = held.m_strIP;
    bean.m_nPort = held.m_nPort;
    return true;
}
