#pragma once

// The process-wide registry of live play handles: whoever opens a stream may map its play handle to an
// object of its own, and the live video widget removes its handle whenever it stops a stream. All
// callers are on the GUI thread today; every operation still takes the registry's mutex.

#include <QMap>
#include <QMutex>

#include <memory>

class CPlayManager
{
public:
    // The single registry, created on first use and kept until the process ends.
    static CPlayManager *instance();
    virtual ~CPlayManager();

    // Maps the handle to the pointer, replacing an earlier entry of the same handle.
    void addPlayHandle(void *play, void *owner);
    // Removes the entry of the handle; a handle that is not registered (null included) is fine.
    void removePlayHandle(void *play);
    // The pointer registered for the handle, or null.
    void *findPlayHandle(void *play) const;
    int count() const;

private:
    CPlayManager();

    std::unique_ptr<QMutex> m_pMutex;
    QMap<void *, void *> m_playMap;
};
