#pragma once

// Watches logconfig.ini and has the logger re-read its threshold when the file changes. Editors and
// settings writers often replace the file by a rename; the folder is watched too so that the new file
// is picked up and watched again.

#include <QObject>
#include <QSet>
#include <QString>

class QFileSystemWatcher;

class FileSystemWatcher : public QObject
{
    Q_OBJECT
public:
    static void addWatchPath(const QString &filePath);

public slots:
    void filechanged();

private:
    void onPathChanged(bool watchedFileChanged);
    FileSystemWatcher();
    static FileSystemWatcher *instance();

    QFileSystemWatcher *m_watcher = nullptr;
    QSet<QString> m_files;
};
