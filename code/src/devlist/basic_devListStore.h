#pragma once

// The device list page's records: the shown project's devices by id, the default project's own copy,
// the stored devices of every project as read from the database, the hash indexes the discovery intake
// looks answers up in, the next free device id and the manual-add mode, all under one lock. The page
// writes it on the window thread; the discovery intake writes it on the SDK's discovery thread. Reads
// hand out the held devices themselves (each device is held once and shared, see CSharedBean), so a
// list read copies no device.

#include "device/dev_deviceBean.h"
#include "device/dev_plainBeans.h"
#include "device/dev_sharedBean.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QReadWriteLock>
#include <QSet>
#include <QString>

#include <atomic>
#include <utility>

class CDevListStore
{
public:
    using DevMap = QMap<qint64, CSharedBean>;

    static constexpr qint64 kDefaultProjectId = 1;
    static constexpr int kProjectDevLimit = 10000;

    CDevListStore() = default;
    CDevListStore(const CDevListStore &) = delete;
    CDevListStore &operator=(const CDevListStore &) = delete;

    // -- project and modes --
    qint64 currentProjectId() const;
    void setCurrentProjectId(qint64 projectId);
    bool isDefaultProject() const;
    // In manual-add mode the intake only completes devices listed without a key; otherwise it lists
    // what it finds. Read by the intake under the store's lock for every answer.
    bool isManualAddMode() const;
    void setManualAddMode(bool on);
    // The login every discovered device is listed with (the search settings').
    void setDiscoveryLogin(const QString &user, const QString &password);

    // -- reads: shared copies, taken under the lock --
    DevMap devMap() const;
    DevMap defaultProjectMap() const;
    CSharedBeanList devices() const;
    int size() const;
    bool isEmpty() const;
    bool isDefaultProjectEmpty() const;
    bool contains(qint64 id) const;
    // False, with out untouched, when no device has the id.
    bool find(qint64 id, CUIDeviceBean &out) const;
    // The held copies of the given devices, in their order; devices no longer held are left out.
    CSharedBeanList heldCopies(const QList<CUIDeviceBean> &devices) const;
    // Runs f(const DevMap &shown, const DevMap &defaultProject) under the read lock.
    template<class F> auto read(F &&f) const
    {
        const ReadGuard locker(*this);
        return std::forward<F>(f)(std::as_const(m_devMap), std::as_const(m_defaultProDevMap));
    }
    // As read(), but only when the lock is free now: false, with f not run, while a writer holds it or
    // waits for it. The window thread tries again on its next turn rather than wait behind the intake.
    template<class F> bool tryRead(F &&f) const
    {
        if (!m_lock.tryLockForRead())
            return false;
        struct Unlock
        {
            QReadWriteLock &lock;
            ~Unlock() { lock.unlock(); }
        } unlock{m_lock};
        std::forward<F>(f)(std::as_const(m_devMap), std::as_const(m_defaultProDevMap));
        return true;
    }

    // -- writes --
    // Lists the device, and in the default project keeps the default project's copy too (the same
    // shared bean).
    void put(const CSharedBean &bean);
    // As put for each device while the shown list is under the project limit; returns the devices
    // listed, in order, and appends those that did not fit to rejected.
    QList<CUIDeviceBean> putWithinLimit(const QList<CUIDeviceBean> &devices, QList<CUIDeviceBean> &rejected);
    // Replaces a listed device (and the default project's copy where it holds one); false when the
    // device is not listed.
    bool update(const CSharedBean &bean);
    // Unlists the devices (and in the default project drops the default project's copies); returns the
    // number left listed.
    int remove(const QList<CUIDeviceBean> &devices);
    // Unlists every device and returns them, by id; the default project's copies stay.
    DevMap takeAll();
    // Lists exactly these devices; in the default project they become the default project's copy too.
    void replaceAll(const QList<CUIDeviceBean> &devices);
    // A logged-out handle is forgotten by every held copy that still carries it.
    void forgetHandle(qint64 id, void *handle);
    // Runs f(DevMap &shown, DevMap &defaultProject) under the write lock (write a held device through
    // CSharedBean::edit()); the indexes are rebuilt before the next intake.
    template<class F> auto edit(F &&f)
    {
        const WriteGuard locker(*this);
        m_bIndexStale = true;
        return std::forward<F>(f)(m_devMap, m_defaultProDevMap);
    }
    // Adds the devices an edit() wrote to the changed ids (edit() cannot tell which it wrote); called
    // after the edit, outside it.
    void markChanged(const QList<qint64> &ids);

