/*
 * Reads one text through QSettings on Windows; elsewhere a stub with the same signature returns an
 * empty string.
 */
#include "common/common_native.h"

#ifdef Q_OS_WIN
#include <QSettings>

QString readNativeSetting(const QString &location, const QString &key)
{
    QSettings settings(location, QSettings::NativeFormat);
    return settings.value(key).toString();
}
#else
QString readNativeSetting(const QString &, const QString &)
{
    return QString();
}
#endif
