#include "devlist/basic_devListStore.h"

#include "common/common_dropInWorker.h"
#include "common/vx_logThread.h"
#include "device/dev_loginEvent.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

qint64 CDevListStore::currentProjectId() const
{
    const ReadGuard locker(*this);
    return m_curProjectId;
}

void CDevListStore::setCurrentProjectId(qint64 projectId)
{
    const WriteGuard locker(*this);
    m_curProjectId = projectId;
}

bool CDevListStore::isDefaultProject() const
{
    return currentProjectId() == kDefaultProjectId;
}

bool CDevListStore::isManualAddMode() const
{
    const ReadGuard locker(*this);
    return m_bManualAddMode;
}

void CDevListStore::setManualAddMode(bool on)
{
    const WriteGuard locker(*this);
    m_bManualAddMode = on;
}

void CDevListStore::setDiscoveryLogin(const QString &user, const QString &password)
{
    const WriteGuard locker(*this);
    m_strUser = user;
    m_strPassword = password;
}

CDevListStore::DevMap CDevListStore::devMap() const
{
    const ReadGuard locker(*this);
    return m_devMap;
}

CDevListStore::DevMap CDevListStore::defaultProjectMap() const
{
    const ReadGuard locker(*this);
    return m_defaultProDevMap;
}

CSharedBeanList CDevListStore::devices() const
{
    const ReadGuard locker(*this);
    return m_devMap.values();
}

int CDevListStore::size() const
{
    const ReadGuard locker(*this);
    return m_devMap.size();
}

bool CDevListStore::isEmpty() const
{
    return size() == 0;
}

bool CDevListStore::isDefaultProjectEmpty() const
{
    const ReadGuard locker(*this);
    return m_defaultProDevMap.isEmpty();
}

bool CDevListStore::contains(qint64 id) const
{
    const ReadGuard locker(*this);
    return m_devMap.contains(id);
}

bool CDevListStore::find(qint64 id, CUIDeviceBean &out) const
{
    const ReadGuard locker(*this);
    const auto it = m_devMap.constFind(id);
    if (it == m_devMap.constEnd())
        return false;
    out = it->bean();
    return true;
}

CSharedBeanList CDevListStore::heldCopies(const QList<CUIDeviceBean> &devices) const
{
    CSharedBeanList held;
    const ReadGuard locker(*this);
    for (const CUIDeviceBean &bean : devices) {
        const auto it = m_devMap.constFind(bean.m_lDevId);
        if (it != m_devMap.constEnd())
            held.append(it.value());
    }
    return held;
}

bool CDevListStore::keepsIdentityLocked(const CUIDeviceBean &bean) const
{
    const auto held = m_devMap.constFind(bean.m_lDevId);
    return held != m_devMap.constEnd() && held.value()->m_strDevKey == bean.m_strDevKey &&
           held.value()->m_strMac == bean.m_strMac && held.value()->m_strIP == bean.m_strIP &&
           held.value()->m_nPort == bean.m_nPort;
}

void CDevListStore::putLocked(const CSharedBean &bean)
{
    // A login result rewrites a listed device under the same key, MAC and address: the intake's
    // indexes stay as they are rather than being rebuilt, under the lock, on the next answer.
    if (!keepsIdentityLocked(bean))
        m_bIndexStale = true;
    m_devMap.insert(bean->m_lDevId, bean);
    if (m_curProjectId == kDefaultProjectId)
        m_defaultProDevMap.insert(bean->m_lDevId, bean);
    noteChanged(bean->m_lDevId);
}

void CDevListStore::noteChanged(qint64 id)
{
    if (!m_changedSet.contains(id)) {
        m_changedSet.insert(id);
        m_changedIds.append(id);
    }
}

void CDevListStore::put(const CSharedBean &bean)
{
    const WriteGuard locker(*this);
    putLocked(bean);
}

