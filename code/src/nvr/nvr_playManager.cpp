/*
 * Keeps a mutex-guarded map from play handles to caller-supplied pointers, reached through one
 * shared instance. It neither dereferences nor frees either pointer, so callers must remove a
 * handle themselves.
 */
#include "nvr/nvr_playManager.h"

#include <QMutexLocker>

CPlayManager::CPlayManager()
    : m_pMutex(std::make_unique<QMutex>())
{}

CPlayManager::~CPlayManager() = default;

CPlayManager *CPlayManager::instance()
{
    // C++ runs this initialiser once, even if threads race to the first call.
    static CPlayManager *registry = new CPlayManager;
    return registry;
}

void CPlayManager::addPlayHandle(void *play, void *owner)
{
    QMutexLocker locker(m_pMutex.get());
    m_playMap.insert(play, owner);
}

void CPlayManager::removePlayHandle(void *play)
{
    QMutexLocker locker(m_pMutex.get());
    m_playMap.remove(play);
}

void *CPlayManager::findPlayHandle(void *play) const
{
    // Taken here too, so that a lookup never races with a change from another thread.
    QMutexLocker locker(m_pMutex.get());
    return m_playMap.value(play, nullptr);
}

int CPlayManager::count() const
{
    QMutexLocker locker(m_pMutex.get());
    return m_playMap.size();
}
