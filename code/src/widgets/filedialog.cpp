#include "widgets/filedialog.h"

#include "widgets/windowplacement.h"

#include <QFileDialog>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {

QMutex g_hookMutex;

CVXFileDialog::Hook &hook()
{
    static CVXFileDialog::Hook instance;
    return instance;
}

// The one extension a filter such as "csv Files(*.csv)" names; empty when it names none or several.
QString filterSuffix(const QString &filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    QRegularExpressionMatchIterator it = pattern.globalMatch(filter);
    if (!it.hasNext())
        return QString();
    const QString suffix = it.next().captured(1);
    return it.hasNext() ? QString() : suffix;
}

// Runs the dialog over its parent's window, every time (left to the window manager, a second dialog
// may open at the screen's corner), and answers the chosen path or nothing.
QString runOverParent(QFileDialog &dialog, QWidget *parent)
{
    dialog.adjustSize();
    centreOverParent(&dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString askFile(QWidget *parent, CVXFileDialog::Kind kind, const QString &caption, const QString &start,
                const QString &filter)
{
    QFileDialog dialog(parent, caption, start, filter);
    switch (kind) {
    case CVXFileDialog::OpenFile:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case CVXFileDialog::SaveFile:
        // As the desktop the program was made for: a name typed without an extension gets the
        // filter's, so an exported file is found again by the filter of the dialog that opens it.
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(filterSuffix(filter));
        break;
    case CVXFileDialog::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    return runOverParent(dialog, parent);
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
    return askFile(parent, kind, caption, start, filter);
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