QList<CUIDeviceBean> CDevListStore::putWithinLimit(const QList<CUIDeviceBean> &devices, QList<CUIDeviceBean> &rejected)
{
    QList<CUIDeviceBean> listed;
    const WriteGuard locker(*this);
    for (const CUIDeviceBean &bean : devices) {
        if (m_devMap.size() >= kProjectDevLimit) {
            rejected.append(bean);
            continue;
        }
        putLocked(bean);
        listed.append(bean);
    }
    return listed;
}

bool CDevListStore::update(const CSharedBean &bean)
{
    const WriteGuard locker(*this);
    auto it = m_devMap.find(bean->m_lDevId);
    if (it == m_devMap.end())
        return false;
    if (!keepsIdentityLocked(bean))
        m_bIndexStale = true;
    it.value() = bean;
    if (m_curProjectId == kDefaultProjectId) {
        auto copy = m_defaultProDevMap.find(bean->m_lDevId);
        if (copy != m_defaultProDevMap.end())
            copy.value() = bean;
    }
    noteChanged(bean->m_lDevId);
    return true;
}

int CDevListStore::remove(const QList<CUIDeviceBean> &devices)
{
    const WriteGuard locker(*this);
    for (const CUIDeviceBean &bean : devices) {
        m_devMap.remove(bean.m_lDevId);
        if (m_curProjectId == kDefaultProjectId)
            m_defaultProDevMap.remove(bean.m_lDevId);
        noteChanged(bean.m_lDevId);
    }
    m_bIndexStale = true;
    return m_devMap.size();
}

CDevListStore::DevMap CDevListStore::takeAll()
{
    const WriteGuard locker(*this);
    DevMap removed;
    removed.swap(m_devMap);
    m_bIndexStale = true;
    return removed;
}

void CDevListStore::replaceAll(const QList<CUIDeviceBean> &devices)
{
    const WriteGuard locker(*this);
    m_devMap.clear();
    for (const CUIDeviceBean &bean : devices)
        m_devMap.insert(bean.m_lDevId, bean);
    m_bIndexStale = true;
    if (m_curProjectId == kDefaultProjectId)
        m_defaultProDevMap = m_devMap;
}

void CDevListStore::forgetHandle(qint64 id, void *handle)
{
    if (!handle)
        return;
    const WriteGuard locker(*this);
    for (DevMap *map : {&m_devMap, &m_defaultProDevMap}) {
        auto it = map->find(id);
        if (it != map->end() && it.value()->m_lpUserID == handle)
            it.value().edit().m_lpUserID = nullptr;
    }
}

qint64 CDevListStore::lastDevId() const
{
    const ReadGuard locker(*this);
    return m_lastDevId;
}

qint64 CDevListStore::highestHeldId() const
{
    qint64 highest = 0;
    if (!m_devMap.isEmpty())
        highest = qMax(highest, m_devMap.lastKey());
    if (!m_defaultProDevMap.isEmpty())
        highest = qMax(highest, m_defaultProDevMap.lastKey());
    return highest;
}

qint64 CDevListStore::allocateId()
{
    const WriteGuard locker(*this);
    // Above every id held now, too: devices may have joined the map since the last reset.
    m_lastDevId = qMax(m_lastDevId, highestHeldId()) + 1;
    return m_lastDevId;
}

void CDevListStore::resetLastDevId(qint64 storedMaxId)
{
    const WriteGuard locker(*this);
    // A device listed but not stored (the default project's unsaved ones) keeps its id too.
    m_lastDevId = qMax(storedMaxId, highestHeldId());
    m_bIndexStale = true;
}

void CDevListStore::setStoredList(QList<CUIDeviceBean> list)
{
    {
        const WriteGuard locker(*this);
        m_storedList.swap(list);
        rebuildStoredIndex();
    }
    // The list before holds thousands of devices once a large project was stored: it goes off the
    // window thread.
    dropInWorker(std::move(list));
}

QList<CUIDeviceBean> CDevListStore::storedList() const
{
    const ReadGuard locker(*this);
    return m_storedList;
}

