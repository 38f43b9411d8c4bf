#include "shell/vx_buildInfo.h"

namespace VxBuild {

QString versionText()
{
    return QStringLiteral("V2.0.0");
}

QString internalVersion()
{
    return QStringLiteral("VANTIX_MAC_V2.0.0.261213");
}

QDate buildDate()
{
    return QDate(2026, 12, 13);
}

QString dottedVersion(const QString &internalCode)
{
    const int v = internalCode.lastIndexOf(QLatin1Char('V'));
    return v < 0 ? internalCode : internalCode.mid(v + 1);
}

QString softwareType()
{
    return QStringLiteral("vantix2.0");
}

QString productId()
{
    return QStringLiteral("VANTIX_3.0_MAC");
}

} // namespace VxBuild
