/*
 * Keeps one process-wide watcher on a set of files and their folders, and has the logger reload
 * its level when one changes. The first addWatchPath call creates the watcher, whose notifications
 * need that thread's event loop. g_watcherMutex guards the pointer and the file set, and
 * instance() takes no lock itself, so its caller must hold it.
 */
#include "common/vx_fileSystemWatcher.h"

#include "common/vx_logThread.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_watcherMutex;
FileSystemWatcher *g_watcher = nullptr;
} // namespace

FileSystemWatcher::FileSystemWatcher()
    : m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { onPathChanged(true); });
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { onPathChanged(false); });
}

FileSystemWatcher *FileSystemWatcher::instance()
{
    if (!g_watcher)
        g_watcher = new FileSystemWatcher; // lives for the whole process
    return g_watcher;
}

void FileSystemWatcher::addWatchPath(const QString &filePath)
{
    QMutexLocker lock(&g_watcherMutex);
    FileSystemWatcher *self = instance();
    self->m_files.insert(filePath);
    // A file that does not exist yet is not watched here; the folder watch lets onPathChanged add
    // it once it appears.
    self->m_watcher->addPath(filePath);
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!self->m_watcher->directories().contains(folder))
        self->m_watcher->addPath(folder);
}

void FileSystemWatcher::onPathChanged(bool watchedFileChanged)
{
    {
        QMutexLocker lock(&g_watcherMutex);
        const QStringList watched = m_watcher->files();
        for (const QString &file : qAsConst(m_files)) {
            // A file replaced by a rename drops out of the watch list; take the new one on.
            if (!watched.contains(file) && QFileInfo::exists(file)) {
                m_watcher->addPath(file);
                watchedFileChanged = true;
            }
        }
    }
    // Runs after the lock is released, so reading the settings file never holds up addWatchPath.
    if (watchedFileChanged)
        filechanged();
}

void FileSystemWatcher::filechanged()
{
    CVXLogThread::instance()->reloadLogLevel();
}
