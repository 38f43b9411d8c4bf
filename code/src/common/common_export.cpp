/*
 * Keeps one folder in the settings file through setCfgValue and getCfgValue.
 */
#include "common/common_export.h"

#include "common/common_func.h"

#include <QDir>

namespace {
const QString kExportPathKey = QStringLiteral("DevInfoExportPath");
}

QString readExportPath()
{
    const QString stored = getCfgValue(kExportPathKey).toString();
    if (!stored.isEmpty())
        return stored;
    QString home = QDir::homePath();
    if (!home.endsWith(QLatin1Char('/')))
        home += QLatin1Char('/');
    return home;
}

QString writeExportPath(const QString &chosenFile)
{
    // Without a "/" lastIndexOf gives -1 and left(0) an empty folder, which readExportPath later
    // answers with the home folder.
    const QString folder = chosenFile.left(chosenFile.lastIndexOf(QLatin1Char('/')) + 1);
    setCfgValue(kExportPathKey, folder);
    return folder;
}
