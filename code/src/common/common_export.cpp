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
    const QString folder = chosenFile.left(chosenFile.lastIndexOf(QLatin1Char('/')) + 1);
    setCfgValue(kExportPathKey, folder);
    return folder;
}

QString csvField(const QString &text)
{
    static const QString special = QStringLiteral(",\"\r\n");
    bool needsQuotes = false;
    for (QChar c : text) {
        if (special.contains(c)) {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvTextField(const QString &text)
{
    static const QString formulaStart = QStringLiteral("=+-@");
    if (!text.isEmpty() && formulaStart.contains(text.at(0)))
        return csvField(QLatin1Char('\'') + text);
    return csvField(text);
}
