#pragma once

// Observer templates through which discovery answers and login results reach the pages. A subject
// calls its observers synchronously on the thread that notifies (the SDK's discovery thread, a login
// pool thread); an observer only copies the item into a queue of its own and returns at once.

#include "common/vx_logThread.h"

#include <QMutex>
#include <QMutexLocker>

#include <list>

// What a page implements to receive items of type T. The subject holds the interface pointer and
// never owns it.
template<typename T> class IObserver
{
public:
    // Runs on a foreign thread while the subject's lock is held: copy the item and return.
    virtual void Update(T &item) = 0;

protected:
    // Pages are never destroyed through this interface.
    ~IObserver() = default;
};

// The pages' observed entry point: keeps observers in attach order under a recursive lock, so that
// attach and detach on the GUI thread never meet a running notify.
template<typename T> class CSubject
{
public:
    // Answers of attach.
    enum
    {
        kAttached = 0,
        kNullObserver = 2,
        kAlreadyAttached = 7
    };

    CSubject()
        : m_pMutex(new QMutex(QMutex::Recursive))
    {}

    virtual ~CSubject()
    {
        {
            QMutexLocker locker(m_pMutex);
            m_lstObservers.clear();
        }
        delete m_pMutex;
        m_pMutex = nullptr;
    }

    CSubject(const CSubject &) = delete;
    CSubject &operator=(const CSubject &) = delete;

    // Appends the observer: 0 when added, 7 when already present, 2 for a null pointer.
    int attach(IObserver<T> *observer)
    {
        if (!observer)
            return kNullObserver;
        QMutexLocker locker(m_pMutex);
        for (IObserver<T> *present : m_lstObservers) {
            if (present == observer)
                return kAlreadyAttached;
        }
        m_lstObservers.push_back(observer);
        return kAttached;
    }

    // Removes the observer; an absent one is ignored. Once this returns, the observer is not called
    // again (a notify running on another thread is waited for).
    void detach(IObserver<T> *observer)
    {
        QMutexLocker locker(m_pMutex);
        for (auto it = m_lstObservers.begin(); it != m_lstObservers.end(); ++it) {
            if (*it == observer) {
                m_lstObservers.erase(it);
                return;
            }
        }
    }

    // Logs the item and hands it to every observer in attach order, under the lock. The walk goes
    // over a snapshot, so an observer that attaches or detaches from its Update cannot break it.
    void notify(T &item)
    {
        LOG_DEBUG(QStringLiteral("Discovery device: IP: %1, Serial Code: %2, MAC: %3.")
                      .arg(addressOf(item), serialOf(item), macOf(item)));
        QMutexLocker locker(m_pMutex);
        const std::list<IObserver<T> *> snapshot = m_lstObservers;
        for (IObserver<T> *observer : snapshot)
            observer->Update(item);
    }

    int observerCount() const
    {
        QMutexLocker locker(m_pMutex);
        return static_cast<int>(m_lstObservers.size());
    }

private:
    // The two observed types name their identity fields differently.
    template<typename U> static auto addressOf(const U &item) -> decltype(item.strIP) { return item.strIP; }
    template<typename U> static auto addressOf(const U &item) -> decltype(item.m_strIP) { return item.m_strIP; }
    template<typename U> static auto serialOf(const U &item) -> decltype(item.strSerialNum)
    {
        return item.strSerialNum;
    }
    template<typename U> static auto serialOf(const U &item) -> decltype(item.m_strSerialNum)
    {
        return item.m_strSerialNum;
    }
    template<typename U> static auto macOf(const U &item) -> decltype(item.strMac) { return item.strMac; }
    template<typename U> static auto macOf(const U &item) -> decltype(item.m_strMac) { return item.m_strMac; }

    std::list<IObserver<T> *> m_lstObservers;
    QMutex *m_pMutex;
};