void CDevListStore::rebuildIndex()
{
    m_keyIndex.clear();
    m_macIndex.clear();
    m_addrIndex.clear();
    // The map iterates in id order, so the first entry of a key or MAC is its lowest id.
    for (auto it = m_devMap.constBegin(); it != m_devMap.constEnd(); ++it) {
        const CUIDeviceBean &bean = it.value();
        if (!m_keyIndex.contains(bean.m_strDevKey))
            m_keyIndex.insert(bean.m_strDevKey, it.key());
        const QString mac = macDigits(bean.m_strMac);
        if (!mac.isEmpty() && !m_macIndex.contains(mac))
            m_macIndex.insert(mac, it.key());
        ++m_addrIndex[qMakePair(bean.m_strIP, bean.m_nPort)];
    }
    m_bIndexStale = false;
}

void CDevListStore::rebuildStoredIndex()
{
    m_storedKeyIndex.clear();
    m_storedMacIndex.clear();
    for (int i = 0; i < m_storedList.size(); ++i) {
        const CUIDeviceBean &bean = m_storedList.at(i);
        if (!m_storedKeyIndex.contains(bean.m_strDevKey))
            m_storedKeyIndex.insert(bean.m_strDevKey, i);
        const QString mac = macDigits(bean.m_strMac);
        if (!mac.isEmpty())
            m_storedMacIndex[mac].append(i);
    }
}

CUIDeviceBean CDevListStore::makeDiscoveredBean(qint64 id, const stDiscoveryBean &answer) const
{
    CUIDeviceBean bean;
    bean.m_lDevId = id;
    bean.m_strIP = answer.strIP;
    bean.m_nPort = answer.nPort;
    bean.m_strSerialNum = answer.strSerialNum;
    bean.m_strMac = answer.strMac;
    bean.m_strVersion = answer.strVersion;
    bean.m_lDevType = qint64(answer.lDevType);
    bean.m_strDevName = answer.strDevName;
    bean.m_strDevKey = answer.strKey;
    bean.m_strModel = answer.strModel;
    bean.m_strModelSub = answer.strModel;
    bean.m_strUser = m_strUser;
    bean.m_strPassword = m_strPassword;
    const QStringList parts = answer.strModel.split(QLatin1Char('@'));
    if (parts.size() >= 2)
        bean.m_strModelSub = parts.at(1);
    bean.m_strMask.clear();
    bean.m_strGateway.clear();
    bean.m_lOperateStatus = 2;
    bean.m_nLoginState = 3;
    bean.m_nEventType = loginEventCode(ELoginEvent::Search);
    return bean;
}