    // -- ids --
    qint64 lastDevId() const;
    // The next free id: above the last one handed out and above every id held now.
    qint64 allocateId();
    // After the stored devices were read: the next id lies above storedMaxId and every id held.
    void resetLastDevId(qint64 storedMaxId);

    // -- stored devices of every project (changed only while discovery cannot see the page) --
    void setStoredList(QList<CUIDeviceBean> list);
    QList<CUIDeviceBean> storedList() const;

    // -- discovery intake (discovery thread) --
    // Takes one discovery answer. Returns the stored devices the answer moved to a new address, whose
    // stored address the caller updates.
    QList<CUIDeviceBean> intake(const stDiscoveryBean &answer);
    CUIDeviceBean makeDiscoveredBean(qint64 id, const stDiscoveryBean &answer) const;
    // Devices discovered for the login hand-off: false when nothing new arrived since the last take.
    bool takePending(CSharedBeanList &out);
    // The ids listed, rewritten or unlisted since the last take (by the intake, put, update and remove,
    // and those marked), in order of change (each once), for the page to filter just those rows.
    QList<qint64> takeChangedIds();
    void clearPending();
    // Devices completed in manual-add mode since the last take; dirty says whether any arrived.
    DevMap probeDevMap() const;
    bool takeProbe(DevMap &out);
    // Devices the running search listed.
    CSharedBeanList discoveredList() const;
    void clearDiscovered();

private:
    // The longest the intake waits for others waiting on the lock.
    static constexpr qint64 kGiveWayNs = 5000000;
    // The lock taken by everyone but the intake: counted while waited for (see giveWay()).
    template<bool Write> class Guard
    {
    public:
        explicit Guard(const CDevListStore &store)
            : m_store(store)
        {
            ++m_store.m_nWaiting;
            if (Write)
                m_store.m_lock.lockForWrite();
            else
                m_store.m_lock.lockForRead();
            --m_store.m_nWaiting;
        }
        ~Guard() { m_store.m_lock.unlock(); }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;

    private:
        const CDevListStore &m_store;
    };
    using ReadGuard = Guard<false>;
    using WriteGuard = Guard<true>;
    // Lets the callers waiting for the lock in before an intake takes it.
    void giveWay() const;

    void intakeListed(const stDiscoveryBean &answer, QList<CUIDeviceBean> &moved);
    void intakeManual(const stDiscoveryBean &answer);
    // Completes the first device listed at the answer's address without a key, keeping its id, projects
    // and typed login, and puts it in the probe map; false when there is none.
    bool completeUnkeyedLocked(const stDiscoveryBean &answer, CSharedBean *completedOut = nullptr);
    void rebuildIndex();
    void rebuildStoredIndex();
    qint64 highestHeldId() const;
    void putLocked(const CSharedBean &bean);
    // True when the device is listed with the bean's key, MAC, address and port (the indexed fields).
    bool keepsIdentityLocked(const CUIDeviceBean &bean) const;
    void noteChanged(qint64 id);

    mutable QReadWriteLock m_lock;
    mutable std::atomic<int> m_nWaiting{0};
    DevMap m_devMap;
    DevMap m_defaultProDevMap;
    qint64 m_lastDevId = 0;
    qint64 m_curProjectId = -1;
    bool m_bManualAddMode = false;
    QString m_strUser;
    QString m_strPassword;

    // Hash indexes of m_devMap for the intake. Writers outside the intake mark them stale; the intake
    // rebuilds them once and then keeps them current.
    bool m_bIndexStale = true;
    QHash<QString, qint64> m_keyIndex;              // discovery key -> lowest id
    QHash<QString, qint64> m_macIndex;              // MAC's digits (macDigits) -> lowest id
    QHash<QPair<QString, qint32>, int> m_addrIndex; // address and port -> devices listed there

    QList<CUIDeviceBean> m_storedList;
    QHash<QString, int> m_storedKeyIndex;        // key -> first position
    QHash<QString, QList<int>> m_storedMacIndex; // MAC's digits -> positions in list order

    CSharedBeanList m_pendingList;
    bool m_bHasPending = false;
    QList<qint64> m_changedIds;
    QSet<qint64> m_changedSet;
    DevMap m_probeDevMap;
    bool m_bProbeDirty = false;
    CSharedBeanList m_discoveredList;
};
