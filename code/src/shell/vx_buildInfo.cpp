#include "shell/vx_buildInfo.h"

#include "vx_buildDate.h"

namespace {
// The release this tree builds; the internal code adds the platform and the build's date to it.
const char kReleaseVersion[] = "2.0.0";
} // namespace

namespace VxBuild {

QString versionText()
{
    return QStringLiteral("V%1").arg(QLatin1String(kReleaseVersion));
}

QString internalVersion()
{
    return QStringLiteral("VANTIX_LINUX_V%1.%2")
        .arg(QLatin1String(kReleaseVersion), buildDate().toString(QStringLiteral("yyMMdd")));
}

QDate buildDate()
{
    return QDate::fromString(QStringLiteral(VANTIX_BUILD_DATE), Qt::ISODate);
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
