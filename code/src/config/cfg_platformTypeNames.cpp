/*
 * Builds the platform names shown to the user, reading the product's customized flag on each call.
 */
#include "config/cfg_platformTypeNames.h"

#include "common/vx_customizedProduct.h"

namespace {
bool isCustomized()
{
    return CCustomizedProduct::instance()->product().customized != 0;
}
} // namespace

QString CPlatformTypeNames::platformProtocol()
{
    return isCustomized() ? QStringLiteral("ZQ-V2") : tr("ZEQ");
}

QString CPlatformTypeNames::imageDatabase()
{
    return tr("GA/T1400 (Video&Image Database)");
}

QString CPlatformTypeNames::explanation()
{
    // The two-argument arg() fills both markers in one pass, so a name's own text is never taken
    // for a marker.
    return tr("%1: the maker's own platform protocol.\n%2: the standard protocol of video and image database "
              "platforms.")
        .arg(platformProtocol(), imageDatabase());
}