void CDevListStore::giveWay() const
{
    // The intake takes the lock back to back for thousands of answers, and the lock lets a writer that
    // just released it in again before a waiting reader wakes: the window thread would wait for the
    // whole burst. So the intake waits while anyone else waits, for a few milliseconds at most.
    if (m_nWaiting.load() == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (m_nWaiting.load() > 0 && waited.nsecsElapsed() < kGiveWayNs)
        QThread::yieldCurrentThread();
}

QList<CUIDeviceBean> CDevListStore::intake(const stDiscoveryBean &answer)
{
    QList<CUIDeviceBean> moved;
    giveWay();
    QWriteLocker locker(&m_lock);
    if (m_bManualAddMode)
        intakeManual(answer);
    else
        intakeListed(answer, moved);
    return moved;
}

void CDevListStore::intakeManual(const stDiscoveryBean &answer)
{
    completeUnkeyedLocked(answer);
}

bool CDevListStore::completeUnkeyedLocked(const stDiscoveryBean &answer, CSharedBean *completedOut)
{
    // The first device listed at the answer's address without a key: added by hand, not found yet.
    for (const CUIDeviceBean &bean : qAsConst(m_devMap)) {
        if (!bean.m_strDevKey.isEmpty() || bean.m_strIP != answer.strIP || bean.m_nPort != answer.nPort)
            continue;
        CUIDeviceBean completed = makeDiscoveredBean(bean.m_lDevId, answer);
        completed.m_setProjectIds = bean.m_setProjectIds;
        // The login typed in the Add dialog is the device's own; the search settings' is only a default.
        if (!bean.m_strUser.isEmpty()) {
            completed.m_strUser = bean.m_strUser;
            completed.m_strPassword = bean.m_strPassword;
        }
        const CSharedBean record(std::move(completed));
        putLocked(record);
        m_bProbeDirty = true;
        m_probeDevMap.insert(record->m_lDevId, record);
        if (completedOut)
            *completedOut = record;
        return true;
    }
    return false;
}

void CDevListStore::intakeListed(const stDiscoveryBean &answer, QList<CUIDeviceBean> &moved)
{
    if (m_devMap.size() >= kProjectDevLimit)
        return;
    if (m_bIndexStale)
        rebuildIndex();
    const QPair<QString, qint32> address = qMakePair(answer.strIP, answer.nPort);
    const bool toLogin = !m_addrIndex.contains(address);
    bool known = false;
    // The first listed device, in id order, with the answer's key or (another key and) its MAC.
    const auto keyHit = m_keyIndex.constFind(answer.strKey);
    // A device added by hand knows its MAC from its login, which reads it without the ":" of the
    // answer: the digits decide, for listed and stored devices alike.
    const QString answerMac = macDigits(answer.strMac);
    qint64 macId = -1;
    if (!answerMac.isEmpty()) {
        const auto macHit = m_macIndex.constFind(answerMac);
        if (macHit != m_macIndex.constEnd() && m_devMap.value(macHit.value())->m_strDevKey != answer.strKey)
            macId = macHit.value();
    }
    if (keyHit != m_keyIndex.constEnd() && (macId < 0 || keyHit.value() < macId)) {
        known = true;
    } else if (macId >= 0) {
        CSharedBean &held = m_devMap[macId];
        // A MAC alone can be copied or mistyped: the address moves only for the same serial number.
        if (held->m_strSerialNum == answer.strSerialNum) {
            CUIDeviceBean &moved = held.edit();
            moved.m_strIP = answer.strIP;
            moved.m_strDevKey = answer.strKey;
            moved.m_nPort = answer.nPort;
            // A copy still waiting for the hand-off moves too, or its store write would put the old
            // address back.
            for (CSharedBean &waiting : m_pendingList) {
                if (waiting->m_lDevId == macId) {
                    CUIDeviceBean &copy = waiting.edit();
                    copy.m_strIP = answer.strIP;
                    copy.m_strDevKey = answer.strKey;
                    copy.m_nPort = answer.nPort;
                }
            }
            noteChanged(macId);
            m_bIndexStale = true;
            known = true;
            m_bHasPending = true;
        }
    }

    // A stored device seen at a new address: move its stored address (same serial number only).
    if (!answerMac.isEmpty()) {
        const auto positions = m_storedMacIndex.constFind(answerMac);
        if (positions != m_storedMacIndex.constEnd()) {
            for (int index : positions.value()) {
                const CUIDeviceBean &storedDev = m_storedList.at(index);
                if (storedDev.m_strDevKey == answer.strKey)
                    continue;
                if (storedDev.m_strSerialNum == answer.strSerialNum) {
                    LOG_INFO(QStringLiteral("Update:: Macth dev with mac[%1],update ip: old ip[%2] new ip[%3]")
                                 .arg(answer.strMac, storedDev.m_strIP, answer.strIP));
                    CUIDeviceBean movedDev = storedDev;
                    movedDev.m_strIP = answer.strIP;
                    movedDev.m_strDevKey = answer.strKey;
                    movedDev.m_nPort = answer.nPort;
                    moved.append(movedDev);
                    m_bHasPending = true;
                }
                break;
            }
        }
    }
    if (known)
        return;

    // A device added by hand while it was offline has neither key nor MAC until it is found: found
    // now, it is completed in its own row and logged in, not listed a second time at its address.
    if (!toLogin) {
        CSharedBean completed;
        if (completeUnkeyedLocked(answer, &completed)) {
            m_bHasPending = true;
            m_pendingList.append(completed);
            return;
        }
    }

    if (m_bIndexStale)
        rebuildIndex();
    CUIDeviceBean found;
    const auto storedHit = m_storedKeyIndex.constFind(answer.strKey);
    if (storedHit != m_storedKeyIndex.constEnd()) {
        const CUIDeviceBean &storedDev = m_storedList.at(storedHit.value());
        found = makeDiscoveredBean(storedDev.m_lDevId, answer);
        found.m_setProjectIds = storedDev.m_setProjectIds;
    } else {
        m_lastDevId = qMax(m_lastDevId, highestHeldId()) + 1;
        found = makeDiscoveredBean(m_lastDevId, answer);
    }
    if (m_curProjectId != kDefaultProjectId)
        found.m_setProjectIds.insert(m_curProjectId);
    // One bean for the map, the default project, the discovered list and the hand-off.
    const CSharedBean shared(std::move(found));
    const CUIDeviceBean &record = shared.bean();
    if (m_curProjectId == kDefaultProjectId)
        m_defaultProDevMap.insert(record.m_lDevId, shared);
    if (m_devMap.contains(record.m_lDevId)) {
        // A replaced entry may have carried other identities: rebuild on the next answer.
        m_bIndexStale = true;
    } else {
        const auto key = m_keyIndex.constFind(record.m_strDevKey);
        if (key == m_keyIndex.constEnd() || key.value() > record.m_lDevId)
            m_keyIndex.insert(record.m_strDevKey, record.m_lDevId);
        const QString macKey = macDigits(record.m_strMac);
        if (!macKey.isEmpty()) {
            const auto mac = m_macIndex.constFind(macKey);
            if (mac == m_macIndex.constEnd() || mac.value() > record.m_lDevId)
                m_macIndex.insert(macKey, record.m_lDevId);
        }
        ++m_addrIndex[address];
    }
    m_devMap.insert(record.m_lDevId, shared);
    m_discoveredList.append(shared);
    noteChanged(record.m_lDevId);
    if (toLogin) {
        m_bHasPending = true;
        m_pendingList.append(shared);
    }
}

void CDevListStore::markChanged(const QList<qint64> &ids)
{
    const WriteGuard locker(*this);
    for (qint64 id : ids)
        noteChanged(id);
}

QList<qint64> CDevListStore::takeChangedIds()
{
    const WriteGuard locker(*this);
    QList<qint64> ids;
    ids.swap(m_changedIds);
    m_changedSet.clear();
    return ids;
}

bool CDevListStore::takePending(CSharedBeanList &out)
{
    const WriteGuard locker(*this);
    if (!m_bHasPending)
        return false;
    m_bHasPending = false;
    out.swap(m_pendingList);
    m_pendingList.clear();
    return true;
}

void CDevListStore::clearPending()
{
    const WriteGuard locker(*this);
    m_pendingList.clear();
    m_bHasPending = false;
}

CDevListStore::DevMap CDevListStore::probeDevMap() const
{
    const ReadGuard locker(*this);
    return m_probeDevMap;
}

bool CDevListStore::takeProbe(DevMap &out)
{
    const WriteGuard locker(*this);
    if (!m_bProbeDirty)
        return false;
    m_bProbeDirty = false;
    out.swap(m_probeDevMap);
    m_probeDevMap.clear();
    return true;
}

CSharedBeanList CDevListStore::discoveredList() const
{
    const ReadGuard locker(*this);
    return m_discoveredList;
}

void CDevListStore::clearDiscovered()
{
    const WriteGuard locker(*this);
    m_discoveredList.clear();
}
