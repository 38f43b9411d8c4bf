#include "widgets/filedialog.h"

#include <QFileDialog>
#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex g_hookMutex;

CVXFileDialog::Hook &hook()
{
    static CVXFileDialog::Hook instance;
    return instance;
}

} // namespace

void CVXFileDialog::setHook(Hook newHook)
{
    QMutexLocker locker(&g_hookMutex);
    hook() = std::move(newHook);
}

QString CVXFileDialog::ask(QWidget *parent, Kind kind, const QString &caption, const QString &start,
                           const QString &filter)
{
    Hook answer;
    {
        QMutexLocker locker(&g_hookMutex);
        answer = hook();
    }
    if (answer)
        return answer(kind, caption, start, filter);
    switch (kind) {
    case OpenFile:
        return QFileDialog::getOpenFileName(parent, caption, start, filter);
    case SaveFile:
        return QFileDialog::getSaveFileName(parent, caption, start, filter);
    case Folder:
        return QFileDialog::getExistingDirectory(parent, caption, start, QFileDialog::ShowDirsOnly);
    }
    return QString();
}

QString CVXFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                       const QString &filter)
{
    return ask(parent, SaveFile, caption, proposed, filter);
}

QString CVXFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                       const QString &filter)
{
    return ask(parent, OpenFile, caption, folder, filter);
}
