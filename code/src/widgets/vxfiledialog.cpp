/*
 * Puts each file question to the installed hook, or to QFileDialog while none is set, deciding
 * anew at each call.
 */
#include "widgets/vxfiledialog.h"

#include <QFileDialog>

namespace {
CVXFileDialog::Hook &hook()
{
    // Built empty on first use, so a caller running during static initialisation still finds it
    // ready.
    static CVXFileDialog::Hook instance;
    return instance;
}
} // namespace

void CVXFileDialog::setHook(Hook newHook)
{
    // An empty Hook brings the dialogs back.
    hook() = std::move(newHook);
}

QString CVXFileDialog::getSaveFileName(QWidget *parent, const QString &caption, const QString &proposed,
                                       const QString &filter)
{
    if (hook())
        return hook()(caption, proposed, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposed, filter);
}

QString CVXFileDialog::getOpenFileName(QWidget *parent, const QString &caption, const QString &folder,
                                       const QString &filter)
{
    if (hook())
        return hook()(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}
